// The font manager: face names of font numbers and back, installed fonts in
// the master table under the names and numbers the font INI file gives
// them, fonts of documents resolved to installed ones, toolkit fonts made
// from font numbers, and the manager's own start.

#include "text/FontManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/Failure.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Windows.h"
#include "tests/support/FileText.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/ProgramHome.h"
#include "text/FontMapper.h"

namespace {

TEST(FontManager, FontNumbersGiveTheirFaceNames) {
    FontMapper* mapper = new FontMapper;
    mapper->IFontMapper(9);
    const struct {
        int32_t number;
        const char* face;
        bool found;
    } cases[] = {
        {0, FontManager::SystemFontName(), true},
        {1, FontManager::ApplicationFontName(), true},
        {2, FontManager::ApplicationFontName(), true},
        {-4, FontManager::ApplicationFontName(), true},
        {3, FontManager::ApplicationFontName(), false},    // no document font of that number
        {2000, FontManager::ApplicationFontName(), false},
    };
    for (const auto& c : cases) {
        for (FontMapper* m : {mapper, static_cast<FontMapper*>(nullptr)}) {
            VStr255 name("left over");
            EXPECT_EQ(FontManager::FMGetFontName(m, c.number, &name), c.found) << c.number;
            EXPECT_STREQ(name.GetString(), c.face) << c.number;
            EXPECT_EQ(FontManager::FMGetFontName(m, c.number, nullptr), c.found) << c.number;
        }
    }
    EXPECT_STREQ(FontManager::SystemFontName(), "Arial");
    EXPECT_STREQ(FontManager::ApplicationFontName(), "Arial");
    mapper->Free();
}

// A manager whose master table holds Arial (3), Courier New (4) and Times
// New Roman (5), with a font INI file of the test's own.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        table = new FontMapper;
        table->IFontMapper(9);
    }
    void TearDown() override { table->Free(); }

    void WriteFontIni(const std::string& text) { writeAll(home.folder() / "OMFonts.INI", text); }
    std::string FontIni() const { return readAll(home.folder() / "OMFonts.INI"); }

    std::string Name(int32_t number) {
        VStr255 name;
        FontManager::FMGetFontName(table, number, &name);
        return name.GetString();
    }
    const FontDef* Entry(int32_t number) { return table->GetFontDef(table->GetIndexByFontNum(number)); }
    int32_t Add(int32_t number, const char* mac, const char* win) {
        return gFontManager->AddBOTHFontToList(table, number, mac, win);
    }

    ProgramHome home;
    TestFontManager fonts{{"Arial", "Courier New", "Times New Roman"}};
    FontMapper* table = nullptr;
};

TEST_F(Fonts, NumbersFindTheirNamesInTheTableThenTheInstalledFonts) {
    CopyFontName(gFontManager->fSystemFontName, "System");
    CopyFontName(gFontManager->fApplicationFontName, "Times New Roman");
    EXPECT_EQ(Name(0), "System");
    EXPECT_EQ(Name(2), "Times New Roman");
    // An installed font's number: its entry comes into the document's table.
    EXPECT_EQ(Name(4), "Courier New");
    ASSERT_NE(Entry(4), nullptr);
    EXPECT_TRUE(Entry(4)->flags & fontflag::NameOwner);
    EXPECT_EQ(Name(99), "Times New Roman");

    // A font shown through a substitute gives the substitute's name.
    table->AddBOTHFont(21, "Helvetica", "Helvetica");
    table->GetFontDef(table->GetIndexByFontNum(21))->substitute = 4;
    EXPECT_EQ(Name(21), "Courier New");
    // A chain that comes back on itself ends.
    table->AddBOTHFont(22, "Geneva", "Geneva");
    table->GetFontDef(table->GetIndexByFontNum(22))->substitute = 23;
    table->AddBOTHFont(23, "Monaco", "Monaco");
    table->GetFontDef(table->GetIndexByFontNum(23))->substitute = 22;
    const std::string looped = Name(22);
    EXPECT_TRUE(looped == "Geneva" || looped == "Monaco") << looped;
}

