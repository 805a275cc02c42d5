#include "shell/DocumentDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "document/OMDefaultRec.h"
#include "framework/Globals.h"
#include "platform/toolkit/Profiles.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Preferences.h"
#include "tests/support/ProgramHome.h"

namespace fs = std::filesystem;

namespace {

using Field = std::function<int(const OMDefaultRec&)>;

const Field kLineAttr = [](const OMDefaultRec& d) { return int(d.lineAttr); };
const Field kPathType = [](const OMDefaultRec& d) { return int(d.pathType); };
const Field kFillPattern = [](const OMDefaultRec& d) { return int(d.fillPattern); };
const Field kPenPattern = [](const OMDefaultRec& d) { return int(d.penPattern); };
const Field kMakeBackup = [](const OMDefaultRec& d) { return int(d.makeBackup); };
const Field kShowPageBreaks = [](const OMDefaultRec& d) { return int(d.showPageBreaks); };
const Field kShowGridLines = [](const OMDefaultRec& d) { return int(d.showGridLines); };
const Field kArrowDirection = [](const OMDefaultRec& d) { return int(d.arrowDirection); };
const Field kFillColor = [](const OMDefaultRec& d) { return int(d.fillColor); };
const Field kPenColor = [](const OMDefaultRec& d) { return int(d.penColor); };
const Field kStdSize = [](const OMDefaultRec& d) { return int(d.stdSizeSymbols); };
const Field kSystemLines = [](const OMDefaultRec& d) { return int(d.systemDefinedLines); };
const Field kContextCursor = [](const OMDefaultRec& d) { return int(d.contextCursor); };
const Field kFontSize = [](const OMDefaultRec& d) { return int(d.fontSize); };
const Field kTextStyle = [](const OMDefaultRec& d) { return int(d.textStyle); };
const Field kJustification = [](const OMDefaultRec& d) { return int(d.textJustification); };

// Each new document reads the section afresh from a private INI folder.
class NewDocumentDefaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.ok()); }
    void writeIni(const std::string& text) { home_.writeIni(text); }
    std::string readIni() { return home_.readIni(); }
    std::string stored(const char* key) {
        char buf[256];
        Client c;
        UPREFGETSTRING(c, "VLT.INI", "VLTDocumentDefaults", key, buf, sizeof buf);
        return c.code == 0 ? buf : "(missing)";
    }
    OMDefaultRec newDefaults() {
        OMDefaultRec d{};
        SetupDocumentDefaults(&d);
        SetupFontDefaults(&d);
        return d;
    }

    ProgramHome home_;
};

TEST_F(NewDocumentDefaults, AFirstRunTakesTheDefaultsAndWritesEveryKey) {
    OMDefaultRec d = newDefaults();
    const struct { const char* key; Field field; int value; const char* written; } cases[] = {
        {"PenThickness", kLineAttr, 1, "1"},
        {"DashedLines", nullptr, 0, "FALSE"},
        {"LineStyle", kPathType, 1, "1"},
        {"FillPattern", kFillPattern, 2, "2"},
        {"PenPattern", kPenPattern, 12, "12"},
        {"MakeBackup", kMakeBackup, 1, "TRUE"},
        {"ShowPgBrk", kShowPageBreaks, 1, "TRUE"},
        {"ShowGridLines", kShowGridLines, 1, "TRUE"},
        {"ArrowDirection", kArrowDirection, 2, "Right"},
        {"FillColor", kFillColor, 1, "Black"},
        {"PenColor", kPenColor, 1, "Black"},
        {"StdSizeSymbols", kStdSize, 1, "TRUE"},
        {"SystemDefinedLines", kSystemLines, 1, "TRUE"},
        {"ContextSensitiveCursor", kContextCursor, 1, "TRUE"},
        {"TextFont", nullptr, 0, "Arial"},
        {"FontSize", kFontSize, 12, "12"},
        {"TextBold", kTextStyle, 0, "FALSE"},
        {"TextItalic", nullptr, 0, "FALSE"},
        {"TextUnderline", nullptr, 0, "FALSE"},
        {"TextJustification", kJustification, 1, "Center"},
    };
    for (const auto& k : cases) {
        if (k.field) {
            EXPECT_EQ(k.field(d), k.value) << k.key;
        }
        EXPECT_EQ(stored(k.key), k.written) << k.key;
    }
    EXPECT_EQ(d.showNumbers, 1);
    EXPECT_EQ(d.textFont, 1);
    EXPECT_EQ(d.textBackground, 2);
    EXPECT_EQ(d.textColor, 1u);
    EXPECT_EQ(gClient.code, 0);
}

