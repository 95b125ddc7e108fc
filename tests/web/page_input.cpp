// The browser backend's rules that need no browser, the same natively and in WebAssembly: the
// page's own pointer, the keys as virtual keys and characters, the one icon a page shows.
#include "platform/core/win32_facts.h"
#include "platform/web/icon_choice.h"
#include "platform/web/key_codes.h"
#include "platform/web/virtual_pointer.h"
#include "tests/web/expect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

using namespace platform;
using namespace platform::web;

using webtest::expect;

namespace {

bool at(const VirtualPointer& pointer, LONG x, LONG y) {
    return pointer.position().x == x && pointer.position().y == y;
}

// One pointer goes through every step, so each check starts where the one before left it; a step
// added in the middle shifts the positions expected after it.
void pointerMotion() {
    VirtualPointer pointer;
    pointer.setBounds({100, 30, 634, 592});
    pointer.moveTo({-5, 900});
    expect(at(pointer, 100, 591), "a jump is held inside the area, right and bottom excluded");

    // Eight calls add up to 8 × 0.25 = 2 pixels right and 8 × 0.5 = 4 up. The vertical sum gains a
    // whole pixel on every second call and the horizontal one on the 4th and 8th, which fall on
    // the same calls, so 4 calls report a move, not 6.
    pointer.moveTo({300, 300});
    int moves = 0;
    for (int i = 0; i < 8; ++i)
        moves += pointer.moveBy(0.25, -0.5) ? 1 : 0;
    expect(at(pointer, 302, 296), "fractions of motion add up to whole pixels");
    expect(moves == 4, "only a motion that reaches another pixel moves the pointer");

    // The 0.75 must be dropped by the jump: kept, it would make 1.25 with the next 0.5 and put the
    // pointer at 301.
    pointer.moveBy(0.75, 0);
    pointer.moveTo({300, 300});
    pointer.moveBy(0.5, 0);
    expect(at(pointer, 300, 300), "a jump forgets the fractions owed");

    // 630 + 40 would be 670, and the last column is 633. Were the 37 pixels of excess remembered,
    // the step back by 1 would leave the pointer at the edge instead of at 632.
    pointer.moveTo({630, 300});
    pointer.moveBy(40, 0);
    expect(at(pointer, 633, 300), "motion past the edge stops there");
    pointer.moveBy(-1, 0);
    expect(at(pointer, 632, 300), "and is spent, not owed");

    // One bad axis refuses the whole motion: the finite 1 beside it must not be applied either.
    double nan = std::numeric_limits<double>::quiet_NaN();
    double huge = std::numeric_limits<double>::infinity();
    expect(!pointer.moveBy(nan, 1) && !pointer.moveBy(1, huge) && at(pointer, 632, 300),
           "a motion that is no number moves nothing");
    // These are finite, so they count as motion, but they are far outside what a LONG holds. The
    // limit has to be applied while the value is still floating point, since converting it first
    // is undefined.
    pointer.moveBy(-1e300, 1e300);
    expect(at(pointer, 100, 591), "an enormous motion stops at the edge");

    // No move follows the new bounds: setBounds itself has to pull the position in, here from
    // (100, 591).
    pointer.setBounds({0, 0, 50, 50});
    expect(at(pointer, 49, 49), "a smaller area takes the pointer in");
    // With right equal to left, the last column right - 1 = 9 lies before the first, 10. The left
    // and top edges win.
    pointer.setBounds({10, 10, 10, 10});
    expect(at(pointer, 10, 10), "an empty area still holds one pixel");
}

void keys() {
    // The virtual key follows `code`, the place on the keyboard, and the character follows `key`,
    // what the layout types there. The last rows are near misses that a loose prefix match would
    // accept, such as F25, KeyAB and Digit10.
    const struct {
        const char* code;
        const char* key;
        bool alt;
        WPARAM virtualKey; // 0: none
        // In code page 932; a two-byte character has its lead byte in the high half, as 0x82A0,
        // and 0 means that the key types none.
        unsigned character;
    } cases[] = {
        {"KeyF", "f", true, 'F', 'f'},
        {"KeyX", "X", false, 'X', 'X'},
        {"Slash", "?", true, VK_OEM_2, '?'},
        {"Slash", "/", true, VK_OEM_2, '/'},
        {"Minus", "?", true, VK_OEM_MINUS, '?'}, // a layout with "?" elsewhere
        {"Digit1", "!", false, '1', '!'},
        {"Enter", "Enter", false, VK_RETURN, '\r'},
        {"NumpadEnter", "Enter", false, VK_RETURN, '\r'},
        {"Escape", "Escape", false, VK_ESCAPE, 0x1B},
        {"Backspace", "Backspace", false, VK_BACK, '\b'},
        {"Space", " ", false, VK_SPACE, ' '},
        {"F4", "F4", true, VK_F4, 0},
        {"F24", "F24", false, VK_F1 + 23, 0},
        {"AltLeft", "Alt", true, VK_MENU, 0},
        {"ShiftRight", "Shift", false, VK_SHIFT, 0},
        {"ArrowDown", "ArrowDown", false, VK_DOWN, 0},
        {"KeyA", "\xef\xbd\xb1", false, 'A', 0xB1},   // half-width katakana: one byte
        {"KeyA", "\xe3\x81\x82", false, 'A', 0x82A0}, // hiragana: a lead and a trail byte
        {"KeyE", "\xe2\x82\xac", false, 'E', 0},      // the euro sign: not in the code page
        {"KeyA", "\xff", false, 'A', 0},              // not UTF-8
        {"KeyA", "ab", false, 'A', 0},                // an input method's text
        {"F25", "F25", false, 0, 0},
        {"F0", "F0", false, 0, 0},
        {"Fn", "Fn", false, 0, 0},
        {"KeyAB", "a", false, 0, 0},
        {"Digit10", "1", false, 0, 0},
        {"IntlYen", "\xc2\xa5", false, 0, 0},
        {"", "", false, 0, 0},
    };
    for (const auto& key : cases) {
        std::string name = std::string(key.code) + " typing \"" + key.key + "\"";
        std::optional<KeyStroke> stroke = keyStroke(key.code, key.key, key.alt);
        // A code without a virtual key gives no stroke at all, even when `key` is a character, as
        // with IntlYen. There is then nothing for the checks below to look into.
        if (key.virtualKey == 0) {
            expect(!stroke, name + " has no virtual key");
            continue;
        }
        expect(stroke && stroke->virtualKey == key.virtualKey, name + ": its virtual key");
        expect(stroke && stroke->character == key.character, name + ": its character");
        expect(stroke && stroke->alt == key.alt, name + ": Alt");
    }
}

// An .ico file of images `widths` wide (0: 256), each image's bytes its own index repeated.
IconFile iconFile(std::initializer_list<int> widths) {
    // Reserved word, type 1 (icon) and image count, each low byte first. The count fills one byte
    // only, so the list must stay under 256 images.
    IconFile file{0, 0, 1, 0, static_cast<unsigned char>(widths.size()), 0};
    // The images follow all the 16-byte entries. For four images the first is at 6 + 16 × 4 = 70
    // and the next ones at 80, 91 and 103, in a file of 116 bytes.
    size_t offset = 6 + 16 * widths.size();
    unsigned char index = 0;
    for (int width : widths) {
        // Every image gets a length of its own, so the size of a result already tells which image
        // was chosen.
        unsigned char bytes = static_cast<unsigned char>(10 + index);
        auto byte = [](size_t value, int shift) {
            return static_cast<unsigned char>(value >> shift);
        };
        file.insert(file.end(),
                    {static_cast<unsigned char>(width), static_cast<unsigned char>(width), 16, 0, 1,
                     0, 4, 0, bytes, 0, 0, 0, byte(offset, 0), byte(offset, 8), 0, 0});
        offset += bytes;
        ++index;
    }
    // The images go in the same order as their entries, or the offsets written above would point
    // at the wrong ones.
    for (index = 0; index < widths.size(); ++index)
        file.insert(file.end(), 10 + index, index);
    return file;
}

void icons() {
    IconFile four = iconFile({32, 16, 48, 0});
    // The nearest width wins, and a tie goes to the earlier entry: 24 is 8 away from both 16 and
    // 32, 40 is 8 away from both 32 and 48, and both take the 32 at index 0. For 200, the stored 0
    // must be read as 256, 56 away, against 152 for the 48.
    const struct {
        int size;
        unsigned char image;
    } choices[] = {{32, 0}, {16, 1}, {20, 1}, {24, 0}, {40, 0}, {48, 2}, {200, 3}, {1000, 3}};
    for (const auto& choice : choices) {
        IconFile single = singleImage(four, choice.size);
        std::string name = "the image for " + std::to_string(choice.size) + " pixels";
        size_t bytes = 10u + choice.image;
        expect(single.size() == 22 + bytes, name + ": one entry and its image");
        // The checks below read fixed positions, which a result of another size may not have.
        if (single.size() != 22 + bytes)
            continue;
        expect(single[0] == 0 && single[2] == 1 && single[4] == 1 && single[5] == 0,
               name + ": an icon file of one image");
        // Only the first 12 of the entry's 16 bytes are compared: the last four are the offset,
        // which has to change.
        expect(std::equal(single.begin() + 6, single.begin() + 18,
                          four.begin() + 6 + 16 * choice.image),
               name + ": its entry as it was");
        expect(single[18] == 22 && single[19] == 0 && single[20] == 0 && single[21] == 0,
               name + ": the image right after the entry");
        expect(std::all_of(single.begin() + 22, single.end(),
                           [&](unsigned char b) { return b == choice.image; }),
               name + ": the image's bytes");
    }

    // The offset's low byte goes from 70 to 255, past the 116 bytes of the file. Of the images
    // left, 16 and 48 are both 16 away from 32, and the earlier one, of 11 bytes, is expected.
    IconFile damaged = four;
    damaged[6 + 12] = 0xFF; // the 32-pixel image lies beyond the file's end
    expect(singleImage(damaged, 32).size() == 22 + 11, "an image beyond the file is passed over");
    // 40 bytes hold the header and two whole entries, while the header still promises four, whose
    // entries need 70.
    IconFile cut(four.begin(), four.begin() + 40);
    expect(singleImage(cut, 32).empty(), "a file cut short in its entries holds nothing to show");
    expect(singleImage({}, 32).empty(), "no file holds nothing");
    IconFile cursor = four;
    cursor[2] = 2;
    expect(singleImage(cursor, 32).empty(), "a cursor file is not an icon");
}

} // namespace

int main() {
    pointerMotion();
    keys();
    icons();
    return webtest::result();
}
