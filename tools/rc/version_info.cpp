/*
 * Serialises a tree of version nodes depth first into one growing byte buffer, low byte first. The
 * value helpers prepare the bytes a node carries, and the root's value is built here from the
 * fixed fields. Each node reserves its length word and fills it in once its children are written.
 */
#include "tools/rc/version_info.h"

namespace rc {

namespace {

void putWord(std::vector<unsigned char>& out, uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void putDword(std::vector<unsigned char>& out, uint32_t value) {
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

void align(std::vector<unsigned char>& out) {
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// A node's value length counts characters for text and bytes otherwise.
void encodeNode(std::vector<unsigned char>& out, const VersionNode& node) {
    const size_t start = out.size();
    putWord(out, 0); // the whole length, known at the end
    // The text "1.0" with its NUL is 8 bytes and gives 4; two 16-bit numbers are 4 bytes and also
    // give 4.
    putWord(out, static_cast<uint32_t>(node.text ? node.value.size() / 2 : node.value.size()));
    putWord(out, node.text ? 1 : 0);
    for (char16_t c : node.key)
        putWord(out, c);
    putWord(out, 0);
    // Padding is measured from the start of the buffer. For the root, 6 header bytes and 32 key
    // bytes make 38, padded to 40.
    align(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const VersionNode& child : node.children) {
        // Padding before a child counts in the parent's length, not in the preceding child's, and
        // nothing is added after the last child.
        align(out);
        encodeNode(out, child);
    }
    const size_t length = out.size() - start;
    out[start] = static_cast<unsigned char>(length & 0xFF);
    out[start + 1] = static_cast<unsigned char>((length >> 8) & 0xFF);
}

// Version 1,2,3,4 gives 0x00010002 here and 0x00030004 from low. The cast comes before the shift
// so that a part of 0x8000 or more does not overflow a signed int.
DWORD high(const std::array<WORD, 4>& version) {
    return static_cast<DWORD>(version[0]) << 16 | version[1];
}
DWORD low(const std::array<WORD, 4>& version) {
    return static_cast<DWORD>(version[2]) << 16 | version[3];
}

} // namespace

std::vector<unsigned char> textValue(const std::u16string& text) {
    std::vector<unsigned char> bytes;
    for (char16_t c : text)
        putWord(bytes, c);
    putWord(bytes, 0);
    return bytes;
}

std::vector<unsigned char> wordsValue(const std::vector<WORD>& words) {
    std::vector<unsigned char> bytes;
    for (WORD word : words)
        putWord(bytes, word);
    return bytes;
}

std::vector<unsigned char> encodeVersionInfo(const FixedFileInfo& fixed,
                                             const std::vector<VersionNode>& children) {
    VersionNode root{u"VS_VERSION_INFO", false, {}, children};
    // The order of these thirteen values is the stored layout, 52 bytes in all. The root is not
    // text, so its value length is written as 52.
    putDword(root.value, 0xFEEF04BD); // the signature
    putDword(root.value, 0x00010000); // the structure's version, 1.0
    putDword(root.value, high(fixed.fileVersion));
    putDword(root.value, low(fixed.fileVersion));
    putDword(root.value, high(fixed.productVersion));
    putDword(root.value, low(fixed.productVersion));
    putDword(root.value, fixed.flagsMask);
    putDword(root.value, fixed.flags);
    putDword(root.value, fixed.os);
    putDword(root.value, fixed.type);
    putDword(root.value, fixed.subtype);
    putDword(root.value, 0); // no file date
    putDword(root.value, 0);
    std::vector<unsigned char> out;
    encodeNode(out, root);
    return out;
}

} // namespace rc
