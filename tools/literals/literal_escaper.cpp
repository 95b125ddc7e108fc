/*
 * Scans C++ source text once from front to back, copying it to an output string and replacing only
 * bytes beyond ASCII inside ordinary literals. The main loop in run() picks a handler by the next
 * characters; each handler consumes its whole token, so quotes inside comments, numbers and raw
 * strings never start a literal. All handlers share the read position, the line count, the output
 * and the first error. Setting the error ends the loops, and the caller then gets an empty source.
 */
#include "tools/literals/literal_escaper.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <cstdio>

namespace literals {

namespace {

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAscii(char c) {
    // Plain char may be signed, so without the cast a byte such as 0x82 could be negative and pass
    // as ASCII.
    return static_cast<unsigned char>(c) < 0x80;
}

// Octal escapes take at most three digits, so a following digit or letter cannot join them as
// it would join a hexadecimal escape.
void appendOctal(std::string& out, unsigned char byte) {
    // Room for the backslash, three digits and the terminating zero: byte 0x82 becomes \202.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\%03o", byte);
    out += escape;
}

class Escaper {
  public:
    explicit Escaper(std::string_view source) : in(source) {}

    EscapeResult run() {
        while (position < in.size() && error.empty()) {
            char c = in[position];
            // The order of the tests matters: comments come before the plain copy of a slash, and
            // digits before identifiers, because isIdentifierChar also accepts digits.
            if (c == '/' && next(1) == '/')
                copyUntil("\n", false);
            else if (c == '/' && next(1) == '*')
                copyUntil("*/", true);
            else if (isDigit(c) || (c == '.' && isDigit(next(1))))
                copyNumber();
            else if (isIdentifierChar(c))
                identifierOrPrefixedLiteral();
            else if (c == '"' || c == '\'')
                literal(true);
            else
                copy(1);
        }
        return {error.empty() ? std::move(out) : std::string(), error};
    }

  private:
    char next(size_t ahead) const {
        // Past the end this gives a zero character, which matches none of the tests, so callers
        // can look ahead without checking the size.
        return position + ahead < in.size() ? in[position + ahead] : '\0';
    }

    void copy(size_t count) {
        // Clamped because callers may ask for more than is left, as literal() does for a backslash
        // that is the last byte.
        count = std::min(count, in.size() - position);
        for (size_t i = 0; i < count; ++i)
            if (in[position + i] == '\n')
                ++line;
        // Input is copied here and nowhere else, so counting the newlines above keeps the line
        // number right for every handler.
        out.append(in.substr(position, count));
        position += count;
    }

    // Copies through the end marker (or to the end of the source). A line comment stops before
    // its newline, which the main loop copies.
    void copyUntil(std::string_view end, bool includeEnd) {
        size_t found = in.find(end, position + 2);
        if (found == std::string_view::npos)
            found = in.size();
        else if (includeEnd)
            found += end.size();
        copy(found - position);
    }

    // A preprocessing number, whose digit separators (1'000) are not character literals.
    void copyNumber() {
        size_t end = position + 1;
        while (end < in.size()) {
            char c = in[end];
            char before = in[end - 1];
            // A sign belongs to the number only after an exponent letter: 1e+5 is one token, while
            // 1+5 stops at the plus.
            if ((c == '+' || c == '-') &&
                (before == 'e' || before == 'E' || before == 'p' || before == 'P'))
                ++end;
            else if (c == '\'' && end + 1 < in.size() && isIdentifierChar(in[end + 1]))
                end += 2;
            else if (isIdentifierChar(c) || c == '.')
                ++end;
            else
                break;
        }
        copy(end - position);
    }

