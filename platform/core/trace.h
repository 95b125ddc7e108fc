// The trace of platform calls the program makes: one line a call, its name then its arguments.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>

namespace platform::trace {

using Sink = std::function<void(const std::string& line)>;

// An empty sink turns tracing off.
void setSink(Sink sink);
bool enabled();
void writeLine(const std::string& line);

// Text of a narrow code page 932 string, quoted, as UTF-8; a resource number as #N.
std::string quoted(LPCSTR text);
std::string quoted(LPCSTR text, int length);
std::string rect(const RECT* rect);

namespace detail {
inline void put(std::ostringstream& out, const char* text) {
    out << quoted(text);
}
inline void put(std::ostringstream& out, char* text) {
    out << quoted(text);
}
inline void put(std::ostringstream& out, const std::string& text) {
    out << text;
}
inline void put(std::ostringstream& out, const RECT* r) {
    out << rect(r);
}
inline void put(std::ostringstream& out, RECT* r) {
    out << rect(r);
}
inline void put(std::ostringstream& out, std::nullptr_t) {
    out << "NULL";
}
template <class T> void put(std::ostringstream& out, const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr)
            out << "NULL";
        else if constexpr (std::is_function_v<std::remove_pointer_t<T>>)
            out << "proc";
        else
            out << reinterpret_cast<uintptr_t>(value);
    } else if constexpr (std::is_enum_v<T>) {
        out << static_cast<long long>(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out << (value ? 1 : 0);
    } else if constexpr (std::is_unsigned_v<T>) {
        out << static_cast<unsigned long long>(value);
    } else {
        out << static_cast<long long>(value);
    }
}
} // namespace detail

// Records a call when tracing is on; costs one test when it is off.
template <class... Args> void call(const char* name, const Args&... args) {
    if (!enabled())
        return;
    std::ostringstream out;
    out << name;
    ((out << ' ', detail::put(out, args)), ...);
    writeLine(out.str());
}

} // namespace platform::trace
