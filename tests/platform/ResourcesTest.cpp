/*
 * GoogleTest cases for the resource calls, which read numbered string-list entries and binary
 * resources through ids. The fixture opens the module before each test, and the tests reach
 * resources through that file id, checking both the returned value and the status left in the
 * client's code field. Some tests install their own JSON text as a source, while others read the
 * compiled-in data. The last test walks the compiled-in lists and maps and checks them against
 * each other.
 */
#include "platform/toolkit/Resources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        ASSERT_NE(file, 0u);
    }
    void TearDown() override {
        URESCLOSE(c, file, 0);
        // Drops the sources a test installed, so they can't carry over into the next test.
        toolkit::testing::clearResourceSources();
    }

    // Reads one entry through a buffer of max + 1 bytes, the extra one being for the terminator.
    // The 'x' fill means a zero byte can't be there by chance, and the returned count must match
    // the length of the text. A failed call yields an empty string, so callers check c.code to
    // tell why.
    std::string entry(int32_t list, int32_t index, int max = 255) {
        std::vector<char> buf(static_cast<size_t>(max) + 1, 'x');
        int n = URESGETINDSTR(c, file, list, index, buf.data(), max);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data())));
        return buf.data();
    }

    // Copies the bytes out between lock and unlock, because the pointer isn't to be used after the
    // release. A failed load gives an empty vector, so callers check the size before decoding.
    std::vector<uint8_t> load(int32_t type, int32_t id) {
        UId r = URESLOAD(c, file, 0, type, id, 0);
        if (!r) return {};
        const uint8_t* p = URESLOCK(c, r);
        std::vector<uint8_t> bytes(p, p + URESGETSIZE(c, r));
        URESUNLOCK(c, r);
        URESRELEASE(c, r);
        return bytes;
    }

    Client c;
    UId file = 0;
};

// Decodes four bytes, lowest first: 2C 01 00 00 gives 300. The caller must make sure that at + 3
// is inside the vector.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(ResourcesTest, StringListEntries) {
    EXPECT_EQ(entry(256, 1), "Undo %s");
    EXPECT_EQ(entry(256, 3), "Can't Undo");
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(entry(15003, 125), "RW_Error_ArrayCantMoveForward");
    EXPECT_EQ(entry(15001, 12), "VSTREAM_ERROR_CANT_GROW_HANDLE");
    // At most max bytes, always terminated.
    EXPECT_EQ(entry(256, 1, 4), "Undo");
    // With max 0 there is room for the terminator alone.
    EXPECT_EQ(entry(256, 1, 0), "");

    // Indexes start at 1 and list 256 ends at 3, so 0, 4 and -1 are index errors, while an absent
    // list has its own status.
    const struct { int32_t list, index; int16_t code; } misses[] = {
        {256, 0, ustatus::kResIndex}, {256, 4, ustatus::kResIndex}, {256, -1, ustatus::kResIndex},
        {9999, 1, ustatus::kResNotFound},
    };
    for (const auto& m : misses) {
        EXPECT_EQ(entry(m.list, m.index), "") << m.list << "/" << m.index;
        EXPECT_EQ(c.code, m.code);
        EXPECT_EQ(c.component, ucomp::Resources);
    }
}

TEST_F(ResourcesTest, StringsAreServedAsCp1252AndLongEntriesAreCutToTheBuffer) {
    toolkit::testing::setResourceSource("strings/30001.json",
                                        "[\"Caf\\u00e9 \\u201cquoted\\u201d \\u20ac\", \"\\u4e2d\", \"" +
                                            std::string(300, 'a') + "\"]");
    // In code page 1252 the e-acute is E9, the curly quotes are 93 and 94, and the euro sign is
    // 80. A character with no place there is served as '?'.
    EXPECT_EQ(entry(30001, 1), "Caf\xE9 \x93quoted\x94 \x80");
    EXPECT_EQ(entry(30001, 2), "?");
    EXPECT_EQ(entry(30001, 3), std::string(255, 'a'));
}

TEST_F(ResourcesTest, MalformedSourcesAreRefused) {
    // In the second source entry 1 is a good string, yet the read fails: one bad element spoils
    // the whole list.
    const char* bad[] = {"{\"a\": 1}", "[\"x\", 2]", "[\"unclosed", ""};
    for (const char* source : bad) {
        toolkit::testing::setResourceSource("strings/30002.json", source);
        EXPECT_EQ(entry(30002, 1), "") << source;
        EXPECT_EQ(c.code, ustatus::kResMalformed) << source;
    }
    // Rows must hold exactly four whole numbers. The fourth can't be negative, and 4294967296 is
    // 2^32, one more than 32 bits can hold.
    const char* badMaps[] = {"[[1, 2, 3]]", "[[1, 2, 3, -4]]", "[[1.5, 0, 3, 4]]", "[[1, 0, 3, \"4\"]]",
                             "[[4294967296, 0, 1, 1]]", "{}", "[1]"};
    for (const char* source : badMaps) {
        toolkit::testing::setResourceSource("maps/30003.json", source);
        EXPECT_EQ(URESLOAD(c, file, 0, urestype::MessageMap, 30003, 0), 0u) << source;
        EXPECT_EQ(c.code, ustatus::kResMalformed) << source;
    }
}

