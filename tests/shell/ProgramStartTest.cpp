// The real program started as a user would start it, on Qt's offscreen
// platform with a Windows directory of its own: it runs, quits with its
// settings saved, and ends with the status each way out gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/ChildProgramTest.h"
#include "tests/support/FileText.h"
#include "tests/support/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;

// The system and application fonts the font manager writes back at start
// when they are missing, and the length of the recent-fonts list, whatever
// else the program saves.
const char* const kFontManagerIni = "[VLTDefaults]\nSystemFont=Arial\nApplicationFont=Arial\nRecentFonts=10\n";

// The font manager's keys and the recent-fonts length, written at start, then the first document's
// defaults, written as it was made, then the settings written at exit.
const char* const kFirstRunIni =
    "[VLTDefaults]\n"
    "SystemFont=Arial\nApplicationFont=Arial\nRecentFonts=10\n"
    "ClipboardFileName=CLIPBORD.CLP\nClipboardPathName=Launch\n"
    "MinWindowSizeY=160\nMinWindowSizeX=340\n"
    "KeepPaletteOnScreen=FALSE\nLockPaletteToAppWindow=FALSE\n"
    "DisplayPictures=TRUE\nDisplayPenPatterns=TRUE\nPrintPatternsAt72DPI=TRUE\nUseMaxPrinterResolution=TRUE\n"
    "ImgDisplayType=None\nPreferedPasteImg=Metafiles\nPreferedCopyImg=Metafiles\n"
    "DefaultPathName=\n"
    "\n"
    "[VLTDocumentDefaults]\n"
    "PenThickness=1\nDashedLines=FALSE\nLineStyle=1\nFillPattern=2\nPenPattern=12\nMakeBackup=TRUE\n"
    "ShowPgBrk=TRUE\nShowGridLines=TRUE\nArrowDirection=Right\nFillColor=Black\nPenColor=Black\n"
    "StdSizeSymbols=TRUE\nSystemDefinedLines=TRUE\nContextSensitiveCursor=TRUE\nTextFont=Arial\nFontSize=12\n"
    "TextBold=FALSE\nTextItalic=FALSE\nTextUnderline=FALSE\nTextJustification=Center\n"
    "\n"
    "[VLTSystemUseOnly]\n"
    "AppTop=0\nAppLeft=0\nAppBottom=0\nAppRight=0\n"
    "MakeBackup=Normal\n"
    "PaletteTop=20\nPaletteLeft=20\nPaletteLockedTop=20\nPaletteLockedLeft=20\n"
    "MeasurementType=Virtual\n";

class ProgramStart : public ChildProgramTest {
protected:
    std::string Ini() const { return readAll(home / "VLT.INI"); }
    std::string Transcript() const { return readAll(home / "transcript.txt"); }
};

TEST_F(ProgramStart, AFirstRunWritesEveryKeyAndTheNextRunKeepsWhatItFinds) {
    ProcessResult run = ProgramProcess::Run({}, Settings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.errors;
    // The main window's place and size are those it was given, its frame;
    // the palette's kept-back place (20, 20 when none was saved) was taken up
    // when the main window first moved, and is none from then on.
    std::string first = Ini();
    const auto value = [&](const std::string& key) {
        const size_t at = first.find("\n" + key + "=");
        return at == std::string::npos ? -1 : std::atoi(first.c_str() + at + key.size() + 2);
    };
    EXPECT_GT(value("AppLeft"), 0);
    EXPECT_GT(value("AppTop"), 0);
    EXPECT_GE(value("AppRight") - value("AppLeft"), 300);
    EXPECT_GE(value("AppBottom") - value("AppTop"), 200);
    for (const char* key : {"AppTop", "AppLeft", "AppBottom", "AppRight"}) {
        const std::string line = std::string(key) + "=" + std::to_string(value(key)) + "\n";
        first.replace(first.find(line), line.size(), std::string(key) + "=0\n");
    }
    for (const char* key : {"PaletteLockedTop", "PaletteLockedLeft"}) {
        const std::string line = std::string(key) + "=0\n";
        ASSERT_NE(first.find(line), std::string::npos) << key;
        first.replace(first.find(line), line.size(), std::string(key) + "=20\n");
    }
    EXPECT_EQ(first, kFirstRunIni);
    // Quitting closed the help as well.
    EXPECT_EQ(Transcript(), "help\tVLT.HLP\t2\n");

    // A place, a size and a state of the user's come back as they were.
    std::string placed = kFirstRunIni;
    for (const auto& [from, to] : std::map<std::string, std::string>{{"AppTop=0", "AppTop=44"},
                                                                      {"AppLeft=0", "AppLeft=33"},
                                                                      {"AppBottom=0", "AppBottom=544"},
                                                                      {"AppRight=0", "AppRight=733"},
                                                                      {"MakeBackup=Normal", "MakeBackup=Zoomed"}})
        placed.replace(placed.find(from), from.size(), to);
    writeAll(home / "VLT.INI", placed);
    run = ProgramProcess::Run({}, Settings());
    EXPECT_EQ(run.status, 0) << run.errors;
    // The palette's kept-back place (20, 20 when none was saved) was taken
    // up when the main window first moved, and is none from then on.
    std::string kept = placed;
    for (const auto& [from, to] : std::map<std::string, std::string>{{"PaletteLockedTop=20", "PaletteLockedTop=0"},
                                                                      {"PaletteLockedLeft=20", "PaletteLockedLeft=0"}})
        kept.replace(kept.find(from), from.size(), to);
    EXPECT_EQ(Ini(), kept);
    run = ProgramProcess::Run({}, Settings());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Ini(), kept) << "the next start keeps the palette where it was";
}

TEST_F(ProgramStart, PrintModeEndsAsSoonAsNothingIsLeftToDoAndSavesNoSettings) {
    ProcessResult run = ProgramProcess::Run({"/p", (home / "chart.VLT").string()}, Settings());
    EXPECT_FALSE(run.timedOut);
    // The file named is missing: said so, and the program still quits, with
    // the status of a print that failed.
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(Transcript(), "msgbox\t0x30\tFile Printing Error\tThe file \" " + (home / "chart.VLT").string() +
                                " \" could not be printed.\\r\\r Because the file was not found.\t1\nexit\t1\n");
    // No program settings: only the fonts the font manager writes back.
    EXPECT_EQ(Ini(), kFontManagerIni);
}

TEST_F(ProgramStart, AComponentThatCannotStartEndsTheProgramWithItsCode) {
    auto settings = Settings();
    settings["VELTRANE_FAIL_INIT"] = "UFILEINIT";
    ProcessResult run = ProgramProcess::Run({}, settings);
    EXPECT_EQ(run.status, 17411 & 0xFF) << run.errors;
    EXPECT_FALSE(fs::exists(home / "VLT.INI"));
}

TEST_F(ProgramStart, AMainWindowThatCannotBeMadeEndsTheProgramWithAnError) {
    auto settings = Settings();
    settings["VELTRANE_FAIL"] = "UINSTCREATE:5125";
    ProcessResult run = ProgramProcess::Run({}, settings);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_FALSE(fs::exists(home / "VLT.INI"));  // the settings read, nothing written
}

TEST_F(ProgramStart, WithoutADisplayItSaysSoAndEndsWithAnError) {
    auto settings = Settings();
    settings.erase("QT_QPA_PLATFORM");
    ProcessResult run = ProgramProcess::Run({}, settings);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Veltrane needs a display"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("DISPLAY is not set"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(home / "VLT.INI"));
}

}  // namespace
