/*
 * Checks keyStroke, which turns a Qt key, the Alt state and the typed text into a Win32 virtual
 * key and a code page 932 character, or into nothing for keys that have no virtual key.
 */
#include "platform/qt/key_codes.h"

#include <QString>
#include <gtest/gtest.h>

using platform::desktop::keyStroke;

namespace {

// The virtual key follows the key and the character follows the text: "?" and "/" share 0xBF but
// give 63 and 47, and Key_A stays 0x41 whether the text is "a" or kana. Empty text gives character
// 0.
TEST(KeyCodes, QtKeysBecomeVirtualKeysAndCodePage932Characters) {
    struct Case {
        int key;
        bool alt;
        QString text;
        WPARAM virtualKey;
        unsigned character;
    } cases[] = {
        {Qt::Key_Question, true, "?", 0xBF, 63}, // the About box's accelerators
        {Qt::Key_Slash, true, "/", 0xBF, 47},
        {Qt::Key_A, false, "a", 0x41, 97},
        {Qt::Key_Z, false, "Z", 0x5A, 90},
        {Qt::Key_0, false, "0", 0x30, 48},
        {Qt::Key_9, false, "9", 0x39, 57},
        {Qt::Key_Return, false, "\r", VK_RETURN, 13},
        {Qt::Key_Enter, false, "\r", VK_RETURN, 13},
        {Qt::Key_Escape, false, "\x1b", VK_ESCAPE, 27},
        {Qt::Key_F4, true, "", VK_F4, 0},
        {Qt::Key_Alt, true, "", VK_MENU, 0},
        {Qt::Key_A, false, QStringLiteral("あ"), 0x41, 0x82A0}, // lead byte high
        {Qt::Key_A, false, QStringLiteral("ｱ"), 0x41, 0xB1},    // half-width: one byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto stroke = keyStroke(c.key, c.alt, c.text);
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->virtualKey, c.virtualKey);
        EXPECT_EQ(stroke->character, c.character);
        EXPECT_EQ(stroke->alt, c.alt);
    }
}

// An empty result, rather than a stroke with virtual key 0, tells the caller to send no message.
TEST(KeyCodes, KeysWithoutAVirtualKeyAreNotPassedOn) {
    EXPECT_FALSE(keyStroke(Qt::Key_unknown, false, "").has_value());
    EXPECT_FALSE(keyStroke(Qt::Key_MediaPlay, false, "").has_value());
}

} // namespace
