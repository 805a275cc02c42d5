/*
 * Checks how INI-style profiles are read and written, working on real files in a temporary folder
 * made afresh for each fixture test. VELTRANE_HOME steers the profile calls to that folder, while
 * the raw file helpers go round those calls, so file contents are set up and inspected
 * independently of the code being tested. The client object holds the status of the latest call,
 * so a status check has to come before the next profile call. The last test does without the
 * fixture because it sets the environment variables itself to see how the folder is chosen.
 */
#include "platform/toolkit/Profiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/toolkit/Client.h"

namespace fs = std::filesystem;

namespace {

// Points the Windows directory at a folder of its own that does not exist yet.
class ProfileFile : public ::testing::Test {
protected:
    // The home folder lies two levels below the root and neither level is created here, so a test
    // can see whether a call creates the folders or leaves them absent.
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-prof-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and root_ can be taken from it only after this call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "config" / "veltrane";
        setenv("VELTRANE_HOME", home_.c_str(), 1);
    }
    // Runs even when a test stops at a failed assertion, so the variable does not leak into the
    // next test of the process.
    void TearDown() override {
        unsetenv("VELTRANE_HOME");
        fs::remove_all(root_);
    }
    // Replaces the whole file. Binary mode keeps CR LF as given, and the temporary stream closes
    // at the end of the statement, so the bytes are in the file before the next profile call.
    void writeFile(const std::string& bytes) {
        fs::create_directories(home_);
        std::ofstream(home_ / "VLT.INI", std::ios::binary) << bytes;
    }
    std::string readFile() {
        std::ifstream in(home_ / "VLT.INI", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Filling the buffer with 'x' exposes a missing terminator, because strlen would then run on
    // past the value and differ from the returned length. An empty result can mean an empty value
    // or a failed read; only c_.code tells them apart.
    std::string get(const char* section, const char* key, int32_t size = 256) {
        std::string buf(static_cast<size_t>(size), 'x');
        int32_t n = UPREFGETSTRING(c_, "VLT.INI", section, key, buf.data(), size);
        EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf.c_str()));
        return buf.c_str();
    }

    Client c_;
    fs::path root_, home_;
};

TEST_F(ProfileFile, NamesIgnoreCaseValuesAreTrimmedAndTheFirstMatchWins) {
    // The literals with \x8A and \x9A are split before the letter A because A is a hexadecimal
    // digit and would otherwise be read as part of the escape.
    writeFile("; settings\r\n"
              "top=outside any section\r\n"
              "[VLTDocumentDefaults]\r\n"
              "  PenThickness \t=  3 \t\r\n"
              "Quoted = \"  padded  \"\r\n"
              "LINESTYLE=4\r\n"
              "linestyle=9\r\n"
              "Key With Spaces = a b\r\n"
              "[\xC9t\xE9]\n"             // "Été"
              "\x8A" "a=folded\n"            // "Ša"
              "[vltdocumentdefaults]\n"
              "Later=ignored\n");
    EXPECT_EQ(get("vltdocumentdefaults", "penthickness"), "3");
    EXPECT_EQ(c_.code, 0);
    // Quotes are removed but the blanks inside them stay, whereas the unquoted PenThickness value
    // loses its blanks and tabs.
    EXPECT_EQ(get("VLTDocumentDefaults", "quoted"), "  padded  ");
    EXPECT_EQ(get("VLTDOCUMENTDEFAULTS", "LineStyle"), "4");
    EXPECT_EQ(get("VLTDocumentDefaults", "key with spaces"), "a b");
    // Case folding reaches beyond ASCII: 0xC9 and 0xE9 are 0x20 apart, but 0x8A and 0x9A only
    // 0x10, so one fixed offset would not match both pairs.
    EXPECT_EQ(get("\xE9T\xC9", "\x9A" "A"), "folded");
    // Only the first section of a name is looked at.
    EXPECT_EQ(get("VLTDocumentDefaults", "Later"), "");
    EXPECT_EQ(c_.code, ustatus::kPrefMissingKey);
    EXPECT_EQ(get("VLTDocumentDefaults", "top"), "");
    EXPECT_EQ(c_.code, ustatus::kPrefMissingKey);
}

