/*
 * Checks how error texts are put together and shown: ParseStr fills a template, a VError keeps a
 * stack of error maps, and its alerts join the two. The alert tests replace the program's string
 * lists and maps with small ones. An error number is then looked up in a map, which leads to a
 * string, which goes into a template and on to a message box. The boxes are recorded rather than
 * displayed, and the tests read the latest one back.
 */
#include "framework/Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/framework/ProgramResources.h"
#include "tests/support/SeamFiles.h"

namespace {

TEST(ParseStr, FillsPlaceholders) {
    // A numbered placeholder picks its argument, while %s takes the one after the last used: in
    // "%2 then %s" the first gives B, so the second gives C.
    const struct { const char* templ; const char* result; } cases[] = {
        {"%1 because %2 (%3)", "A because B (C)"},
        {"%3%1", "CA"},
        {"%s, %s, %s", "A, B, C"},
        {"%2 then %s", "B then C"},
        {"%s %s %s %s", "A B C %s"},          // at most three placeholders
        {"%1 %1 %1 %1", "A A A %1"},
        {"100% sure of %1", "100% sure of A"},  // any other '%' stands for itself
        {"%d %x %n %1", "%d %x %n A"},
        {"\\%1 is %2", "\\%1 is B"},
        {"ends with %", "ends with %"},
        {"no placeholders", "no placeholders"},
    };
    for (const auto& t : cases) {
        char out[256];
        ASSERT_TRUE(ParseStr(out, t.templ, "A", "B", "C")) << t.templ;
        EXPECT_STREQ(out, t.result) << t.templ;
    }
    // Starts with a known text to show that a refused call leaves the destination untouched.
    char out[256] = "kept";
    EXPECT_FALSE(ParseStr(out, "", "A", "B", "C"));
    EXPECT_FALSE(ParseStr(out, nullptr, "A", "B", "C"));
    EXPECT_FALSE(ParseStr(nullptr, "%1", "A", "B", "C"));
    EXPECT_STREQ(out, "kept");
    // A null argument is filled in as empty text and does not make the call fail.
    ASSERT_TRUE(ParseStr(out, "[%1|%2|%3]", nullptr, "B", nullptr));
    EXPECT_STREQ(out, "[|B|]");
    // The template is read up to 255 characters, and the result fits the destination.
    std::string longTemplate(300, 't');
    ASSERT_TRUE(ParseStr(out, longTemplate.c_str(), "", "", ""));
    EXPECT_EQ(std::strlen(out), 255u);
    char small[6];
    // Six bytes hold five characters and the terminator, so "abcdabcd" is cut to "abcda".
    ASSERT_TRUE(ParseStr(small, "%1%1", "abcd", "", "", sizeof small));
    EXPECT_STREQ(small, "abcda");
}

TEST(VError, ErrorMapStackKeepsItsBottom) {
    VError e;
    EXPECT_EQ(e.PopErrorList(), 0);
    EXPECT_FALSE(e.PushErrorList(0));
    // Nine maps fit above the permanent bottom one. The tenth push is refused, and popping returns
    // them newest first, then 0 once just the bottom is left.
    for (int16_t id = 11; id <= 19; ++id) EXPECT_TRUE(e.PushErrorList(id)) << id;
    EXPECT_FALSE(e.PushErrorList(20));
    for (int16_t id = 19; id >= 11; --id) EXPECT_EQ(e.PopErrorList(), id);
    EXPECT_EQ(e.PopErrorList(), 0);
    EXPECT_EQ(e.GetTemplateList(), 256);
    EXPECT_EQ(e.GetCommandList(), 3);
    EXPECT_EQ(e.GetOperationList(), 6);
}

class VErrorAlerts : public ProgramResources {
protected:
    void SetUp() override {
        ProgramResources::SetUp();
        using toolkit::testing::setResourceSource;
        // Entries count from 1. In them %1 is the reason, %2 the advice and %3 the name of a
        // command or operation.
        setResourceSource("strings/30030.json",
                          "[\"Failed: %1. %2\", \"Stop: %1\", \"\", \"%3 failed: %1. %2\", \"Operation %3: %1\"]");
        setResourceSource("strings/30031.json", "[\"no memory\", \"disk full\", \"Close a document\", \"Alert Title\"]");
        // A row gives the two ends of a number range, then a string list and an entry in it: -150
        // lies between -100 and -200 and so finds "no memory".
        setResourceSource("maps/2.json", "[[-100, -200, 30031, 1]]");
        setResourceSource("maps/30032.json", "[[1100, 1000, 30031, 2]]");
        // Consulted for the advice, separately from the reason: -150 finds entry 3, "Close a
        // document".
        setResourceSource("maps/7.json", "[[-100, -200, 30031, 3]]");
        setResourceSource("maps/6.json", "[[9, 0, 258, 1]]");
        error.SetTemplateList(30030);
        error.WindowTitle("Veltrane");
    }

    // The latest box as its kind, flags, title, text and answer; empty if none was shown.
    std::vector<std::string> last() {
        auto lines = seams.lines();
        return lines.empty() ? std::vector<std::string>{} : lines.back();
    }

    SeamFiles seams;
    VError error;
};

TEST_F(VErrorAlerts, ReasonAdviceAndNameFillTheTemplate) {
    EXPECT_EQ(error.ShowStopAlert(1, -150), 1);
    EXPECT_EQ(last(), (std::vector<std::string>{"msgbox", "0x10", "Veltrane", "Failed: no memory. Close a document", "1"}));

    // Pushed maps are searched before the ones below them.
    error.PushErrorList(30032);
    error.ShowCautionAlert(2, 1050, 0x1);
    EXPECT_EQ(last(), (std::vector<std::string>{"msgbox", "0x31", "Veltrane", "Stop: disk full", "1"}));

    // The alert's icon takes the place of the caller's.
    error.ShowNoteAlert("Given %1 / %2.", -150, 0x34);
    EXPECT_EQ(last(), (std::vector<std::string>{"msgbox", "0x44", "Veltrane", "Given no memory / Close a document.", "6"}));

    error.ShowCmdStopAlert(300, -150);
    EXPECT_EQ(last()[3], "File New failed: no memory. Close a document");
    // Error 1050 is known from the map pushed above, which is still on the stack.
    error.ShowOpNoteAlert(9, 1050);
    EXPECT_EQ(last()[3], "Operation File New: disk full");
    // Nothing found: the placeholders stay empty.
    error.ShowCmdNoteAlert(1, 5);
    EXPECT_EQ(last()[3], " failed: . ");
}

TEST_F(VErrorAlerts, NoTemplateShowsNothingAndTitleComesFromAList) {
    EXPECT_EQ(error.ShowStopAlert(3, -150), 0);  // an empty template
    EXPECT_EQ(error.ShowStopAlert(9, -150), 0);  // no such entry
    EXPECT_EQ(error.ShowStopAlert(static_cast<const char*>(nullptr), -150), 0);
    EXPECT_TRUE(seams.lines().empty());
    error.WindowTitle(30031, 4);
    error.ShowNoteAlert(2, -150);
    EXPECT_EQ(last()[2], "Alert Title");
    // A title is held to 63 characters, so the rest of the 100 is dropped.
    error.WindowTitle(std::string(100, 'T').c_str());
    error.ShowNoteAlert(2, -150);
    EXPECT_EQ(last()[2], std::string(63, 'T'));
}

}  // namespace
