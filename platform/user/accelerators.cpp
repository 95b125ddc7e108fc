#include "platform/core/trace.h"
#include "platform/core/win32_facts.h"
#include "platform/user/resource_handles.h"
#include "platform/user/resources.h"
#include "platform/user/window.h"

using namespace platform;
using namespace platform::user;

namespace {

bool matches(const res::Accelerator& entry, const MSG& message) {
    bool alt = (message.lParam & altContext) != 0;
    if (entry.flags & FVIRTKEY) {
        // XXX: Shift and Ctrl states are not tracked; only Alt is known, from the message.
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
            return false;
        return message.wParam == entry.key && alt == ((entry.flags & FALT) != 0) &&
               (entry.flags & (FSHIFT | FCONTROL)) == 0;
    }
    // A character entry with Alt matches the WM_SYSCHAR that Alt and the key make.
    UINT wanted = (entry.flags & FALT) ? WM_SYSCHAR : WM_CHAR;
    return message.message == wanted && message.wParam == entry.key;
}

} // namespace

int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message) {
    trace::call("TranslateAcceleratorA", window, table, message == nullptr ? 0u : message->message);
    const res::AcceleratorTable* accelerators = acceleratorTable(table);
    if (accelerators == nullptr || message == nullptr || findWindow(window) == nullptr)
        return 0;
    for (const res::Accelerator& entry : accelerators->entries) {
        if (!matches(entry, *message))
            continue;
        Window* target = findWindow(window);
        if (target != nullptr && target->enabled)
            sendMessage(window, WM_COMMAND, commandWParam(entry.command, 1), 0);
        return 1;
    }
    return 0;
}
