// The number dialog, one table of cases, each worked once by the dialog
// script alone and once with its first stage (up to its first click) typed
// and clicked as real Qt input: what the field shows at start, what OK and
// Tab accept, the messages, the beeps, and what the caller's record holds
// afterwards.

#include "shell/NumberDialog.h"

#include <QApplication>
#include <QClipboard>

#include "tests/shell/DialogFixture.h"

namespace {

// One input step: typed text, a key (Windows virtual key and modifiers) or a
// click on a button.
struct Step {
    enum Kind { Type, Key, Click } kind;
    std::string text;
    int32_t vk = 0;
    bool ctrl = false, shift = false;
};
Step Type(std::string text) { return {Step::Type, std::move(text)}; }
Step Press(int32_t vk, bool ctrl = false, bool shift = false) { return {Step::Key, "", vk, ctrl, shift}; }
Step Click(int32_t id) { return {Step::Click, "", id}; }
constexpr int32_t kTab = 0x09, kHome = 0x24, kV = 0x56;

struct Case {
    const char* name;
    tyDlgGeneric record;
    const char* clipboard;
    std::vector<Step> first;  // played as Qt input in the Qt run
    std::vector<Step> then;   // always scripted
    const char* shown;        // the field's text at start
    bool confirmed;
    double value;             // the record's value afterwards
    std::vector<std::string> messages;  // texts of the boxes titled "Value Out Of Range"
    int beeps;
};

tyDlgGeneric Record(double value, double minimum, double maximum, bool decimals = false) {
    tyDlgGeneric r;
    r.layout = kFontSizeLayout;
    r.value = value;
    r.minimum = minimum;
    r.maximum = maximum;
    r.decimals = decimals ? 1 : 0;
    return r;
}

const char* const kWhole999 = "Please use only whole numbers between 1 and 999.";

const Case kCases[] = {
    {"zero is out of range and the dialog stays open with its text selected", Record(5, 1, 999), nullptr,
     {Type("0"), Click(kDialogOK)}, {Type("7"), Click(kDialogOK)}, "5", true, 7, {kWhole999}, 1},
    {"a letter selects from itself on", Record(5, 1, 999), nullptr,
     {Type("12a"), Click(kDialogOK)}, {Type("5"), Click(kDialogOK)}, "5", true, 125, {kWhole999}, 1},
    {"a number in range is taken", Record(5, 1, 999), nullptr, {Type("45"), Click(kDialogOK)}, {}, "5", true, 45, {}, 0},
    {"with decimals a long value shows its whole part", Record(1234.5, 0, 10000, true), nullptr,
     {Click(kDialogOK)}, {}, "1234", true, 1234, {}, 0},
    {"with decimals a short value shows two places", Record(12.5, 0, 100, true), nullptr,
     {Click(kDialogOK)}, {}, "12.50", true, 12.5, {}, 0},
    {"decimals are refused for whole numbers", Record(5, 0, 100), nullptr,
     {Type("2.5"), Click(kDialogOK)}, {Type("3"), Click(kDialogOK)}, "5", true, 23,
     {"Please use only whole numbers between 0 and 100."}, 1},
    {"the range of decimals is said with three places", Record(5, 0.5, 99, true), nullptr,
     {Type("0.25"), Click(kDialogOK)}, {}, "5.000", false, 5, {"Please use numbers between 0.500 and 99.000."}, 1},
    {"an all-zero record keeps the layout's text", tyDlgGeneric{kFontSizeLayout}, nullptr, {Click(kDialogCancel)},
     {}, "10", false, 0, {}, 0},
    {"a sixth printable key is dropped with a beep", Record(5, 1, 99999), nullptr,
     {Type("123456"), Click(kDialogOK)}, {}, "5", true, 12345, {}, 1},
    {"typing over a selection in a full field is allowed", Record(5, 1, 99999), nullptr,
     {Type("12345"), Press(kHome, false, true), Type("7"), Click(kDialogOK)}, {}, "5", true, 7, {}, 0},
    {"Tab out of range is swallowed and selects the whole text", Record(5, 1, 999), nullptr,
     {Type("0"), Press(kTab), Click(kDialogOK)}, {}, "5", false, 5, {kWhole999, kWhole999}, 2},
    {"Tab after a letter stays in the field with the rest selected", Record(5, 1, 999), nullptr,
     {Type("3b"), Press(kTab)}, {Type("4"), Press(kTab), Click(kDialogOK)}, "5", true, 34, {}, 1},
    {"pasted text beyond five characters is refused whole", Record(5, 1, 9999999), "1234567",
     {Press(kV, true), Click(kDialogOK)}, {}, "5", true, 5, {}, 1},
    {"Cancel leaves the record", Record(5, 1, 999), nullptr, {Type("45"), Click(kDialogCancel)}, {}, "5", false, 5, {}, 0},
};

class NumberDialog : public DialogTest, public ::testing::WithParamInterface<bool> {
protected:
    static std::string KeyAction(int32_t vk, bool ctrl, bool shift) {
        std::string a = "key " + std::to_string(vk);
        if (ctrl) a += " Ctrl";
        if (shift) a += " Shift";
        return a;
    }
    // The steps as the script's actions.
    static void Script(const std::vector<Step>& steps, std::vector<std::string>& actions, bool first) {
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Type:
                if (first && actions.empty()) {
                    actions.push_back("text 11001 \"" + s.text + "\"");
                    break;
                }
                for (char ch : s.text) {
                    const int32_t vk = ch == '.' ? 0xBE : ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch;
                    actions.push_back(KeyAction(vk, false, false));
                }
                break;
            case Step::Key: actions.push_back(KeyAction(s.vk, s.ctrl, s.shift)); break;
            case Step::Click: actions.push_back("click " + std::to_string(s.vk ? s.vk : 0)); break;
            }
        }
    }
    static void PlayQt(UId window, const std::vector<Step>& steps) {
        const UId field = Control(window, kNumberField);
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Type: QtType(field, s.text); break;
            case Step::Key: {
                const int key = s.vk == kTab ? Qt::Key_Tab : s.vk == kHome ? Qt::Key_Home : Qt::Key_V;
                const int mods = (s.ctrl ? Qt::ControlModifier : 0) | (s.shift ? Qt::ShiftModifier : 0);
                QtKey(field, key, s.vk == kTab ? "\t" : s.ctrl ? "\x16" : "", mods);
                break;
            }
            case Step::Click: QtClick(Control(window, s.vk)); break;
            }
        }
    }
};

