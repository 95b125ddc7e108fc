#include "platform/web/key_codes.h"

#include "platform/core/codepage.h"
#include "platform/core/win32_facts.h"

#include <utility>

namespace platform::web {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The number after `prefix`, when it is one in [first, last]; else 0.
int numberAfter(std::string_view code, std::string_view prefix, int first, int last) {
    if (!startsWith(code, prefix) || code.size() == prefix.size() ||
        code.size() > prefix.size() + 2)
        return 0;
    int number = 0;
    for (char digit : code.substr(prefix.size())) {
        if (digit < '0' || digit > '9')
            return 0;
        number = number * 10 + (digit - '0');
    }
    return number >= first && number <= last ? number : 0;
}

// XXX: punctuation keys are named by their place on a US keyboard, as Win32's OEM keys are.
WPARAM virtualKey(std::string_view code) {
    if (code.size() == 4 && startsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<WPARAM>(code[3]); // Win32 uses the same ASCII codes
    if (code.size() == 6 && startsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<WPARAM>(code[5]);
    if (int function = numberAfter(code, "F", 1, 24); function > 0)
        return VK_F1 + static_cast<WPARAM>(function - 1);
    static const std::pair<std::string_view, WPARAM> named[] = {
        {"Enter", VK_RETURN},
        {"NumpadEnter", VK_RETURN},
        {"Escape", VK_ESCAPE},
        {"Backspace", VK_BACK},
        {"Tab", VK_TAB},
        {"Space", VK_SPACE},
        {"ArrowLeft", VK_LEFT},
        {"ArrowUp", VK_UP},
        {"ArrowRight", VK_RIGHT},
        {"ArrowDown", VK_DOWN},
        {"ShiftLeft", VK_SHIFT},
        {"ShiftRight", VK_SHIFT},
        {"ControlLeft", VK_CONTROL},
        {"ControlRight", VK_CONTROL},
        {"AltLeft", VK_MENU},
        {"AltRight", VK_MENU},
        {"Slash", VK_OEM_2},
        {"Semicolon", VK_OEM_1},
        {"Equal", VK_OEM_PLUS},
        {"Comma", VK_OEM_COMMA},
        {"Minus", VK_OEM_MINUS},
        {"Period", VK_OEM_PERIOD},
    };
    for (const auto& [name, key] : named)
        if (code == name)
            return key;
    return 0;
}

// What the key types, as Win32's WM_CHAR carries it: the control keys type their control
// characters, and a named key that types nothing ("Shift", "F1") gives none.
unsigned character(std::string_view key) {
    static const std::pair<std::string_view, unsigned> control[] = {
        {"Enter", '\r'}, {"Escape", 0x1B}, {"Backspace", '\b'}, {"Tab", '\t'}};
    for (const auto& [name, typed] : control)
        if (key == name)
            return typed;
    // One character; a longer text is a key's name ("Shift") or an input method's.
    if (key.empty() || codepage::decodeUtf8(key).length != key.size())
        return 0;
    codepage::ExactConversion converted = codepage::fromUtf8Exact(key);
    if (converted.outcome != codepage::ExactConversion::Outcome::Converted)
        return 0;
    return codepage::characterCode(converted.bytes);
}

} // namespace

std::optional<KeyStroke> keyStroke(std::string_view code, std::string_view key, bool alt) {
    WPARAM virtualKeyCode = virtualKey(code);
    if (virtualKeyCode == 0)
        return std::nullopt;
    return KeyStroke{virtualKeyCode, character(key), alt};
}

} // namespace platform::web
