#include "platform/toolkit/Data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/toolkit/internal/Cp1252.h"

namespace {

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(ToolkitData, BlockCopyHandlesOverlapBothWays) {
    Client c;
    c.code = 99;
    char buf[] = "abcdefgh";
    UDBLKCOPY(c, buf + 2, buf, 5);
    EXPECT_STREQ(buf, "ababcdeh");
    EXPECT_EQ(c.code, 0);
    char back[] = "abcdefgh";
    UDBLKCOPY(c, back, back + 3, 5);
    EXPECT_STREQ(back, "defghfgh");
}

TEST(ToolkitData, Comparisons) {
    Client c;
    const struct { const char* a; const char* b; int cmp, icmp; } cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"", nullptr, 0, 0},
        // Bytes compare unsigned: é (0xE9) sorts after z.
        {"\xE9", "z", 1, 1},
        // The folding covers the accented capitals and Š Œ Ž Ÿ, not × (0xD7).
        {"\xC9T\xC9", "\xE9t\xE9", -1, 0},
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", -1, 0},
        {"\xD7", "\xF7", -1, -1},
        {"\xDE", "\xFE", -1, 0},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(sign(UDSTRCMP(c, t.a, t.b)), t.cmp) << t.a;
        EXPECT_EQ(sign(UDSTRICMP(c, t.a, t.b)), t.icmp) << t.a;
    }
}

TEST(ToolkitData, CollationComparesTheDecodedTexts) {
    Client c;
    // Whatever the system's collation, it must see the characters the bytes stand for.
    const struct { const char* a; const char* b; const char* ua; const char* ub; } cases[] = {
        {"caf\xE9", "cafe", "caf\u00E9", "cafe"},
        {"\x8A" "a", "Sa", "\u0160a", "Sa"},
        {"\x80", "E", "\u20AC", "E"},
    };
    for (const auto& t : cases) {
        int expected = sign(QString::localeAwareCompare(QString::fromUtf8(t.ua), QString::fromUtf8(t.ub)));
        EXPECT_EQ(sign(UDSTRCOLL(c, t.a, t.b)), expected) << t.ua;
        EXPECT_EQ(sign(UDSTRCOLL(c, t.b, t.a)), -expected) << t.ua;
    }
    EXPECT_EQ(UDSTRCOLL(c, "Arial", "Arial"), 0);
}

TEST(ToolkitData, FormattingIsBoundedAndTerminated) {
    Client c;
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(_UDSSPRINTF(c, buf, sizeof buf, "Error: %d", 1234), 7);
    EXPECT_STREQ(buf, "Error: ");
    EXPECT_EQ(_UDSSPRINTF(c, buf, sizeof buf, "%ld", 42L), 2);
    EXPECT_STREQ(buf, "42");
    char one[1] = {'x'};
    EXPECT_EQ(_UDSSPRINTF(c, one, 1, "%s", "abc"), 0);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(_UDSSPRINTF(c, buf, 0, "%s", "abc"), 0);
    EXPECT_EQ(_UDSSPRINTF(c, nullptr, 8, "%s", "abc"), 0);
    EXPECT_EQ(c.code, 0);
}

TEST(ToolkitData, NumberText) {
    Client c;
    const struct { int32_t value; int base; int size; const char* text; } cases[] = {
        {0, 10, 12, "0"},
        {-42, 10, 12, "-42"},
        {INT32_MIN, 10, 12, "-2147483648"},
        {INT32_MAX, 10, 12, "2147483647"},
        {255, 16, 12, "ff"},
        {5, 2, 12, "101"},
        {35, 36, 12, "z"},
        // A buffer too small, or a bad base, gives no text at all rather than part of one.
        {12345, 10, 5, ""},
        {12345, 10, 6, "12345"},
        {7, 1, 12, ""},
        {7, 37, 12, ""},
    };
    for (const auto& t : cases) {
        char buf[12];
        std::memset(buf, 'x', sizeof buf);
        int n = UDLONGTOSTR(c, t.value, buf, t.size, t.base);
        EXPECT_STREQ(buf, t.text) << t.value << " base " << t.base;
        EXPECT_EQ(n, static_cast<int>(std::strlen(t.text)));
    }
}

TEST(ToolkitData, NumberScanning) {
    Client c;
    const struct { const char* text; int32_t value; int32_t end; } cases[] = {
        {"123", 123, 3},
        {"  \t-17x", -17, 6},
        {"+8 ", 8, 2},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"", 0, 0},
        {"2147483647", INT32_MAX, 10},
        {"2147483648", INT32_MAX, 10},
        {"-2147483648", INT32_MIN, 11},
        {"-99999999999999999999", INT32_MIN, 21},
        {"00012", 12, 5},
    };
    for (const auto& t : cases) {
        int32_t end = -1;
        EXPECT_EQ(UDSTRTOLONG(c, t.text, &end), t.value) << t.text;
        EXPECT_EQ(end, t.end) << t.text;
    }
    EXPECT_EQ(UDSTRTOLONG(c, "5", nullptr), 5);
    EXPECT_EQ(UDSTRTOLONG(c, nullptr, nullptr), 0);
}

TEST(ToolkitCp1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        char32_t u = toolkit::cp1252ToUnicode(static_cast<uint8_t>(b));
        uint8_t back = 0;
        ASSERT_TRUE(toolkit::unicodeToCp1252(u, back)) << b;
        EXPECT_EQ(back, b);
    }
    EXPECT_EQ(toolkit::cp1252ToUnicode(0x80), u'\u20AC');
    EXPECT_EQ(toolkit::cp1252ToUnicode(0x9F), u'\u0178');
    EXPECT_EQ(toolkit::cp1252ToUnicode(0x81), u'\u0081');
    EXPECT_EQ(toolkit::cp1252ToUnicode(0xE9), u'\u00E9');
}

TEST(ToolkitCp1252, EncodingReplacesWhatTheCodePageLacks) {
    const QString text = QString::fromUtf8("\u20AC5 \u2014 caf\u00E9 \u4E2D \U0001F600 \u0080");
    EXPECT_EQ(toolkit::toCp1252(text), std::string("\x80" "5 \x97 caf\xE9 ? ? ?"));
    EXPECT_EQ(toolkit::fromCp1252("\x93quoted\x94"), QString::fromUtf8("\u201Cquoted\u201D"));
    EXPECT_EQ(toolkit::fromCp1252ForDisplay(std::string_view("a\x81" "b\x9D", 4)), QString("a b "));
    EXPECT_TRUE(toolkit::fromCp1252(nullptr).isEmpty());
}

}  // namespace