TEST_P(NumberDialog, TakesOnlyANumberInItsRange) {
    const bool qt = GetParam();
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        if (k.clipboard) QApplication::clipboard()->setText(QString::fromLatin1(k.clipboard));
        std::vector<std::string> actions;
        if (!qt) Script(k.first, actions, true);
        Script(k.then, actions, false);
        std::string line = "dialog 1002";
        for (size_t i = 0; i < actions.size(); ++i) line += (i ? "; " : " ") + actions[i];
        seams.script(actions.empty() ? std::string("# nothing scripted\n") : line + "\n");
        std::string shown;
        WhenShown(&gGenericDlgWindow, [&](UId window) {
            shown = Text(Control(window, kNumberField));
            if (qt) PlayQt(window, k.first);
        });
        const int beeps = toolkit::testing::beepCount();
        const size_t boxes = Messages().size();

        tyDlgGeneric record = k.record;
        EXPECT_EQ(DoGenericDlg(&record), k.confirmed);
        EXPECT_EQ(record.value, k.value);
        EXPECT_EQ(record.layout, k.record.layout);
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(toolkit::testing::beepCount() - beeps, k.beeps);
        std::vector<std::string> said;
        const auto all = Messages();
        for (size_t i = boxes; i < all.size(); ++i) {
            EXPECT_EQ(all[i].first, "Value Out Of Range");
            said.push_back(all[i].second);
        }
        EXPECT_EQ(said, k.messages);
        EXPECT_EQ(gGenericDlgWindow, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(ByScriptAndByQt, NumberDialog, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "QtInput" : "Script"; });

// The prompt and title of the record replace the layout's; every number
// layout of the program is there to be loaded.
TEST_F(DialogTest, NumberDialogShowsTheRecordsPromptAndTitleOnEachLayout) {
    for (int16_t layout : {kFontSizeLayout, kRenumberLayout, kNextNumberLayout, kAutoRenumberLayout}) {
        SCOPED_TRACE(layout);
        seams.script("dialog " + std::to_string(layout) + " click 10001\n");
        std::string title, prompt;
        WhenShown(&gGenericDlgWindow, [&](UId window) {
            title = Text(window);
            prompt = Text(Control(window, kNumberPrompt));
        });
        tyDlgGeneric record;
        record.layout = layout;
        record.value = 3;
        record.minimum = 1;
        record.maximum = 32000;
        record.prompt = "Start with";
        record.title = "Numbers";
        EXPECT_TRUE(DoGenericDlg(&record));
        EXPECT_EQ(record.value, 3);
        EXPECT_EQ(title, "Numbers");
        EXPECT_EQ(prompt, "Start with");
    }
}

// A dialog that cannot be had asks nothing and is no answer: false, and the
// record is as it was.
TEST_F(DialogTest, NumberDialogThatCannotBeMadeAnswersFalse) {
    for (const char* fail : {"URESOPENMODULE:3075", "URESCREATEPACK:3073", "UINSTLOAD:5122"}) {
        SCOPED_TRACE(fail);
        seams.script("dialog 1002 click 10001\n");
        toolkit::testing::resetFailureCounts();
        toolkit::testing::setFailureSetting(fail);
        tyDlgGeneric record;
        record.layout = kFontSizeLayout;
        record.value = 12;
        record.minimum = 1;
        record.maximum = 999;
        EXPECT_FALSE(DoGenericDlg(&record));
        EXPECT_EQ(record.value, 12);
        EXPECT_TRUE(Lines("dialog").empty());
        EXPECT_EQ(gClient.code, 0);
        toolkit::testing::setFailureSetting(nullptr);
    }
}

}  // namespace
