#include "shell/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/Globals.h"
#include "platform/toolkit/Profiles.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/ProgramHome.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Tests";
constexpr int32_t kNoSuchList = 499;

// Each test starts from a private INI folder holding the given file.
class PrefAccessors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.ok()); }
    void writeIni(const std::string& text) { home_.writeIni(text); }
    std::string readIni() { return home_.readIni(); }

    ProgramHome home_;
};

TEST_F(PrefAccessors, IntegersAndBooleansWriteTheirDefaultOnlyWhenAsked) {
    const struct {
        const char* stored;  // null: no key
        bool ask;
        int32_t intResult;
        bool boolResult;     // with the default TRUE
        const char* afterwardsInt;
        const char* afterwardsBool;
    } cases[] = {
        {nullptr, false, 5, true, "", ""},
        {nullptr, true, 5, true, "[Tests]\nKey=5\n", "[Tests]\nKey=TRUE\n"},
        {"-17", true, -17, true, "[Tests]\nKey=-17\n", "[Tests]\nKey=TRUE\n"},
        {"false", true, 5, false, "[Tests]\nKey=5\n", "[Tests]\nKey=false\n"},
        {"12abc", false, 5, true, "[Tests]\nKey=12abc\n", "[Tests]\nKey=12abc\n"},
    };
    for (const auto& k : cases) {
        std::string ini = k.stored ? std::string("[Tests]\nKey=") + k.stored + "\n" : "";
        writeIni(ini);
        EXPECT_EQ(VPrefGetInt(kSection, "Key", 5, k.ask), k.intResult) << (k.stored ? k.stored : "-");
        EXPECT_EQ(readIni(), k.afterwardsInt) << (k.stored ? k.stored : "-");
        writeIni(ini);
        EXPECT_EQ(VPrefGetBool(kSection, "Key", 1, k.ask), k.boolResult) << (k.stored ? k.stored : "-");
        EXPECT_EQ(readIni(), k.afterwardsBool) << (k.stored ? k.stored : "-");
        EXPECT_EQ(gClient.code, 0);
    }
    VPrefSetBool(kSection, "Flag", 7);
    VPrefSetInt(kSection, "Number", -2147483647 - 1);
    EXPECT_NE(readIni().find("Flag=TRUE\nNumber=-2147483648\n"), std::string::npos);
}

TEST_F(PrefAccessors, StringsAreCutToTheBufferAndMissingOnesTakeTheirDefault) {
    writeIni("[Tests]\nName=  CLIPBOARD-FILE.CLP  \n");
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(VPrefGetString(kSection, "Name", buffer, sizeof buffer, "D", true), 7);
    EXPECT_STREQ(buffer, "CLIPBOA");
    // Missing with no default: empty, nothing written.
    EXPECT_EQ(VPrefGetString(kSection, "Gone", buffer, sizeof buffer, nullptr, true), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(readIni(), "[Tests]\nName=  CLIPBOARD-FILE.CLP  \n");
    // Missing with a default: the default, cut like a stored value, and written whole.
    EXPECT_EQ(VPrefGetString(kSection, "Face", buffer, sizeof buffer, "Times New Roman", true), 7);
    EXPECT_STREQ(buffer, "Times N");
    EXPECT_NE(readIni().find("Face=Times New Roman\n"), std::string::npos);
    EXPECT_EQ(gClient.code, 0);
}

TEST_F(PrefAccessors, WordsAreFoundByPositionWithoutRegardToCase) {
    const struct {
        const char* stored;  // null: no key
        int32_t list;
        int8_t first, count, defaultValue;
        int8_t result;
        const char* afterwards;  // null: still no key
    } cases[] = {
        {"CYAN", 404, 2, 8, 1, 6, "CYAN"},   // items 2-9: Cyan is the sixth
        {"black", 404, 2, 8, 3, 1, "black"},
        {"White", 403, 1, 3, 3, 3, "Center"},  // only items 1-3 count: the default's word
        {"", 402, 1, 4, 3, 3, "Right"},
        {nullptr, 402, 1, 4, 1, 1, "None"},
        // A list that cannot be loaded: the key is read as a plain integer, nothing written.
        {"7", kNoSuchList, 1, 3, 2, 7, "7"},
        {"Left", kNoSuchList, 1, 3, 2, 2, "Left"},
        {nullptr, kNoSuchList, 1, 3, 2, 2, nullptr},
    };
    for (const auto& k : cases) {
        writeIni(k.stored ? std::string("[Tests]\nKey=") + k.stored + "\n" : "[Tests]\n");
        const char* what = k.stored ? k.stored : "-";
        EXPECT_EQ(VPrefGetIntByStrList(kSection, "Key", k.list, k.first, k.count, k.defaultValue, true),
                  k.result)
            << what << " in " << k.list;
        char buffer[32];
        Client c;
        UPREFGETSTRING(c, "VLT.INI", kSection, "Key", buffer, sizeof buffer);
        if (k.afterwards) {
            EXPECT_STREQ(buffer, k.afterwards) << what << " in " << k.list;
        } else {
            EXPECT_EQ(c.code, 10241) << what << " in " << k.list;
        }
    }
    writeIni("");
    VPrefSetIntByStrList(kSection, "Colour", 404, 3, 2);        // the third from item 2: item 4
    VPrefSetIntByStrList(kSection, "Other", kNoSuchList, 3, 1);  // no word: the value less one
    EXPECT_EQ(readIni(), "[Tests]\nColour=Red\nOther=2\n");
}

}  // namespace
