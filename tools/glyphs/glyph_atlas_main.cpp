// glyph-atlas OUTPUT: writes the glyph atlas as C++ tables: each character of the game's texts
// below the outline size, and each of its outline-size strings whole, as the desktop's Qt text
// rasterises them, with the cells and advances of their fonts.
#include "platform/core/codepage.h"
#include "platform/gdi/font_mapper.h"
#include "platform/gdi/qt_text.h"
#include "platform/runner.h"
#include "tools/glyphs/game_texts.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

using platform::gdi::DrawnText;
using platform::gdi::Font;

// Throws instead of putting a substitute in, so a table row never stands for a character other
// than the one listed; main turns the exception into exit code 1.
std::string cp932(const std::string& utf8) {
    platform::codepage::ExactConversion converted = platform::codepage::fromUtf8Exact(utf8);
    if (converted.outcome != platform::codepage::ExactConversion::Outcome::Converted)
        throw std::runtime_error("\"" + utf8 + "\" has characters code page 932 lacks");
    return converted.bytes;
}

// Escapes each byte with exactly three octal digits, the most such an escape can take, so a digit
// that follows cannot be read as part of it: "3" becomes "\063".
std::string escaped(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char byte : bytes) {
        // Room for the backslash, three digits and the NUL; an unsigned byte is at most 377 in
        // octal.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
        out += escape;
    }
    return out + "\"";
}

// The characters of code page 932 text, each as its bytes.
std::set<std::string> characters(const std::string& bytes) {
    std::set<std::string> all;
    for (size_t at = 0; at < bytes.size();) {
        // Steps by whole characters, because the second byte of a pair can equal an ASCII code and
        // must not be taken for a character of its own.
        size_t length =
            platform::codepage::isLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
        all.insert(bytes.substr(at, length));
        at += length;
    }
    return all;
}

// Packs the bytes with the first one highest: "3" gives 0x33 = 51, and the pair 0x82 0x4F gives
// 0x824F = 33359. The loop variable is unsigned so that bytes from 0x80 up are not sign-extended.
unsigned code(const std::string& character) {
    unsigned value = 0;
    for (unsigned char byte : character)
        value = value << 8 | byte;
    return value;
}

// Collects the table rows as source text, one addFont call per font, and puts them out together in
// write. Rows refer to each other by index, so the order in which they are added is part of the
// data.
class AtlasWriter {
  public:
    void addFont(const glyphs::GameFont& game) {
        Font font;
        font.height = game.height;
        font.weight = FW_NORMAL;
        font.charSet = glyphs::gameCharSet;
        font.faceName = cp932(glyphs::gameFace);
        auto mapped = platform::gdi::mapFont(font);
        if (mapped->fullWidthAdvance == 0)
            throw std::runtime_error(
                "the game's face is not fixed-pitch: glyphs cannot stand alone");
        // Only the start of the row: addGlyphs or addTexts must finish it with the first index and
        // count of its glyphs, the same pair for its texts, and the closing brace.
        std::ostringstream face;
        face << "    {" << escaped(font.faceName) << ", " << font.charSet << ", " << font.height
             << ", " << mapped->cellHeight << ", " << mapped->fullWidthAdvance << ", "
             << mapped->halfWidthAdvance << ", ";
        if (mapped->font.pixelSize() < platform::gdi::outlinePixelSize)
            addGlyphs(font, game, face);
        else
            addTexts(font, game, face);
        faces.push_back(face.str());
    }

    void write(std::ostream& out) const {
        out << "// Written by glyph-atlas (tools/glyphs) from the desktop's text.\n"
               "#include \"platform/gdi/glyph_atlas.h\"\n\n"
               "namespace platform::gdi::atlas {\n\n";
        table(out, "Run", "runs", runs);
        table(out, "Glyph", "glyphs", glyphRows);
        table(out, "Text", "texts", textRows);
        table(out, "Face", "faces", faces);
        out << "const size_t faceCount = " << faces.size() << ";\n\n"
            << "} // namespace platform::gdi::atlas\n";
    }