TEST_F(ResourcesTest, MessageMapsArriveInTheProgramsLayout) {
    toolkit::testing::setResourceSource("maps/30004.json", "[[300, 0, 258, 1], [-5, -2147483648, 65535, 7]]");
    std::vector<uint8_t> b = load(urestype::MessageMap, 30004);
    // A 4-byte row count comes first, then four 32-bit fields per row, so two rows take 36 bytes
    // and the second starts at offset 20.
    ASSERT_EQ(b.size(), 4u + 2 * 16);
    EXPECT_EQ(u32(b, 0), 2u);
    EXPECT_EQ(u32(b, 4), 300u);
    EXPECT_EQ(u32(b, 8), 0u);
    EXPECT_EQ(u32(b, 12), 258u);
    EXPECT_EQ(u32(b, 16), 1u);
    EXPECT_EQ(static_cast<int32_t>(u32(b, 20)), -5);
    EXPECT_EQ(static_cast<int32_t>(u32(b, 24)), INT32_MIN);
    EXPECT_EQ(u32(b, 28), 65535u);
    EXPECT_EQ(u32(b, 32), 7u);

    EXPECT_EQ(URESLOAD(c, file, 0, urestype::MessageMap, 30999, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kResNotFound);
    // An unknown type gets the same status as an unknown id.
    EXPECT_EQ(URESLOAD(c, file, 0, 4242, 3, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kResNotFound);
}

TEST_F(ResourcesTest, IdsGoStale) {
    UId r = URESLOAD(c, file, 0, urestype::MessageMap, 3, 0);
    ASSERT_NE(r, 0u);
    ASSERT_NE(URESLOCK(c, r), nullptr);
    // Released while still locked: the id goes stale all the same.
    URESRELEASE(c, r);
    EXPECT_EQ(URESLOCK(c, r), nullptr);
    EXPECT_EQ(c.code, ustatus::kResBadId);
    EXPECT_EQ(URESGETSIZE(c, r), 0u);
    EXPECT_EQ(c.code, ustatus::kResBadId);

    UId second = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
    EXPECT_NE(second, file);
    URESCLOSE(c, second, 0);
    EXPECT_EQ(c.code, 0);
    // The non-empty start value shows that a failed read still writes an empty string.
    char buf[8] = "x";
    EXPECT_EQ(URESGETINDSTR(c, second, 256, 1, buf, 7), 0);
    EXPECT_EQ(c.code, ustatus::kResBadId);
    EXPECT_STREQ(buf, "");
    URESCLOSE(c, second, 0);
    EXPECT_EQ(c.code, ustatus::kResBadId);
    EXPECT_EQ(URESLOAD(c, second, 0, urestype::MessageMap, 3, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kResBadId);

    EXPECT_EQ(URESOPENMODULE(c, 0x1234, 1), 0u);
    EXPECT_EQ(c.code, ustatus::kResBadId);
}

TEST_F(ResourcesTest, StoppingTheComponentReleasesEverything) {
    UId r = URESLOAD(c, file, 0, urestype::MessageMap, 4, 0);
    URESTERM(c);
    EXPECT_EQ(URESOPENMODULE(c, toolkit::testing::moduleId(), 1), 0u);
    EXPECT_EQ(c.code, ustatus::kClientNotStarted);
    URESINIT(c, 60, 0);
    EXPECT_EQ(URESLOCK(c, r), nullptr);
    EXPECT_EQ(c.code, ustatus::kResBadId);
    // The restart made the earlier ids stale, so the fixture needs a fresh one for entry() and
    // TearDown.
    file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
    EXPECT_EQ(entry(256, 2), "Redo %s");
}

// Every compiled-in string list is an array of texts the code page can hold,
// and every message map row names an entry that exists.
TEST_F(ResourcesTest, EveryCompiledInListAndMapIsSound) {
    QStringList lists = QDir(":/resources/strings").entryList({"*.json"});
    QStringList maps = QDir(":/resources/maps").entryList({"*.json"});
    for (const char* required : {"256.json", "258.json", "15001.json", "15002.json", "15003.json", "15004.json"})
        EXPECT_TRUE(lists.contains(required)) << required;
    for (const char* required : {"3.json", "4.json", "5.json"}) EXPECT_TRUE(maps.contains(required)) << required;

    for (const QString& name : lists) {
        int32_t id = name.section('.', 0, 0).toInt();
        QFile f(":/resources/strings/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonArray texts = QJsonDocument::fromJson(f.readAll()).array();
        // Qt returns an empty array for text that doesn't parse or isn't an array, so this catches
        // those cases too.
        ASSERT_FALSE(texts.isEmpty()) << name.toStdString();
        for (int i = 0; i < texts.size(); ++i) {
            std::string served = entry(id, i + 1);
            EXPECT_EQ(c.code, 0) << name.toStdString() << " " << i + 1;
            // '?' in what is served but not in the source: a character outside the code page.
            EXPECT_EQ(served.find('?') != std::string::npos, texts[i].toString().contains('?'))
                << name.toStdString() << " " << i + 1;
            EXPECT_LE(served.size(), 255u);
        }
    }
    for (const QString& name : maps) {
        std::vector<uint8_t> b = load(urestype::MessageMap, name.section('.', 0, 0).toInt());
        ASSERT_GE(b.size(), 4u) << name.toStdString();
        for (uint32_t row = 0; row < u32(b, 0); ++row) {
            // The third and fourth fields of a row are a string list and an index in it. For row 0
            // they sit at offsets 12 and 16, after the count and two other fields.
            uint32_t list = u32(b, 4 + 16 * row + 8), index = u32(b, 4 + 16 * row + 12);
            entry(static_cast<int32_t>(list), static_cast<int32_t>(index));
            EXPECT_EQ(c.code, 0) << name.toStdString() << " row " << row;
        }
    }
}

}  // namespace
