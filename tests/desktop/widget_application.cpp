// Widgets need a QApplication; the test main would make a plain QGuiApplication when none
// exists yet, so this one is made first, during static initialisation, on the offscreen
// platform unless the environment chose another.
#include "platform/runner.h"

#include <QApplication>

namespace {

struct WidgetApplication {
    WidgetApplication() {
        platform::chooseOffscreenEnvironment();
        static int argc = 1;
        static char name[] = "test_desktop";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives for the whole run
    }
} application;

} // namespace
