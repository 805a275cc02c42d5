// The clipboard object: who opens and closes the clipboard, text and style
// runs taken back within what the clipboard holds, and the clipboard file's
// name.
#include "shell/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/FileLocation.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/ProgramSettings.h"
#include "text/VarText.h"

namespace {

using toolkit::testing::setClipboard;

// Runs a Clipboard object against a clipboard the tests fill through setClipboard. SetUp readies
// the object and empties the clipboard. The text and style tests then fill it, open it for
// reading, ask for the size, copy into a buffer and close. TearDown closes whatever a test left
// open and puts back the two globals that name the clipboard file, since the last test overwrites
// both.
class ClipboardObject : public ::testing::Test {
protected:
    void SetUp() override {
        clip.IClipboard();
        setClipboard({});
        savedFolder_ = gClipboardPathName;
        std::memcpy(savedName_, gClipboardFileName, sizeof savedName_);
    }
    void TearDown() override {
        clip.CloseClip();
        setClipboard({});
        gClipboardPathName = savedFolder_;
        std::memcpy(gClipboardFileName, savedName_, sizeof savedName_);
    }
    // Takes ownership: the path is copied before the spec is freed, so a caller must not use the
    // pointer again. Null becomes "(none)", which lets a missing file be compared like a path.
    std::string Spec(VFileSpec* spec) {
        if (!spec) return "(none)";
        std::string name = spec->GetPathName();
        spec->Free();
        return name;
    }

