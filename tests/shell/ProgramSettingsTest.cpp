#include "shell/ProgramSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "imaging/ArrowLines.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Profiles.h"
#include "shell/Preferences.h"
#include "shell/WindowPlacement.h"
#include "tests/support/ProgramHome.h"

namespace {

// Each test starts the settings from a private INI folder, as the program
// does while it makes its main window, and puts the program-wide settings
// back afterwards.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.ok()); }
    void TearDown() override {
        gImgDisplayInfo = savedImages_;
        gWhatDC2UseForMeasure = savedMeasure_;
        gAppMode = savedMode_;
    }

    // The creation record after start-up; mode is the show command's.
    UAppCreate Start(uint8_t mode = 0) {
        gAppMode = mode;
        UAppCreate create{};
        create.flags = 0x301E;
        GetAllPreferences(&create);
        return create;
    }
    std::string Stored(const char* section, const char* key) {
        char buf[300];
        Client c;
        UPREFGETSTRING(c, "VLT.INI", section, key, buf, sizeof buf);
        return c.code == 0 ? buf : "(missing)";
    }

    ProgramHome home;

private:
    tyImgDisplayInfo savedImages_ = gImgDisplayInfo;
    int16_t savedMeasure_ = gWhatDC2UseForMeasure;
    uint8_t savedMode_ = gAppMode;
};