  private:
    void addGlyphs(const Font& font, const glyphs::GameFont& game, std::ostream& face) {
        std::set<std::string> all;
        for (const std::string& text : game.texts) {
            std::string format = text;
            // Each "%d" is cut out and its possible characters go on the end. The order is lost,
            // which does no harm as only the set of characters is used, and the loop ends because
            // the added characters hold no "%".
            for (size_t at; (at = format.find("%d")) != std::string::npos;) {
                format.erase(at, 2);
                format += glyphs::numberCharacters;
            }
            all.merge(characters(cp932(format)));
        }
        // By code, as the atlas looks them up.
        std::map<unsigned, std::string> byCode;
        for (const std::string& character : all)
            byCode[code(character)] = character;
        // Must precede the loop: the size of glyphRows is the index of this face's first glyph
        // only until rows are added.
        face << glyphRows.size() << ", " << byCode.size() << ", 0, 0},";
        for (const auto& [value, character] : byCode) {
            // The runs of all glyphs and texts share one table. If it holds 120 runs and "3" adds
            // 7, the row is {51, 7, 120}: code, count, first run.
            size_t first = runs.size();
            addRuns(drawn(font, character));
            glyphRows.push_back("    {" + std::to_string(value) + ", " +
                                std::to_string(runs.size() - first) + ", " + std::to_string(first) +
                                "},");
        }
    }

    void addTexts(const Font& font, const glyphs::GameFont& game, std::ostream& face) {
        face << "0, 0, " << textRows.size() << ", " << game.texts.size() << "},";
        for (const std::string& text : game.texts) {
            // A whole string is drawn once, here, so a number filled in later could not appear in
            // it; any percent sign is refused, not just "%d".
            if (text.find('%') != std::string::npos)
                throw std::runtime_error("a format at an outline size: \"" + text + "\"");
            size_t first = runs.size();
            std::string bytes = cp932(text);
            addRuns(drawn(font, bytes));
            textRows.push_back("    {" + escaped(bytes) + ", " +
                               std::to_string(runs.size() - first) + ", " + std::to_string(first) +
                               "},");
        }
    }

    static DrawnText drawn(const Font& font, const std::string& bytes) {
        std::optional<DrawnText> text = platform::gdi::rasteriseOnSide(font, bytes);
        if (!text)
            throw std::runtime_error("text too large to rasterise");
        return *text;
    }

    // Values outside -32768 to 32767 throw. Runs already added then stay in the table, but main
    // returns without writing it.
    void addRuns(const DrawnText& text) {
        auto fits = [](int value) {
            return value >= std::numeric_limits<int16_t>::min() &&
                   value <= std::numeric_limits<int16_t>::max();
        };
        for (const platform::gdi::TextRun& run : text.runs) {
            if (!fits(run.x) || !fits(run.y) || !fits(run.length))
                throw std::runtime_error("a run beyond 16 bits");
            runs.push_back("{" + std::to_string(run.x) + ", " + std::to_string(run.y) + ", " +
                           std::to_string(run.length) + "},");
        }
    }

    // An array of no element is no C++: an empty table gets one that no face points at.
    static void table(std::ostream& out, const char* type, const char* name,
                      const std::vector<std::string>& rows) {
        out << "const " << type << " " << name << "[] = {\n";
        for (const std::string& row : rows)
            out << row << "\n";
        if (rows.empty())
            out << "    {},\n";
        out << "};\n\n";
    }

    // A row's position here is its index in the written array, so rows may only be appended, never
    // sorted or removed.
    std::vector<std::string> runs, glyphRows, textRows, faces;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: glyph-atlas OUTPUT\n";
        return 2;
    }
    // Qt's fonts need a running application object, so this comes before the first addFont.
    platform::startOffscreen();
    AtlasWriter writer;
    try {
        for (const glyphs::GameFont& font : glyphs::gameTexts())
            writer.addFont(font);
    } catch (const std::exception& error) {
        std::cerr << "glyph-atlas: " << error.what() << "\n";
        return 1;
    }
    // Opened only after every font has succeeded, since opening empties the file: a failed run
    // leaves an earlier atlas as it was.
    std::ofstream output(argv[1], std::ios::binary | std::ios::trunc);
    writer.write(output);
    // Closing flushes the last buffered bytes, so the test below catches a failed open, write or
    // flush alike.
    output.close();
    if (!output) {
        std::cerr << "glyph-atlas: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