TEST_F(Fonts, NamesFindTheirNumbers) {
    EXPECT_EQ(FontManager::FMGetFontNumber(nullptr, "times new roman"), 5);
    EXPECT_EQ(FontManager::FMGetFontNumber(nullptr, "Helvetica"), -1);
    EXPECT_EQ(FontManager::FMGetFontNumber(nullptr, ""), -1);
    // With a table the installed font is copied in once, as the name's owner.
    const int32_t n = FontManager::FMGetFontNumber(table, "Courier New");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(FontManager::FMGetFontNumber(table, "COURIER NEW"), 4);
    EXPECT_EQ(table->Size(), 1);
}

TEST(FontManagerNames, TheApplicationFontsNameGivesOneWithNoFontsInstalled) {
    ProgramHome home;
    TestFontManager fonts{std::vector<std::string>{}};
    CopyFontName(gFontManager->fSystemFontName, "System");
    EXPECT_EQ(FontManager::FMGetFontNumber(nullptr, "Arial"), 1);
    EXPECT_EQ(FontManager::FMGetFontNumber(nullptr, "system"), 0);
}

TEST_F(Fonts, DocumentFontsResolveToInstalledOnesOrSubstitutes) {
    // Installed under its Windows name: shown by it, and the owner of it.
    const int32_t arial = Add(21, "Helvetica", "Arial");
    EXPECT_EQ(arial, 21);
    EXPECT_FALSE(Entry(21)->flags & fontflag::Missing);
    EXPECT_TRUE(Entry(21)->flags & fontflag::NameOwner);
    EXPECT_TRUE(Entry(21)->flags & fontflag::FromCensus);
    EXPECT_EQ(Name(21), "Arial");
    EXPECT_EQ(FontManager::FMGetFontNumber(table, "Arial"), 21);

    // A Macintosh name only, no installed font of that name, no mapping and
    // no partial match: missing, and shown in the application font.
    const int32_t chicago = Add(0, "Chicago", nullptr);
    EXPECT_TRUE(Entry(chicago)->flags & fontflag::Missing);
    EXPECT_STREQ(Entry(chicago)->winName, "Arial");
    EXPECT_EQ(Name(chicago), "Arial");

    // A partial match of a missing Windows name.
    const int32_t times = Add(8, "Times", "Times");
    EXPECT_TRUE(Entry(times)->flags & fontflag::Missing);
    EXPECT_EQ(Name(times), "Times New Roman");

    // The same font read again is the same entry.
    const int16_t size = table->Size();
    EXPECT_EQ(Add(8, "Times", "Times"), times);
    EXPECT_EQ(Add(21, "Helvetica", "Arial"), arial);
    EXPECT_EQ(table->Size(), size);
}

