// The command line: which arguments are switches; and in the real program,
// arguments that are neither a file nor the print switch are reported one by
// one in order, and print mode needs no display when it prints to a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/toolkit/FileSystem.h"
#include "shell/CommandLine.h"
#include "tests/support/CensusBytes.h"
#include "tests/support/ChildProgramTest.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileText.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/SampleDocuments.h"

namespace {

namespace fs = std::filesystem;

class CommandLine : public ChildProgramTest {
protected:
    // Printing to a file, with no display at all.
    std::map<std::string, std::string> PrintSettings() const {
        auto settings = Settings();
        settings.erase("QT_QPA_PLATFORM");
        settings["VELTRANE_PRINT_TO"] = Pdf().string();
        return settings;
    }
    // Print mode as a script would run it: nothing ends the run when it is
    // idle, so it must end by itself (the time limit is far off).
    std::map<std::string, std::string> UnattendedPrintSettings() const {
        auto settings = PrintSettings();
        settings.erase("VELTRANE_EXIT_WHEN_IDLE");
        settings["VELTRANE_TIMEOUT"] = "20";
        return settings;
    }
    fs::path Pdf() const { return home / "printed.pdf"; }
    fs::path Write(const std::string& name, const docbytes::Bytes& bytes) const {
        const fs::path file = home / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    // A Macintosh document whose texts use a font no machine here has, so
    // reading it raises the missing-fonts window.
    static docbytes::Bytes MacintoshChartWithMissingFonts() {
        docbytes::Document doc = SampleChart("Start here", "Note");
        std::memcpy(doc.type, "OMBR", 4);
        const censusbytes::Bytes census = censusbytes::Census{"VZen", true, {{3, "Veltrane Missing Sans"}}}.Build();
        doc.macFontTable = docbytes::Bytes(census.begin(), census.end());
        return doc.Build();
    }
    std::string Transcript() const { return readAll(home / "transcript.txt"); }
    static std::string Box(const std::string& caption, const std::string& text) {
        return "msgbox\t0x30\t" + caption + "\t" + text + "\t1\n";
    }
};

// Names at the top of the file system, answered by a file system of the
// test's own: each stands for a file or a folder of the scratch home.
class RootNames : public toolkit::FileSystem {
public:
    std::map<std::string, fs::path> names;
    int stat(const char* path, struct stat* st) override {
        auto at = names.find(path);
        return FileSystem::stat(at == names.end() ? path : at->second.c_str(), st);
    }
};

TEST_F(CommandLine, AnArgumentIsASwitchOnlyWhenNoFileHasItsName) {
    std::ofstream(home / "document") << "x";
    RootNames files;
    files.names = {{"/x", home / "document"}, {"/p", home / "document"}, {"/d", home}};
    struct Case {
        const char* argument;
        bool existing;  // the name is one of the file system's
        bool isSwitch, isPrint;
    };
    const Case cases[] = {
        {"/x", false, true, false},     {"/p", false, true, true},     {"/P", false, true, true},
        {"/P/q", false, false, false},  {"plain", false, false, false},
        {"/x", true, false, false},     // an existing file of that name is a document
        {"/p", true, false, false},     // even where the print switch is meant
        {"/d", true, true, false},      // a folder is no document
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.argument) + (k.existing ? " (there)" : ""));
        toolkit::testing::setFileSystem(k.existing ? &files : nullptr);
        EXPECT_EQ(IsSwitchArgument(k.argument), k.isSwitch);
        EXPECT_EQ(IsPrintSwitch(k.argument), k.isPrint);
    }
    toolkit::testing::setFileSystem(nullptr);
}

