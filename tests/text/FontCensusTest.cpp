// The font census of a document: the blocks written for the fonts its texts
// use, and the table rebuilt from census blocks built by hand, with the
// stored numbers that must change and the blocks that are refused.

#include "text/FontCensus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/CensusBytes.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/ProgramHome.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"
#include "text/FontNumMapper.h"

namespace {

using censusbytes::Bytes;
using censusbytes::Census;

VMemDesc* Block(const Bytes& bytes) {
    VMemDesc* block = VMemAllocHandle(static_cast<uint32_t>(bytes.size()));
    std::memcpy(VMemLock(block), bytes.data(), bytes.size());
    VMemUnlock(block);
    return block;
}

// The census a block holds (its memory block may be longer).
Bytes BytesOf(VMemDesc* block, bool bigEndian) {
    const auto* at = static_cast<const uint8_t*>(VMemLock(block));
    const uint32_t size = CE_GetCensusSize(at, VMemGetHandleSize(block), bigEndian);
    Bytes out(at, at + size);
    VMemUnlock(block);
    return out;
}

// The installed fonts are Arial (3), Courier New (4) and Times New Roman (5).
class Census_ : public ::testing::Test {
protected:
    void TearDown() override {
        if (table) table->Free();
        toolkit::testing::setFailureSetting(nullptr);
    }

    // Rebuilds the table from the blocks (either may be empty: none).
    void Inspect(const Bytes& mac, const Bytes& win) {
        VMemDesc* macBlock = mac.empty() ? nullptr : Block(mac);
        VMemDesc* winBlock = win.empty() ? nullptr : Block(win);
        table = gFontManager->VZInspectSystem(macBlock, winBlock, table);
        if (macBlock) VMemFreeHandle(macBlock);
        if (winBlock) VMemFreeHandle(winBlock);
    }
    const FontDef* Entry(int32_t number) { return table->GetFontDef(table->GetIndexByFontNum(number)); }
    std::string Name(int32_t number) {
        VStr255 name;
        FontManager::FMGetFontName(table, number, &name);
        return name.GetString();
    }

