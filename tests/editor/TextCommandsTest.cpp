// The text commands on a symbol edited in place: the symbol's text world is
// opened on the chart window's drawing as in-place editing leaves it, keys
// go in through the typing command's key path, and every change is checked
// against the world's text and runs after undo and redo. The clipboard is a
// double that keeps what is put and serves what a test gives it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/OMDefaultRec.h"
#include "editor/ChartCommands.h"
#include "framework/Application.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/windows/CommonDialogs.h"
#include "tests/editor/ChartWindowFixture.h"
#include "text/CurrentFontInfo.h"
#include "text/FontDialog.h"
#include "text/NotecardTextTypingCommand.h"
#include "text/SymbolTextCCPDCommand.h"
#include "text/SymbolTextStyleCommand.h"
#include "text/SymbolTextTypingCommand.h"
#include "text/TextClipboard.h"
#include "text/TextMenuCommands.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"

using namespace chart;

namespace {

constexpr int32_t kBack = 0x08, kDel = 0x2E, kLeft = 0x25, kRight = 0x27, kEnd = 0x23, kHome = 0x24, kIns = 0x2D,
                  kF1 = 0x70, kF12 = 0x7B;

class FakeClipboard : public TextClipboard {
public:
    bool opens = true;
    bool open = false;
    int closes = 0;
    std::string text;            // served as it stands (a test adds the zero)
    std::vector<uint8_t> styles;
    bool hasStyles = false;

    bool OpenClipForWrite() override {
        if (!opens) return false;
        open = true;
        text.clear();
        styles.clear();
        hasStyles = false;
        return true;
    }
    bool OpenClipForRead() override { return opens && (open = true); }
    void CloseClip() override {
        open = false;
        ++closes;
    }
    bool PutText(const char* t, int32_t n) override {
        text.assign(t, static_cast<size_t>(n));
        return true;
    }
    bool PutStyles(const void* runs, int32_t size) override {
        const auto* p = static_cast<const uint8_t*>(runs);
        styles.assign(p, p + size);
        hasStyles = true;
        return true;
    }
    bool HasText() override { return !text.empty(); }
    bool HasStyles() override { return hasStyles; }
    int32_t GetText(char* buffer, int32_t size) override {
        if (!buffer) return static_cast<int32_t>(text.size());
        const auto n = std::min<int32_t>(size, static_cast<int32_t>(text.size()));
        std::memcpy(buffer, text.data(), static_cast<size_t>(n));
        return n;
    }
    int32_t GetStyles(void* buffer, int32_t size) override {
        if (!buffer) return static_cast<int32_t>(styles.size());
        const auto n = std::min<int32_t>(size, static_cast<int32_t>(styles.size()));
        std::memcpy(buffer, styles.data(), static_cast<size_t>(n));
        return n;
    }
};

// A run section of the given runs (start, face).
std::vector<uint8_t> Section(const std::vector<std::pair<int32_t, uint8_t>>& runs, int16_t count = -1) {
    std::vector<uint8_t> out(2 + 20 * runs.size());
    const int16_t n = count >= 0 ? count : static_cast<int16_t>(runs.size());
    std::memcpy(out.data(), &n, 2);
    for (size_t i = 0; i < runs.size(); ++i) {
        tyScrpSTElement r{};
        r.start = runs[i].first;
        r.font = 3;
        r.size = 12;
        r.face = runs[i].second;
        std::memcpy(out.data() + 2 + 20 * i, &r, sizeof r);
    }
    return out;
}

class TextCommands : public ChartDocumentTest {
protected:
    void SetUp() override {
        ChartDocumentTest::SetUp();
        clipboard = FakeClipboard{};
        world = 0;
        gTextClipboard = &clipboard;
    }
    void TearDown() override {
        doc->CommitLastCommand();
        if (world) {
            Dwg(root)->editText = 0;
            Dwg(root)->editObject = 0;
            UTWDESTROY(gClient, world, 0);
        }
        gTextClipboard = nullptr;
        toolkit::testing::setFailureSetting(nullptr);
        ChartDocumentTest::TearDown();
    }

