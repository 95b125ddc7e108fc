// A string literal is a name to IS_INTRESOURCE only above 64 KiB: below, LoadImageA and the
// other resource calls take the game's file names for resource numbers.
#include "platform/win32.h"

#include <cstdio>

namespace {

// As the game names its files and resources, and a constant array of them.
const char bitmapName[] = "human.bmp";
const char* const names[] = {"bgm.mid", "ﾊﾞｰｼﾞｮﾝ情報", bitmapName};

} // namespace

int main() {
    int failures = 0;
    for (const char* name : names) {
        if (IS_INTRESOURCE(name)) {
            std::printf("\"%s\" at %p passes for a resource number\n", name,
                        static_cast<const void*>(name));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
