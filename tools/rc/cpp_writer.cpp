/*
 * Turns a set of parsed resources into the text of a C++ source file that defines them as one
 * constant. Byte arrays for icons and version blocks come first, because the initializer after
 * them refers to them by name. The initializer is nested braces without field names, so the order
 * of the sections and of the values in each entry must match the member order of the resource
 * structs. Text passes through cppStringLiteral, and numbers are written in decimal or through
 * hex.
 */
#include "tools/rc/cpp_writer.h"

#include <cstdio>
#include <sstream>

namespace rc {

namespace res = platform::res;

namespace {

std::string hex(unsigned long value, int digits) {
    // The digit count is a minimum, padded with zeros: 0x411 with four digits gives 0x0411, and a
    // longer value is still written in full.
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

void writeByteArray(std::ostream& out, const std::string& name,
                    const std::vector<unsigned char>& bytes) {
    out << "const unsigned char " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << hex(bytes[i], 2) << ',';
    out << "\n};\n\n";
}

// The icon files and version blocks as arrays, which the resources' vectors are made from.
void writeByteArrays(std::ostream& out, const res::ModuleResources& resources) {
    if (resources.icons.empty() && resources.versions.empty())
        return;
    out << "namespace {\n\n";
    // Each array is named after its kind and id, such as icon5, and writeCpp builds the same names
    // again. Two icons with one id would define the same array twice, so ids must be unique within
    // a kind.
    for (const res::Icon& icon : resources.icons)
        writeByteArray(out, "icon" + std::to_string(icon.id), icon.icoFile);
    for (const res::VersionInfo& version : resources.versions)
        writeByteArray(out, "version" + std::to_string(version.id), version.block);
    out << "} // namespace\n\n";
}

} // namespace

// Gives an expression that rebuilds the bytes exactly. The length is passed along because a
// std::string made from the literal alone would stop at the first zero byte. The two bytes A and
// newline become std::string("A\012", 2).
std::string cppStringLiteral(const std::string& bytes) {
    std::string literal = "std::string(\"";
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // A question mark is escaped as well, so that two in a row cannot begin a trigraph.
        if (c == '"' || c == '\\' || c == '?') {
            literal += '\\';
            literal += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            literal += c;
        } else {
            // Always three octal digits, so a digit after it cannot join the escape.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        }
    }
    literal += "\", " + std::to_string(bytes.size()) + ")";
    return literal;
}

std::string writeCpp(const res::ModuleResources& resources, const std::string& variable,
                     const std::string& scriptName) {
    std::ostringstream out;
    out << "// Made by rc-compile from " << scriptName << ": edit the script, not this file.\n"
        << "#include \"platform/user/resources.h\"\n\n#include <iterator>\n#include <string>\n\n";
    // The arrays must stand before the constant whose initializer uses them.
    writeByteArrays(out, resources);
    // A const variable at namespace scope is visible only in its own file unless it is first
    // declared extern, so other names get that declaration here.
    if (variable != "programResources")
        out << "extern const platform::res::ModuleResources " << variable << ";\n\n";
    out << "const platform::res::ModuleResources " << variable << "{\n";

    out << "    // strings\n    {\n";
    // Each entry ends with a comma, the last one too, which C++ allows in a braced list; an empty
    // list leaves just the braces.
    for (const res::StringEntry& entry : resources.strings)
        out << "        {" << entry.id << ", " << cppStringLiteral(entry.text) << "},\n";
    out << "    },\n";

    out << "    // menus\n    {\n";
    // Three nested lists: a menu holds popups, and a popup holds items with their command numbers.
    for (const res::Menu& menu : resources.menus) {
        out << "        {" << menu.id << ", {\n";
        for (const res::MenuPopup& popup : menu.popups) {
            out << "            {" << cppStringLiteral(popup.label) << ", {\n";
            for (const res::MenuItem& item : popup.items)
                out << "                {" << cppStringLiteral(item.label) << ", " << item.command
                    << "},\n";
            out << "            }},\n";
        }
        out << "        }},\n";
    }
    out << "    },\n";

    out << "    // accelerators\n    {\n";
    for (const res::AcceleratorTable& table : resources.accelerators) {
        out << "        {" << table.id << ", {\n";
        // The flags are written in hexadecimal because they are bits, the key and command in
        // decimal.
        for (const res::Accelerator& entry : table.entries)
            out << "            {" << hex(entry.flags, 2) << ", " << entry.key << ", "
                << entry.command << "},\n";
        out << "        }},\n";
    }
    out << "    },\n";

    out << "    // icons\n    {\n";
    // The vector is filled from the pair of pointers to the start and end of the array written
    // earlier, so the bytes are not repeated here.
    for (const res::Icon& icon : resources.icons)
        out << "        {" << icon.id << ", {std::begin(icon" << icon.id << "), std::end(icon"
            << icon.id << ")}},\n";
    out << "    },\n";

    out << "    // dialogs\n    {\n";
    // Styles are written with eight digits, a full 32-bit word, and a u suffix that keeps them
    // unsigned; position and size stay decimal. The controls follow as the last value of the
    // dialog.
    for (const res::Dialog& dialog : resources.dialogs) {
        out << "        {" << dialog.id << ", " << hex(dialog.language, 4) << ", "
            << hex(dialog.style, 8) << "u, " << hex(dialog.exStyle, 8) << "u, " << dialog.x << ", "
            << dialog.y << ", " << dialog.cx << ", " << dialog.cy << ",\n"
            << "         " << cppStringLiteral(dialog.caption) << ", " << dialog.fontPoints << ", "
            << cppStringLiteral(dialog.fontFace) << ", {\n";
        for (const res::DialogControl& control : dialog.controls)
            out << "            {" << cppStringLiteral(control.className) << ", " << control.id
                << ", " << cppStringLiteral(control.text) << ", " << control.x << ", " << control.y
                << ", " << control.cx << ", " << control.cy << ", " << hex(control.style, 8)
                << "u, " << hex(control.exStyle, 8) << "u},\n";
        out << "        }},\n";
    }
    out << "    },\n";

    out << "    // versions\n    {\n";
    // Built like the icons, with the language before the bytes.
    for (const res::VersionInfo& version : resources.versions)
        out << "        {" << version.id << ", " << hex(version.language, 4)
            << ", {std::begin(version" << version.id << "), std::end(version" << version.id
            << ")}},\n";
    out << "    },\n";

    out << "};\n";
    return out.str();
}

} // namespace rc