TEST_F(ProfileFile, MissingFileKeyAndSectionAreReportedByStatus) {
    EXPECT_EQ(get("S", "K"), "");
    EXPECT_EQ(c_.code, ustatus::kPrefMissingFile);
    EXPECT_EQ(c_.component, ucomp::Prefs);
    // 77 is a marker: a failed read must leave the caller's variable as it was, so a default
    // stored beforehand survives.
    int32_t v = 77;
    EXPECT_FALSE(UPREFGETINT(c_, "VLT.INI", "S", "K", &v));
    EXPECT_EQ(c_.code, ustatus::kPrefMissingFile);
    EXPECT_EQ(v, 77);

    writeFile("[S]\nK=1\n");
    EXPECT_EQ(get("S", "Other"), "");
    EXPECT_EQ(c_.code, ustatus::kPrefMissingKey);
    // An absent section gives the same status as an absent key; only an absent file has its own.
    EXPECT_EQ(get("T", "K"), "");
    EXPECT_EQ(c_.code, ustatus::kPrefMissingKey);
    EXPECT_EQ(get("S", "K"), "1");
    EXPECT_EQ(c_.code, 0);
    // Reading never creates anything.
    fs::remove_all(home_);
    get("S", "K");
    EXPECT_FALSE(fs::exists(home_));
}

TEST_F(ProfileFile, ValuesLongerThanTheBufferAreCutToSizeLessOne) {
    writeFile("[S]\nName=ABCDEFGHIJ\n");
    // Four characters and the terminator fill the five bytes. Through the check in get, the
    // returned length is the 4 stored, not the full 10. With size 1 only the terminator fits.
    EXPECT_EQ(get("S", "Name", 5), "ABCD");
    EXPECT_EQ(get("S", "Name", 1), "");
}

TEST_F(ProfileFile, IntegersAreStrict) {
    // The limits are tried on both sides: 2147483647 is accepted and 2147483648 refused rather
    // than wrapped. Quotes and outer blanks go before parsing, and an empty value counts as not a
    // number, not as a missing key. The value column is unused in refused rows.
    const struct { const char* text; bool ok; int32_t value; } cases[] = {
        {"12", true, 12},
        {"  -7  ", true, -7},
        {"007", true, 7},
        {"\"42\"", true, 42},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"+5", false, 0},
        {"1x", false, 0},
        {"1 2", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"TRUE", false, 0},
    };
    for (const auto& k : cases) {
        writeFile(std::string("[S]\nN=") + k.text + "\n");
        int32_t v = -99;
        EXPECT_EQ(UPREFGETINT(c_, "VLT.INI", "S", "N", &v), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(v, k.value) << k.text;
            EXPECT_EQ(c_.code, 0) << k.text;
        } else {
            EXPECT_EQ(v, -99) << k.text;
            EXPECT_EQ(c_.code, ustatus::kPrefNotNumber) << k.text;
        }
    }
}

