// The desktop backend on a real X server: a private Xvfb started during static initialisation,
// before the test main would make an offscreen application, and a QApplication on it. Qt tells
// of the errors the server sends back only as debug messages; they are kept for the tests to
// look at, and the rest of that chatter is dropped.
#include "x_application.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdlib>

namespace desktop_x_test {

namespace {

QtMessageHandler passOn = nullptr;

void keepXErrors(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    bool xError = message.contains(QLatin1String("XCB error"));
    if (xError)
        xErrors().push_back(message.toStdString());
    if (xError || type != QtDebugMsg || qstrcmp(context.category, "qt.qpa.xcb") != 0)
        passOn(type, context, message);
}

struct XApplication {
    e2e::XServer server;
    XApplication() {
        // Without a server the application still starts, offscreen, and the tests say why.
        if (!server.display().empty()) {
            setenv("DISPLAY", server.display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.debug=true"));
        passOn = qInstallMessageHandler(keepXErrors);
        static int argc = 1;
        static char name[] = "test_desktop_x";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives for the whole run
    }
};

XApplication& application() {
    static XApplication instance;
    return instance;
}

const bool started = (application(), true);

} // namespace

const std::string& serverFailure() {
    return application().server.failure();
}

std::vector<std::string>& xErrors() {
    static std::vector<std::string> errors;
    return errors;
}

} // namespace desktop_x_test