bool SameRect(const URect& r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

TEST_F(Settings, AFirstRunStartsFromTheDefaultsWritesNothingAndExitWritesEveryKey) {
    const UAppCreate create = Start();
    EXPECT_TRUE(SameRect(create.frame, 0, 0, 0, 0));
    EXPECT_EQ(create.flags, 0x301Eu);
    EXPECT_EQ(gAppMode, 0);
    EXPECT_EQ(gPaletteLocation.x, 20);
    EXPECT_EQ(gPaletteLocation.y, 20);
    EXPECT_EQ(gMinWinSize.x, 340);
    EXPECT_EQ(gMinWinSize.y, 160);
    EXPECT_EQ(gWhatDC2UseForMeasure, 2);
    EXPECT_TRUE(gImgDisplayInfo.displayPictures);
    EXPECT_EQ(gImgDisplayInfo.paintImageLevel, 1);
    EXPECT_EQ(gImgDisplayInfo.pastePreference, 1);
    EXPECT_TRUE(gImgDisplayInfo.printPatternsAt72DPI);
    EXPECT_STREQ(gClipboardFileName, "CLIPBORD.CLP");
    EXPECT_TRUE(gClipboardPathName.predefined);
    EXPECT_EQ(gClipboardPathName.folder, 4u);
    EXPECT_FALSE(gDefaultPathName.predefined);
    EXPECT_STREQ(gDefaultPathName.path.GetString(), "");
    EXPECT_TRUE(gTextPrefUseFastRendering);
    EXPECT_FALSE(std::filesystem::exists(home.folder() / "VLT.INI"));

    // Every key, in the order exit writes them; each key lands in its section.
    SaveAllPreferences();
    EXPECT_EQ(home.readIni(),
              "[VLTDefaults]\n"
              "ClipboardFileName=CLIPBORD.CLP\nClipboardPathName=Launch\n"
              "MinWindowSizeY=160\nMinWindowSizeX=340\n"
              "KeepPaletteOnScreen=FALSE\nLockPaletteToAppWindow=FALSE\n"
              "DisplayPictures=TRUE\nDisplayPenPatterns=TRUE\nPrintPatternsAt72DPI=TRUE\nUseMaxPrinterResolution=TRUE\n"
              "ImgDisplayType=None\nPreferedPasteImg=Metafiles\nPreferedCopyImg=Metafiles\n"
              "DefaultPathName=\n"
              "\n"
              "[VLTSystemUseOnly]\n"
              "AppTop=0\nAppLeft=0\nAppBottom=0\nAppRight=0\n"
              "MakeBackup=Normal\n"
              "PaletteTop=20\nPaletteLeft=20\nPaletteLockedTop=20\nPaletteLockedLeft=20\n"
              "MeasurementType=Virtual\n");
}

TEST_F(Settings, EachKeyIsReadAsItsEncodingSays) {
    const std::string existing = home.folder().string();
    const std::string plainFile = (home.folder() / "plain.txt").string();
    std::ofstream(plainFile) << "not a folder";
    struct Case {
        std::string line;  // section and key=value
        std::function<bool()> check;
    };
    const Case cases[] = {
        // integers: valid, not a number, beyond 16 bits, negative
        {"VLTSystemUseOnly]\nAppLeft=12", [] { return gSaveAppRect.left == 12; }},
        {"VLTSystemUseOnly]\nAppLeft=twelve", [] { return gSaveAppRect.left == 0; }},
        {"VLTSystemUseOnly]\nAppLeft=70000", [] { return gSaveAppRect.left == 0; }},
        {"VLTSystemUseOnly]\nPaletteTop=-40", [] { return gPaletteLocation.y == -40 && gSavePaletteLocation.y == -40; }},
        {"VLTSystemUseOnly]\nPaletteLeft=", [] { return gPaletteLocation.x == 20; }},
        {"VLTSystemUseOnly]\nPaletteLockedLeft=0", [] { return gForcedPaletteSavePt.x == 0 && gForcedPaletteSavePt.y == 20; }},
        {"VLTDefaults]\nMinWindowSizeX=500", [] { return gMinWinSize.x == 500; }},
        // booleans: any case, anything else the default
        {"VLTDefaults]\nDisplayPictures=false", [] { return !gImgDisplayInfo.displayPictures; }},
        {"VLTDefaults]\nDisplayPenPatterns=No", [] { return gImgDisplayInfo.usePenPatterns; }},
        {"VLTDefaults]\nUseMaxPrinterResolution=FALSE", [] { return !gUseMaxPrinterRes; }},
        {"VLTDefaults]\nKeepPaletteOnScreen=TRUE", [] { return !gForcePalette2Screen; }},  // never read
        // words: any case, another word or a number the default
        {"VLTSystemUseOnly]\nMeasurementType=printer", [] { return gWhatDC2UseForMeasure == 3; }},
        {"VLTSystemUseOnly]\nMeasurementType=7", [] { return gWhatDC2UseForMeasure == 2; }},
        {"VLTSystemUseOnly]\nMeasurementType=Quick", [] { return gWhatDC2UseForMeasure == 1; }},
        {"VLTDefaults]\nImgDisplayType=ColorAndB&W", [] { return gImgDisplayInfo.paintImageLevel == 3; }},
        {"VLTDefaults]\nImgDisplayType=Metafiles", [] { return gImgDisplayInfo.paintImageLevel == 1; }},
        {"VLTDefaults]\nPreferedPasteImg=BITMAPS", [] { return gImgDisplayInfo.pastePreference == 2; }},
        {"VLTDefaults]\nPreferedCopyImg=Bitmaps", [] { return gImgDisplayInfo.copyPreference == 2; }},
        {"VLTSystemUseOnly]\nMakeBackup=zoomed", [] { return gAppMode == 2; }},
        {"VLTSystemUseOnly]\nMakeBackup=TRUE", [] { return gAppMode == 0; }},
        {"VLTSystemUseOnly]\nAppMode=Zoomed", [] { return gAppMode == 0; }},  // not the window's mode
        // folders: a word, a missing folder, a file that is no folder
        {"VLTDefaults]\nClipboardPathName=Preference", [] { return gClipboardPathName.predefined && gClipboardPathName.folder == 3; }},
        {"VLTDefaults]\nClipboardPathName=startup", [] { return gClipboardPathName.predefined && gClipboardPathName.folder == 5; }},
        {"VLTDefaults]\nClipboardPathName=/no/such/folder", [] { return gClipboardPathName.predefined && gClipboardPathName.folder == 4; }},
        {"VLTDefaults]\nClipboardPathName=" + plainFile, [] { return gClipboardPathName.predefined && gClipboardPathName.folder == 4; }},
        {"VLTDefaults]\nDefaultPathName=Default", [] { return gDefaultPathName.predefined && gDefaultPathName.folder == 4; }},
        {"VLTDefaults]\nDefaultPathName=/no/such/folder", [] { return !gDefaultPathName.predefined && gDefaultPathName.path.Length() == 0; }},
        {"VLTDefaults]\nDefaultPathName=" + plainFile, [] { return !gDefaultPathName.predefined && gDefaultPathName.path.Length() == 0; }},
        // texts
        {"VLTDefaults]\nClipboardFileName=SCRAP.CLP", [] { return std::string(gClipboardFileName) == "SCRAP.CLP"; }},
        {"VLTDefaults]\nClipboardFileName=", [] { return std::string(gClipboardFileName) == "CLIPBORD.CLP"; }},
        {"VLTDefaults]\nClipboardFileName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
         [] { return std::string(gClipboardFileName) == "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"; }},
        {"VLTSystemUseOnly]\nFastTextMeasure=0", [] { return !gTextPrefUseFastRendering; }},
        {"VLTSystemUseOnly]\nFastTextMeasure=fast", [] { return gTextPrefUseFastRendering; }},
    };
    for (const Case& k : cases) {
        const std::string ini = std::string("[") + k.line + "\n";
        home.writeIni(ini);
        Start();
        EXPECT_TRUE(k.check()) << k.line;
        EXPECT_EQ(home.readIni(), ini) << k.line;  // start-up writes nothing
    }

    home.writeIni("[VLTDefaults]\nClipboardPathName=" + existing + "\nDefaultPathName=" + existing + "\n");
    Start();
    EXPECT_FALSE(gClipboardPathName.predefined);
    EXPECT_EQ(gClipboardPathName.path.GetString(), existing);
    EXPECT_FALSE(gDefaultPathName.predefined);
    EXPECT_EQ(gDefaultPathName.path.GetString(), existing);
}

TEST_F(Settings, TheSavedFrameAndModeComeBackAtTheNextStart) {
    home.writeIni("[VLTSystemUseOnly]\nAppTop=30\nAppLeft=40\nAppBottom=530\nAppRight=840\nMakeBackup=Iconized\n"
                  "MeasurementType=printer\n[VLTDefaults]\nImgDisplayType=ColorAndB&W\nClipboardPathName=Preference\n");
    UAppCreate create = Start();
    EXPECT_TRUE(SameRect(create.frame, 40, 30, 840, 530));
    EXPECT_EQ(create.flags, 0x301Eu | 0x100u);
    EXPECT_EQ(gAppMode, 1);
    SaveAllPreferences();
    EXPECT_EQ(Stored("VLTSystemUseOnly", "MakeBackup"), "Iconized");
    EXPECT_EQ(Stored("VLTSystemUseOnly", "MeasurementType"), "Printer");
    EXPECT_EQ(Stored("VLTDefaults", "ImgDisplayType"), "ColorAndB&W");
    EXPECT_EQ(Stored("VLTDefaults", "ClipboardPathName"), "System");  // the folder's first word

    create = Start();
    EXPECT_TRUE(SameRect(create.frame, 40, 30, 840, 530));
    EXPECT_EQ(gAppMode, 1);
    EXPECT_EQ(gWhatDC2UseForMeasure, 3);
    EXPECT_EQ(gImgDisplayInfo.paintImageLevel, 3);
    EXPECT_EQ(gClipboardPathName.folder, 3u);
}

TEST_F(Settings, AStartIconizedOrZoomedByTheShowCommandWinsOverTheFile) {
    home.writeIni("[VLTSystemUseOnly]\nMakeBackup=Zoomed\n");
    EXPECT_EQ(Start(1).flags, 0x301Eu | 0x100u);
    EXPECT_EQ(gAppMode, 1);
    EXPECT_EQ(Start(2).flags, 0x301Eu | 0x80u);
    EXPECT_EQ(Start(0).flags, 0x301Eu | 0x80u);
    EXPECT_EQ(gAppMode, 2);
}

TEST_F(Settings, TheDefaultFolderIsWrittenOnlyToClearIt) {
    const std::string existing = home.folder().string();
    struct Case {
        std::string stored;
        const char* afterwards;  // null: as stored
    };
    const Case cases[] = {{"/no/such/folder", ""}, {existing, nullptr}, {"Launch", nullptr}, {"boot", nullptr}};
    for (const Case& k : cases) {
        home.writeIni("[VLTDefaults]\nDefaultPathName=" + k.stored + "\n");
        Start();
        SaveAllPreferences();
        EXPECT_EQ(Stored("VLTDefaults", "DefaultPathName"), k.afterwards ? k.afterwards : k.stored) << k.stored;
    }
}

TEST_F(Settings, ExitWritesTheNotecardSizeAsFirstGivenAndTheToolIsAlwaysTheArrow) {
    home.writeIni("[VLTDefaults]\nMinWindowSizeY=300\nMinWindowSizeX=600\n");
    Start();
    EXPECT_EQ(gMinWinSize.y, 300);
    SaveAllPreferences();
    EXPECT_EQ(Stored("VLTDefaults", "MinWindowSizeY"), "160");
    EXPECT_EQ(Stored("VLTDefaults", "MinWindowSizeX"), "340");
    gDefaultPaletteTool = 16;
    EXPECT_EQ(GetDefaultTool(), 0);
    gDefaultPaletteTool = 15;
    EXPECT_EQ(GetDefaultTool(), 15);
    SetDefaultTool(3);
    EXPECT_EQ(GetDefaultTool(), 15);
    Start();
    EXPECT_EQ(GetDefaultTool(), 0);
}

}  // namespace
