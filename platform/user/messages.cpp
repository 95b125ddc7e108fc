// The thread's message queue, in Win32's order: posted messages, the quit message, input,
// then WM_PAINT for a window with an update region, then WM_TIMER when one is due.
#include "platform/user/messages.h"

#include "platform/core/backend.h"
#include "platform/core/timing_log.h"
#include "platform/core/trace.h"
#include "platform/core/win32_facts.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"
#include "platform/user/window_system.h"

#include <deque>

namespace platform::user {

namespace {

struct Queued {
    MSG message;
    unsigned character; // the text a key message types, for TranslateMessage
};

std::deque<Queued> posted;
std::deque<Queued> input;
// A flag and not a queue entry, so messages already posted are still returned before the quit.
bool quitPending = false;
int quitCode = 0;

// The key message GetMessage returned last, with the character it types.
MSG lastKey{};
unsigned lastKeyCharacter = 0;

// Microseconds to the milliseconds of MSG.time; the cast wraps after about 49.7 days.
DWORD messageTime() {
    return static_cast<DWORD>(backend().now() / 1000);
}

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = messageTime();
    return m;
}

bool isKey(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP ||
           message == WM_SYSKEYUP;
}

// A window that is gone or disabled takes no input. This is what keeps keys, mouse and close
// requests from a dialog's owner while the modal loop still dispatches its paints and ticks.
bool accepts(HWND handle) {
    Window* window = findWindow(handle);
    return window != nullptr && window->enabled;
}

// Nothing is cleared here: the same window is named again on each call until its updatePending is
// reset.
HWND windowNeedingPaint() {
    // The dialog paints after its owner; both paint before any timer tick.
    for (HWND handle : {mainWindow(), openDialog()}) {
        Window* window = findWindow(handle);
        if (window != nullptr && window->visible && window->updatePending)
            return handle;
    }
    return nullptr;
}

} // namespace

// Each pass hands out one message from the first source that has any. With none, it waits for the
// next timer at the latest and then starts again from the top, so a message posted during the wait
// goes before a tick that came due. FALSE means quit, and the exit code is in wParam.
BOOL nextMessage(MSG* message) {
    for (;;) {
        if (!posted.empty()) {
            *message = posted.front().message;
            posted.pop_front();
            return TRUE;
        }
        if (quitPending) {
            // A quit is handed out once. A modal loop that receives it has to call repostQuit, or
            // the owner's loop would never see it.
            quitPending = false;
            *message = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
            return FALSE;
        }
        if (!input.empty()) {
            Queued next = input.front();
            input.pop_front();
            *message = next.message;
            // Remembered when the key is taken, not when it is queued, so that translateMessage
            // can find the character, which MSG has no field for.
            if (isKey(message->message)) {
                lastKey = *message;
                lastKeyCharacter = next.character;
            }
            return TRUE;
        }
        if (HWND window = windowNeedingPaint()) {
            *message = makeMessage(window, WM_PAINT, 0, 0);
            return TRUE;
        }
        Micros now = backend().now();
        if (auto tick = takeDueTimer(now)) {
            *message = *tick;
            message->time = messageTime();
            if (message->hwnd == mainWindow())
                timing::mainWindowTick();
            return TRUE;
        }
        backend().wait(nextTimerDue());
    }
}

// Asking again before the quit is taken replaces the code; it does not make a second quit.
void repostQuit(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

void resetQueue() {
    posted.clear();
    input.clear();
    quitPending = false;
    quitCode = 0;
    lastKey = {};
    lastKeyCharacter = 0;
}

void postInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!accepts(window))
        return;
    // Mouse moves are coalesced, as Win32 builds one from the latest position.
    if (message == WM_MOUSEMOVE && !input.empty() && input.back().message.message == WM_MOUSEMOVE &&
        input.back().message.hwnd == window) {
        // Only the last entry is replaced, so the order against other input holds: move, key, move
        // stays three entries, while move, move becomes one with the later position and time.
        input.back().message = makeMessage(window, message, wParam, lParam);
        return;
    }
    input.push_back({makeMessage(window, message, wParam, lParam), 0});
}

// Queues the press and the release together. Bit 0 is a repeat count of 1, and the release also
// sets bits 30 and 31 (was down, now going up): without Alt the two lParams are 1 and 0xC0000001.
// Only the press carries the character.
void postKey(HWND window, bool alt, WPARAM virtualKey, unsigned character) {
    if (!accepts(window))
        return;
    UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    LPARAM context = alt ? altContext : 0;
    input.push_back({makeMessage(window, down, virtualKey, context | 1), character});
    input.push_back({makeMessage(window, up, virtualKey, context | 1 | (LPARAM(3) << 30)), 0});
}

void postCommand(HWND window, WORD id, WORD notifyCode) {
    if (!accepts(window))
        return;
    posted.push_back({makeMessage(window, WM_COMMAND, commandWParam(id, notifyCode), 0), 0});
}

// Sent as the system command, not as WM_CLOSE, so the window's procedure sees the same steps as
// for Alt+F4.
void postClose(HWND window) {
    if (!accepts(window))
        return;
    posted.push_back({makeMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0), 0});
}

} // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    trace::call("GetMessageA", window, filterMin, filterMax);
    if (message == nullptr)
        return -1;
    return nextMessage(message);
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    trace::call("TranslateMessage", message == nullptr ? 0u : message->message);
    return translateMessage(message);
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    trace::call("DispatchMessageA", message == nullptr ? 0u : message->message);
    return dispatchMessage(message);
}

namespace platform::user {

BOOL translateMessage(const MSG* message) {
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    // The caller's message is a copy, so it is matched by its fields to the key returned last; any
    // other key message types nothing.
    bool same = message->hwnd == lastKey.hwnd && message->message == lastKey.message &&
                message->wParam == lastKey.wParam && message->lParam == lastKey.lParam;
    if (!same || lastKeyCharacter == 0)
        return FALSE;
    UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character goes ahead of later input, as Win32 puts it in the posted queue.
    posted.push_back(
        {makeMessage(message->hwnd, charMessage, lastKeyCharacter, message->lParam), 0});
    // Used up, so translating the same message twice types one character.
    lastKeyCharacter = 0;
    return TRUE;
}

LRESULT dispatchMessage(const MSG* message) {
    if (message == nullptr)
        return 0;
    return sendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

} // namespace platform::user

// Unlike the input functions above, this also takes messages for a disabled window, and a null
// window for a message to the thread.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    trace::call("PostMessageA", window, message, wParam, lParam);
    if (window != nullptr && findWindow(window) == nullptr)
        return FALSE;
    posted.push_back({makeMessage(window, message, wParam, lParam), 0});
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    trace::call("PostQuitMessage", exitCode);
    repostQuit(exitCode);
}