    ProgramHome home;
    TestFontManager fonts{{"Arial", "Courier New", "Times New Roman"}};
    FontMapper* table = nullptr;
};

TEST_F(Census_, TheUsedFontsAreListedWithTheirMacintoshAndTheirShownWindowsNames) {
    table = new FontMapper;
    table->IFontMapper(9);
    FontManager* fm = gFontManager;
    ASSERT_EQ(fm->AddBOTHFontToList(table, 20, "Helvetica", "Arial"), 20);   // installed
    ASSERT_EQ(fm->AddBOTHFontToList(table, 21, "Geneva", nullptr), 21);      // missing: Arial shows it
    ASSERT_EQ(fm->AddBOTHFontToList(table, 22, "Times", "Times"), 22);       // missing: Times New Roman
    ASSERT_EQ(fm->AddBOTHFontToList(table, 23, "Chicago", nullptr), 23);     // not used
    fm->VZInitialize(table);
    for (int32_t n : {20, 21, 22, 20, 2, 0, 99}) fm->VZAddToCensus(table, n);
    fm->VZAddToCensus(table, 4);  // only the installed fonts have it

    VMemDesc* mac = fm->VZGetMACCensusHandle(table);
    VMemDesc* win = fm->VZGetMSWCensusHandle(table);
    // The table's fonts in its order (the copy of Times New Roman it took as
    // 5 is not used), then the installed one.
    Census expectMac{"VZen", true, {{20, "Helvetica"}, {21, "Geneva"}, {22, "Times"}, {4, "Courier New"}}};
    Census expectWin{"VZen", false, {{20, "Arial"}, {21, "Arial"}, {22, "Times New Roman"}, {4, "Courier New"}}};
    EXPECT_EQ(BytesOf(mac, true), expectMac.Build());
    EXPECT_EQ(BytesOf(win, false), expectWin.Build());
    // Font 20's entry: both numbers big-endian.
    const Bytes macBytes = BytesOf(mac, true);
    EXPECT_EQ(Bytes(macBytes.begin() + 8, macBytes.begin() + 18), (Bytes{0, 0, 0, 0, 0, 20, 0, 0, 0, 20}));
    VMemFreeHandle(mac);
    VMemFreeHandle(win);

    // A second census starts afresh.
    fm->VZInitialize(table);
    mac = fm->VZGetMACCensusHandle(table);
    EXPECT_EQ(BytesOf(mac, true), (Census{"VZen", true, {}}.Build()));
    VMemFreeHandle(mac);
}

TEST_F(Census_, CensusBlocksBuiltByHandGiveTheDocumentsFontsAndTheNumbersToChange) {
    Census mac{"VZen", true, {{21, "Chicago"}, {3, "Helvetica"}, {7, "Times"}, {2, "Geneva"}, {40000, "Monaco"}}};
    Census win{"VZMW", false, {{21, ""}, {3, "Arial"}, {7, "Times New Roman"}, {2, "Geneva"}, {40000, "Courier New"}}};
    Inspect(mac.Build(), win.Build());
    ASSERT_NE(table, nullptr);
    // Chicago is missing and shown by Arial, whose entry came in as 3.
    ASSERT_NE(Entry(21), nullptr);
    EXPECT_TRUE(Entry(21)->flags & fontflag::Missing);
    EXPECT_STREQ(Entry(21)->macName, "Chicago");
    EXPECT_STREQ(Entry(21)->winName, "(Unknown Font)");
    EXPECT_EQ(Name(21), "Arial");
    // Helvetica-Arial wanted 3 and got the next number; the stored 3 goes to it.
    const int32_t helvetica = gFontManager->VZFindSubstitute(table, 3);
    EXPECT_EQ(helvetica, 4);
    EXPECT_STREQ(Entry(helvetica)->macName, "Helvetica");
    EXPECT_EQ(Entry(helvetica)->storedNumber, 3);
    EXPECT_TRUE(Entry(helvetica)->flags & fontflag::Renumbered);
    EXPECT_FALSE(Entry(helvetica)->flags & fontflag::Missing);
    EXPECT_EQ(Name(helvetica), "Arial");
    // Times kept its number; the reserved Geneva is not taken, nor Monaco,
    // whose number no style run can hold.
    EXPECT_EQ(gFontManager->VZFindSubstitute(table, 7), 7);
    EXPECT_EQ(Name(7), "Times New Roman");
    EXPECT_EQ(table->FindMACFontMatch("Geneva", -1), -1);
    EXPECT_EQ(table->FindMACFontMatch("Monaco", -1), -1);
    EXPECT_EQ(gFontManager->VZFindSubstitute(table, 2), 1);
    EXPECT_EQ(gFontManager->VZFindSubstitute(table, 0), 0);

    gFontManager->VZTerminateSubstitution(table);
    EXPECT_EQ(table->fNumMapper, nullptr);
    EXPECT_EQ(gFontManager->VZFindSubstitute(table, 2), 2);  // nothing to renumber
    EXPECT_EQ(gFontManager->VZFindSubstitute(table, 3), 3);
}

TEST_F(Census_, CensusesThatDisagreeInTheirCountsAreReadFromTheWindowsOneAlone) {
    Census mac{"VZen", true, {{3, "Helvetica"}, {4, "Times"}}};
    Census win{"WMZV", false, {{3, "Courier New"}}};  // a tag read either way round
    Inspect(mac.Build(), win.Build());
    ASSERT_EQ(table->Size(), 1);
    EXPECT_STREQ(Entry(3)->winName, "Courier New");
    EXPECT_STREQ(Entry(3)->macName, "Courier New");
    EXPECT_FALSE(Entry(3)->flags & fontflag::Missing);
}

TEST_F(Census_, DamagedCensusesAreRefusedWhole) {
    const Census sound{"VZen", true, {{21, "Helvetica"}, {22, "Geneva"}}};
    const struct {
        const char* what;
        Census census;
    } damaged[] = {
        {"a count beyond the block", [&] { Census c = sound; c.count = 9; return c; }()},
        {"a name beyond the block", [&] { Census c = sound; c.firstNameOffset = 4000; return c; }()},
        {"a name longer than the block", [&] { Census c = sound; c.firstNameLength = 200; return c; }()},
        {"a name area beyond the block", [&] { Census c = sound; c.nameArea = 0xF000; return c; }()},
        {"a block shorter than its head", [&] { Census c = sound; c.cutTo = 6; return c; }()},
        {"names cut off", [&] { Census c = sound; c.cutTo = 48; return c; }()},
        {"another tag", [&] { Census c = sound; c.tag = "VZxx"; return c; }()},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        // Alone: nothing is read, and the table stays as it was.
        table = new FontMapper;
        table->IFontMapper(9);
        table->AddBOTHFont(30, "Monaco", "Courier New");
        Inspect(d.census.Build(), {});
        EXPECT_EQ(table->Size(), 1);
        EXPECT_EQ(table->fNumMapper, nullptr);
        table->Free();
        table = nullptr;
        // Beside a sound Windows census: the Windows one is read.
        Census win{"VZMW", false, {{21, "Arial"}, {22, "Times New Roman"}}};
        Census mac = d.census;
        if (mac.tag == "VZen") mac.tag = "VZMW", mac.bigEndian = false;
        Inspect({}, mac.Build());
        EXPECT_EQ(table->Size(), 0);
        Inspect(d.census.Build(), win.Build());
        EXPECT_EQ(Name(21), "Arial");
        EXPECT_EQ(Name(22), "Times New Roman");
        table->Free();
        table = nullptr;
    }
}

TEST_F(Census_, AFailureWhileTheFontsAreTakenLeavesTheDocumentsOwnTableAsItWas) {
    table = new FontMapper;
    table->IFontMapper(9);
    gFontManager->AddBOTHFontToList(table, 21, "Times", "Times New Roman");
    // Helvetica wants the 21 that Times has: the substitution table it then
    // needs cannot be had.
    VMemDesc* mac = Block(Census{"VZen", true, {{21, "Helvetica"}}}.Build());
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UMEMALLOC:2049:1");
    table = gFontManager->VZInspectSystem(mac, nullptr, table);
    toolkit::testing::setFailureSetting(nullptr);
    VMemFreeHandle(mac);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->fNumMapper, nullptr);
    EXPECT_EQ(table->FindMACFontMatch("Helvetica", -1), -1);
    ASSERT_NE(Entry(21), nullptr);
    EXPECT_STREQ(Entry(21)->winName, "Times New Roman");
    // Read again with the memory to spare, Helvetica comes in renumbered.
    Inspect(Census{"VZen", true, {{21, "Helvetica"}}}.Build(), {});
    EXPECT_NE(table->fNumMapper, nullptr);
    EXPECT_EQ(table->FindMACFontMatch("Helvetica", -1), 2);

