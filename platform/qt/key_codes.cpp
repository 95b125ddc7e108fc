/*
 * Turns a Qt key press into the virtual key and code page 932 character that NativeWindow::postKey
 * passes to USER; the key code alone decides whether there is a stroke, and the text only supplies
 * its character.
 */
#include "platform/qt/key_codes.h"

#include "platform/core/codepage.h"
#include "platform/core/win32_facts.h"

#include <QString>
#include <Qt>

namespace platform::desktop {

namespace {

// XXX: punctuation follows the US layout, as Qt reports the shifted symbol, not the key.
WPARAM virtualKey(int key) {
    // Qt::Key_A is 0x41 with or without Shift, so a letter's case survives only in the text.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<WPARAM>(key); // Win32 uses the same ASCII codes
    // Both sides number the function keys consecutively: Key_F5 is Key_F1 + 4 and gives VK_F1 + 4,
    // VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, while Win32 has one Tab key.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    default:
        // No virtual key has the code 0, so it can stand for "none" here.
        return 0;
    }
}

unsigned character(const QString& text) {
    if (text.isEmpty())
        return 0;
    // More than one character is an input method's text, which no program here reads.
    return codepage::characterCode(codepage::fromUtf8(text.toStdString()));
}

} // namespace

std::optional<KeyStroke> keyStroke(int qtKey, bool alt, const QString& text) {
    WPARAM key = virtualKey(qtKey);
    // A key without a virtual key is dropped even if it typed a character.
    if (key == 0)
        return std::nullopt;
    return KeyStroke{key, character(text), alt};
}

} // namespace platform::desktop
