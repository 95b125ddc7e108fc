/*
 * Turns code page 932 text into horizontal pixel runs looked up in prebuilt tables. The font is
 * first matched to a table face; then the text is taken as one stored string if the face has it,
 * or else put together from single glyphs, each shifted to its cell. The runs are finally sorted
 * and joined. Text that is not found yields fewer runs and a message, not a failure.
 */
#include "platform/gdi/glyph_atlas.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace platform::gdi {

namespace {

// Height and character set must match exactly and the name byte for byte, so no nearest size is
// picked; a weight of 0 counts as FW_NORMAL.
const atlas::Face* findFace(const Font& font) {
    if ((font.weight != 0 && font.weight != FW_NORMAL) || font.italic || font.underline ||
        font.strikeOut)
        return nullptr;
    const atlas::Face* end = atlas::faces + atlas::faceCount;
    const atlas::Face* found = std::find_if(atlas::faces, end, [&](const atlas::Face& face) {
        return face.height == font.height && face.charSet == font.charSet &&
               font.faceName == face.faceName;
    });
    return found == end ? nullptr : found;
}

const atlas::Text* findText(const atlas::Face& face, const std::string& cp932) {
    const atlas::Text* first = atlas::texts + face.firstText;
    const atlas::Text* end = first + face.textCount;
    const atlas::Text* found =
        std::find_if(first, end, [&](const atlas::Text& text) { return cp932 == text.cp932; });
    return found == end ? nullptr : found;
}

// A binary search, so each face's glyphs must lie in ascending order of code. It stops at the
// first code not below the one sought, which may be a different one.
const atlas::Glyph* findGlyph(const atlas::Face& face, unsigned code) {
    const atlas::Glyph* first = atlas::glyphs + face.firstGlyph;
    const atlas::Glyph* end = first + face.glyphCount;
    const atlas::Glyph* found = std::lower_bound(
        first, end, code, [](const atlas::Glyph& glyph, unsigned c) { return glyph.code < c; });
    return found != end && found->code == code ? found : nullptr;
}

// Calls `each` with every character's code and its cell's left edge, and returns the advance.
// A lead byte without its trail byte is dropped, as decoding drops it.
template <typename Each>
int forEachCell(const atlas::Face& face, const std::string& cp932, Each each) {
    int x = 0;
    for (size_t at = 0; at < cp932.size();) {
        unsigned lead = static_cast<unsigned char>(cp932[at]);
        bool wide = codepage::isLeadByte(static_cast<unsigned char>(lead));
        if (wide && at + 1 == cp932.size())
            break;
        // Bytes 0x82 0xA0 give the code 0x82A0, the form in which glyphs are keyed.
        each(wide ? lead << 8 | static_cast<unsigned char>(cp932[at + 1]) : lead, x);
        x += wide ? face.fullWidthAdvance : face.halfWidthAdvance;
        at += wide ? 2 : 1;
    }
    return x;
}

void appendRuns(std::vector<TextRun>& out, uint32_t first, uint32_t count, int dx) {
    for (const atlas::Run* run = atlas::runs + first; run != atlas::runs + first + count; ++run)
        out.push_back({run->x + dx, run->y, run->length});
}

// Glyphs on neighbouring cells may touch or overlap: their pixels are one run, as drawn.
void mergeRuns(std::vector<TextRun>& runs) {
    std::sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::vector<TextRun> merged;
    for (const TextRun& run : runs) {
        // After sorting, only the last merged run can meet the next. Runs at x 2 of length 4 and x
        // 5 of length 3 become x 2 of length 6; the max keeps a run that contains the next from
        // shrinking.
        if (!merged.empty() && merged.back().y == run.y &&
            run.x <= merged.back().x + merged.back().length) {
            TextRun& last = merged.back();
            last.length = std::max(last.length, run.x + run.length - last.x);
        } else {
            merged.push_back(run);
        }
    }
    runs = std::move(merged);
}

void sayLacking(const Font& font, const std::string& cp932) {
    // One flag for all fonts and texts: after the first message, later gaps go unreported.
    static bool said = false;
    if (said)
        return;
    said = true;
    std::cerr << "polmekia: the glyph atlas lacks text \"" << codepage::toUtf8(cp932)
              << "\" in the " << font.height << "-pixel \"" << codepage::toUtf8(font.faceName)
              << "\"; what it lacks is left out, of this and any later text\n";
}

std::optional<DrawnText> rasterise(const Font& font, const std::string& cp932) {
    DrawnText drawn;
    const atlas::Face* face = findFace(font);
    if (face == nullptr) {
        sayLacking(font, cp932);
        return drawn;
    }
    drawn.cellHeight = face->cellHeight;
    bool lacking = false;
    const atlas::Text* whole = findText(*face, cp932);
    drawn.advance = forEachCell(*face, cp932, [&](unsigned code, int left) {
        // A stored string brings its own runs, so the walk then only adds up the advance.
        if (whole != nullptr)
            return;
        if (const atlas::Glyph* glyph = findGlyph(*face, code))
            appendRuns(drawn.runs, glyph->firstRun, glyph->runCount, left);
        else
            lacking = true;
    });
    if (whole != nullptr)
        appendRuns(drawn.runs, whole->firstRun, whole->runCount, 0);
    if (lacking)
        sayLacking(font, cp932);
    mergeRuns(drawn.runs);
    return drawn;
}

} // namespace

const TextRasteriser atlasTextRasteriser{rasterise, nullptr};

// Makes the same lookups as rasterise but prints nothing. An empty text, or a lone lead byte at
// the end, does not count against a face that was found.
bool atlasCovers(const Font& font, const std::string& cp932) {
    const atlas::Face* face = findFace(font);
    if (face == nullptr)
        return false;
    if (findText(*face, cp932) != nullptr)
        return true;
    bool covered = true;
    forEachCell(*face, cp932, [&](unsigned code, int) {
        covered = covered && findGlyph(*face, code) != nullptr;
    });
    return covered;
}

} // namespace platform::gdi
