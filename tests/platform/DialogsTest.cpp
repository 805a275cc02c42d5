#include "platform/toolkit/Dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/User.h"
#include "tests/support/SeamFiles.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

class MessageBoxTest : public ::testing::Test {
protected:
    SeamFiles seams;
    Client c;
};

TEST_F(MessageBoxTest, HeadlessBoxAnswersItsDefaultButtonAndIsTranscribed) {
    // Every style the program uses, and a default beyond the buttons (falls back to the first).
    const struct { int32_t style; int answer; const char* styleText; } cases[] = {
        {0x0, uanswer::Ok, "0x0"},         {0x1, uanswer::Ok, "0x1"},
        {0x10, uanswer::Ok, "0x10"},       {0x14, uanswer::Yes, "0x14"},
        {0x24, uanswer::Yes, "0x24"},      {0x30, uanswer::Ok, "0x30"},
        {0x31, uanswer::Ok, "0x31"},       {0x32, uanswer::Abort, "0x32"},
        {0x33, uanswer::Yes, "0x33"},      {0x34, uanswer::Yes, "0x34"},
        {0x40, uanswer::Ok, "0x40"},       {0x124, uanswer::No, "0x124"},
        {0x134, uanswer::No, "0x134"},     {0x1010, uanswer::Ok, "0x1010"},
        {0x2010, uanswer::Ok, "0x2010"},   {0x2040, uanswer::Ok, "0x2040"},
        {0x232, uanswer::Ignore, "0x232"}, {0x201, uanswer::Ok, "0x201"},
        {0x105, uanswer::Cancel, "0x105"},
    };
    for (const auto& t : cases) {
        c.code = 77;
        EXPECT_EQ(UDLGMESSAGE(c, 0, "Text", "Title", t.style), t.answer) << t.styleText;
        EXPECT_EQ(c.code, 0);
    }
    Lines lines = seams.lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], (std::vector<std::string>{"msgbox", cases[i].styleText, "Title", "Text",
                                                      std::to_string(cases[i].answer)}));
    }
}

TEST_F(MessageBoxTest, BadStyleShowsNothing) {
    for (int32_t style : {0x6, 0xF, 0x50, 0x80, 0x300, 0x3000, 0x10000, -1}) {
        EXPECT_EQ(UDLGMESSAGE(c, 0, "Text", "Title", style), 0) << style;
        EXPECT_EQ(c.code, ustatus::kDlgBadStyle);
        EXPECT_EQ(c.component, ucomp::Dialogs);
    }
    EXPECT_TRUE(seams.lines().empty());
}

TEST_F(MessageBoxTest, TextIsDecodedAndLineBreaksStayOnOneTranscriptLine) {
    UDLGMESSAGE(c, 0, "Caf\xE9 \x93one\x94\r\ntwo\rthree\nfour\r\rfive\tsix", "\x80 VLT", 0x30);
    Lines lines = seams.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][2], "\u20AC VLT");
    EXPECT_EQ(lines[0][3], "Caf\u00E9 \u201Cone\u201D\\r\\ntwo\\rthree\\nfour\\r\\rfive\\tsix");
}

TEST_F(MessageBoxTest, ScriptAnswersInOrderByTitleAndLeavesOtherKindsAlone) {
    seams.script(
        "# answers for this run\n"
        "dialog 9900 click 1\n"
        "msgbox no title=Save Changes?\n"
        "msgbox 2\n"
        "msgbox retry\n");
    // The box titled "Other" may not take the answer meant for "Save Changes?".
    EXPECT_EQ(UDLGMESSAGE(c, 0, "A", "Other", 0x1), uanswer::Cancel);
    EXPECT_EQ(UDLGMESSAGE(c, 0, "B", "Save Changes?", 0x33), uanswer::No);
    EXPECT_EQ(UDLGMESSAGE(c, 0, "C", "VLT", 0x5), uanswer::Retry);
    EXPECT_FALSE(toolkit::scriptUsedUp());  // the dialog line is still there
    // Used up for message boxes: the default answers, and the transcript says so.
    EXPECT_EQ(UDLGMESSAGE(c, 0, "D", "VLT", 0x124), uanswer::No);
    auto dialog = toolkit::takeScriptAnswer(toolkit::ScriptKind::Dialog);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->number, 9900);
    EXPECT_TRUE(toolkit::scriptUsedUp());

    Lines expected = {
        {"msgbox", "0x1", "Other", "A", "2"},
        {"msgbox", "0x33", "Save Changes?", "B", "7"},
        {"msgbox", "0x5", "VLT", "C", "4"},
        {"script-exhausted", "msgbox"},
        {"msgbox", "0x124", "VLT", "D", "7"},
    };
    EXPECT_EQ(seams.lines(), expected);
}