TEST_F(NewDocumentDefaults, ValidKeysInAnyCaseAreTakenAndLeftAsTheyAre) {
    const std::string ini =
        "; my settings\n"
        "[vltdocumentdefaults]\n"
        "penthickness=3\n"
        "DASHEDLINES=true\n"
        "linestyle = 12\n"
        "FillPattern=0\n"
        "PENPATTERN=35\n"
        "MakeBackup=false\n"
        "ShowPgBrk=False\n"
        "showgridlines=FALSE\n"
        "ArrowDirection=both\n"
        "FillColor=yellow\n"
        "PenColor=RED\n"
        "StdSizeSymbols=FALSE\n"
        "SystemDefinedLines=false\n"
        "ContextSensitiveCursor=FALSE\n"
        "TextFont=Times New Roman\n"
        "FontSize=0\n"
        "TextBold=TRUE\n"
        "textitalic=true\n"
        "TextUnderline=TRUE\n"
        "TextJustification=left\n";
    writeIni(ini);
    OMDefaultRec d = newDefaults();
    const struct { const char* what; Field field; int value; } cases[] = {
        {"thickness 3 dashed", kLineAttr, 7 | 0x20}, {"path", kPathType, 12},
        {"fill pattern", kFillPattern, 0},          {"pen pattern", kPenPattern, 35},
        {"backup", kMakeBackup, 0},                 {"page breaks", kShowPageBreaks, 0},
        {"grid lines", kShowGridLines, 0},          {"arrows", kArrowDirection, 3},
        {"fill colour", kFillColor, 8},             {"pen colour", kPenColor, 3},
        {"standard size", kStdSize, 0},             {"system lines", kSystemLines, 0},
        {"cursor", kContextCursor, 0},              {"font size", kFontSize, 0},
        {"style", kTextStyle, 7},                   {"justification", kJustification, 0},
    };
    for (const auto& k : cases) EXPECT_EQ(k.field(d), k.value) << k.what;
    EXPECT_EQ(d.textFont, 1);  // the face stays in the file
    EXPECT_EQ(readIni(), ini);
}

TEST_F(NewDocumentDefaults, OutOfRangeValuesGiveTheDefaultAndUnreadableOnesAreRewritten) {
    const struct {
        const char* key;
        const char* value;
        Field field;
        int expected;
        const char* afterwards;
    } cases[] = {
        {"PenThickness", "9", kLineAttr, 1, "9"},
        {"PenThickness", "4", kLineAttr, 15, "4"},
        // The thickness is the value's low byte.
        {"PenThickness", "258", kLineAttr, 3, "258"},
        {"PenThickness", "259", kLineAttr, 7, "259"},
        {"PenThickness", "65540", kLineAttr, 15, "65540"},
        {"PenThickness", "-255", kLineAttr, 1, "-255"},
        {"PenThickness", "255", kLineAttr, 1, "255"},
        {"PenThickness", "thick", kLineAttr, 1, "1"},
        {"LineStyle", "13", kPathType, 1, "13"},
        {"LineStyle", "0", kPathType, 1, "0"},
        {"LineStyle", "65537", kPathType, 1, "65537"},
        {"FillPattern", "36", kFillPattern, 2, "36"},
        {"FillPattern", "65541", kFillPattern, 2, "65541"},
        {"PenPattern", "-1", kPenPattern, 12, "-1"},
        {"FontSize", "200", kFontSize, 12, "200"},
        {"FontSize", "128", kFontSize, 128, "128"},
        {"FontSize", "", kFontSize, 12, "12"},
        {"ArrowDirection", "Up", kArrowDirection, 2, "Right"},
        {"FillColor", "Mauve", kFillColor, 1, "Black"},
        {"TextJustification", "Middle", kJustification, 1, "Center"},
        {"MakeBackup", "yes", kMakeBackup, 1, "TRUE"},
        {"TextBold", "1", kTextStyle, 0, "FALSE"},
    };
    for (const auto& k : cases) {
        writeIni(std::string("[VLTDocumentDefaults]\n") + k.key + "=" + k.value + "\n");
        OMDefaultRec d = newDefaults();
        EXPECT_EQ(k.field(d), k.expected) << k.key << "=" << k.value;
        EXPECT_EQ(stored(k.key), k.afterwards) << k.key << "=" << k.value;
    }
}