    Clipboard clip;

private:
    tyClipPathNameType savedFolder_;
    char savedName_[32] = {};
};

TEST_F(ClipboardObject, TheOpenerClosesAndAnOpenInTheOtherModeNeedsLeave) {
    ASSERT_NE(clip.fPrivateType, 0u);
    EXPECT_EQ(idStyleType, clip.fStylesType);
    // The flag works both ways. Going in, true gives leave to change an open clipboard's mode;
    // coming out, it tells whether this call did the opening.
    bool opened = true;
    ASSERT_TRUE(clip.OpenClipForRead(&opened));
    EXPECT_TRUE(opened);
    // Open already in this mode: not this caller's to close.
    ASSERT_TRUE(clip.OpenClipForRead(&opened));
    EXPECT_FALSE(opened);
    // The other mode: refused without leave, granted with it.
    opened = false;
    EXPECT_FALSE(clip.OpenClipForWrite(&opened));
    // Null counts as no leave, and both refusals keep the clipboard open for reading.
    EXPECT_FALSE(clip.OpenClipForWrite(nullptr));
    EXPECT_EQ(clip.fState, Clipboard::kOpenForRead);
    opened = true;
    ASSERT_TRUE(clip.OpenClipForWrite(&opened));
    EXPECT_TRUE(opened);
    EXPECT_EQ(clip.fState, Clipboard::kOpenForWrite);
    ASSERT_TRUE(clip.PutText("one"));
    clip.CloseClip();
    EXPECT_EQ(clip.fState, Clipboard::kClosed);
    // HasText answers here while the clipboard is closed, and text put by this object does not
    // make the clipboard ours.
    EXPECT_TRUE(clip.HasText());
    EXPECT_FALSE(clip.IsOurClip());
}

TEST_F(ClipboardObject, TextIsTakenWithinItsSizeAndCutWhereATextWorldEnds) {
    struct Case {
        const char* what;
        std::string outside;   // UTF-8 as another program put it
        // The size counts the closing zero and the length does not: "abc" answers 4, then 3.
        int32_t size;          // what the size query answers
        int32_t buffer;        // the buffer given
        int32_t length;        // the text length answered
    };
    const std::string huge(100000, 'x');
    const Case cases[] = {
        {"a short text", "abc", 4, 4, 3},
        {"a buffer smaller than the text", "abcdef", 7, 4, 3},
        {"a text longer than a text world", huge, kClipMaxText + 1, kClipMaxText + 1, kClipMaxText},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setClipboard({{"text/plain;charset=utf-8", k.outside}});
        bool opened = true;
        ASSERT_TRUE(clip.OpenClipForRead(&opened));
        EXPECT_EQ(clip.GetText(nullptr), k.size);
        // Eight spare bytes follow the given buffer, all '#'. With "abcdef" and a buffer of 4,
        // three letters and the zero fill indexes 0 to 3, and index 4 must still be '#'.
        std::vector<char> buffer(size_t(k.buffer) + 8, '#');
        EXPECT_EQ(clip.GetText(buffer.data(), k.buffer), k.length);
        EXPECT_EQ(buffer[size_t(k.length)], '\0');
        // Nothing written past the buffer.
        EXPECT_EQ(buffer[size_t(k.buffer)], '#');
        EXPECT_EQ(std::string(buffer.data()), k.outside.substr(0, size_t(k.length)));
        clip.CloseClip();
    }
    // No text: size 0.
    setClipboard({});
    bool opened = true;
    ASSERT_TRUE(clip.OpenClipForRead(&opened));
    EXPECT_EQ(clip.GetText(nullptr), 0);
}

TEST_F(ClipboardObject, StyleRunsAreTakenOnlyWhenTheyHangTogether) {
    // Builds a two-byte count followed by runs of 20 bytes. The count is passed apart from the
    // starts so that it can disagree with them; extra adds zero bytes at the end. Two runs make 2
    // + 40 = 42 bytes.
    auto runs = [](int16_t count, std::vector<int32_t> starts, size_t extra = 0) {
        std::string bytes(2 + 20 * starts.size() + extra, '\0');
        std::memcpy(bytes.data(), &count, 2);
        for (size_t i = 0; i < starts.size(); ++i) {
            tyScrpSTElement e{starts[i], 16, 12, 3, 0, 0, 12, {0, 0, 0}};
            std::memcpy(bytes.data() + 2 + 20 * i, &e, sizeof e);
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        int32_t taken;  // bytes copied, 0 refused
    };
    const Case cases[] = {
        {"two runs in order", runs(2, {0, 5}), 42},
        {"slack after the runs", runs(1, {0}, 6), 22},
        {"a count past the block", runs(3, {0, 5}), 0},
        {"a negative count", runs(-1, {0}), 0},
        {"starts out of order", runs(2, {5, 1}), 0},
        {"a negative start", runs(1, {-4}), 0},
        {"no count at all", std::string(1, '\x01'), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setClipboard({{"application/x-veltrane-textstyles", k.bytes}});
        bool opened = true;
        ASSERT_TRUE(clip.OpenClipForRead(&opened));
        EXPECT_TRUE(clip.HasStyles());
        // The size query gives the whole block, even for runs that are refused below: the checks
        // show in the copying call. With slack it answers 28, while 22 are copied.
        EXPECT_EQ(clip.GetStyles(nullptr), int32_t(k.bytes.size()));
        // Roomier than the block, so a refusal comes from the runs and not from lack of space.
        std::vector<char> buffer(k.bytes.size() + 64, '#');
        EXPECT_EQ(clip.GetStyles(buffer.data(), int32_t(buffer.size())), k.taken);
        if (k.taken) EXPECT_EQ(std::string(buffer.data(), size_t(k.taken)), k.bytes.substr(0, size_t(k.taken)));
        clip.CloseClip();
    }
    // A buffer too small for the runs takes none of them.
    setClipboard({{"application/x-veltrane-textstyles", runs(2, {0, 5})}});
    bool opened = true;
    ASSERT_TRUE(clip.OpenClipForRead(&opened));
    // Room for the count and one run, 22 bytes, but not for the 42 of both; the first run is not
    // handed over alone.
    char small[30];
    EXPECT_EQ(clip.GetStyles(small, sizeof small), 0);
}

TEST_F(ClipboardObject, TheClipboardFileIsJoinedFromItsFolderAndAName) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // A slash at the folder's end is not doubled, and an empty name falls back to CLIPBORD.CLP
    // just as the one with a folder in it does.
    const Case cases[] = {
        {"/tmp/clips", "CLIPBORD.CLP", "/tmp/clips/CLIPBORD.CLP"},
        {"/tmp/clips/", "SCRAP.CLP", "/tmp/clips/SCRAP.CLP"},
        // A name reaching into another folder is not used.
        {"/tmp/clips", "../elsewhere", "/tmp/clips/CLIPBORD.CLP"},
        {"/tmp/clips", "", "/tmp/clips/CLIPBORD.CLP"},
    };
    for (const Case& k : cases) {
        gClipboardPathName.predefined = false;
        gClipboardPathName.path = k.folder;
        std::strcpy(gClipboardFileName, k.name);
        EXPECT_EQ(Spec(CCPD_GetClipBoardFileSpec()), k.expected) << k.folder << " " << k.name;
    }
    // A folder path that leaves no room for the name makes no file.
    const std::string deep = "/" + std::string(250, 'd');
    // The folder has 251 characters; a slash and the 12 of the name would make 264.
    gClipboardPathName.path = deep.c_str();
    std::strcpy(gClipboardFileName, "CLIPBORD.CLP");
    EXPECT_EQ(Spec(CCPD_GetClipBoardFileSpec()), "(none)");
    // The duplicate file has no name: there is none.
    EXPECT_EQ(Spec(CCPD_GetDuplicateFileSpec()), "(none)");
}

}  // namespace
