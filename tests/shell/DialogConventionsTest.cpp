// What every dialog shares: the number reader, finding controls by their
// user data, the routines on one control, the step messages, centring on
// the screen, and what building a dialog leaves when a step fails.

#include "shell/DialogConventions.h"

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "tests/shell/DialogFixture.h"

namespace {

TEST(AtoNum, ReadsDigitsAndOnePointAndStopsAtAnythingElse) {
    const struct {
        const char* text;
        bool decimals;
        bool ok;
        double value;
        uint16_t position;
    } kCases[] = {
        {"12.5", true, true, 12.5, 4},  {"12.5", false, false, 12, 2}, {"1.2.3", true, false, 1.2, 3},
        {"", true, true, 0, 0},         {"12a", false, false, 12, 2},  {"007", false, true, 7, 3},
        {".5", true, true, 0.5, 2},     {"3.", true, true, 3, 2},      {"-4", false, false, 0, 0},
        {"4 ", false, false, 4, 1},     {"32000", false, true, 32000, 5},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.text);
        double value = -1;
        uint16_t position = 99;
        EXPECT_EQ(AtoNum(k.text, &value, &position, k.decimals), k.ok);
        EXPECT_DOUBLE_EQ(value, k.value);
        EXPECT_EQ(position, k.position);
    }
}

constexpr const char* kGrouped = R"({
  "id": 30500, "kind": "dialog", "title": "Grouped", "rect": [40, 40, 340, 240],
  "children": [
    {"id": 501, "kind": "group", "text": "Symbols", "rect": [10, 10, 200, 100], "children": [
      {"id": 11001, "kind": "radiobutton", "text": "Manual", "rect": [10, 20, 150, 40]},
      {"id": 11002, "kind": "radiobutton", "text": "Standard Size", "rect": [10, 46, 150, 66]}]},
    {"id": 102, "kind": "display", "text": "", "rect": [10, 110, 280, 130]},
    {"id": 10001, "kind": "button", "text": "OK", "rect": [210, 10, 290, 36]}]})";

class Conventions : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        toolkit::testing::setResourceSource("layouts/30500.json", kGrouped);
        UMODREGISTERPROC(gClient, "TESTPASSFILTER", reinterpret_cast<UProc>(&Pass));
        window = run.Build(30500, "TESTPASSFILTER");
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        run.Close();
        DialogTest::TearDown();
    }
    static int32_t Pass(UMsg*, intptr_t) { return 1; }
    // The failure a routine raised, 0 when none.
    template <class F>
    int16_t Raised(F&& f) {
        int16_t error = 0;
        Protect(f, [&](TryHandler& h) {
            error = gLastError;
            h.propagate = false;
        });
        return error;
    }

    DialogRun run;
    UId window = 0;
};

TEST_F(Conventions, ARadioButtonIsFoundOnlyThroughItsGroupBox) {
    EXPECT_EQ(GetChildByData(window, 11002), 0u);
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, std::string>>{{"ERROR:  DALIGN", "GetChildByData ln:196"}}));
    const UId box = GetChildByData(window, 501);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(GetChildByData(box, 11002), Control(window, 11002));
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Conventions, RoutinesActOnTheChildAndFailAfterTheMessageWhenItIsMissing) {
    const UId box = GetChildByData(window, 501);
    EXPECT_TRUE(SelectButton(box, 11002, true));
    EXPECT_TRUE(IsButtonSelected(box, 11002));
    EXPECT_FALSE(IsButtonSelected(box, 11001));
    EXPECT_TRUE(EnableInstance(window, 10001, false));
    EXPECT_TRUE(ShowInstance(window, 102, false));
    SetUserDataIn(window, 102, 4711);
    EXPECT_EQ(UINSTGETUSERDATA(gClient, Control(window, 102)), 4711);
    // Entry 3 of the Undo item's list: "Can't Undo".
    EXPECT_TRUE(SetTextInDisplay(window, 10001, 256, 3));
    EXPECT_EQ(Text(Control(window, 10001)), "Can't Undo");
    EXPECT_FALSE(SetTextInDisplay(window, 10001, 256, 999));
    EXPECT_TRUE(Messages().empty());

    for (auto routine : std::vector<std::function<void()>>{
             [&] { SelectButton(window, 11002, true); }, [&] { IsButtonSelected(window, 9); },
             [&] { EnableInstance(window, 9, true); }, [&] { ShowInstance(window, 9, true); },
             [&] { SetUserDataIn(window, 9, 1); }, [&] { SetTextInDisplay(window, 9, 256, 3); },
             [&] { StringIsValidLength(window, 9, true); }}) {
        const size_t before = Messages().size();
        EXPECT_NE(Raised(routine), 0);
        EXPECT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().back().second, "GetChildByData ln:196");
    }
}

