#include "platform/toolkit/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SeamFiles.h"

namespace {

using toolkit::ScriptAction;
using toolkit::ScriptAnswer;
using toolkit::ScriptKind;

ScriptAnswer parseOne(const std::string& line) {
    std::vector<std::string> errors;
    auto answers = toolkit::parseScript(line, &errors);
    EXPECT_TRUE(errors.empty()) << line << ": " << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(answers.size(), 1u) << line;
    return answers.empty() ? ScriptAnswer{} : answers[0];
}

TEST(Script, EveryKindOfLine) {
    ScriptAnswer a = parseOne("msgbox 6");
    EXPECT_EQ(a.kind, ScriptKind::MsgBox);
    EXPECT_EQ(a.number, 6);
    EXPECT_FALSE(a.title);
    a = parseOne("msgbox Ignore title=\"Printing \\\"A\\\"\"");
    EXPECT_EQ(a.number, 5);
    EXPECT_EQ(*a.title, "Printing \"A\"");
    EXPECT_EQ(*parseOne("msgbox no title=Save changes to Chart 1?  ").title, "Save changes to Chart 1?");

    a = parseOne("dialog 9900 text 1601 \"Chart \\\"one\\\"; draft\"; check 12001 1; select 1650 3; "
                 "key 78 Ctrl+Shift Alt; click 11001");
    EXPECT_EQ(a.kind, ScriptKind::Dialog);
    EXPECT_EQ(a.number, 9900);
    ASSERT_EQ(a.actions.size(), 5u);
    EXPECT_EQ(a.actions[0].kind, ScriptAction::Kind::Text);
    EXPECT_EQ(a.actions[0].id, 1601);
    EXPECT_EQ(a.actions[0].text, "Chart \"one\"; draft");
    EXPECT_EQ(a.actions[1].kind, ScriptAction::Kind::Check);
    EXPECT_EQ(a.actions[1].value, 1);
    EXPECT_EQ(a.actions[2].kind, ScriptAction::Kind::Select);
    EXPECT_EQ(a.actions[2].id, 1650);
    EXPECT_EQ(a.actions[2].value, 3);
    EXPECT_EQ(a.actions[3].kind, ScriptAction::Kind::Key);
    EXPECT_EQ(a.actions[3].id, 78);
    EXPECT_EQ(a.actions[3].value, toolkit::kScriptCtrl | toolkit::kScriptShift | toolkit::kScriptAlt);
    EXPECT_EQ(a.actions[4].kind, ScriptAction::Kind::Click);
    EXPECT_EQ(a.actions[4].id, 11001);

    a = parseOne("file open /tmp/my charts/a.vlt");
    EXPECT_EQ(a.kind, ScriptKind::File);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.verb, "open");
    EXPECT_EQ(a.text, "/tmp/my charts/a.vlt");
    EXPECT_EQ(parseOne("file save \"/tmp/b c.vlt\"").text, "/tmp/b c.vlt");
    a = parseOne("file cancel");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.verb, "cancel");

    a = parseOne("print ok copies=2 from=1 to=3");
    EXPECT_EQ(a.kind, ScriptKind::Print);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.numberOption("copies", 1), 2);
    EXPECT_EQ(a.numberOption("to", 0), 3);
    EXPECT_FALSE(parseOne("print cancel").ok);
    EXPECT_EQ(parseOne("print ok").numberOption("copies", 1), 1);

    a = parseOne("pagesetup ok paper=A4 orientation=landscape");
    EXPECT_EQ(a.kind, ScriptKind::PageSetup);
    EXPECT_EQ(a.options.at("paper"), "A4");
    EXPECT_EQ(a.options.at("orientation"), "landscape");

    a = parseOne("font ok face=\"Times New Roman\" size=14 bold underline colour=3");
    EXPECT_EQ(a.kind, ScriptKind::Font);
    EXPECT_EQ(a.options.at("face"), "Times New Roman");
    EXPECT_EQ(a.numberOption("size", 0), 14);
    EXPECT_TRUE(a.has("bold"));
    EXPECT_FALSE(a.has("italic"));
    EXPECT_EQ(a.numberOption("colour", 0), 3);
    EXPECT_FALSE(parseOne("font cancel").ok);

    a = parseOne("device PDF file");
    EXPECT_EQ(a.kind, ScriptKind::Device);
    EXPECT_EQ(a.text, "PDF file");
}