    // Without a table of its own a read gets an empty one.
    table->Free();
    table = nullptr;
    Inspect({}, {});  // neither census: an empty table
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Size(), 0);
}

TEST_F(Census_, SubstitutionWithoutATableFails) {
    int16_t error = 0;
    Protect([&] { gFontManager->VZFindSubstitute(nullptr, 5); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(static_cast<uint16_t>(error), 53541);
    error = 0;
    Protect([&] { gFontManager->VZTerminateSubstitution(nullptr); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(static_cast<uint16_t>(error), 53541);
}

TEST(CensusBlock, NamesAreFoundByNumberAndTheByteOrderTurnsBothWays) {
    Bytes bytes = Census{"VZen", true, {{21, "Helvetica"}, {5, ""}}}.Build();
    ASSERT_TRUE(CE_ByteSwapCensus(bytes.data(), static_cast<uint32_t>(bytes.size()), kCensusToMemory));
    EXPECT_EQ(bytes, (Census{"VZen", false, {{21, "Helvetica"}, {5, ""}}}.Build()));
    ASSERT_TRUE(CE_IsSoundCensus(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(CE_GetCount(bytes.data()), 2);
    EXPECT_EQ(CE_GetFontNumFromIndex(bytes.data(), 1), 5);
    char name[kFontNameSize];
    EXPECT_TRUE(CE_GetFontNameFromFontNum(bytes.data(), 21, name));
    EXPECT_STREQ(name, "Helvetica");
    EXPECT_TRUE(CE_GetFontNameFromFontNum(bytes.data(), 5, name));
    EXPECT_STREQ(name, "(Unknown Font)");
    EXPECT_FALSE(CE_GetFontNameFromFontNum(bytes.data(), 6, name));
    EXPECT_STREQ(name, "");
    ASSERT_TRUE(CE_ByteSwapCensus(bytes.data(), static_cast<uint32_t>(bytes.size()), kCensusToBigEndian));
    EXPECT_EQ(bytes, (Census{"VZen", true, {{21, "Helvetica"}, {5, ""}}}.Build()));
    EXPECT_FALSE(CE_ByteSwapCensus(nullptr, 0, kCensusToMemory));
    EXPECT_EQ(CE_GetFontNumFromIndex(nullptr, 0), 0);
}

}  // namespace
