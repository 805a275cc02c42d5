// The Recent Fonts submenu and its list across runs: the order of the items,
// the ages of the fonts, the section of VLT.INI that keeps them, and a font
// no longer installed dropped at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Profiles.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"
#include "tests/shell/MenuBarFixture.h"
#include "text/FontManager.h"
#include "text/RecentFonts.h"

namespace {

class RecentFonts : public MenuBarTest {
protected:
    void SetUp() override {
        MenuBarTest::SetUp();
        Restart("[VLTDefaults]\nRecentFonts=3\n");
    }
    void TearDown() override {
        FreeRecentFontList();
        gRecentFontCount = 0;
        MenuBarTest::TearDown();
    }

    // The menus set up again, as at the next start, on this INI file.
    void Restart(const std::string& ini) {
        MBEnd();
        gRecentFontCount = 0;
        home_.writeIni(ini);
        MBStartup();
        ASSERT_NE(gFontManager, nullptr);
    }

    int32_t Number(const char* face) {
        const int32_t n = FontManager::FMGetFontNumber(nullptr, face);
        EXPECT_NE(n, -1) << face << " is not installed";
        return n;
    }

    std::vector<std::string> Submenu() {
        std::vector<std::string> out;
        const UId menu = gFontManager->fRecentFontsMenu;
        for (int32_t i = 0; i < UMENUGETITEMCOUNT(gClient, menu); ++i) {
            char text[64] = "";
            UMENUGETITEMTEXT(gClient, menu, i, text, sizeof text);
            out.emplace_back(text);
        }
        return out;
    }

    // Name and position of every listed font, in list order.
    std::vector<std::pair<std::string, int>> Listed() {
        std::vector<std::pair<std::string, int>> out;
        if (!gRecentFontList) return out;
        for (int16_t i = 1; i <= gRecentFontList->Size(); ++i) {
            tyRecentFontItem item{};
            gRecentFontList->GetItem(&item, i);
            out.emplace_back(item.name, item.position);
        }
        return out;
    }

    std::string Key(const char* key) {
        char value[64] = "";
        Client quiet;
        UPREFGETSTRING(quiet, gINIFileName, kRecentFontsSection, key, value, sizeof value);
        return quiet.code == 0 ? value : "<missing>";
    }
};

using Listing = std::vector<std::pair<std::string, int>>;

TEST_F(RecentFonts, TheOldestLeavesAFullListAndAChoiceAgainOnlyAgesTheOthers) {
    EXPECT_EQ(gRecentFontList, nullptr);
    for (const char* face : {"Times New Roman", "Arial", "Courier New", "DejaVu Sans"}) AddRecentFont(Number(face));
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"Arial", "Courier New", "DejaVu Sans"}));
    EXPECT_EQ(Listed(), (Listing{{"Arial", 3}, {"Courier New", 2}, {"DejaVu Sans", 1}}));

    AddRecentFont(Number("Arial"));
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"Arial", "Courier New", "DejaVu Sans"}));
    EXPECT_EQ(Listed(), (Listing{{"Arial", 1}, {"Courier New", 3}, {"DejaVu Sans", 2}}));
}

TEST_F(RecentFonts, TheListIsKeptAcrossRunsWithoutFontsNoLongerInstalled) {
    for (const char* face : {"Times New Roman", "Arial", "DejaVu Sans"}) AddRecentFont(Number(face));
    SaveAllPreferences();
    EXPECT_EQ(gRecentFontList, nullptr);
    EXPECT_EQ(Key("1"), "DejaVu Sans");
    EXPECT_EQ(Key("2"), "Arial");
    EXPECT_EQ(Key("3"), "Times New Roman");

    // Next run: the same list, the same menu.
    MBEnd();
    gRecentFontCount = 0;
    MBStartup();
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"Arial", "DejaVu Sans", "Times New Roman"}));
    EXPECT_EQ(Listed(), (Listing{{"Arial", 2}, {"DejaVu Sans", 1}, {"Times New Roman", 3}}));

    // A font uninstalled since: gone from the menu and from the file, and
    // the list rewritten stays the one the menu shows.
    std::string ini = home_.readIni();
    ini.replace(ini.find("2=Arial"), 7, "2=No Such Font Anywhere");
    Restart(ini);
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"DejaVu Sans", "Times New Roman"}));
    ASSERT_NE(gRecentFontList, nullptr);
    EXPECT_EQ(Listed(), (Listing{{"DejaVu Sans", 1}, {"Times New Roman", 2}}));
    EXPECT_EQ(Key("1"), "DejaVu Sans");
    EXPECT_EQ(Key("2"), "Times New Roman");
    EXPECT_EQ(Key("3"), "<missing>");
    AddRecentFont(Number("Arial"));
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"Arial", "DejaVu Sans", "Times New Roman"}));
}

TEST_F(RecentFonts, WithoutASavedListNothingIsListed) {
    Restart("[VLTDefaults]\nRecentFonts=3\n[RecentFonts]\n2=Arial\n");
    EXPECT_EQ(gRecentFontList, nullptr);
    EXPECT_TRUE(Submenu().empty());
}

}  // namespace
