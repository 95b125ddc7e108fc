/*
 * Turns script text into tokens in one pass. Lexer::run skips blanks and comments, hands a # at
 * the start of a line to directive(), and passes each other token through emit(), which replaces
 * defined names and appends to the output. Directives work by changing shared state, the macro
 * table and the code page, so they affect the text after them and not what came before. The first
 * error throws with its line.
 */
#include "tools/rc/script_lexer.h"

#include "platform/core/codepage.h"
#include "tools/rc/script_error.h"
#include "tools/rc/text_encoding.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace rc {

namespace {

// Bounds on #define replacement, so that no script can make the tool run out of stack or time.
constexpr size_t maxExpansionDepth = 64;
// Depth alone is not enough: twenty names, each defined as the one before it twice, are 20 deep
// but give 2^20 = 1,048,576 tokens.
constexpr size_t maxExpansionSteps = 1'000'000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c);
}

int digitValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base in use, so the digit loop in readNumber stops here.
    return 99;
}

// The character a backslash escape stands for; any other backslash is kept as written, as C
// compilers do.
std::optional<char> escapeValue(char c) {
    switch (c) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'a':
        return '\a';
    case '\\':
        return '\\';
    case '"':
        return '"';
    default:
        return std::nullopt;
    }
}

// Names a character for an error message. Blanks, control characters and bytes above 0x7E appear
// as hex, as in byte 0x81; the unsigned cast keeps such a byte from printing sign-extended.
std::string describe(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte <= 0x7E)
        return std::string("'") + c + "'";
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02X", byte);
    return text;
}

// Holds a view of the source, which must outlive it. One object serves one run, since run moves
// the token list out.
class Lexer {
  public:
    explicit Lexer(std::string_view text) : source(text) {
        // A UTF-8 byte order mark is stepped over; left in place, its first byte would be refused
        // as an unexpected character.
        if (source.substr(0, 3) == "\xEF\xBB\xBF")
            pos = 3;
    }

    std::vector<Token> run() {
        for (;;) {
            skipSpace(false);
            if (atEnd())
                break;
            if (source[pos] == '#' && lineStart) {
                ++pos;
                directive();
                continue;
            }
            lineStart = false;
            std::vector<std::string> expanding;
            emit(readToken(), expanding);
        }
        // The End token carries the last line, so an error about a script that stops too soon can
        // name it.
        Token end;
        end.line = line;
        out.push_back(end);
        return std::move(out);
    }

  private:
    std::string_view source;
    size_t pos = 0;
    int line = 1;
    bool lineStart = true; // nothing but blanks and comments since the last newline
    int codePage = 65001;
    // An empty token list is a valid definition: the name then disappears where it stands.
    std::map<std::string, std::vector<Token>> macros;
    size_t expansionSteps = 0;
    std::vector<Token> out;

