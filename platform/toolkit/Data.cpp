// Data routines and the cp1252 table.

#include "platform/toolkit/Data.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/Cp1252.h"

namespace toolkit {
namespace {

// Bytes 0x80 to 0x9F; every other byte is its own Latin-1 code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The five byte values that cp1252 leaves unassigned. kHigh maps each to the code point of the
// same number, so they survive a round trip; only fromCp1252ForDisplay treats them differently.
bool undefinedByte(uint8_t b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

char16_t cp1252ToUnicode(uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : char16_t(byte);
}

// False means cp1252 has no such character, and byte is then left unwritten.
bool unicodeToCp1252(char32_t ch, uint8_t& byte) {
    // Code points 0x80 to 0x9F must not take this shortcut: U+0081 is found in the table, but
    // U+0080 is not there and fails.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = static_cast<uint8_t>(ch);
        return true;
    }
    // The index gives the byte back: U+2122 sits at index 25, so it becomes 0x80 + 25 = 0x99.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch) {
            byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Each byte yields exactly one QChar, so offsets into the bytes and into the string agree.
QString fromCp1252(std::string_view bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes) s.append(QChar(cp1252ToUnicode(static_cast<uint8_t>(b))));
    return s;
}

QString fromCp1252(const char* text) { return text ? fromCp1252(std::string_view(text)) : QString(); }

// Unassigned bytes become blanks, which keeps the length but cannot be reversed by toCp1252.
QString fromCp1252ForDisplay(std::string_view bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes) {
        auto u = static_cast<uint8_t>(b);
        s.append(QChar(undefinedByte(u) ? u' ' : cp1252ToUnicode(u)));
    }
    return s;
}

std::string toCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // By code point, so a character outside the basic plane gives one '?'.
    for (char32_t ch : text.toUcs4()) {
        uint8_t b;
        out.push_back(unicodeToCp1252(ch, b) ? static_cast<char>(b) : '?');
    }
    return out;
}

uint8_t cp1252Lower(uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b + 0x20);
    // 0xD7, the multiplication sign, lies between the two ranges and has no lower case.
    if ((b >= 0xC0 && b <= 0xD6) || (b >= 0xD8 && b <= 0xDE)) return static_cast<uint8_t>(b + 0x20);
    switch (b) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return b;
    }
}

int cp1252CompareFolded(const char* a, const char* b) {
    const auto* p = reinterpret_cast<const uint8_t*>(a ? a : "");
    const auto* q = reinterpret_cast<const uint8_t*>(b ? b : "");
    for (;; ++p, ++q) {
        int d = int(cp1252Lower(*p)) - int(cp1252Lower(*q));
        // Testing *p alone is enough: only 0 folds to 0, so with d == 0 both strings end here.
        if (d != 0 || *p == 0) return sign(d);
    }
}

}  // namespace toolkit

void UDBLKCOPY(Client& c, void* destination, const void* source, uint32_t count) {
    toolkit::clearStatus(c);
    if (count == 0 || !destination || !source) return;
    // memmove, because source and destination may overlap.
    std::memmove(destination, source, count);
}

// Compares as unsigned bytes, so 0xE9 sorts after 'z' even where char is signed. Null counts as an
// empty string.
int UDSTRCMP(Client& c, const char* a, const char* b) {
    toolkit::clearStatus(c);
    const auto* p = reinterpret_cast<const uint8_t*>(a ? a : "");
    const auto* q = reinterpret_cast<const uint8_t*>(b ? b : "");
    for (;; ++p, ++q) {
        int d = int(*p) - int(*q);
        if (d != 0 || *p == 0) return toolkit::sign(d);
    }
}

int UDSTRICMP(Client& c, const char* a, const char* b) {
    toolkit::clearStatus(c);
    return toolkit::cp1252CompareFolded(a, b);
}

// The order follows the user's locale, so it can differ from that of UDSTRCMP and must not be
// mixed with it in one sorted table.
int UDSTRCOLL(Client& c, const char* a, const char* b) {
    toolkit::clearStatus(c);
    int d = QString::localeAwareCompare(toolkit::fromCp1252(a), toolkit::fromCp1252(b));
    return toolkit::sign(d);
}

int _UDSSPRINTF(Client& c, char* buffer, int size, const char* format, ...) {
    toolkit::clearStatus(c);
    if (!buffer || size <= 0) return 0;
    // The buffer is emptied before formatting, so it must not also be passed as an argument.
    buffer[0] = '\0';
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, static_cast<size_t>(size), format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the full text needs; the caller gets the length stored. Twelve
    // characters into a buffer of size 8 return 7.
    return n < size ? n : size - 1;
}

int UDLONGTOSTR(Client& c, int32_t value, char* buffer, int size, int base) {
    toolkit::clearStatus(c);
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (base < 2 || base > 36) return 0;
    // The longest result is 33 characters, a sign and 32 binary digits.
    char digits[40];
    int n = 0;
    // Through the magnitude as unsigned, so the most negative value works.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs at least once, so 0 gives "0".
    do {
        uint32_t d = magnitude % static_cast<uint32_t>(base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    if (value < 0) digits[n++] = '-';
    // The terminator needs room too: -255 in base 16 is "-ff" and takes a size of 4. A text that
    // doesn't fit is dropped whole, leaving the buffer empty.
    if (n + 1 > size) return 0;
    for (int i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
    buffer[n] = '\0';
    return n;
}

// end receives an index into text, not a pointer: " -12x" returns -12 with end 4. Without any
// digit it stays 0, even if blanks or a sign were passed.
int32_t UDSTRTOLONG(Client& c, const char* text, int32_t* end) {
    toolkit::clearStatus(c);
    if (end) *end = 0;
    if (!text) return 0;
    int32_t i = 0;
    while (text[i] == ' ' || text[i] == '\t') ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (text[i] < '0' || text[i] > '9') return 0;
    int64_t v = 0;
    // The negative limit is one larger, 2147483648, so INT32_MIN can be reached; 64 bits hold it
    // and the step past it.
    const int64_t limit = negative ? -int64_t(INT32_MIN) : INT32_MAX;
    for (; text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once v reaches the limit it stays there, while the loop still consumes the remaining
        // digits, so end lands after the whole number.
        if (v < limit) v = std::min<int64_t>(v * 10 + (text[i] - '0'), limit);
    }
    if (end) *end = i;
    return static_cast<int32_t>(negative ? -v : v);
}