    // Opens the world on a new symbol holding text in one run of the face,
    // the selection [start, end).
    void Edit(const char* text, int16_t start, int16_t end, uint8_t face = 1) {
        ObjectSpec s;
        s.bounds = QDRect{20, 20, 120, 260};
        s.text = text;
        s.run.face = face;
        object = AddObject(root, s);
        window = Open(doc);
        ASSERT_NE(window, nullptr);
        VDrawInfo info;
        const UId g = window->StartDrawing(0, &info);
        ASSERT_NE(g, 0u);
        world = BuildTWFromVarTextHandle(root->fontMapper, Obj(root, object), Obj(root, object)->text, g,
                                         window->fInstance);
        ASSERT_NE(world, 0u);
        Dwg(root)->editText = world;
        Dwg(root)->editObject = object;
        // The stored form ends in a zero; the edited text does not.
        const auto n = static_cast<int32_t>(UTWSEND(gClient, world, g, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
        char last = 1;
        if (n > 0) UTWSEND(gClient, world, g, twmsg::GetText, TWRange(n - 1, n), &last, 0);
        if (n > 0 && last == 0) {
            UTWSEND(gClient, world, g, twmsg::SetSel, TWRange(n - 1, n), nullptr, 0);
            UTWSEND(gClient, world, g, twmsg::DeleteSel, 0, nullptr, 0);
        }
        UTWSEND(gClient, world, g, twmsg::SetSel, TWRange(start, end), nullptr, 0);
        window->StopDrawing(g, &info);
    }

    template <class F>
    void Drawing(F&& f) {
        VDrawInfo info;
        const UId g = window->StartDrawing(0, &info);
        ASSERT_NE(g, 0u);
        f(g);
        window->StopDrawing(g, &info);
    }

    void Key(char ch, int32_t vk, int32_t mods = 0) {
        Drawing([&](UId g) { SymbolTextTypingCommand::TypeKey(window, g, static_cast<uint8_t>(ch), vk, mods); });
        app->ProcessCommands();
    }
    void Type(const char* s) {
        for (; *s; ++s) Key(*s, std::toupper(static_cast<unsigned char>(*s)));
    }
    void Undo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }
    void Menu(int32_t command) {
        auto* c = new SymbolTextCCPDCommand;
        c->ISymbolTextCCPDCommand(command, window, kChart, object, root->fontMapper);
        gApplication->PostCommand(c);
        app->ProcessCommands();
    }
    void Restyle(const tyCurrentFontInfo& info, int32_t number = 424) {
        auto* c = new SymbolTextStyleCommand;
        c->ISymbolTextStyleCommand(number, window, kChart, object, info, root->fontMapper);
        gApplication->PostCommand(c);
        app->ProcessCommands();
    }

    std::string Text() {
        std::string out;
        Drawing([&](UId g) {
            const auto n = UTWSEND(gClient, world, g, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0);
            out.resize(static_cast<size_t>(n));
            UTWSEND(gClient, world, g, twmsg::GetText, TWRange(kTWWholeText, 0), out.data(), 0);
        });
        return out;
    }
    // The face of every character, as one letter each: p plain, b bold, i
    // italic, I bold italic, u underline.
    std::string Faces() {
        std::string out;
        const auto n = static_cast<int32_t>(Text().size());
        Drawing([&](UId g) {
            for (int32_t i = 0; i < n; ++i) {
                uint8_t c = 0;
                tyScrpSTElement run{};
                GetTWCharAndStyle(root->fontMapper, world, g, i, &c, &run);
                const uint8_t f = run.face & 0x07;
                out += f == 0 ? 'p' : f == 1 ? 'b' : f == 2 ? 'i' : f == 3 ? 'I' : f == 4 ? 'u' : '?';
            }
        });
        return out;
    }
    tyScrpSTElement RunAt(int32_t i) {
        tyScrpSTElement run{};
        Drawing([&](UId g) {
            uint8_t c = 0;
            GetTWCharAndStyle(root->fontMapper, world, g, i, &c, &run);
        });
        return run;
    }
    intptr_t Selection() {
        intptr_t s = 0;
        Drawing([&](UId g) { s = UTWSEND(gClient, world, g, twmsg::GetSel, 0, nullptr, 0); });
        return s;
    }

    FakeClipboard clipboard;
    OMChartWindow* window = nullptr;
    int16_t object = 0;
    UId world = 0;
};

// ---- typing ----------------------------------------------------------------

struct KeyPress {
    char ch;
    int32_t vk;
};
std::vector<KeyPress> Keys(const char* s) {
    std::vector<KeyPress> out;
    for (; *s; ++s) out.push_back({*s, std::toupper(static_cast<unsigned char>(*s))});
    return out;
}

TEST_F(TextCommands, KeysThenUndoAndRedo) {
    const struct Row {
        const char* name;
        const char* text;
        int16_t start, end;
        std::vector<KeyPress> keys;
        const char* typed;   // after the keys
        const char* undone;  // after Undo: the last command undone
        const char* redone;
    } rows[] = {
        {"abc at a caret", "xy", 2, 2, Keys("abc"), "xyabc", "xy", "xyabc"},
        {"a selected word replaced by one key", "one two", 4, 7, Keys("x"), "one x", "one two", "one x"},
        {"three Backspaces", "hello", 5, 5, {{0, kBack}, {0, kBack}, {0, kBack}}, "he", "hello", "he"},
        {"two keys then Backspace", "ab", 2, 2, {{'c', 'C'}, {'d', 'D'}, {0, kBack}}, "abc", "ab", "abc"},
        {"Delete at the end", "abc", 3, 3, {{0, kDel}}, "abc", "abc", "abc"},
        {"Delete at the start", "abc", 0, 0, {{0, kDel}}, "bc", "abc", "bc"},
        {"a key then Delete", "abc", 1, 1, {{'x', 'X'}, {0, kDel}}, "axc", "abc", "axc"},
        {"a key after an arrow away starts a new command", "abc", 3, 3,
         {{'d', 'D'}, {0, kLeft}, {0, kLeft}, {'e', 'E'}}, "abecd", "abcd", "abecd"},
        {"arrows alone do not", "abc", 3, 3, {{'d', 'D'}, {0, kLeft}, {0, kRight}, {'e', 'E'}}, "abcde", "abc",
         "abcde"},
        {"End and Home move the caret only", "abc", 1, 1, {{'x', 'X'}, {0, kHome}, {0, kEnd}}, "axbc", "abc",
         "axbc"},
        {"Insert and the function keys change nothing", "abc", 1, 1, {{0, kIns}, {0, kF1}, {0, kF12}}, "abc",
         "abc", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Edit(row.text, row.start, row.end);
        for (const KeyPress& k : row.keys) Key(k.ch, k.vk);
        EXPECT_EQ(Text(), row.typed);
        Undo();
        EXPECT_EQ(Text(), row.undone);
        // What undo put back keeps the run it had.
        EXPECT_EQ(Faces(), std::string(std::strlen(row.undone), 'b'));
        Undo();
        EXPECT_EQ(Text(), row.redone);
    }
}

TEST_F(TextCommands, BackspacesKeepTheRemovedTextInReadingOrder) {
    Edit("hello", 5, 5);
    for (int i = 0; i < 3; ++i) Key(0, kBack);
    auto* typing = dynamic_cast<SymbolTextTypingCommand*>(doc->GetLastCommand());
    ASSERT_NE(typing, nullptr);
    const TextSavedRange& before = typing->Range(kBeforeRange);
    ASSERT_EQ(before.length, 3);
    const auto* chars = static_cast<const char*>(UMEMLOCK(gClient, before.text));
    EXPECT_EQ(std::string(chars, 3), "llo");
    UMEMUNLOCK(gClient, before.text);
    EXPECT_EQ(before.start, 2);
    EXPECT_EQ(before.end, 5);
}

TEST_F(TextCommands, ARunChangeInsideTheRemovedTextIsKept) {
    Edit("abcd", 4, 4);
    // "cd" italic, "ab" stays bold.
    tyCurrentFontInfo italic{};
    italic.mask = kFontInfoStyle;
    italic.style = 0x02;
    Drawing([&](UId g) { UTWSEND(gClient, world, g, twmsg::SetSel, TWRange(2, 4), nullptr, 0); });
    Restyle(italic, 425);
    doc->CommitLastCommand();
    EXPECT_EQ(Faces(), "bbII");
    Drawing([&](UId g) { UTWSEND(gClient, world, g, twmsg::SetSel, TWRange(4, 4), nullptr, 0); });
    for (int i = 0; i < 3; ++i) Key(0, kBack);
    EXPECT_EQ(Text(), "a");
    Undo();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(Faces(), "bbII");
}

TEST_F(TextCommands, AKeyWhoseRemovedTextCannotBeKeptIsRefused) {
    Edit("hello", 5, 5);
    Key(0, kBack);
    // The next growth of the before-text fails.
    toolkit::testing::setFailureSetting("UMEMSETSIZE:1:1");
    Key(0, kBack);
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(Text(), "hell");
    Undo();
    EXPECT_EQ(Text(), "hello");
}

TEST_F(TextCommands, ConsecutiveKeysAreOneCommandAndRaiseTheChangeCountOnce) {
    Edit("", 0, 0);
    const int32_t changes = doc->GetChangeCount();
    Type("abc");
    VCommand* last = doc->GetLastCommand();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetChangeID(), kTypingCommand);
    Undo();
    EXPECT_EQ(Text(), "");
    // An undone typing command takes no more keys.
    Undo();
    EXPECT_EQ(Text(), "abc");
    Key('d', 'D');
    EXPECT_NE(doc->GetLastCommand(), last);
    EXPECT_GT(doc->GetChangeCount(), changes);
}

TEST_F(TextCommands, NotecardTypingIsUndoneAndRedone) {
    // A notecard's world, shown here in the chart window.
    Edit("note", 4, 4);
    auto* typing = new NotecardTextTypingCommand;
    typing->INotecardTextTypingCommand(kTypingCommand, window, world, root->fontMapper);
    gApplication->PostCommand(typing);
    Drawing([&](UId g) {
        typing->DoKeyDown(world, g, 's', 'S', 0);
        typing->DoKeyDown(world, g, 0, kBack, 0);
        typing->DoKeyDown(world, g, 0, kBack, 0);
    });
    app->ProcessCommands();
    EXPECT_EQ(Text(), "not");
    Undo();
    EXPECT_EQ(Text(), "note");
    EXPECT_FALSE(typing->fStillTyping);
    Undo();
    EXPECT_EQ(Text(), "not");
}

// ---- cut, copy, paste, clear ----------------------------------------------

TEST_F(TextCommands, CutAndClearAreUndone) {
    for (const int32_t command : {kTextCut, kTextClear}) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        Edit("hello world", 0, 6);
        Menu(command);
        EXPECT_EQ(Text(), "world");
        if (command == kTextCut) {
            EXPECT_EQ(clipboard.text, "hello ");
            ASSERT_TRUE(clipboard.hasStyles);
            int16_t count = 0;
            std::memcpy(&count, clipboard.styles.data(), 2);
            EXPECT_EQ(count, 1);
            EXPECT_EQ(clipboard.styles.size(), 22u);
        } else {
            EXPECT_TRUE(clipboard.text.empty());
        }
        EXPECT_FALSE(clipboard.open);
        Undo();
        EXPECT_EQ(Text(), "hello world");
        EXPECT_EQ(Faces(), std::string(11, 'b'));
        Undo();
        EXPECT_EQ(Text(), "world");
    }
}

TEST_F(TextCommands, CopyIsNeverUndoableAndACaretCutsNothing) {
    Edit("hello", 0, 5);
    Type("x");
    Drawing([&](UId g) { UTWSEND(gClient, world, g, twmsg::SetSel, TWRange(0, 1), nullptr, 0); });
    Menu(kTextCopy);
    EXPECT_EQ(clipboard.text, "x");
    VCommand* last = doc->GetLastCommand();
    EXPECT_TRUE(last == nullptr || last->GetChangeID() != kTextCopy);
    EXPECT_EQ(Text(), "x");

    Drawing([&](UId g) { UTWSEND(gClient, world, g, twmsg::SetSel, TWRange(1, 1), nullptr, 0); });
    clipboard.text = "kept";
    Menu(kTextCut);
    EXPECT_EQ(clipboard.text, "kept");
    last = doc->GetLastCommand();
    EXPECT_TRUE(last == nullptr || last->GetChangeID() != kTextCut);
}

TEST_F(TextCommands, CutWithAClipboardThatWillNotOpenStillCuts) {
    Edit("hello", 0, 2);
    clipboard.opens = false;
    Menu(kTextCut);
    EXPECT_EQ(Text(), "llo");
    Undo();
    EXPECT_EQ(Text(), "hello");
}

TEST_F(TextCommands, PasteWithAndWithoutRuns) {
    {
        SCOPED_TRACE("with runs");
        Edit("ab", 1, 1);
        clipboard.text = std::string("XYZ") + '\0';
        clipboard.styles = Section({{0, 2}, {1, 0}});
        clipboard.hasStyles = true;
        Menu(kTextPaste);
        EXPECT_EQ(Text(), "aXYZb");
        EXPECT_EQ(Faces(), "bippb");
        EXPECT_EQ(clipboard.closes, 1);
        Undo();
        EXPECT_EQ(Text(), "ab");
        Undo();
        EXPECT_EQ(Text(), "aXYZb");
        EXPECT_EQ(Faces(), "bippb");
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("without runs");
        Edit("ab", 1, 1);
        clipboard.text = std::string("XY") + '\0';
        Menu(kTextPaste);
        EXPECT_EQ(Text(), "aXYb");
        EXPECT_EQ(Faces(), "bbbb");
    }
}

TEST_F(TextCommands, DamagedRunsPastePlainText) {
    const struct Row {
        const char* name;
        std::string text;
        std::vector<uint8_t> styles;
        const char* pasted;
    } rows[] = {
        {"a count past the block", std::string("XY") + '\0', Section({{0, 2}}, 40), "aXYb"},
        {"starts out of order", std::string("XYZ") + '\0', Section({{2, 2}, {1, 0}}), "aXYZb"},
        {"a start past the text", std::string("XY") + '\0', Section({{0, 2}, {9, 0}}), "aXYb"},
        {"a block too short for its count word", std::string("XY") + '\0', {1}, "aXYb"},
        // The text is counted only up to what was fetched.
        {"a text without its zero", std::string("XY"), Section({{0, 2}, {1, 0}}), "aXYb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        Edit("ab", 1, 1);
        clipboard.text = row.text;
        clipboard.styles = row.styles;
        clipboard.hasStyles = true;
        Menu(kTextPaste);
        const std::string pasted = row.pasted;
        EXPECT_EQ(Text(), pasted);
        if (std::string(row.name) == "a text without its zero") {
            EXPECT_EQ(Faces(), "bipb");
        } else {
            EXPECT_EQ(Faces(), std::string(pasted.size(), 'b'));
        }
        Undo();
        EXPECT_EQ(Text(), "ab");
    }
}

TEST_F(TextCommands, PasteTakesOnlyTheTextFetched) {
    // A fetch that answers fewer bytes than the block holds: what lies
    // after them in the block is not text.
    struct ShortFetch : FakeClipboard {
        int32_t GetText(char* buffer, int32_t size) override {
            if (!buffer) return 6;
            std::memset(buffer, 'Q', static_cast<size_t>(size));
            std::memcpy(buffer, "XY", 2);
            return 2;
        }
    } shortFetch;
    shortFetch.text = "XY";
    gTextClipboard = &shortFetch;
    Edit("ab", 1, 1);
    Menu(kTextPaste);
    EXPECT_EQ(Text(), "aXYb");
    gTextClipboard = &clipboard;
}

TEST_F(TextCommands, PasteOfAnEmptyClipboardTextFailsAndReleasesTheClipboard) {
    struct ZeroText : FakeClipboard {
        bool HasText() override { return true; }
        int32_t GetText(char*, int32_t) override { return 0; }
    } zero;
    gTextClipboard = &zero;
    Edit("ab", 1, 1);
    auto* c = new SymbolTextCCPDCommand;
    c->ISymbolTextCCPDCommand(kTextPaste, window, kChart, object, root->fontMapper);
    int16_t message = 0;
    const int16_t error = RaisedBy([&] {
        c->DoIt();
    });
    message = static_cast<int16_t>(gLastMessage);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(message, kTextPaste);
    EXPECT_FALSE(zero.open);
    EXPECT_FALSE(c->CanBeUndone());
    EXPECT_EQ(Text(), "ab");
    c->Free();
    gTextClipboard = &clipboard;
}

// ---- restyling and the font dialog -----------------------------------------

TEST_F(TextCommands, MenuStylesToggleAndTheDialogsFaceIsSetAsItStands) {
    Edit("abcd", 0, 4);
    // Bold over bold text toggles it off.
    ASSERT_TRUE(HandleTextCommand(424, root));
    EXPECT_EQ(gCurrentFontInfo.mask, kFontInfoStyle);
    Restyle(gCurrentFontInfo);
    EXPECT_EQ(Faces(), "pppp");
    Undo();
    EXPECT_EQ(Faces(), "bbbb");
    doc->CommitLastCommand();

    // The dialog's bold italic over bold text gives bold italic.
    seams.script("font ok bold italic\n");
    gCurrentFontInfo = tyCurrentFontInfo{};
    ASSERT_TRUE(HandleTextCommand(kTextAttributesCommand, root));
    EXPECT_TRUE(gCurrentFontInfo.mask & kFontInfoStyle);
    EXPECT_EQ(gCurrentFontInfo.style, 0x03);
    Restyle(gCurrentFontInfo, kTextAttributesCommand);
    EXPECT_EQ(Faces(), "IIII");
    Undo();
    EXPECT_EQ(Faces(), "bbbb");
}

TEST_F(TextCommands, TheScriptedFontDialogRestylesTheText) {
    Edit("abcd", 0, 4);
    seams.script("font ok face=\"Times New Roman\" size=14 bold colour=3\n");
    gCurrentFontInfo = tyCurrentFontInfo{};
    ASSERT_TRUE(HandleTextCommand(kTextAttributesCommand, root));
    const tyCurrentFontInfo f = gCurrentFontInfo;
    EXPECT_EQ(f.mask & (kFontInfoFaceName | kFontInfoFontNumber | kFontInfoSize | kFontInfoStyle |
                        kFontInfoColorNumber | kFontInfoRGB),
              kFontInfoFaceName | kFontInfoFontNumber | kFontInfoSize | kFontInfoStyle | kFontInfoColorNumber |
                  kFontInfoRGB);
    EXPECT_STREQ(f.faceName, "Times New Roman");
    EXPECT_EQ(f.size, 14);
    EXPECT_EQ(f.style, 0x01);
    EXPECT_EQ(f.colorNumber, kVLTRed);
    Restyle(f, kTextAttributesCommand);
    const tyScrpSTElement run = RunAt(1);
    VStr255 name;
    FontManager::FMGetFontName(root->fontMapper, run.font, &name);
    EXPECT_STREQ(name.GetString(), "Times New Roman");
    EXPECT_EQ(run.size, 14);
    EXPECT_EQ(run.face & 0x07, 0x01);
    QDRGBColor red{};
    MapVLTToRGBColor(red, kVLTRed);
    EXPECT_EQ(run.color.red, red.red);
    EXPECT_EQ(run.color.green, red.green);
    Undo();
    EXPECT_EQ(RunAt(1).size, 12);
}

TEST_F(TextCommands, ACancelledFontDialogLeavesNoCommand) {
    window = Open(doc);
    seams.script("font cancel\n");
    EXPECT_TRUE(PostTextAttributesCommand(window, kTextAttributesCommand));
    app->ProcessCommands();
    EXPECT_EQ(gCurrentFontInfo.mask, 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
}

UINT gSeenColours = 0;
BOOL gStrikeoutEnabled = TRUE;
UINT InspectingHook(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    const UINT answer = CHOOSEFONTHOOKPROC(dialog, message, w, l);
    if (message == WM_INITDIALOG) {
        gSeenColours = 0;
        while (SendDlgItemMessage(dialog, kFontDlgColours, CB_GETITEMDATA, gSeenColours, 0) != CB_ERR) ++gSeenColours;
        gStrikeoutEnabled = IsWindowEnabled(GetDlgItem(dialog, kFontDlgStrikeout));
    }
    return answer;
}

TEST_F(TextCommands, TheFontDialogListsEightColoursAndNoStrikeout) {
    seams.script("font ok colour=8\n");
    struct Data {
        const char* names;
        uint8_t chosen;
        int32_t number;
    } data{nullptr, 0, 3};
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -16;
    CHOOSEFONT cf{};
    cf.lpLogFont = &lf;
    cf.Flags = CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
    cf.lCustData = reinterpret_cast<LPARAM>(&data);
    cf.lpfnHook = &InspectingHook;
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(gSeenColours, 8u);
    EXPECT_FALSE(gStrikeoutEnabled);
    EXPECT_EQ(data.chosen, 1);
    EXPECT_EQ(data.number, 8);
    EXPECT_EQ(cf.rgbColors, 0x00FFFFu);
    EXPECT_EQ(lf.lfStrikeOut, 0);
}

// ---- the document's default text attributes --------------------------------

TEST_F(TextCommands, DefaultStylesToggleAndUndo) {
    window = Open(doc);
    auto face = [&] {
        const OMDefaultRec* d = root->LockDefaults();
        const uint8_t f = d->textStyle;
        root->UnlockDefaults();
        return f;
    };
    auto setFace = [&](uint8_t f) {
        OMDefaultRec* d = root->LockDefaults();
        d->textStyle = f;
        root->UnlockDefaults();
    };
    auto choose = [&](int32_t command) {
        ASSERT_TRUE(PostTextAttributesCommand(window, command));
        app->ProcessCommands();
    };
    setFace(0);
    choose(424);
    EXPECT_EQ(face(), 0x01);
    choose(424);
    EXPECT_EQ(face(), 0x00);
    Undo();
    EXPECT_EQ(face(), 0x01);

    doc->CommitLastCommand();
    setFace(0x01);
    choose(425);
    EXPECT_EQ(face(), 0x03);
    Undo();
    EXPECT_EQ(face(), 0x01);

    // The dialog's complete face replaces the default's.
    doc->CommitLastCommand();
    setFace(0x03);
    seams.script("font ok bold\n");
    choose(kTextAttributesCommand);
    EXPECT_EQ(face(), 0x01);
}

TEST_F(TextCommands, TheMenuCommandsSetExactlyTheirFields) {
    const struct Row {
        int32_t command;
        uint16_t mask;
        std::function<bool(const tyCurrentFontInfo&)> holds;
    } rows[] = {
        {408, kFontInfoSize, [](const auto& f) { return f.size == 9; }},
        {415, kFontInfoSize, [](const auto& f) { return f.size == 28; }},
        {423, kFontInfoStyle, [](const auto& f) { return f.style == 0; }},
        {426, kFontInfoStyle, [](const auto& f) { return f.style == 4; }},
        {430, kFontInfoStyle, [](const auto& f) { return f.style == 0x40; }},
        {438, kFontInfoJust, [](const auto& f) { return f.justification == -1; }},
        {437, kFontInfoJust, [](const auto& f) { return f.justification == 1; }},
        {444, kFontInfoColorNumber | kFontInfoRGB,
         [](const auto& f) {
             QDRGBColor red{};
             MapVLTToRGBColor(red, kVLTRed);
             return f.colorNumber == 3 && f.color.red == red.red && f.color.blue == red.blue;
         }},
        {455, kFontInfoBackground, [](const auto& f) { return f.background == 2; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        gCurrentFontInfo = tyCurrentFontInfo{};
        gCurrentFontInfo.mask = 0xFF;
        gCurrentFontInfo.style = 0x07;
        ASSERT_TRUE(HandleTextCommand(row.command, root));
        EXPECT_EQ(gCurrentFontInfo.mask, row.mask);
        EXPECT_TRUE(row.holds(gCurrentFontInfo));
    }
    EXPECT_FALSE(HandleTextCommand(348, root));
}

TEST_F(TextCommands, OtherSizeTakesAWholeNumberInRange) {
    seams.script("dialog 1002 text 11001 \"10.5\"; click 10001\n");
    gCurrentFontInfo = tyCurrentFontInfo{};
    gCurrentFontInfo.size = 12;
    ASSERT_TRUE(HandleTextCommand(kOtherSizeCommand, root));
    EXPECT_EQ(gCurrentFontInfo.mask, kFontInfoSize);
    EXPECT_EQ(gCurrentFontInfo.size, 10);
}

}  // namespace
