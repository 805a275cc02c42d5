// The pattern list resource: its text source read as hexadecimal bytes, and
// a source that says anything else refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"

namespace {

class PatternResource : public ::testing::Test {
protected:
    void SetUp() override {
        file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        ASSERT_NE(file, 0u);
    }
    void TearDown() override {
        URESCLOSE(c, file, 0);
        toolkit::testing::clearResourceSources();
    }

    std::vector<uint8_t> Load() {
        UId r = URESLOAD(c, file, 0, urestype::PatternList, 257, 0);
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

TEST_F(PatternResource, TheListHolds35PatternsAndEightSpareBytes) {
    const std::vector<uint8_t> bytes = Load();
    ASSERT_EQ(bytes.size(), 288u);
    EXPECT_EQ(c.code, 0);
    // Pattern type 2 (stored 00 80 00 ...), type 18 (02 01 08 04 20 10 80 40).
    EXPECT_EQ(bytes[8], 0x00);
    EXPECT_EQ(bytes[9], 0x80);
    const std::vector<uint8_t> diagonal(bytes.begin() + 17 * 8, bytes.begin() + 18 * 8);
    EXPECT_EQ(diagonal, (std::vector<uint8_t>{0x02, 0x01, 0x08, 0x04, 0x20, 0x10, 0x80, 0x40}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), std::vector<uint8_t>(8, 0));
}

TEST_F(PatternResource, HexadecimalBytesBetweenBlanksAndComments) {
    toolkit::testing::setResourceSource("patterns/257.hex", "# heading\n00 ff\tA5\r\n7e # row\n  c3");
    EXPECT_EQ(Load(), (std::vector<uint8_t>{0x00, 0xFF, 0xA5, 0x7E, 0xC3}));
    toolkit::testing::setResourceSource("patterns/257.hex", "# nothing but a comment");
    UId r = URESLOAD(c, file, 0, urestype::PatternList, 257, 0);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(URESGETSIZE(c, r), 0u);
    URESRELEASE(c, r);
}

TEST_F(PatternResource, AnythingElseIsMalformed) {
    for (const char* source : {"0", "000", "0g", "00,11", "00 1", "x0"}) {
        toolkit::testing::setResourceSource("patterns/257.hex", source);
        EXPECT_EQ(URESLOAD(c, file, 0, urestype::PatternList, 257, 0), 0u) << source;
        EXPECT_EQ(c.code, ustatus::kResMalformed) << source;
    }
    EXPECT_EQ(URESLOAD(c, file, 0, urestype::PatternList, 258, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kResNotFound);
}

}  // namespace
