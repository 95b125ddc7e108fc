// What the page's event handlers call: the program's exports for input. They run while the
// program waits in page_wait, and only queue messages, as a window system's input does.
#include "platform/core/win32_facts.h"
#include "platform/user/window_system.h"
#include "platform/web/key_codes.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <optional>

using namespace platform;
using namespace platform::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_pointer_at(int x, int y) {
    if (WebBackend* backend = runningBackend())
        backend->pointerAt({x, y});
}

EMSCRIPTEN_KEEPALIVE void web_pointer_by(double dx, double dy) {
    if (WebBackend* backend = runningBackend())
        backend->pointerBy(dx, dy);
}

EMSCRIPTEN_KEEPALIVE void web_left_button(int down) {
    if (WebBackend* backend = runningBackend())
        backend->leftButton(down != 0);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_area(int left, int top, int right, int bottom) {
    if (WebBackend* backend = runningBackend())
        backend->setPointerArea({left, top, right, bottom});
}

// Returns whether the key means something to the program; the page then keeps it from the
// browser.
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, const char* key, int alt) {
    if (runningBackend() == nullptr || code == nullptr || key == nullptr)
        return 0;
    std::optional<KeyStroke> stroke = keyStroke(code, key, alt != 0);
    if (!stroke)
        return 0;
    user::postKey(user::activeWindow(), stroke->alt, stroke->virtualKey, stroke->character);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void web_menu_command(int window, int command) {
    if (runningBackend() != nullptr)
        user::postCommand(windowOfNumber(window), static_cast<WORD>(command), 0);
}

EMSCRIPTEN_KEEPALIVE void web_button_clicked(int window, int id) {
    if (runningBackend() != nullptr)
        user::postCommand(windowOfNumber(window), static_cast<WORD>(id), BN_CLICKED);
}

EMSCRIPTEN_KEEPALIVE void web_close(int window) {
    if (runningBackend() != nullptr)
        user::postClose(windowOfNumber(window));
}
}
