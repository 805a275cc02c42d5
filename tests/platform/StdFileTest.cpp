#include "platform/toolkit/StdFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Status.h"
#include "tests/support/SeamFiles.h"

namespace {

namespace fs = std::filesystem;

const char* const kPatterns[] = {"*.VLT", "*.*"};
const char* const kNames[] = {"Veltrane Files", "All Files"};

class StdFileTest : public ::testing::Test {
protected:
    SeamFiles seams;
    Client c;
    char buffer[320] = "";

    UStdFileRequest Request(int16_t mode) {
        UStdFileRequest r;
        r.mode = mode;
        r.patterns = kPatterns;
        r.names = kNames;
        r.count = 2;
        r.buffer = buffer;
        r.limit = 255;
        r.nameIndex = -1;
        r.defaultExt = "VLT";
        r.caption = mode == ustdfile::kOpen ? "Open File" : "Save File As";
        return r;
    }
    std::string Folder(UId path) {
        char name[4200] = "";
        UFILEGETPATHNAME(c, path, name, sizeof name);
        return name;
    }
    std::vector<std::string> FileLines() {
        std::vector<std::string> out;
        for (const auto& line : seams.lines()) {
            std::string joined;
            for (const auto& f : line) joined += (joined.empty() ? "" : " ") + f;
            if (!line.empty() && (line[0] == "file" || line[0] == "script-mismatch" || line[0] == "script-exhausted"))
                out.push_back(joined);
        }
        return out;
    }
};

TEST_F(StdFileTest, TheScriptChoosesAFileToOpenAndTheCallerGetsItsFolderAndBareName) {
    const std::string folder = seams.folder() + "/docs";
    fs::create_directories(folder);
    seams.script("file open " + folder + "/Chart.VLT\n");
    UStdFileRequest r = Request(ustdfile::kOpen);
    ASSERT_TRUE(USTDFSELRUN(c, 0, &r));
    EXPECT_EQ(c.code, 0);
    EXPECT_STREQ(buffer, "Chart.VLT");
    ASSERT_NE(r.folder, 0u);
    EXPECT_EQ(Folder(r.folder), fs::canonical(folder).string() + "/");
    EXPECT_TRUE(UFILERELEASEPATH(c, r.folder));
    EXPECT_EQ(FileLines(), (std::vector<std::string>{"file open Open File " + folder + "/Chart.VLT"}));
}

TEST_F(StdFileTest, ANameOutsideAsciiComesBackInTheProgramsCodePageAndOneItCannotSpellIsRefused) {
    // "Größe.VLT" in "Ordner ä" (UTF-8 as typed); then a Japanese name.
    const std::string folder = seams.folder() + "/Ordner \xC3\xA4";
    fs::create_directories(folder);
    const std::string chosen = folder + "/Gr\xC3\xB6\xC3\x9F" "e.VLT";
    const std::string foreign = seams.folder() + "/\xE6\x97\xA5\xE6\x9C\xAC.VLT";
    seams.script("file save " + chosen + "\nfile save " + foreign + "\n");
    UStdFileRequest r = Request(ustdfile::kSave);
    ASSERT_TRUE(USTDFSELRUN(c, 0, &r));
    EXPECT_STREQ(buffer, "Gr\xF6\xDF" "e.VLT");
    EXPECT_EQ(Folder(r.folder), fs::canonical(seams.folder()).string() + "/Ordner \xE4/");
    UFILERELEASEPATH(c, r.folder);
    UStdFileRequest refused = Request(ustdfile::kSave);
    EXPECT_FALSE(USTDFSELRUN(c, 0, &refused));
    EXPECT_EQ(refused.folder, 0u);
    EXPECT_STREQ(buffer, "Gr\xF6\xDF" "e.VLT");
    EXPECT_EQ(FileLines(), (std::vector<std::string>{"file save Save File As " + chosen,
                                                     "script-mismatch file name outside code page 1252",
                                                     "file save Save File As cancel"}));
}

TEST_F(StdFileTest, ASavedNameWithoutExtensionGetsTheDefaultOne) {
    seams.script("file save " + seams.folder() + "/Plan\nfile save " + seams.folder() + "/Plan.old\n");
    for (const char* expected : {"Plan.VLT", "Plan.old"}) {
        UStdFileRequest r = Request(ustdfile::kSave);
        ASSERT_TRUE(USTDFSELRUN(c, 0, &r));
        EXPECT_STREQ(buffer, expected);
        UFILERELEASEPATH(c, r.folder);
    }
}

TEST_F(StdFileTest, CancelAndAnswersThatDoNotFitLeaveTheRequestAsItWas) {
    const std::string tooLong(300, 'x');
    seams.script("file cancel\nfile save " + seams.folder() + "/A.VLT\nfile open " + seams.folder() + "/" +
                 tooLong + "\nfile open /no/such/folder/A.VLT\n");
    std::strcpy(buffer, "Kept.VLT");
    for (int i = 0; i < 5; ++i) {
        UStdFileRequest r = Request(ustdfile::kOpen);
        r.nameIndex = 0;
        EXPECT_FALSE(USTDFSELRUN(c, 0, &r)) << i;
        EXPECT_EQ(c.code, 0) << i;
        EXPECT_EQ(r.folder, 0u) << i;
        EXPECT_STREQ(buffer, "Kept.VLT") << i;
    }
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "file open Open File cancel");
    EXPECT_EQ(lines[1], "script-mismatch file file save for a dialog to open");
    EXPECT_EQ(lines[3], "script-mismatch file name longer than 255");
    EXPECT_EQ(lines[5], "script-mismatch file no folder /no/such/folder");
    // With the script used up the dialog is cancelled and says why.
    EXPECT_EQ(lines[7], "script-exhausted file");
    EXPECT_EQ(lines[8], "file open Open File cancel");
}

TEST_F(StdFileTest, AMalformedRequestShowsNothingAndFailsWith14337) {
    seams.script("file open " + seams.folder() + "/A.VLT\n");
    auto bad = [&](auto&& change) {
        UStdFileRequest r = Request(ustdfile::kOpen);
        change(r);
        return r;
    };
    std::vector<UStdFileRequest> requests = {
        bad([](UStdFileRequest& r) { r.kind = 4; }),       bad([](UStdFileRequest& r) { r.mode = 3; }),
        bad([](UStdFileRequest& r) { r.patterns = nullptr; }), bad([](UStdFileRequest& r) { r.count = -1; }),
        bad([](UStdFileRequest& r) { r.buffer = nullptr; }), bad([](UStdFileRequest& r) { r.limit = 0; }),
        bad([](UStdFileRequest& r) { r.nameIndex = 5; }),   // past the end of an empty buffer
    };
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_FALSE(USTDFSELRUN(c, 0, &requests[i])) << i;
        EXPECT_EQ(c.code, ustatus::kStdFileMalformed) << i;
    }
    EXPECT_FALSE(USTDFSELRUN(c, 0, nullptr));
    EXPECT_EQ(c.code, ustatus::kStdFileMalformed);
    // The scripted answer is still there for a request that is well formed.
    UStdFileRequest good = Request(ustdfile::kOpen);
    EXPECT_TRUE(USTDFSELRUN(c, 0, &good));
    UFILERELEASEPATH(c, good.folder);
}

}  // namespace
