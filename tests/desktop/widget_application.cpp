// Widgets need a QApplication; the test main would make a plain QGuiApplication when none
// exists yet, so this one is made first, during static initialisation, on the offscreen
// platform unless the environment chose another.
#include <QApplication>
#include <cstdlib>

namespace {

struct WidgetApplication {
    WidgetApplication() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_desktop";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives for the whole run
    }
} application;

} // namespace