TEST_F(Conventions, StringLengthsAreCheckedAtBothEnds) {
    const UId display = Control(window, 102);
    const struct {
        std::string text;
        bool allowEmpty, ok;
        const char* message;
    } kCases[] = {
        {"", true, true, nullptr},
        {"", false, false, "String must be at least 1 character long"},
        {std::string(254, 'a'), false, true, nullptr},
        {std::string(255, 'a'), true, false, "String must be less than 255 characters long"},
        {std::string(400, 'a'), true, false, "String must be less than 255 characters long"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.text.size());
        UMSGSEND(gClient, display, umsg::SetText, 0, reinterpret_cast<intptr_t>(k.text.c_str()));
        const size_t before = Messages().size();
        EXPECT_EQ(StringIsValidLength(window, 102, k.allowEmpty), k.ok);
        if (k.message) {
            ASSERT_EQ(Messages().size(), before + 1);
            EXPECT_EQ(Messages().back(), (std::pair<std::string, std::string>{"String Length Error", k.message}));
        } else {
            EXPECT_EQ(Messages().size(), before);
        }
    }
}

TEST(DialogSteps, NameTheStepReached) {
    const char* const kSingle[] = {"GetFilterProc Error", "OpenResModual Error", "ResMakePack Error",
                                   "WinInstLoad Error",   "Getchild Res 1 Error", "Getchild Res 2 Error",
                                   "SetSelection Error",  "Unknown Error",        "Unknown Error"};
    const char* const kTwice[] = {"GetFilterProc Error",  "OpenResModual Error",  "ResMakePack Error",
                                  "WinInstLoad Error",    "Getchild Res 1 Error", "SetSelection Error 1",
                                  "Getchild Res 2 Error", "SetSelection Error 2", "Unknown Error"};
    DialogSteps single, twice(DialogSteps::Naming::Twice);
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(single.Message(), kSingle[i]) << i;
        EXPECT_STREQ(twice.Message(), kTwice[i]) << i;
        single.Passed();
        twice.Passed();
    }
}

// A window is centred by its outer frame, the halves rounded down, even
// when it is larger than the screen.
TEST_F(DialogTest, CenterWindowOnScreenRoundsTheHalvesDown) {
    URect screen{};
    USYSGETSCREENINFO(gClient, &screen);
    const int32_t sw = screen.right - screen.left, sh = screen.bottom - screen.top;
    for (int32_t extra : {-401, -400, 3}) {
        SCOPED_TRACE(extra);
        UWndCreate create{};
        create.frame = URect{0, 0, static_cast<int16_t>(sw + extra), static_cast<int16_t>(sh + extra)};
        create.cursor = kUCursorArrow;
        UInstRec rec{ucomptype::Window, 0, &create, 0};
        const UId window = UINSTCREATE(gClient, idApp, &rec, nullptr, 0);
        ASSERT_NE(window, 0u);
        UMSGSEND(gClient, window, umsg::Show, 1, 0);
        CenterWindowOnScreen(window);
        URect frame{};
        ASSERT_TRUE(UWNDGETFRAME(gClient, window, &frame, ucoord::Screen));
        const int32_t half = extra > 0 ? -((extra + 1) / 2) : -extra / 2;
        EXPECT_EQ(frame.left - screen.left, half);
        EXPECT_EQ(frame.top - screen.top, half);
        EXPECT_EQ(frame.right - frame.left, sw + extra);
        UINSTDESTROY(gClient, window, 1);
    }
}

// Building stops at the step that fails and leaves neither window nor
// open resource module behind.
TEST_F(DialogTest, ABuildThatFailsCountsItsStepsAndLeavesNothingBehind) {
    const struct {
        const char* fail;
        int16_t passed;
        int16_t error;
    } kCases[] = {
        {nullptr, 4, 0},
        {"URESOPENMODULE:3075", 1, 3075},
        {"URESCREATEPACK:3073", 2, 3073},
        {"UINSTLOAD:5122", 3, 5122},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.fail ? k.fail : "none");
        toolkit::testing::resetFailureCounts();
        if (k.fail) toolkit::testing::setFailureSetting(k.fail);
        DialogSteps steps;
        UId window = 0;
        int16_t error = 0;
        Protect(
            [&] {
                DialogRun run;
                window = run.Build(1010, "YESNODLG", &steps);
            },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
        toolkit::testing::setFailureSetting(nullptr);
        EXPECT_EQ(steps.Count(), k.passed);
        EXPECT_EQ(error, k.error);
        if (window) {
            Client quiet;
            UINSTGETUSERDATA(quiet, window);
            EXPECT_EQ(quiet.code, ustatus::kInstBadId) << "the window outlived its run";
        }
    }
    // Without its filter the first step fails.
    DialogRun run;
    EXPECT_FALSE(run.PrepareFilter("NOSUCHFILTER"));
}

}  // namespace
