// The two-button dialog: which button ended it, and the one message that
// names the step at which it could not be made.

#include "shell/TwoButtonDialog.h"

#include "tests/shell/DialogFixture.h"

namespace {

TEST_F(DialogTest, TwoButtonDialogTellsWhichButtonEndedIt) {
    const struct {
        const char* script;
        uint8_t answer;
    } kCases[] = {
        {"dialog 1010 click 10001\n", 1},
        {"dialog 1010 click 10002\n", 0},
        {"# no one answers: its cancel button\n", 0},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.script);
        seams.script(k.script);
        EXPECT_EQ(DoYesNoDlg(kResizeSymbolLayout), k.answer);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(DialogTest, TwoButtonDialogThatCannotBeMadeNamesTheStepOnceAndAnswers255) {
    const struct {
        const char* fail;
        const char* message;
    } kCases[] = {
        {"URESOPENMODULE:3075", "OpenResModual Error"},
        {"URESCREATEPACK:3073", "ResMakePack Error"},
        {"UINSTLOAD:5122", "WinInstLoad Error"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.fail);
        const size_t before = Messages().size();
        toolkit::testing::resetFailureCounts();
        toolkit::testing::setFailureSetting(k.fail);
        EXPECT_EQ(DoYesNoDlg(kResizeSymbolLayout), 255);
        toolkit::testing::setFailureSetting(nullptr);
        const auto said = Messages();
        ASSERT_EQ(said.size(), before + 1);
        EXPECT_EQ(said.back(), (std::pair<std::string, std::string>{"ERROR:  DALIGN", k.message}));
    }
    // A layout that is not there at all.
    EXPECT_EQ(DoYesNoDlg(4242), 255);
    EXPECT_EQ(Messages().back().second, "ResMakePack Error");
    EXPECT_TRUE(Lines("dialog").empty());
}

}  // namespace