TEST_F(ProfileFile, FirstWriteCreatesTheFolderAndTheFile) {
    ASSERT_FALSE(fs::exists(home_));
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "VLTDocumentDefaults", "PenThickness", "1"));
    EXPECT_EQ(c_.code, 0);
    EXPECT_EQ(readFile(), "[VLTDocumentDefaults]\nPenThickness=1\n");
    EXPECT_EQ(get("vltdocumentdefaults", "PENTHICKNESS"), "1");
    // No temporary file is left behind.
    int entries = 0;
    for (auto& e : fs::directory_iterator(home_)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileFile, WritesChangeOnlyTheirLineAndKeepEverythingElse) {
    // Longer than the 4,095 bytes a read takes from a line, to show that rewriting the file does
    // not cut lines it only carries over.
    std::string longLine = "; " + std::string(5000, 'z');
    writeFile("; top comment\r\n"
              "[A]\r\n"
              "FontSize = 10\r\n"
              "odd line without equals\r\n"
              + longLine + "\r\n"
              "\r\n"
              "[B]\r\n"
              "X=1\r\n");
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "a", "FONTSIZE", "12"));
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "A", "TextFont", "Arial"));
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "C", "New", "v"));
    // The changed line keeps the key's spelling from the file, not the caller's FONTSIZE, and
    // loses the blanks around the equals sign. TextFont goes before the blank line that ends
    // section A, the new section gets a blank line ahead of it, and CR LF becomes LF throughout.
    EXPECT_EQ(readFile(), "; top comment\n"
                          "[A]\n"
                          "FontSize=12\n"
                          "odd line without equals\n"
                          + longLine + "\n"
                          "TextFont=Arial\n"
                          "\n"
                          "[B]\n"
                          "X=1\n"
                          "\n"
                          "[C]\n"
                          "New=v\n");
    // A null value deletes the key; deleting an absent key changes nothing.
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "B", "x", nullptr));
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "B", "absent", nullptr));
    EXPECT_EQ(get("B", "X"), "");
    EXPECT_EQ(c_.code, ustatus::kPrefMissingKey);
    EXPECT_EQ(get("C", "new"), "v");
}

TEST_F(ProfileFile, LinesAreReadUpTo4095Bytes) {
    std::string value(5000, 'v');
    writeFile("[S]\nK=" + value + "\n");
    // The 8,000-byte buffer is larger than the value, so the cut can only come from the line
    // limit.
    std::string got = get("S", "K", 8000);
    EXPECT_EQ(got.size(), 4095u - 2u);  // "K=" takes two of the 4,095 bytes
}

TEST_F(ProfileFile, BadNamesAndValuesAreRefused) {
    // These names or values would not read back as written: a key with an equals sign splits
    // early, a leading semicolon makes a comment, and a line break starts another line. A section
    // of blanks counts as empty. A null value is not listed because it means deletion.
    const struct { const char* section; const char* key; const char* value; } cases[] = {
        {"", "K", "v"}, {"S", "", "v"}, {"  ", "K", "v"}, {"S", "a=b", "v"},
        {"S[", "K", "v"}, {"S]", "K", "v"}, {"S", "K\n", "v"}, {"S", ";K", "v"},
        {"S", "K", "one\ntwo"}, {"S", "K", "one\rtwo"}, {nullptr, "K", "v"}, {"S", nullptr, "v"},
    };
    for (const auto& k : cases) {
        EXPECT_FALSE(UPREFSETSTRING(c_, "VLT.INI", k.section, k.key, k.value))
            << (k.section ? k.section : "(null)") << "/" << (k.key ? k.key : "(null)");
        EXPECT_EQ(c_.code, ustatus::kPrefBadName);
    }
    EXPECT_FALSE(fs::exists(home_ / "VLT.INI"));
    EXPECT_FALSE(UPREFSETSTRING(c_, "", "S", "K", "v"));
    EXPECT_EQ(c_.code, ustatus::kPrefBadName);
    // A name too long is refused, never cut short.
    std::string longName(300, 'n');
    EXPECT_FALSE(UPREFSETSTRING(c_, longName.c_str(), "S", "K", "v"));
    EXPECT_EQ(c_.code, ustatus::kFileNameTooLong);
}