TEST(Script, BadLinesAreReportedWithTheirNumbersAndLeftOut) {
    const char* bad[] = {
        "msgbox 8",
        "msgbox maybe",
        "msgbox 1 extra",
        "msgbox 1 title=\"unclosed",
        "dialog x click 1",
        "dialog 9900",
        "dialog 9900 click",
        "dialog 9900 check 5 2",
        "dialog 9900 wave 5",
        "dialog 9900 key 78 Meta",
        "dialog 9900 click 1 2",
        "file open",
        "file delete /tmp/x",
        "file cancel now",
        "print maybe",
        "print ok copies=two",
        "print ok pages=2",
        "pagesetup ok orientation=sideways",
        "font ok face=Times New Roman",
        "font ok bold=1",
        "font cancel please",
        "device",
        "beep 0",
    };
    std::string text = "msgbox ok\n\n   # a comment\n";
    for (const char* line : bad) text += std::string(line) + "\r\n";
    text += "msgbox cancel";
    std::vector<std::string> errors;
    auto answers = toolkit::parseScript(text, &errors);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].line, 1);
    EXPECT_EQ(answers[1].line, 4 + static_cast<int>(std::size(bad)));
    ASSERT_EQ(errors.size(), std::size(bad));
    for (size_t i = 0; i < errors.size(); ++i)
        EXPECT_EQ(errors[i].rfind("line " + std::to_string(4 + i) + ": ", 0), 0u) << errors[i];
}

TEST(Script, AnswersAreTakenByKindInOrderAndTheFileIsReadWhenTheSettingChanges) {
    SeamFiles seams;
    EXPECT_FALSE(toolkit::scriptActive());
    EXPECT_FALSE(toolkit::scriptUsedUp());
    EXPECT_FALSE(toolkit::takeScriptAnswer(ScriptKind::MsgBox));
    EXPECT_FALSE(toolkit::nextModalAnswer(ScriptKind::MsgBox));
    EXPECT_TRUE(seams.lines().empty());  // no script: nothing is exhausted

    seams.script("file save /tmp/a.vlt\ndialog 8998 click 11001\ndialog 9900 click 1\nfile open /tmp/b.vlt\n");
    EXPECT_TRUE(toolkit::modalMustNotWait());
    auto forLayout = [](int32_t id) { return [id](const ScriptAnswer& a) { return a.number == id; }; };
    EXPECT_EQ(toolkit::takeScriptAnswer(ScriptKind::Dialog, forLayout(9900))->line, 3);
    EXPECT_FALSE(toolkit::takeScriptAnswer(ScriptKind::Dialog, forLayout(9900)));
    EXPECT_EQ(toolkit::takeScriptAnswer(ScriptKind::File)->verb, "save");
    EXPECT_EQ(toolkit::takeScriptAnswer(ScriptKind::File)->verb, "open");
    EXPECT_FALSE(toolkit::nextModalAnswer(ScriptKind::Font));
    EXPECT_EQ(toolkit::takeScriptAnswer(ScriptKind::Dialog)->number, 8998);
    EXPECT_TRUE(toolkit::scriptUsedUp());
    EXPECT_EQ(seams.lines(), (std::vector<std::vector<std::string>>{{"script-exhausted", "font"}}));

    seams.script("msgbox 1\n");
    EXPECT_FALSE(toolkit::scriptUsedUp());
    EXPECT_EQ(toolkit::takeScriptAnswer(ScriptKind::MsgBox)->number, 1);
}

TEST(Script, MissingScriptFileLeavesNothingToAnswer) {
    SeamFiles seams;
    setenv("VELTRANE_SCRIPT", (seams.folder() + "/none.txt").c_str(), 1);
    toolkit::testing::reloadScript();
    EXPECT_TRUE(toolkit::scriptActive());
    EXPECT_TRUE(toolkit::scriptUsedUp());
    EXPECT_FALSE(toolkit::nextModalAnswer(ScriptKind::Print));
}

}  // namespace