TEST_F(MessageBoxTest, ScriptedAnswerTheBoxDoesNotOfferGivesTheDefault) {
    seams.script("msgbox yes\nmsgbox ok\n");
    EXPECT_EQ(UDLGMESSAGE(c, 0, "Sure?", "VLT", 0x1), uanswer::Ok);
    // The mismatched line is used up; the next box gets the next line.
    EXPECT_EQ(UDLGMESSAGE(c, 0, "Done", "VLT", 0x0), uanswer::Ok);
    Lines lines = seams.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"script-mismatch", "msgbox", "6"}));
    EXPECT_EQ(lines[1][4], "1");
    EXPECT_TRUE(toolkit::scriptUsedUp());
}

TEST_F(MessageBoxTest, StoppedComponentRefusesAndInjectedFailureShowsNothing) {
    UDLGTERM(c);
    EXPECT_EQ(UDLGMESSAGE(c, 0, "Text", "VLT", 0), 0);
    EXPECT_EQ(c.code, ustatus::kClientNotStarted);
    UDLGINIT(c, 46, 0);

    toolkit::testing::setFailureSetting("UDLGMESSAGE:11265");
    EXPECT_EQ(UDLGMESSAGE(c, 0, "Text", "VLT", 0), 0);
    EXPECT_EQ(c.code, 11265);
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_TRUE(seams.lines().empty());
}

TEST_F(MessageBoxTest, WindowsMessageBoxAndBeepUseTheSameService) {
    seams.script("msgbox cancel\n");
    EXPECT_EQ(MessageBox(0, "This program needs a newer version.", "VLT", 0x11), uanswer::Cancel);
    EXPECT_EQ(MessageBox(0, "Bad", "VLT", 0x7), 0);
    int before = toolkit::testing::beepCount();
    EXPECT_EQ(MessageBeep(0x10), TRUE);
    MessageBeep(0);
    EXPECT_EQ(toolkit::testing::beepCount(), before + 2);
    Lines expected = {
        {"msgbox", "0x11", "VLT", "This program needs a newer version.", "2"},
        {"beep", "0x10"},
        {"beep", "0x0"},
    };
    EXPECT_EQ(seams.lines(), expected);
}

TEST_F(MessageBoxTest, ExitIsTranscribed) {
    EXPECT_THROW(
        {
            try {
                UMODEXIT(c, 3);
            } catch (const toolkit::testing::TestExit& e) {
                EXPECT_EQ(e.code, 3);
                throw;
            }
        },
        toolkit::testing::TestExit);
    EXPECT_EQ(seams.lines(), (Lines{{"exit", "3"}}));
}

// A native dialog is a hidden dialog window of its own component; a run with
// option 8192 ends with the id of the push button pressed, and its close box
// is its cancel button.
TEST_F(MessageBoxTest, NativeDialogsRunUntilAPushButtonAndTellTheirId) {
    // The run needs a running application: one ended before gives none.
    UAppCreate create{};
    create.flags = 0x301E;
    create.title = "Veltrane";
    UInstRec rec{ucomptype::Application, 0, &create, 0};
    const UId app = UINSTCREATE(c, 0, &rec, nullptr, 0);
    ASSERT_NE(app, 0u) << c.code;
    const UId file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
    const UId dialog = UDLGLOAD(c, file, 11, 0);
    ASSERT_NE(dialog, 0u) << c.code;
    EXPECT_FALSE(UWNDISVISIBLE(c, dialog));
    uint32_t component = 0;
    UINSTGETATTR(c, dialog, uattr::Component, &component, sizeof component);
    EXPECT_EQ(component, ucomptype::NativeDialog);

    EXPECT_EQ(UWNDEXEC(c, dialog, 0, 0, 8192), 1);  // headless: its cancel button, OK, is pressed
    EXPECT_EQ(c.code, 0);
    ASSERT_TRUE(toolkit::testing::closeBox(dialog));
    EXPECT_EQ(UWNDEXEC(c, dialog, 0, 0, 8192), 1);
    UINSTGETUSERDATA(c, dialog);
    EXPECT_EQ(c.code, 0);  // still there for the program to destroy
    EXPECT_TRUE(UINSTDESTROY(c, dialog, 1));
    EXPECT_EQ(seams.lines(), (Lines{{"dialog", "11", "1", "cancel"}, {"dialog", "11", "1", "answered"}}));

    EXPECT_EQ(UDLGLOAD(c, file, 12, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kResNotFound);
    EXPECT_EQ(UDLGLOAD(c, 0x7FFFFF01, 11, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kResBadId);
    URESCLOSE(c, file, 0);
    UINSTDESTROY(c, app, 1);
}

}  // namespace