TEST_F(NewDocumentDefaults, AWordListThatCannotBeLoadedReadsTheKeyAsAPlainInteger) {
    writeIni("[VLTDocumentDefaults]\nArrowDirection=3\nFillColor=5\nPenColor=Red\nTextJustification=2\n");
    for (const char* list : {"strings/402.json", "strings/403.json", "strings/404.json"})
        toolkit::testing::setResourceSource(list, "{");
    OMDefaultRec d = newDefaults();
    toolkit::testing::clearResourceSources();
    EXPECT_EQ(d.arrowDirection, 2);
    EXPECT_EQ(d.fillColor, 5u);
    EXPECT_EQ(d.penColor, 1u);  // no integer: the default
    EXPECT_EQ(d.textJustification, -1);  // the second word, "Right"
    EXPECT_EQ(stored("ArrowDirection"), "3");
    EXPECT_EQ(stored("PenColor"), "Red");  // nothing is written
}

TEST_F(NewDocumentDefaults, MissingKeysAreAddedToTheSectionAndNothingElseChanges) {
    writeIni("[VLTSystemUseOnly]\nAppTop=5\n\n[VLTDocumentDefaults]\n; keep me\nFontSize=10\n\n[RecentFonts]\nFont1=Arial\n");
    OMDefaultRec d = newDefaults();
    EXPECT_EQ(d.fontSize, 10);
    std::string after = readIni();
    EXPECT_EQ(after.rfind("[VLTSystemUseOnly]\nAppTop=5\n\n[VLTDocumentDefaults]\n; keep me\nFontSize=10\n", 0), 0u);
    EXPECT_NE(after.find("PenThickness=1\n"), std::string::npos);
    EXPECT_LT(after.find("TextJustification=Center\n"), after.find("[RecentFonts]"));
    EXPECT_NE(after.find("[RecentFonts]\nFont1=Arial\n"), std::string::npos);
    // The next document finds every key and writes nothing.
    newDefaults();
    EXPECT_EQ(readIni(), after);
}

TEST_F(NewDocumentDefaults, KeyNamesComeFromTheirStringList) {
    const struct { PrefKey key; const char* name; } cases[] = {
        {kKeyAppTop, "AppTop"}, {kKeyAppMode, "AppMode"}, {kKeyMakeBackup, "MakeBackup"},
        {kKeyPenThickness, "PenThickness"}, {kKeyDuplicateFileName, "DuplicateFileName"},
        {kKeyDuplicatePathName, "DuplicatePathName"}, {kKeyContextSensitiveCursor, "ContextSensitiveCursor"},
        {kKeyCopyStyle, "CopyStyle"}, {kKeyDuplicateStyle, "DuplicateStyle"},
        {kKeyTextJustification, "TextJustification"},
    };
    for (const auto& k : cases) EXPECT_STREQ(GetStringFor(k.key), k.name);
    EXPECT_STREQ(GetStringFor(49), "");
}

TEST(DocumentDefaultsRanges, Validators) {
    const struct { int16_t in, pen, font, conn, fill; } cases[] = {
        {-1, 1, 12, 1, 2}, {0, 1, 0, 1, 0}, {1, 1, 1, 1, 1}, {2, 3, 2, 2, 2}, {3, 7, 3, 3, 3},
        {4, 15, 4, 4, 4},  {5, 1, 5, 5, 5}, {12, 1, 12, 12, 12}, {13, 1, 13, 1, 13},
        {35, 1, 35, 1, 35}, {36, 1, 36, 1, 2}, {128, 1, 128, 1, 2}, {129, 1, 12, 1, 2},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(TranslatePenSize(k.in, 1), k.pen) << k.in;
        EXPECT_EQ(ValidateFontSize(k.in, 12), k.font) << k.in;
        EXPECT_EQ(ValidateConnType(k.in, 1), k.conn) << k.in;
        EXPECT_EQ(ValidateFillPat(k.in, 2), k.fill) << k.in;
        EXPECT_EQ(ValidatePenPat(k.in, 12), k.in >= 0 && k.in <= 35 ? k.in : 12) << k.in;
    }
}

}  // namespace
