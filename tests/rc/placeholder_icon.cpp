// Writes a small 16-colour .ico with one image per size given, a green square on black: a
// stand-in for the program's icons, so the resource tests need no image generator.
//   rc-placeholder-icon out.ico 32 16
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

void put(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A BITMAPINFOHEADER with a doubled height (colour rows, then the mask rows), 16 colours.
std::vector<unsigned char> image(int size) {
    int colourRow = (size / 2 + 3) / 4 * 4;
    int maskRow = (size / 8 + 3) / 4 * 4;
    std::vector<unsigned char> out;
    put(out, 40, 4);
    put(out, size, 4);
    put(out, size * 2, 4);
    put(out, 1, 2);
    put(out, 4, 2);
    put(out, 0, 4);
    put(out, (colourRow + maskRow) * size, 4);
    out.insert(out.end(), 16, 0x00); // resolution and colour counts: none given
    for (int i = 0; i < 16; ++i)
        put(out, i == 1 ? 0x0000FF00 : 0, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < colourRow; ++x) {
            bool inside = y >= size / 4 && y < size * 3 / 4 && x >= size / 8 && x < size * 3 / 8;
            out.push_back(inside ? 0x11 : 0x00);
        }
    out.insert(out.end(), static_cast<size_t>(maskRow * size), 0x00);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: rc-placeholder-icon out.ico size...\n";
        return 2;
    }
    std::vector<std::vector<unsigned char>> images;
    for (int i = 2; i < argc; ++i)
        images.push_back(image(std::atoi(argv[i])));

    std::vector<unsigned char> file;
    put(file, 0, 2);
    put(file, 1, 2);
    put(file, static_cast<uint32_t>(images.size()), 2);
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        int size = std::atoi(argv[i + 2]);
        put(file, static_cast<uint32_t>(size), 1);
        put(file, static_cast<uint32_t>(size), 1);
        put(file, 16, 1);
        put(file, 0, 1);
        put(file, 1, 2);
        put(file, 4, 2);
        put(file, static_cast<uint32_t>(images[i].size()), 4);
        put(file, offset, 4);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& bytes : images)
        file.insert(file.end(), bytes.begin(), bytes.end());

    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return out ? 0 : 1;
}