TEST_F(Fonts, TheFontIniFileMapsMissingFontsAndForgetsMappingsToFontsNotInstalled) {
    WriteFontIni(
        "[MacToWindowsNames]\nHelvetica=Courier New\nGeneva=Palatino\n"
        "[WindowsToWindowsNames]\nGaramond=Book Antiqua\nMS Serif=Times New Roman\n"
        "[MacFontNumbers]\nMonaco=4000\n");
    const int32_t helvetica = Add(21, "Helvetica", nullptr);
    EXPECT_TRUE(Entry(helvetica)->flags & fontflag::Missing);
    EXPECT_EQ(Name(helvetica), "Courier New");
    const int32_t serif = Add(22, nullptr, "MS Serif");
    EXPECT_EQ(Name(serif), "Times New Roman");
    EXPECT_GT(Entry(serif)->substitute, 0);

    // Mappings to fonts this system lacks are taken out the first time.
    Add(23, nullptr, "Garamond");
    Add(24, "Geneva", nullptr);
    const std::string ini = FontIni();
    EXPECT_EQ(ini.find("Garamond"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Geneva"), std::string::npos) << ini;
    EXPECT_NE(ini.find("MS Serif=Times New Roman"), std::string::npos) << ini;

    // A reserved number asks the file for the font's Macintosh number.
    EXPECT_EQ(Add(0, "Monaco", nullptr), 4000);

    int16_t error = 0;
    auto failure = [&](auto body) {
        error = 0;
        Protect(body, [&](TryHandler& h) {
            error = gLastError;
            h.propagate = false;
        });
        return static_cast<uint16_t>(error);
    };
    EXPECT_EQ(failure([&] { gFontManager->AddBOTHFontToList(nullptr, 5, "Geneva", nullptr); }), 53541);
    EXPECT_EQ(failure([&] { Add(5, "", nullptr); }), 53542);
}

TEST(FontManagerMaster, InstalledFontsTakeTheirMacintoshNamesAndNumbersFromTheIniFile) {
    ProgramHome home;
    writeAll(home.folder() / "OMFonts.INI",
             "[WindowsToMacNames]\nArial=Helvetica\n[MacFontNumbers]\nHelvetica=21\nCourier New=22\n");
    TestFontManager fonts{{"Arial", "Courier New", "Times New Roman"}};
    FontMapper* master = fonts.master();
    ASSERT_EQ(master->Size(), 3);
    const FontDef* arial = master->GetFontDef(master->GetIndexByFontNum(21));
    ASSERT_NE(arial, nullptr);
    EXPECT_STREQ(arial->macName, "Helvetica");
    EXPECT_STREQ(arial->winName, "Arial");
    EXPECT_TRUE(arial->flags & fontflag::NameOwner);
    EXPECT_STREQ(master->GetFontDef(master->GetIndexByFontNum(22))->macName, "Courier New");
    EXPECT_STREQ(master->GetFontDef(master->GetIndexByFontNum(3))->winName, "Times New Roman");

    // Only the kinds of font the program shows are kept.
    for (uint16_t type : {uint16_t{1}, uint16_t{0x1004}}) {
        UFontEnumRec rec{};
        std::strcpy(rec.face, "Fixedsys");
        rec.type = type;
        FM_FONTCALLBACK(&rec, reinterpret_cast<intptr_t>(gFontManager));
    }
    EXPECT_EQ(master->Size(), 3);
}

TEST_F(Fonts, AToolkitFontIsMadeFromAFontNumberSizeAndFace) {
    Client c;
    const UId screen = UWNDOPENSCREENDC(c);
    ASSERT_NE(screen, 0u);
    const UId font = FontManager::FMFontConvert(table, 4, 14, 1 | 2 | 4, 4, screen);
    ASSERT_NE(font, 0u);
    UFontDesc desc{};
    ASSERT_TRUE(UFONTGETLOGATTRS(c, font, &desc));
    EXPECT_STREQ(desc.face, "Courier New");
    EXPECT_EQ(desc.size, 14 | kUFontSizeInPoints);
    EXPECT_EQ(desc.weight, 700);
    EXPECT_EQ(desc.style, uint32_t{ufontstyle::Italic | ufontstyle::Underline});
    UFONTRELEASE(c, font);
    UWNDCLOSESCREENDC(c, screen);
}

TEST(FontManagerStart, TheFontNamesComeFromTheProgramIniFileAndAFailedMenuLeavesNoManager) {
    ProgramHome home;
    home.writeIni("[VLTDefaults]\nSystemFont=Courier New\n");
    FMInitFontManager(0, 2);
    ASSERT_NE(gFontManager, nullptr);
    EXPECT_STREQ(gFontManager->fSystemFontName, "Courier New");
    EXPECT_STREQ(gFontManager->fApplicationFontName, "Arial");
    EXPECT_NE(home.readIni().find("ApplicationFont=Arial"), std::string::npos) << home.readIni();
    ASSERT_NE(gFontManager->fMasterList, nullptr);
    EXPECT_GT(gFontManager->fMasterList->Size(), 0);  // the fonts installed here
    FontManager* first = gFontManager;
    FMInitFontManager(0, 2);  // once only
    EXPECT_EQ(gFontManager, first);
    FMDestroyFontManager();
    EXPECT_EQ(gFontManager, nullptr);

    // A submenu that cannot be made leaves the program without a manager.
    FMInitFontManager(0x7FFFFFF0u, 2);
    EXPECT_EQ(gFontManager, nullptr);
}

}  // namespace
