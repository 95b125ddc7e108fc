/*
 * Keeps the one sink that trace lines go to and turns strings and rectangles into text for them.
 * The call template asks enabled() before it formats, so an empty sink costs no text.
 */
#include "platform/core/trace.h"

#include "platform/core/codepage.h"

namespace platform::trace {

namespace {
Sink sink;
}

void setSink(Sink newSink) {
    sink = std::move(newSink);
}
bool enabled() {
    return static_cast<bool>(sink);
}
void writeLine(const std::string& line) {
    if (sink)
        sink(line);
}

std::string quoted(LPCSTR text) {
    if (text == nullptr)
        return "NULL";
    if (IS_INTRESOURCE(text))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(text));
    return '"' + codepage::toUtf8(text) + '"';
}

// Takes length bytes, so the text needs no ending null; a negative length gives empty quotes.
std::string quoted(LPCSTR text, int length) {
    if (text == nullptr)
        return "NULL";
    return '"' + codepage::toUtf8(std::string(text, length > 0 ? length : 0)) + '"';
}

std::string rect(const RECT* r) {
    if (r == nullptr)
        return "NULL";
    return '{' + std::to_string(r->left) + ',' + std::to_string(r->top) + ',' +
           std::to_string(r->right) + ',' + std::to_string(r->bottom) + '}';
}

} // namespace platform::trace