    void identifierOrPrefixedLiteral() {
        size_t end = position;
        while (end < in.size() && isIdentifierChar(in[end]))
            ++end;
        std::string_view word = in.substr(position, end - position);
        char after = end < in.size() ? in[end] : '\0';
        if (after != '"' && after != '\'') {
            copy(word.size());
            return;
        }
        // In LR"(x)" the word is LR: the R marks a raw string and the L left over is its encoding.
        bool raw = !word.empty() && word.back() == 'R' && after == '"';
        std::string_view encoding = raw ? word.substr(0, word.size() - 1) : word;
        bool knownEncoding = encoding.empty() || encoding == "L" || encoding == "u" ||
                             encoding == "U" || encoding == "u8";
        if (!knownEncoding) {
            // A user-defined literal's suffix or a macro name before a quote: not a prefix.
            copy(word.size());
            // The quote itself stays unread, so the main loop takes it next as the start of an
            // ordinary literal.
            return;
        }
        copy(word.size());
        if (raw)
            rawLiteral(encoding.empty());
        else
            literal(encoding.empty());
    }

    // "..." or '...': the bytes of an ordinary one become code page 932 escapes; an
    // unterminated one ends at its line's end, as the compiler will then say.
    void literal(bool ordinary) {
        char quote = in[position];
        copy(1);
        while (position < in.size() && error.empty()) {
            char c = in[position];
            if (c == quote) {
                copy(1);
                return;
            }
            if (c == '\n')
                return;
            if (c == '\\') {
                if (ordinary && (next(1) == 'u' || next(1) == 'U' || next(1) == 'N'))
                    fail("a universal character name in an ordinary literal; write the "
                         "character itself");
                copy(2);
            } else if (!isAscii(c) && ordinary) {
                convertRun();
            } else {
                copy(1);
            }
        }
    }

    void rawLiteral(bool ordinary) {
        // The position is at the opening quote, and the text between it and the parenthesis is the
        // delimiter. For R"x(a)x" the closing text is )x", so quotes and backslashes in the body
        // have no meaning here.
        size_t open = in.find('(', position);
        size_t newline = in.find('\n', position);
        if (open == std::string_view::npos || open > newline) {
            copy(1);
            return;
        }
        std::string closing =
            ")" + std::string(in.substr(position + 1, open - position - 1)) + "\"";
        size_t close = in.find(closing, open);
        size_t end = close == std::string_view::npos ? in.size() : close + closing.size();
        std::string_view body = in.substr(position, end - position);
        // This check runs before the body is copied, so an error names the line where the literal
        // starts.
        if (ordinary)
            for (char c : body)
                if (!isAscii(c))
                    return fail("text beyond ASCII in an ordinary raw string literal; write it "
                                "as an ordinary literal");
        copy(body.size());
    }

    // The longest run of bytes beyond ASCII, converted as one text.
    void convertRun() {
        // Taking the run whole keeps the bytes of a multibyte UTF-8 character together. A newline
        // is ASCII, so a run never holds one and the line count needs no update.
        size_t end = position;
        while (end < in.size() && !isAscii(in[end]))
            ++end;
        auto converted = platform::codepage::fromUtf8Exact(in.substr(position, end - position));
        using Outcome = platform::codepage::ExactConversion::Outcome;
        if (converted.outcome == Outcome::Refused)
            return fail("text that code page 932 cannot hold, or that is not UTF-8");
        for (char byte : converted.bytes)
            appendOctal(out, static_cast<unsigned char>(byte));
        // The escapes were appended straight to the output, so the position moves by the length of
        // the input run, not by that of the converted bytes.
        position = end;
    }

    void fail(const std::string& why) {
        // Only the first error is kept.
        if (error.empty())
            error = "line " + std::to_string(line) + ": " + why;
    }

    // A view, not a copy: the source text must outlive the Escaper. The result owns its strings,
    // so it does not depend on the source afterwards.
    std::string_view in;
    size_t position = 0;
    int line = 1;
    std::string out;
    std::string error;
};

} // namespace

EscapeResult escapeLiterals(std::string_view source) {
    return Escaper(source).run();
}

} // namespace literals