TEST_F(CommandLine, InPrintModeEachUnusableArgumentIsReportedInOrderAndTheProgramQuits) {
    const std::string missing = (home / "missing.VLT").string();
    ProcessResult run = ProgramProcess::Run({"/x", "/p", missing, "/P/q"}, PrintSettings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    // Nothing could be printed: that is no success.
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(Transcript(), Box("Switch Error", "Invalid switch \" /x \".") +
                                Box("File Printing Error", "The file \" " + missing +
                                                               " \" could not be printed.\\r\\r Because the file "
                                                               "was not found.") +
                                // A second slash makes it a file name, not a switch.
                                Box("File Printing Error",
                                    "The file \" /P/q \" could not be printed.\\r\\r Because the file was not "
                                    "found.") +
                                "exit\t1\n");
    EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(CommandLine, InANormalStartEachUnusableArgumentIsReportedAndNoDocumentIsMade) {
    const std::string missing = (home / "missing.VLT").string();
    ProcessResult run = ProgramProcess::Run({missing, "/Q"}, Settings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Transcript(), Box("File Open Error",
                                "The file \" " + missing + " \" could not be opened.\\r\\r File was not found.") +
                                Box("Switch Error", "Invalid switch \" /Q \".") + "help\tVLT.HLP\t2\n");
}

TEST_F(CommandLine, ArgumentsThatLookLikeQtOptionsReachTheProgramAsTyped) {
    // "-style" and "-geometry" would take the next argument as their value.
    const std::string missing = (home / "missing.VLT").string();
    ProcessResult run = ProgramProcess::Run({"-reverse", "-style", missing, "-geometry"}, Settings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string boxes;
    for (const std::string& argument : {std::string("-reverse"), std::string("-style"), missing, std::string("-geometry")})
        boxes += Box("File Open Error",
                     "The file \" " + argument + " \" could not be opened.\\r\\r File was not found.");
    EXPECT_EQ(Transcript(), boxes + "help\tVLT.HLP\t2\n");
}

TEST_F(CommandLine, ANameOutsideAsciiIsPrintedAndOneTheCodePageCannotSpellIsNeverTakenForAnother) {
    // "Größe.VLT", and a Japanese name that is there on disk too.
    const fs::path german = Write("Gr\xC3\xB6\xC3\x9F" "e.VLT", SampleChart("Start here", "Note").Build());
    const fs::path japanese = Write("\xE6\x97\xA5\xE6\x9C\xAC.VLT", SampleChart("Japanese", "Note").Build());
    ProcessResult run = ProgramProcess::Run({"/p", german.string(), japanese.string()}, UnattendedPrintSettings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("\"" + japanese.string() + "\" holds characters"), std::string::npos) << run.errors;
    EXPECT_EQ(Transcript(), "print\tok\tcopies=1\tfrom=1\tto=0\n" +
                                Box("File Printing Error", "The file \" " + (home / "??.VLT").string() +
                                                               " \" could not be printed.\\r\\r Because the file "
                                                               "was not found.") +
                                "exit\t1\n");
}

TEST_F(CommandLine, PrintModePrintsATwoPageDocumentToPdfWithNoDisplay) {
    docbytes::Document doc = SampleChart("Start here", "Note");
    doc.objects[0].bounds = docbytes::Rect{10, 20, 60, 100};
    doc.objects[1].bounds = docbytes::Rect{100, 600, 150, 700};  // on the second page across
    const docbytes::Bytes bytes = doc.Build();
    const fs::path file = home / "two-page.VLT";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    ProcessResult run = ProgramProcess::Run({"/p", file.string()}, PrintSettings());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(fs::exists(Pdf())) << run.errors << Transcript();
    std::string info;
    if (FILE* pipe = popen(("pdfinfo '" + Pdf().string() + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) info.append(buffer, n);
        pclose(pipe);
    }
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    std::string text;
    if (FILE* pipe = popen(("pdftotext '" + Pdf().string() + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    EXPECT_NE(text.find("Start here"), std::string::npos) << text;
    EXPECT_NE(text.find("World"), std::string::npos) << text;
    const fs::path stem = home / "page";
    ASSERT_EQ(std::system(("pdftoppm -r 72 -aa no -aaVector no -png -singlefile -f 1 -l 1 '" + Pdf().string() +
                           "' '" + stem.string() + "'")
                              .c_str()),
              0);
    PixelImage first;
    ASSERT_TRUE(LoadPng(stem.string() + ".png", first));
    EXPECT_MATCHES_GOLDEN("command-line-print-page1", first);
    // The print dialog is not shown when printing to a file, but its answer
    // is still recorded: every page, one copy.
    EXPECT_EQ(Transcript(), "print\tok\tcopies=1\tfrom=1\tto=0\nexit\t0\n");
}

TEST_F(CommandLine, PrintModeEndsAfterADocumentWhoseReadingAskedAboutMissingFonts) {
    const fs::path file = Write("mac.VLT", MacintoshChartWithMissingFonts());
    ProcessResult run = ProgramProcess::Run({"/p", file.string()}, UnattendedPrintSettings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::exists(Pdf())) << run.errors;
    EXPECT_EQ(Transcript(), "dialog\t8998\t1\tdefault\nprint\tok\tcopies=1\tfrom=1\tto=0\nexit\t0\n");
}

TEST_F(CommandLine, PrintModePrintsEveryReadableDocumentInOrderAndEndsWithStatus1WhenOneCouldNotBe) {
    const docbytes::Bytes good = SampleChart("First chart", "Note").Build();
    const fs::path first = Write("first.VLT", good);
    const fs::path cut = Write("cut.VLT", docbytes::Bytes(good.begin(), good.begin() + 100));
    const fs::path last = Write("last.VLT", SampleChart("Last chart", "Note").Build());
    const std::string missing = (home / "missing.VLT").string();
    ProcessResult run =
        ProgramProcess::Run({"/p", first.string(), cut.string(), missing, last.string()}, UnattendedPrintSettings());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1) << run.errors;
    const std::string print = "print\tok\tcopies=1\tfrom=1\tto=0\n";
    EXPECT_EQ(Transcript(),
              print +
                  "msgbox\t0x134\tFile Error\tThis does not appear to be a Veltrane or Ombrel document.  Do you "
                  "wish to view errors?\t7\n" +
                  Box("File Printing Error",
                      "The file \" " + missing + " \" could not be printed.\\r\\r Because the file was not found.") +
                  print + "exit\t1\n");
    // Each job writes the file anew: the last chart is what it holds.
    std::string text;
    if (FILE* pipe = popen(("pdftotext '" + Pdf().string() + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    EXPECT_NE(text.find("Last chart"), std::string::npos) << text;
}

// A print target that cannot be written is a print that failed: the
// transcript says so after the dialog's answer, the user is shown the error
// as a failed Print command shows it, nothing is left at the target and the
// run ends with status 1.
TEST_F(CommandLine, PrintModeReportsAPrintThatCouldNotBeWrittenAsFailed) {
    const fs::path file = Write("chart.VLT", SampleChart("First chart", "Note").Build());
    fs::create_directories(home / "folder");
    std::ofstream(home / "plain.txt") << "text";
    const struct {
        const char* what;
        fs::path target;
    } kTargets[] = {
        {"a folder", home / "folder"},
        {"a file in a missing folder", home / "missing" / "out.pdf"},
        {"a file under a plain file", home / "plain.txt" / "out.pdf"},
        {"a folder nobody may write in", "/proc/veltrane-print.pdf"},
    };
    for (const auto& k : kTargets) {
        SCOPED_TRACE(k.what);
        fs::remove(home / "transcript.txt");
        auto settings = UnattendedPrintSettings();
        settings["VELTRANE_PRINT_TO"] = k.target.string();
        ProcessResult run = ProgramProcess::Run({"/p", file.string()}, settings);
        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_EQ(Transcript(), "print\tok\tcopies=1\tfrom=1\tto=0\n"
                                "print\tfailed\t4101\t" + k.target.string() + "\n"
                                "msgbox\t0x1010\tVLT\tError: 4101 Message: 0\t1\n"
                                "exit\t1\n");
        EXPECT_FALSE(fs::is_regular_file(k.target));
    }
    EXPECT_TRUE(fs::is_empty(home / "folder"));
    EXPECT_EQ(readAll(home / "plain.txt"), "text");
}

}  // namespace