    bool atEnd() const { return pos >= source.size(); }
    // Gives NUL past the end, so callers can look ahead without a bounds test.
    char at(size_t ahead) const { return pos + ahead < source.size() ? source[pos + ahead] : '\0'; }
    bool atLineBreak() const { return atEnd() || source[pos] == '\n'; }

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line, message); }

    // Blanks and comments; a directive's line ends at its newline (a backslash joins lines).
    void skipSpace(bool inDirective) {
        while (!atEnd()) {
            char c = source[pos];
            if (c == '\n') {
                // The newline stays unread, so directiveToken sees the end of the line and the
                // next skipSpace(false) counts it.
                if (inDirective)
                    return;
                ++line;
                lineStart = true;
                ++pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos;
            } else if (inDirective && c == '\\' &&
                       (at(1) == '\n' || (at(1) == '\r' && at(2) == '\n'))) {
                pos += at(1) == '\n' ? 2 : 3;
                ++line;
            } else if (c == '/' && at(1) == '/') {
                while (!atEnd() && source[pos] != '\n')
                    ++pos;
            } else if (c == '/' && at(1) == '*') {
                size_t close = source.find("*/", pos + 2);
                if (close == std::string_view::npos)
                    fail("comment not closed with */");
                int newlines = static_cast<int>(
                    std::count(source.begin() + pos, source.begin() + close, '\n'));
                line += newlines;
                if (newlines > 0)
                    lineStart = true;
                pos = close + 2;
            } else {
                return;
            }
        }
    }

    // The next token of a directive's line, or nothing at its end.
    std::optional<Token> directiveToken() {
        // These tokens bypass emit, so names in a directive are not replaced: code_page takes a
        // literal number.
        skipSpace(true);
        if (atLineBreak())
            return std::nullopt;
        return readToken();
    }

    Token readToken() {
        char c = source[pos];
        if (isDigit(c))
            return readNumber();
        if (c == '"')
            return readString();
        // Tested before names, or the L in front of a quote would become a name of its own. The
        // prefix is dropped and the string read as usual.
        if ((c == 'L' || c == 'l') && at(1) == '"') {
            ++pos;
            return readString();
        }
        if (isNameStart(c))
            return readName();
        // The minus sign is a token of its own; numbers are read unsigned and the parser negates
        // them.
        static constexpr std::string_view symbols = ",|(){}-";
        if (symbols.find(c) != std::string_view::npos) {
            Token token{TokenKind::Symbol, std::string(1, c), {}, 0, line};
            ++pos;
            return token;
        }
        fail("unexpected " + describe(c));
    }

    Token readName() {
        size_t start = pos;
        while (!atEnd() && isNameChar(source[pos]))
            ++pos;
        return Token{TokenKind::Name, std::string(source.substr(start, pos - start)), {}, 0, line};
    }

    // Reads C notation: 0x10 is 16, 010 is 8, and a trailing L or U is allowed. 08 fails, because
    // the octal loop stops at the 8 and a name character is left over.
    Token readNumber() {
        size_t start = pos;
        int base = 10;
        if (source[pos] == '0' && (at(1) == 'x' || at(1) == 'X')) {
            base = 16;
            pos += 2;
        } else if (source[pos] == '0') {
            base = 8;
        }
        size_t firstDigit = pos;
        int64_t value = 0;
        bool tooLarge = false;
        while (!atEnd() && digitValue(source[pos]) < base) {
            value = value * base + digitValue(source[pos]);
            // Restarting from 0 keeps value from overflowing 64 bits however long the number is;
            // tooLarge remembers the failure until the full text can be quoted.
            if (value > 0xFFFFFFFF) {
                tooLarge = true;
                value = 0;
            }
            ++pos;
        }
        while (!atEnd() && (source[pos] == 'L' || source[pos] == 'l' || source[pos] == 'U' ||
                            source[pos] == 'u'))
            ++pos;
        if (pos == firstDigit || (!atEnd() && isNameChar(source[pos]))) {
            while (!atEnd() && isNameChar(source[pos]))
                ++pos;
            fail("malformed number " + std::string(source.substr(start, pos - start)));
        }
        if (tooLarge)
            fail("number " + std::string(source.substr(start, pos - start)) +
                 " does not fit in 32 bits");
        return Token{
            TokenKind::Number, std::string(source.substr(start, pos - start)), {}, value, line};
    }

    // Builds two forms side by side: where the script has a backslash and n, text gets one newline
    // character and raw keeps both characters.
    Token readString() {
        int startLine = line;
        ++pos;
        std::string text;
        std::string raw;
        for (;;) {
            if (atLineBreak())
                fail("string not closed before the end of the line");
            char c = source[pos];
            // A doubled quote stands for one quote in both forms, so it is tested before the
            // closing quote.
            if (c == '"' && at(1) == '"') {
                text += '"';
                raw += '"';
                pos += 2;
            } else if (c == '"') {
                ++pos;
                break;
            } else if (std::optional<char> escaped =
                           c == '\\' ? escapeValue(at(1)) : std::nullopt) {
                text += *escaped;
                raw.append(source.substr(pos, 2));
                pos += 2;
            } else if (codePage == 932 &&
                       platform::codepage::isLeadByte(static_cast<unsigned char>(c))) {
                // The second byte may be 0x5C, the backslash: it is part of the character.
                if (!platform::codepage::isTrailByte(static_cast<unsigned char>(at(1))))
                    fail("broken double-byte character in a code page 932 string");
                text.append(source.substr(pos, 2));
                raw.append(source.substr(pos, 2));
                pos += 2;
            } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                fail("control character " + describe(c) + " in a string");
            } else {
                text += c;
                raw += c;
                ++pos;
            }
        }
        // Conversion waits until the string is whole. raw is left in the script's own encoding.
        if (codePage == 65001)
            text = utf8ToCp932(text, startLine);
        return Token{TokenKind::String, std::move(text), std::move(raw), 0, startLine};
    }

    void directive() {
        // On entry pos is just past the #. Each handler reads its own part, and what is left on
        // the line is refused at the end.
        std::optional<Token> nameToken = directiveToken();
        if (!nameToken)
            return; // a lone '#' is allowed and means nothing
        if (nameToken->kind != TokenKind::Name)
            fail("expected a directive name after #");
        const std::string& name = nameToken->text;
        if (name == "pragma") {
            pragma();
        } else if (name == "include") {
            include();
        } else if (name == "define") {
            define();
        } else if (name == "undef") {
            std::optional<Token> target = directiveToken();
            if (!target || target->kind != TokenKind::Name)
                fail("expected a name after #undef");
            macros.erase(target->text);
        } else {
            fail("unsupported preprocessor directive #" + name);
        }
        if (directiveToken())
            fail("unexpected text after #" + name);
    }

    void pragma() {
        std::optional<Token> kind = directiveToken();
        if (!kind || kind->kind != TokenKind::Name || kind->text != "code_page") {
            // Other pragmas mean nothing to resources, whatever they hold.
            for (skipSpace(true); !atLineBreak(); skipSpace(true))
                ++pos;
            return;
        }
        std::optional<Token> open = directiveToken();
        std::optional<Token> page = open && open->text == "(" ? directiveToken() : std::nullopt;
        std::optional<Token> close = page ? directiveToken() : std::nullopt;
        if (!page || page->kind != TokenKind::Number || !close || close->text != ")")
            fail("expected #pragma code_page(65001) or #pragma code_page(932)");
        if (page->number != 65001 && page->number != 932)
            fail("code page " + page->text + " is not supported: use 65001 (UTF-8) or 932");
        codePage = static_cast<int>(page->number);
    }

    void include() {
        skipSpace(true);
        if (at(0) == '<') {
            size_t close = source.find('>', pos);
            // On a last line without a newline lineEnd is npos, the largest value, so the
            // comparison still holds.
            size_t lineEnd = source.find('\n', pos);
            if (close == std::string_view::npos || close > lineEnd)
                fail("#include <...> not closed with >");
            pos = close + 1;
            return;
        }
        fail("only #include <...> of a system header is supported; the Win32 names are built in, "
             "and the script's own numbers belong in the script");
    }

    void define() {
        std::optional<Token> name = directiveToken();
        if (!name || name->kind != TokenKind::Name)
            fail("expected a name after #define");
        // pos is right after the name, so #define A(x) is refused while #define A (1) gives a body
        // in parentheses.
        if (at(0) == '(')
            fail("#define " + name->text + "(...): macros with parameters are not supported");
        std::vector<Token> body;
        // The body is stored as written. Names in it are looked up when the macro is used, so it
        // may mention names defined later.
        while (std::optional<Token> token = directiveToken())
            body.push_back(std::move(*token));
        macros[name->text] = std::move(body);
    }

    // Appends a token, or in place of a defined name its body, recursively. With A defined as B |
    // 1 and B as 2, A gives 2 | 1. expanding lists the names being replaced at this moment.
    void emit(Token token, std::vector<std::string>& expanding) {
        if (++expansionSteps > maxExpansionSteps)
            throw ScriptError(token.line, "#define names expand to too many tokens");
        if (token.kind == TokenKind::Name) {
            auto macro = macros.find(token.text);
            // A name met inside its own replacement is left as it is, so #define A A ends instead
            // of looping.
            if (macro != macros.end() &&
                std::find(expanding.begin(), expanding.end(), token.text) == expanding.end()) {
                if (expanding.size() >= maxExpansionDepth)
                    throw ScriptError(token.line, "#define " + token.text + " nests too deeply");
                expanding.push_back(token.text);
                for (Token replacement : macro->second) {
                    // Errors then point to the line that uses the name, not to its #define.
                    replacement.line = token.line;
                    emit(std::move(replacement), expanding);
                }
                expanding.pop_back();
                return;
            }
        }
        out.push_back(std::move(token));
    }
};

} // namespace

std::vector<Token> tokenize(std::string_view source) {
    return Lexer(source).run();
}

} // namespace rc