TEST_F(ProfileFile, AFailedWriteLeavesTheOldFileWhole) {
    const std::string before = "[S]\nK=old\n";
    writeFile(before);
    // The file system refuses to grow any file past 64 bytes.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an error
    // that the profile code can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be restored
    // without privileges. The old file is 10 bytes and fits, while the 200-byte value does not.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = UPREFSETSTRING(c_, "VLT.INI", "S", "K", std::string(200, 'n').c_str());
    // Result and status are kept and checked after the limit and handler are restored, so a failed
    // check cannot leave them in force or have its own output capped.
    Client status = c_;
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(status.code, ustatus::kPrefCannotWrite);
    EXPECT_EQ(readFile(), before);
    int entries = 0;
    for (auto& e : fs::directory_iterator(home_)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileFile, AFileThatCannotBeReadIsNeverReplaced) {
    fs::create_directories(home_ / "VLT.INI");  // a folder where the file should be
    EXPECT_FALSE(UPREFSETSTRING(c_, "VLT.INI", "S", "K", "v"));
    EXPECT_EQ(c_.code, ustatus::kPrefCannotWrite);
    EXPECT_TRUE(fs::is_directory(home_ / "VLT.INI"));
}

TEST_F(ProfileFile, PathsAndSymbolicLinks) {
    // A name with a slash is a path of its own.
    fs::create_directories(root_ / "elsewhere");
    std::string path = (root_ / "elsewhere" / "Other.ini").string();
    EXPECT_TRUE(UPREFSETSTRING(c_, path.c_str(), "S", "K", "v"));
    EXPECT_TRUE(fs::exists(path));
    // The path was used as given: the Windows directory was neither consulted for the file nor
    // created.
    EXPECT_FALSE(fs::exists(home_));
    // A profile reached through a link is updated where it lives.
    fs::create_directories(home_);
    fs::create_symlink(path, home_ / "VLT.INI");
    EXPECT_TRUE(UPREFSETSTRING(c_, "VLT.INI", "S", "K", "w"));
    // Replacing the link itself with a regular file would still make the read below succeed, so
    // this check is what shows that the link survived.
    EXPECT_TRUE(fs::is_symlink(home_ / "VLT.INI"));
    EXPECT_EQ(get("S", "K"), "w");
}

TEST_F(ProfileFile, KeyListsHoldWholeNamesAndAreAlwaysTerminated) {
    writeFile("[S]\nAlpha=1\nBe=2\n; note\nalpha=3\nGamma=4\n[T]\n");
    char buf[64];
    int32_t n = UPREFGETKEYS(c_, "VLT.INI", "s", buf, sizeof buf);
    EXPECT_EQ(c_.code, 0);
    // Each name ends in a null and one more closes the list, all counted in n: 6 + 3 + 6 + 1 = 16.
    // The repeated alpha is listed once. The explicit lengths are needed because the strings
    // contain nulls.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), std::string("Alpha\0Be\0Gamma\0\0", 16));
    // Room for "Alpha" and "Be" but not "Gamma".
    std::memset(buf, 'x', sizeof buf);
    // Alpha and Be take 9 bytes and the closing null makes 10. Gamma would bring the total to 16,
    // so it is dropped whole and the status reports the cut.
    n = UPREFGETKEYS(c_, "VLT.INI", "S", buf, 12);
    EXPECT_EQ(c_.code, ustatus::kPrefListCut);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), std::string("Alpha\0Be\0\0", 10));
    n = UPREFGETKEYS(c_, "VLT.INI", "T", buf, sizeof buf);
    EXPECT_EQ(c_.code, 0);
    // A section without keys succeeds with just the closing null, unlike an absent section, which
    // reports a missing key.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(buf[0], '\0');
    UPREFGETKEYS(c_, "VLT.INI", "None", buf, sizeof buf);
    EXPECT_EQ(c_.code, ustatus::kPrefMissingKey);
}

TEST(ProfileFolder, WindowsDirectoryFallsBackThroughTheSettings) {
    const char* savedHome = getenv("HOME");
    // Copied because the pointer from getenv may no longer hold the old value once setenv changes
    // HOME.
    std::string home = savedHome ? savedHome : "";
    unsetenv("VELTRANE_HOME");
    setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(toolkit::windowsDirectory(), "/tmp/xdg/veltrane");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    setenv("HOME", "/tmp/h", 1);
    EXPECT_EQ(toolkit::windowsDirectory(), "/tmp/h/.config/veltrane");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(toolkit::windowsDirectory(), "/tmp/h/.config/veltrane");
    setenv("VELTRANE_HOME", "/tmp/v", 1);
    // VELTRANE_HOME wins and is used as it stands, while the other two settings get a veltrane
    // folder appended.
    EXPECT_EQ(toolkit::windowsDirectory(), "/tmp/v");
    unsetenv("VELTRANE_HOME");
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
