// Font tables: free numbers, lookups by number and by name, partial name
// matching, the text search under it, and the number substitution table.

#include "text/FontMapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Failure.h"
#include "text/FontNumMapper.h"

namespace {

class FontTable : public ::testing::Test {
protected:
    void SetUp() override {
        table = new FontMapper;
        table->IFontMapper(9);
    }
    void TearDown() override { table->Free(); }

    // Adds a font under the number and answers the number it got.
    int32_t Add(int32_t wanted, const char* mac, const char* win) {
        return table->GetFontNumByIndex(table->AddBOTHFont(wanted, mac, win));
    }
    std::vector<int32_t> Numbers() {
        std::vector<int32_t> out;
        for (int16_t i = 1; i <= table->Size(); ++i) out.push_back(table->GetFontNumByIndex(i));
        return out;
    }

    FontMapper* table = nullptr;
};

TEST_F(FontTable, FontsTakeTheirWantedNumberOrTheFirstFreeOneAfterTheirRun) {
    EXPECT_EQ(Add(0, "Geneva", nullptr), 3);  // reserved numbers are never given out
    EXPECT_EQ(Add(3, "Monaco", nullptr), 4);
    EXPECT_EQ(Add(6, "Chicago", nullptr), 6);
    // 3, 4 and 6: a font wanting 3 gets the number after the run 3, 4.
    EXPECT_EQ(Add(3, "Times", nullptr), 5);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{3, 4, 5, 6}));
    // Contiguous now: a number past the run is free, one inside it is not.
    EXPECT_EQ(table->FindFreeFontNumber(20), 20);
    EXPECT_EQ(table->FindFreeFontNumber(4), 7);
    EXPECT_EQ(Add(21, "Helvetica", nullptr), 21);
    EXPECT_EQ(table->FindFreeFontNumber(6), 7);
    EXPECT_EQ(table->FindFreeFontNumber(21), 22);
    EXPECT_EQ(table->FindFreeFontNumber(10), 10);
    // A style run holds its font number in 16 bits.
    EXPECT_EQ(Add(40000, "Palatino", nullptr), 7);
}

TEST_F(FontTable, AFontWithoutANameIsRefusedAndLeavesNothing) {
    int16_t error = 0;
    Protect([&] { table->AddBOTHFont(5, "", nullptr); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(static_cast<uint16_t>(error), 53537);
    EXPECT_EQ(table->Size(), 0);
}

TEST_F(FontTable, NamesAreFoundWithoutRegardToCaseAndNumbersByThemselves) {
    Add(3, "Helvetica", "Arial");
    Add(4, "Times", "Times New Roman");
    Add(5, "Arial", "Arial");
    EXPECT_EQ(table->FindMSWFontMatch("arial", -1), 1);
    EXPECT_EQ(table->FindMSWFontMatch("arial", 2), 3);  // from index 2 on
    EXPECT_EQ(table->FindMACFontMatch("TIMES", -1), 2);
    EXPECT_EQ(table->FindBOTHFontMatch("arial", "ARIAL", -1), 3);
    EXPECT_EQ(table->FindBOTHFontMatch("Helvetica", "Times New Roman", -1), -1);
    EXPECT_EQ(table->GetIndexByFontNum(4), 2);
    EXPECT_EQ(table->GetIndexByFontNum(9), -1);
    EXPECT_EQ(table->GetIndexByFontNum(1), -1);  // reserved numbers are no table's
    // Neither a name nor a number asks for nothing.
    EXPECT_EQ(table->FindMSWFontMatch("", -1), -1);
    EXPECT_EQ(table->FindBestMSWFontMatch(nullptr, -1), -1);

    const FontDef* entry = table->GetFontDef(1);
    EXPECT_EQ(entry->flags, uint32_t{fontflag::HasMacName | fontflag::HasWinName});
    EXPECT_EQ(entry->namesDiffer, 1);
    EXPECT_EQ(table->GetFontDef(3)->namesDiffer, 0);

    char mac[kFontNameSize] = "x", win[kFontNameSize] = "x";
    EXPECT_TRUE(table->GetBOTHFontName(4, mac, win));
    EXPECT_STREQ(mac, "Times");
    EXPECT_STREQ(win, "Times New Roman");
    EXPECT_FALSE(table->GetBOTHFontName(8, mac, win));
    EXPECT_STREQ(mac, "");
    EXPECT_STREQ(win, "");
}

TEST_F(FontTable, TheBestPartialMatchScoresTheLengthMatched) {
    Add(3, "Arial", "Arial");
    Add(4, "Times", "Times");
    FindFontStruct request;
    CopyFontName(request.font.winName, "Arial Narrow");
    request.searchFlags = fontfind::WinBest;
    EXPECT_EQ(table->FindFontByStruct(&request, -1), 1);
    EXPECT_EQ(request.exactIndex, -1);
    EXPECT_EQ(request.bestScore, 5);
    // The shorter name is looked for in the longer, whichever is wanted.
    EXPECT_EQ(table->FindBestMSWFontMatch("Tim", -1), 2);
    EXPECT_EQ(table->FindBestMSWFontMatch("Courier", -1), -1);
    // An exact name is the exact match.
    EXPECT_EQ(table->FindBestMSWFontMatch("times", -1), 2);
}

TEST(FontTextSearch, OneWalkThatRestartsWithoutLookingBack) {
    const struct {
        const char* needle;
        const char* text;
        bool exactCase;
        uint32_t found;
    } cases[] = {
        {"ab", "aab", false, 0},                   // the second a is not looked at again
        {"ab", "xab", false, 1u | 3u << 16},
        {"AB", "xab", false, 1u | 3u << 16},
        {"AB", "xab", true, 0},
        {"Arial", "Arial Narrow", false, 0u | 5u << 16},
        {"", "abc", false, 0},
        {"abcd", "abc", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindTextInPString(c.needle, c.text, static_cast<int32_t>(std::strlen(c.text)), c.exactCase),
                  c.found)
            << c.needle << " in " << c.text;
    }
    EXPECT_EQ(OppositeCase('q'), 'Q');
    EXPECT_EQ(OppositeCase('Q'), 'q');
    EXPECT_EQ(OppositeCase('\xE9'), '\xE9');
    EXPECT_TRUE(FM_CheckOSType("VZen", "VZen"));
    EXPECT_TRUE(FM_CheckOSType("neZV", "VZen"));
    EXPECT_FALSE(FM_CheckOSType("VZMW", "VZen"));
}

TEST(FontNumberSubstitution, MappedNumbersTakeTheirSubstituteAndOthersStay) {
    auto* table = new FontMapper;
    table->IFontMapper(9);
    auto* map = new FontNumMapper;
    map->IFontNumMapper(table);
    EXPECT_EQ(map->GetSubstitute(21), 21);
    EXPECT_TRUE(map->MapNumbers(277, 4));
    EXPECT_TRUE(map->MapNumbers(21, 3));
    EXPECT_EQ(map->GetSubstitute(21), 3);
    EXPECT_EQ(map->GetSubstitute(277), 4);
    EXPECT_EQ(map->GetSubstitute(22), 22);
    EXPECT_TRUE(map->MapNumbers(21, 5));  // a second mapping replaces the first
    EXPECT_EQ(map->GetSubstitute(21), 5);
    EXPECT_EQ(map->Size(), 2);
    map->Free();
    table->Free();
}

}  // namespace
