/*
 * Builds a Script from the token list by recursive descent. Parser::run calls resource() until the
 * End token; resource() reads an id and a type, or a statement without an id, and hands over to
 * the method for that type, which appends a finished record to script.resources. Numbers and
 * styles go through expression() and a range check before they are narrowed. Icons are recorded by
 * file name and not opened here. The first error throws ScriptError, so the caller gets a complete
 * Script or none.
 */
#include "tools/rc/script_parser.h"

#include "platform/core/codepage.h"
#include "platform/core/win32_facts.h"
#include "tools/rc/script_error.h"
#include "tools/rc/script_lexer.h"
#include "tools/rc/version_info.h"
#include "tools/rc/win32_constants.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

namespace rc {

namespace res = platform::res;

namespace {

// The resource compiler's default when a script names no language: English (United States).
constexpr WORD defaultLanguage = 0x0409;
// Bounds the recursion of term and expression through parentheses, minus signs and NOT, so a
// script cannot exhaust the stack.
constexpr int maxExpressionDepth = 100;
constexpr int maxBlockDepth = 16;

// Folds ASCII letters only; other bytes must match exactly. The sizes are compared first, since
// std::equal would read past a shorter b.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

// The predefined window classes under the names the platform's dialogs know them by.
std::optional<std::string> predefinedClass(std::string_view name) {
    // Returns the spelling in this list, so BUTTON and button both give Button. nullopt leaves the
    // choice to the caller.
    for (const char* known : {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"})
        if (equalsIgnoringCase(name, known))
            return std::string(known);
    return std::nullopt;
}

// The control statements other than CONTROL: the class and style each gives.
struct StandardControl {
    std::string_view statement;
    const char* className;
    DWORD style; // besides WS_CHILD | WS_VISIBLE
};

// control() looks a statement up here and starts from its style; the statement's own style is then
// applied on top.
constexpr StandardControl standardControls[] = {
    {"LTEXT", "Static", SS_LEFT | WS_GROUP},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP},
    {"ICON", "Static", SS_ICON},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
};

// A number, or a style whose NOT terms clear bits of the style it starts from.
struct Value {
    int64_t bits = 0;
    // Kept apart from bits because it also has to clear the default style, which styleValue knows
    // and the expression does not.
    uint32_t cleared = 0;
};

// The token list must end in End and does not change after construction, so the references to
// tokens that methods keep across further reads stay valid.
class Parser {
  public:
    explicit Parser(std::vector<Token> tokenList) : tokens(std::move(tokenList)) {}

    Script run() {
        while (peek().kind != TokenKind::End)
            resource();
        return std::move(script);
    }

  private:
    std::vector<Token> tokens;
    size_t index = 0;
    // Set by a LANGUAGE statement between resources and used for the dialogs and version blocks
    // that follow it.
    WORD language = defaultLanguage;
    Script script;

    const Token& peek(size_t ahead = 0) const {
        // Looking past the end gives the End token.
        return tokens[std::min(index + ahead, tokens.size() - 1)];
    }
    const Token& take() {
        const Token& token = tokens[index];
        // End is not stepped over, so index stays in range and later peeks see End again.
        if (token.kind != TokenKind::End)
            ++index;
        return token;
    }

    [[noreturn]] static void fail(const Token& at, const std::string& message) {
        throw ScriptError(at.line, message);
    }

    static std::string shown(const Token& token) {
        switch (token.kind) {
        case TokenKind::End:
            return "the end of the script";
        case TokenKind::String:
            return "a string";
        default:
            return "'" + token.text + "'";
        }
    }

    // Keywords are matched in any case, and a quoted word does not count as one.
    bool atKeyword(std::string_view word) const {
        return peek().kind == TokenKind::Name && equalsIgnoringCase(peek().text, word);
    }
    bool atAnyKeyword(std::initializer_list<std::string_view> words) const {
        return std::any_of(words.begin(), words.end(),
                           [&](std::string_view w) { return atKeyword(w); });
    }
    bool atSymbol(char symbol) const {
        return peek().kind == TokenKind::Symbol && peek().text[0] == symbol;
    }

    void expectComma(const std::string& after) {
        if (!atSymbol(','))
            fail(peek(), "expected ',' after " + after + ", found " + shown(peek()));
        take();
    }

    std::string expectString(const std::string& what) {
        if (peek().kind != TokenKind::String)
            fail(peek(), "expected " + what + " in quotes, found " + shown(peek()));
        return take().text;
    }

    void beginBlock(const std::string& of) {
        // BEGIN and { are interchangeable, and endBlock does not require the matching style.
        if (!atKeyword("BEGIN") && !atSymbol('{'))
            fail(peek(), "expected BEGIN of the " + of + ", found " + shown(peek()));
        take();
    }

    // True at END or '}', which it takes; fails at the end of the script.
    bool endBlock(const std::string& of, int beganOn) {
        // Without this test a missing END would surface as a complaint from whichever method reads
        // next. The message names the line where the block began.
        if (peek().kind == TokenKind::End)
            fail(peek(), "the " + of + " begun on line " + std::to_string(beganOn) + " has no END");
        if (atKeyword("END") || atSymbol('}')) {
            take();
            return true;
        }
        return false;
    }

    // ---- Numbers ----

    Value term(bool allowNot, int depth) {
        // Reads one operand: a number, a known constant, NOT or minus with its operand, or a
        // parenthesized expression. #define names are already replaced, so a name left here must
        // be NOT or a Win32 constant.
        if (depth > maxExpressionDepth)
            fail(peek(), "expression nested too deeply");
        const Token& token = take();
        switch (token.kind) {
        case TokenKind::Number:
            return {token.number, 0};
        case TokenKind::Name: {
            if (equalsIgnoringCase(token.text, "NOT")) {
                if (!allowNot)
                    fail(token, "NOT belongs in a style, not here");
                const Token& operand = peek();
                // allowNot is false for the operand, so NOT NOT x and NOT (NOT x) are refused. The
                // result sets no bits: NOT 2 gives bits 0 and cleared 2.
                Value inner = term(false, depth + 1);
                if (inner.bits < INT32_MIN || inner.bits > UINT32_MAX)
                    fail(operand, "style value out of 32 bits");
                return {0, static_cast<uint32_t>(inner.bits)};
            }
            std::optional<int64_t> value = win32Constant(token.text);
            if (!value)
                fail(token,
                     "'" + token.text + "' is neither a Win32 constant known here nor a #define");
            return {*value, 0};
        }
        case TokenKind::Symbol:
            if (token.text == "-") {
                // NOT is refused below a minus sign too. Numbers from the lexer fit in 32 bits, so
                // negating them in 64 cannot overflow.
                Value inner = term(false, depth + 1);
                return {-inner.bits, 0};
            }
            if (token.text == "(") {
                // allowNot passes through, so a style may group its NOT terms and their cleared
                // bits survive the parentheses.
                Value inner = expression(allowNot, depth + 1);
                if (!atSymbol(')'))
                    fail(peek(), "expected ')', found " + shown(peek()));
                take();
                return inner;
            }
            break;
        default:
            break;
        }
        fail(token, "expected a number, found " + shown(token));
    }

    Value expression(bool allowNot, int depth = 0) {
        // Terms in one chain share a depth, so a long row of | is accepted; nesting is what
        // counts.
        Value value = term(allowNot, depth);
        while (atSymbol('|')) {
            take();
            // Left to right: a later NOT clears what came before, a later bit sets it again.
            Value next = term(allowNot, depth);
            // For 6 | NOT 2 | 1, the 6 loses its 2 and becomes 4, then gains 1 and becomes 5, with
            // cleared still 2. The mask is widened to 64 bits before it is inverted, or the upper
            // half of a negative value would be lost.
            value.bits = (value.bits & ~static_cast<int64_t>(next.cleared)) | next.bits;
            // Keeps the two sets apart: a bit counts as set or cleared according to the last term
            // that names it.
            value.cleared = (value.cleared & ~static_cast<uint32_t>(next.bits)) | next.cleared;
        }
        return value;
    }

    int64_t integer(const std::string& what, int64_t min, int64_t max) {
        const Token& start = peek();
        int64_t value = expression(false).bits;
        if (value < min || value > max)
            fail(start, what + " " + std::to_string(value) + " is out of range " +
                            std::to_string(min) + " to " + std::to_string(max));
        return value;
    }

    WORD word(const std::string& what) { return static_cast<WORD>(integer(what, 0, 0xFFFF)); }
    // Negative values are allowed and keep their bit pattern: -1 becomes 0xFFFFFFFF.
    DWORD dword(const std::string& what) {
        return static_cast<DWORD>(integer(what, INT32_MIN, UINT32_MAX));
    }
    short coordinate(const std::string& what) {
        return static_cast<short>(integer(what, INT16_MIN, INT16_MAX));
    }

    // A style ORed onto the one the statement gives by default.
    DWORD styleValue(DWORD base) {
        // NOT terms remove defaults and the other terms add to what is left. With WS_CHILD |
        // WS_VISIBLE (0x50000000) as base, NOT WS_VISIBLE | 1 gives 0x40000001.
        const Token& start = peek();
        Value value = expression(true);
        if (value.bits < INT32_MIN || value.bits > UINT32_MAX)
            fail(start, "style value out of 32 bits");
        return (base & ~value.cleared) | static_cast<DWORD>(static_cast<uint32_t>(value.bits));
    }

    WORD languageStatement() {
        // The limits are the field widths: 10 bits for the primary language and 6 for the
        // sublanguage. 9, 1 gives (1 << 10) | 9 = 0x0409.
        WORD primary = static_cast<WORD>(integer("language", 0, 0x3FF));
        expectComma("the language");
        WORD sub = static_cast<WORD>(integer("sublanguage", 0, 0x3F));
        return static_cast<WORD>((sub << 10) | primary);
    }

    // ---- Resources ----

    // Loading and memory options mean nothing to a 32-bit program.
    void skipMemoryOptions() {
        while (atAnyKeyword({"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE",
                             "IMPURE", "SHARED", "NONSHARED"}))
            take();
    }

    // LANGUAGE, CHARACTERISTICS and VERSION before a block; the last two are for tools only.
    WORD blockOptions() {
        // Starts from the language in force and changes only this copy, so a block's own LANGUAGE
        // does not reach later resources.
        WORD blockLanguage = language;
        for (;;) {
            if (atKeyword("LANGUAGE")) {
                take();
                blockLanguage = languageStatement();
            } else if (atAnyKeyword({"CHARACTERISTICS", "VERSION"})) {
                std::string name = take().text;
                integer(name, INT32_MIN, UINT32_MAX);
            } else {
                return blockLanguage;
            }
        }
    }

    void resource() {
        const Token& first = peek();
        // STRINGTABLE and LANGUAGE come without an id, so they are tested before one is read.
        if (atKeyword("STRINGTABLE")) {
            take();
            stringTable(first.line);
            return;
        }
        if (atKeyword("LANGUAGE")) {
            take();
            language = languageStatement();
            return;
        }
        // A stray END would otherwise be read as a resource id and reported as such.
        if (atKeyword("END") || atSymbol('}'))
            fail(first, "END without a BEGIN");
        // Two names in a row, as in ABOUT DIALOG, mean a resource with a name for its id. A
        // defined number has replaced its name before this point.
        if (first.kind == TokenKind::Name && !win32Constant(first.text) &&
            peek(1).kind == TokenKind::Name)
            fail(first, "resource name '" + first.text +
                            "' is not a number: only numbered resources are supported");
        WORD id = static_cast<WORD>(integer("resource id", 1, 0xFFFF));
        // The type token is passed on because its line stands for the whole resource in later
        // messages.
        const Token& type = take();
        if (type.kind != TokenKind::Name)
            fail(type, "expected a resource type after the resource id, found " + shown(type));
        if (equalsIgnoringCase(type.text, "MENU"))
            menu(id, type);
        else if (equalsIgnoringCase(type.text, "ACCELERATORS"))
            accelerators(id, type);
        else if (equalsIgnoringCase(type.text, "ICON"))
            icon(id, type);
        else if (equalsIgnoringCase(type.text, "DIALOG"))
            dialog(id, type);
        else if (equalsIgnoringCase(type.text, "VERSIONINFO"))
            versionInfo(id, type);
        else
            fail(type, "resource type " + type.text + " is not supported");
    }

    void stringTable(int beganOn) {
        skipMemoryOptions();
        // Read for its syntax and range checks; the language it returns is not stored with the
        // strings.
        blockOptions();
        beginBlock("STRINGTABLE");
        while (!endBlock("STRINGTABLE", beganOn)) {
            const Token& idToken = peek();
            WORD id = word("string id");
            if (atSymbol(','))
                take();
            std::string text = expectString("the text of string " + std::to_string(id));
            auto& strings = script.resources.strings;
            // All STRINGTABLE blocks fill one list, so ids must be unique across the script, not
            // just within a block.
            if (std::any_of(strings.begin(), strings.end(), [&](auto& s) { return s.id == id; }))
                fail(idToken, "string " + std::to_string(id) + " is defined twice");
            strings.push_back({id, std::move(text)});
        }
    }

    // Ids are unique per kind: MENU 1 and DIALOG 1 can stand side by side. Callers check before
    // reading the body, so the error names the second statement rather than something inside it.
    template <class List>
    void refuseDuplicate(const List& list, WORD id, const Token& type, const char* kind) {
        if (std::any_of(list.begin(), list.end(), [&](auto& r) { return r.id == id; }))
            fail(type, std::string(kind) + " " + std::to_string(id) + " is defined twice");
    }

    // Reads two fixed levels, popups on the bar and items in each popup, and adds the menu once
    // its END is reached.
    void menu(WORD id, const Token& type) {
        refuseDuplicate(script.resources.menus, id, type, "MENU");
        skipMemoryOptions();
        blockOptions();
        beginBlock("MENU");
        res::Menu menu{id, {}};
        while (!endBlock("MENU", type.line)) {
            if (atKeyword("MENUITEM"))
                fail(peek(),
                     "a MENUITEM on the menu bar itself is not supported: put it in a POPUP");
            if (!atKeyword("POPUP"))
                fail(peek(), "expected POPUP or END in the menu, found " + shown(peek()));
            // Kept so that a missing END is reported against this POPUP and not the menu around
            // it.
            int popupLine = take().line;
            res::MenuPopup popup{expectString("the popup's label"), {}};
            if (atSymbol(','))
                fail(peek(), "popup options are not supported");
            beginBlock("POPUP");
            while (!endBlock("POPUP", popupLine)) {
                if (atKeyword("POPUP"))
                    fail(peek(), "nested popups are not supported");
                if (!atKeyword("MENUITEM"))
                    fail(peek(), "expected MENUITEM or END in the popup, found " + shown(peek()));
                take();
                if (atKeyword("SEPARATOR"))
                    fail(peek(), "MENUITEM SEPARATOR is not supported");
                std::string label = expectString("the item's label");
                expectComma("the item's label");
                WORD command = word("menu command");
                if (atSymbol(','))
                    fail(peek(), "menu item options (CHECKED, GRAYED, ...) are not supported");
                popup.items.push_back({std::move(label), command});
            }
            menu.popups.push_back(std::move(popup));
        }
        script.resources.menus.push_back(std::move(menu));
    }

    void accelerators(WORD id, const Token& type) {
        refuseDuplicate(script.resources.accelerators, id, type, "ACCELERATORS");
        skipMemoryOptions();
        blockOptions();
        beginBlock("ACCELERATORS");
        res::AcceleratorTable table{id, {}};
        while (!endBlock("ACCELERATORS", type.line))
            table.entries.push_back(accelerator());
        script.resources.accelerators.push_back(std::move(table));
    }

    // Reads key, command and options first and works out the key code last, since what a quoted
    // key means depends on a VIRTKEY that follows it.
    res::Accelerator accelerator() {
        const Token& event = peek();
        std::optional<std::string> keyText;
        int64_t keyNumber = 0;
        if (event.kind == TokenKind::String)
            keyText = take().text;
        else
            keyNumber = integer("accelerator key", 0, 0xFFFF);
        expectComma("the accelerator key");
        WORD command = word("accelerator command");

        bool ascii = false;
        BYTE flags = 0;
        for (;;) {
            // Options may be separated by commas or by blanks alone. After a comma an option must
            // follow; without one, an unknown word ends the list and is left for the next entry or
            // END.
            bool comma = atSymbol(',');
            if (comma)
                take();
            if (atKeyword("ASCII"))
                ascii = true;
            else if (atKeyword("VIRTKEY"))
                flags |= FVIRTKEY;
            else if (atKeyword("NOINVERT"))
                flags |= FNOINVERT;
            else if (atKeyword("ALT"))
                flags |= FALT;
            else if (atKeyword("SHIFT"))
                flags |= FSHIFT;
            else if (atKeyword("CONTROL"))
                flags |= FCONTROL;
            else if (comma)
                fail(peek(), "expected ASCII, VIRTKEY, NOINVERT, ALT, SHIFT or CONTROL, found " +
                                 shown(peek()));
            else
                break;
            take();
        }
        bool virtKey = (flags & FVIRTKEY) != 0;
        if (ascii && virtKey)
            fail(event, "an accelerator cannot be both ASCII and VIRTKEY");
        if (!virtKey && (flags & (FSHIFT | FCONTROL)))
            fail(event, "SHIFT and CONTROL need VIRTKEY: a character accelerator is matched by "
                        "its character alone");

        // A numeric key is used as it stands; a quoted one replaces this 0.
        WORD key = static_cast<WORD>(keyNumber);
        if (keyText) {
            const std::string& text = *keyText;
            // A lone ^ has length 1 and is taken as the plain character below.
            if (text.size() == 2 && text[0] == '^') {
                if (virtKey)
                    fail(event, "a control-character accelerator (^X) cannot be VIRTKEY");
                char letter =
                    text[1] >= 'a' && text[1] <= 'z' ? static_cast<char>(text[1] - 32) : text[1];
                if (letter < 'A' || letter > 'Z')
                    fail(event, "a control-character accelerator must be ^A to ^Z");
                // '@' comes just before 'A', so ^C gives 67 - 64 = 3, the control character's
                // code.
                key = static_cast<WORD>(letter - '@');
            } else if (text.size() == 1) {
                char c = text[0];
                // Virtual keys of letters are their capitals.
                if (virtKey && c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 32);
                // Through unsigned char, byte 0xB1 becomes 0x00B1; a signed char would give
                // 0xFFB1.
                key = static_cast<unsigned char>(c);
            } else {
                fail(event, "an accelerator key must be one single-byte character, or ^ and a "
                            "letter");
            }
        }
        return {flags, key, command};
    }

    void icon(WORD id, const Token& type) {
        // Checked against iconSources because resources.icons stays empty until loadIcons reads
        // the files.
        if (std::any_of(script.iconSources.begin(), script.iconSources.end(),
                        [&](const IconSource& icon) { return icon.id == id; }))
            fail(type, "ICON " + std::to_string(id) + " is defined twice");
        skipMemoryOptions();
        if (peek().kind != TokenKind::String)
            fail(peek(), "expected the icon's file name in quotes, found " + shown(peek()));
        // raw keeps the backslashes of a path such as res\new.ico, where text would hold a
        // newline.
        script.iconSources.push_back({id, take().raw, type.line});
    }

    void dialog(WORD id, const Token& type) {
        refuseDuplicate(script.resources.dialogs, id, type, "DIALOG");
        skipMemoryOptions();
        // Zeroed, so a statement left out leaves no extended style, caption or font.
        res::Dialog dialog{};
        dialog.id = id;
        dialog.language = language;
        dialog.x = coordinate("dialog x");
        expectComma("the dialog's x");
        dialog.y = coordinate("dialog y");
        expectComma("the dialog's y");
        dialog.cx = coordinate("dialog width");
        expectComma("the dialog's width");
        dialog.cy = coordinate("dialog height");

        // Without STYLE the resource compiler makes a bordered pop-up with a system menu.
        DWORD dialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool hasCaption = false;
        bool hasFont = false;
        // The lines may come in any order, and a repeated one replaces the earlier. The style is
        // combined after the loop, so a STYLE that follows CAPTION or FONT does not wipe out the
        // bits they need.
        while (!atKeyword("BEGIN") && !atSymbol('{')) {
            const Token& statement = peek();
            if (atKeyword("STYLE")) {
                take();
                // Starting from 0, STYLE replaces the default pop-up style outright; NOT acts on
                // bits within the same expression.
                dialogStyle = styleValue(0);
            } else if (atKeyword("EXSTYLE")) {
                take();
                dialog.exStyle = styleValue(0);
            } else if (atKeyword("CAPTION")) {
                take();
                dialog.caption = expectString("the caption");
                hasCaption = true;
            } else if (atKeyword("FONT")) {
                take();
                dialog.fontPoints = word("font size");
                expectComma("the font size");
                dialog.fontFace = expectString("the font's face name");
                if (atSymbol(','))
                    fail(peek(), "FONT weight, italic and character set belong to DIALOGEX, "
                                 "which is not supported");
                hasFont = true;
            } else if (atKeyword("LANGUAGE")) {
                take();
                dialog.language = languageStatement();
            } else if (atAnyKeyword({"CHARACTERISTICS", "VERSION"})) {
                take();
                integer(statement.text, INT32_MIN, UINT32_MAX);
            } else if (atAnyKeyword({"CLASS", "MENU"})) {
                fail(statement, statement.text + " in a dialog is not supported");
            } else {
                fail(statement, "expected STYLE, EXSTYLE, CAPTION, FONT, LANGUAGE or BEGIN of the "
                                "dialog, found " +
                                    shown(statement));
            }
        }
        // A caption needs a title bar; the font is announced by DS_SETFONT.
        dialog.style = dialogStyle | (hasCaption ? WS_CAPTION : 0) | (hasFont ? DS_SETFONT : 0);

        beginBlock("DIALOG");
        while (!endBlock("DIALOG", type.line))
            dialog.controls.push_back(control());
        script.resources.dialogs.push_back(std::move(dialog));
    }

    void versionInfo(WORD id, const Token& type) {
        refuseDuplicate(script.resources.versions, id, type, "VERSIONINFO");
        FixedFileInfo fixed;
        // Maps each plain number statement to its place in fixed. Versions are handled apart,
        // since they take several parts.
        const std::pair<std::string_view, DWORD*> fields[] = {
            {"FILEFLAGSMASK", &fixed.flagsMask},
            {"FILEFLAGS", &fixed.flags},
            {"FILEOS", &fixed.os},
            {"FILETYPE", &fixed.type},
            {"FILESUBTYPE", &fixed.subtype},
        };
        while (!atKeyword("BEGIN") && !atSymbol('{')) {
            // At the end of the script take returns End, which matches nothing below, so a missing
            // BEGIN ends in the error and not in an endless loop.
            const Token& statement = take();
            if (equalsIgnoringCase(statement.text, "FILEVERSION") ||
                equalsIgnoringCase(statement.text, "PRODUCTVERSION")) {
                // Up to four parts; those left out are 0.
                std::array<WORD, 4>& version = equalsIgnoringCase(statement.text, "FILEVERSION")
                                                   ? fixed.fileVersion
                                                   : fixed.productVersion;
                version[0] = word("version part");
                // 1, 2 gives 1, 2, 0, 0. A comma after the fourth part is left unread and is
                // refused as the next statement.
                for (size_t part = 1; part < version.size() && atSymbol(','); ++part) {
                    take();
                    version[part] = word("version part");
                }
                continue;
            }
            const auto field = std::find_if(std::begin(fields), std::end(fields), [&](auto& f) {
                return statement.kind == TokenKind::Name &&
                       equalsIgnoringCase(statement.text, f.first);
            });
            if (field == std::end(fields))
                fail(statement, "expected FILEVERSION, PRODUCTVERSION, FILEFLAGSMASK, FILEFLAGS, "
                                "FILEOS, FILETYPE, FILESUBTYPE or BEGIN of the VERSIONINFO, "
                                "found " +
                                    shown(statement));
            *field->second = dword(statement.text);
        }
        beginBlock("VERSIONINFO");
        std::vector<VersionNode> items = versionItems("VERSIONINFO", type.line, 0);
        // Encoding waits until the tree is complete; the record keeps the result and the language
        // in force.
        script.resources.versions.push_back({id, language, encodeVersionInfo(fixed, items)});
    }

    // The BLOCKs and VALUEs up to the END of the block begun on the given line. A VALUE holds
    // one text or 16-bit numbers.
    std::vector<VersionNode> versionItems(const std::string& of, int beganOn, int depth) {
        // Builds a tree by recursion: a BLOCK's children come from a nested call, which takes that
        // BLOCK's END.
        std::vector<VersionNode> items;
        while (!endBlock(of, beganOn)) {
            const Token& statement = peek();
            const bool block = atKeyword("BLOCK");
            if (!block && !atKeyword("VALUE"))
                fail(statement,
                     "expected BLOCK, VALUE or END in the " + of + ", found " + shown(statement));
            take();
            VersionNode item;
            item.key = versionText(block ? "the BLOCK's name" : "the VALUE's name");
            if (block) {
                // Direct items of VERSIONINFO are at depth 0, so 16 nested BLOCKs pass and the
                // 17th is refused. This bounds the recursion.
                if (depth >= maxBlockDepth)
                    fail(statement, "BLOCKs nested too deeply");
                beginBlock("BLOCK");
                item.children = versionItems("BLOCK", statement.line, depth + 1);
            } else {
                item.value = versionValue(item);
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    // Returns the value's bytes and, for numbers, also clears item.text; a text leaves the flag as
    // it was.
    std::vector<unsigned char> versionValue(VersionNode& item) {
        expectComma("the VALUE's name");
        if (peek().kind == TokenKind::String) {
            std::vector<unsigned char> text = textValue(versionText("the VALUE's text"));
            if (atSymbol(','))
                fail(peek(), "a VALUE holds one text, or numbers");
            return text;
        }
        std::vector<WORD> words{word("VALUE number")};
        while (atSymbol(',')) {
            take();
            if (peek().kind == TokenKind::String)
                fail(peek(), "a VALUE holds one text, or numbers");
            words.push_back(word("VALUE number"));
        }
        item.text = false;
        return wordsValue(words);
    }

    std::u16string versionText(const std::string& what) {
        // Strings arrive from the lexer as code page 932 bytes, while version names and texts are
        // handled as UTF-16.
        return platform::codepage::toUtf16(expectString(what));
    }

    // Reads one control in either of two layouts. CONTROL gives text, id, class, style, place and
    // an optional extended style; the others take class and default style from standardControls
    // and put an optional style and extended style after the place.
    res::DialogControl control() {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        const Token& statement = peek();
        if (statement.kind != TokenKind::Name)
            fail(statement, "expected a control statement or END, found " + shown(statement));
        std::string name = statement.text;
        take();
        res::DialogControl control{};
        if (equalsIgnoringCase(name, "CONTROL")) {
            control.text = controlText();
            expectComma("the control's text");
            control.id = controlId();
            expectComma("the control's id");
            control.className = windowClass();
            expectComma("the control's class");
            // child is the base, so a control is visible unless its style says NOT WS_VISIBLE.
            control.style = styleValue(child);
            expectComma("the control's style");
            placement(control);
            if (atSymbol(',')) {
                take();
                control.exStyle = styleValue(0);
            }
            return control;
        }

        const StandardControl* kind = nullptr;
        for (const StandardControl& candidate : standardControls)
            if (equalsIgnoringCase(name, candidate.statement))
                kind = &candidate;
        if (kind == nullptr)
            fail(statement, "control statement " + name + " is not supported");
        DWORD base = child | kind->style;
        // The ICON row is the one whose style is exactly SS_ICON; it takes a number for its text
        // and may omit its size.
        bool isIcon = kind->style == SS_ICON;
        control.className = kind->className;
        if (isIcon) {
            if (peek().kind == TokenKind::String)
                fail(peek(), "an ICON control names its icon by number");
            // The icon id travels as decimal text, the same form controlText gives a number.
            control.text = std::to_string(word("icon id"));
        } else {
            control.text = expectString("the control's text");
        }
        expectComma("the control's text");
        control.id = controlId();
        expectComma("the control's id");
        control.x = coordinate("control x");
        expectComma("the control's x");
        control.y = coordinate("control y");
        // An ICON control may leave out its size, which the icon gives.
        if (!isIcon || atSymbol(',')) {
            // A comma after y is read as the start of the size, so an ICON that gives a style must
            // give its size first. Without one, width and height stay 0.
            expectComma("the control's y");
            control.cx = coordinate("control width");
            expectComma("the control's width");
            control.cy = coordinate("control height");
        }
        control.style = base;
        if (atSymbol(',')) {
            take();
            control.style = styleValue(base);
            if (atSymbol(',')) {
                take();
                control.exStyle = styleValue(0);
            }
        }
        return control;
    }

    // Used by CONTROL, where all four numbers are required; the other statements read their own
    // because ICON may stop after y.
    void placement(res::DialogControl& control) {
        control.x = coordinate("control x");
        expectComma("the control's x");
        control.y = coordinate("control y");
        expectComma("the control's y");
        control.cx = coordinate("control width");
        expectComma("the control's width");
        control.cy = coordinate("control height");
    }

    // The range spans signed and unsigned 16-bit notation. As an int, -1 and 65535 stay different.
    int controlId() { return static_cast<int>(integer("control id", INT16_MIN, 0xFFFF)); }

    // A string, or a number (an icon's or bitmap's resource id), written in decimal.
    std::string controlText() {
        if (peek().kind == TokenKind::String)
            return take().text;
        return std::to_string(word("control text id"));
    }

    std::string windowClass() {
        const Token& token = take();
        if (token.kind != TokenKind::String && token.kind != TokenKind::Name)
            fail(token, "expected the control's window class, found " + shown(token));
        // Predefined names are recognized quoted or not. Another class must be quoted, and its
        // name is kept as written.
        if (std::optional<std::string> known = predefinedClass(token.text))
            return *known;
        if (token.kind == TokenKind::Name)
            fail(token, "unknown window class " + token.text + "; give its name in quotes");
        return token.text;
    }
};

} // namespace

// The tokens own their text, so source need not outlive the call. Icons are left as file names in
// iconSources; loadIcons must run before resources.icons holds them.
Script parseScript(std::string_view source) {
    return Parser(tokenize(source)).run();
}

} // namespace rc
