// Editing a symbol's text where it stands, worked by real input in the chart
// window: what typing leaves in the symbol's record, a free text emptied and
// deleted, the resize offered when the text outgrows its symbol, the window
// scrolling to keep the caret in view, and a save in the middle of editing.
#include <gtest/gtest.h>

#include <QAction>
#include <QtCore/Qt>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TObjArray.h"
#include "editor/AskResizeCmd.h"
#include "editor/CreateSymCmd.h"
#include "editor/ObjectUtilities.h"
#include "editor/SymbolManager.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Clipboard.h"
#include "tests/editor/ChartWindowFixture.h"
#include "text/CaretInView.h"
#include "text/StyleRunConversion.h"
#include "text/StyleRunFont.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

using namespace chart;
using toolkit::testing::MouseKind;

namespace {

constexpr int16_t kTextTool = 2, kProcess = 4;

class InPlaceEditing : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
        Dwg(root)->drawingWidth = 1000;
        Dwg(root)->drawingHeight = 1000;
    }
    void TearDown() override {
        doc->CommitLastCommand();
        gLastSymbolHit = 0;
        ChartWindowTest::TearDown();
    }

    void OpenWindow(tagRECT frame = tagRECT{0, 0, 420, 320}) {
        w = Open(doc, frame);
        ASSERT_NE(w, nullptr);
    }

    // A symbol with the empty text a new symbol gets.
    int16_t Symbol(int16_t shape, QDRect bounds) {
        ObjectSpec s;
        s.shape = shape;
        s.bounds = bounds;
        const int16_t i = AddObject(root, s);
        Util_CreateVarText(root, kChart, i);
        return i;
    }

    // A symbol made as a tool makes one, through the command queue.
    int16_t Create(int16_t shape, QDRect bounds) {
        auto* cmd = new CreateSymCmd;
        cmd->ICreateSymCmd(807, doc, kChart, shape, bounds, 1);
        gApplication->PostCommand(cmd);
        // Run at once: the turns run commands only after a message.
        app->ProcessCommands();
        Turns();
        OMDwgRec* d = Dwg(root);
        for (int16_t i = d->objects->GetLowBound(); i < d->objects->GetHighBound(); ++i) {
            const OMObjectRec* o = d->objects->GetObjectPtr(i);
            if (!o->free && (o->marks & 128)) return i;
        }
        return 0;
    }

    tagPOINT InWindow(int16_t h, int16_t v) {
        UPoint u{h, v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    // A press and release with the text tool at a canvas point.
    void TextClick(int16_t h, int16_t v) {
        gLastSymbolHit = kTextTool;
        toolkit::testing::advanceClock(1000);
        const tagPOINT p = InWindow(h, v);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Press, p.x, p.y, Qt::LeftButton, Qt::LeftButton, 0);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Release, p.x, p.y, Qt::LeftButton, 0, 0);
        Turns();
    }
    void TextClickOn(int16_t object) {
        const QDRect& b = Obj(root, object)->bounds;
        TextClick(static_cast<int16_t>((b.left + b.right) / 2), static_cast<int16_t>((b.top + b.bottom) / 2));
    }

    void Key(int qtKey, const char* text, int mods = 0) {
        ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, qtKey, mods, text, true));
        ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, qtKey, mods, text, false));
        Turns();
    }
    // Types the characters as keys; '\r' is Enter.
    void Type(const std::string& s) {
        for (char ch : s) {
            const char text[2] = {ch, 0};
            int key = std::toupper(static_cast<unsigned char>(ch));
            switch (ch) {
            case '\r': key = Qt::Key_Return; break;
            case ' ': key = Qt::Key_Space; break;
            case '(': key = Qt::Key_ParenLeft; break;
            case ')': key = Qt::Key_ParenRight; break;
            case '.': key = Qt::Key_Period; break;
            default: break;
            }
            Key(key, text);
        }
    }
    void ShiftEnter() {
        Key(Qt::Key_Return, "\r", Qt::ShiftModifier);
        // Shift let go, so that it is not left held for what runs next.
        ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, Qt::Key_Shift, 0, "", false));
        Turns();
    }

    std::string RecordText(int16_t object) {
        VVarText t(Obj(root, object)->text);
        int32_t n = 0;
        const uint8_t* p = t.GetSymbolText(&n);
        return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    }
    std::string WorldText() {
        const UId tw = w->GetEditText();
        const auto n = static_cast<int32_t>(UTWSEND(gClient, tw, 0, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
        std::string s(static_cast<size_t>(std::max(n, 0)), '\0');
        UTWSEND(gClient, tw, 0, twmsg::GetText, TWRange(kTWWholeText, 0), s.data(), 0);
        return s;
    }
    UCanvasRec Canvas() {
        UCanvasRec canvas{};
        UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas);
        return canvas;
    }
    URect Visible() {
        URect r{};
        UWNDGETCONTENT(gClient, w->fInstance, &r, ucoord::Canvas);
        return r;
    }
    void Undo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }
    size_t Dialogs() {
        size_t n = 0;
        for (const auto& line : seams.lines())
            if (!line.empty() && line[0] == "dialog") ++n;
        return n;
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
};

TEST_F(InPlaceEditing, TypedTextAndEnterReachTheRecordWhenShiftEnterEndsEditing) {
    OpenWindow();
    const int16_t box = Symbol(kProcess, QDRect{60, 60, 120, 220});
    TextClickOn(box);
    ASSERT_NE(w->GetEditText(), 0u);
    EXPECT_EQ(w->GetEditObjectIndex(), box);
    EXPECT_EQ(WorldText(), "") << "the stored empty text opens as no text at all";
    Type("Flow (1).\r");
    EXPECT_EQ(WorldText(), "Flow (1).\r");
    EXPECT_EQ(RecordText(box), std::string(1, '\0')) << "typing leaves the record alone until editing ends";
    EXPECT_GT(doc->GetChangeCount(), 0);

    ShiftEnter();
    EXPECT_EQ(w->GetEditText(), 0u);
    EXPECT_EQ(w->GetEditObjectIndex(), 0);
    EXPECT_EQ(RecordText(box), "Flow (1).\r");
    EXPECT_EQ(doc->GetCurrentTool(), 0) << "Shift+Enter goes on to pick the pointer tool";

    // Opened again, the world holds the stored text; a click elsewhere on
    // the canvas with the text tool ends this editing and opens a new text
    // box for typing there.
    TextClickOn(box);
    EXPECT_EQ(WorldText(), "Flow (1).\r");
    TextClick(600, 600);
    EXPECT_NE(w->GetEditObjectIndex(), box);
    EXPECT_EQ(RecordText(box), "Flow (1).\r");
    EXPECT_EQ(WorldText(), "");
}

TEST_F(InPlaceEditing, ANewSymbolOpensForTypingAndATextClickMovesEditingToAnother) {
    OpenWindow();
    const int16_t made = Create(kShapeCaption, QDRect{40, 40, 60, 140});
    ASSERT_GT(made, 0);
    EXPECT_EQ(w->GetEditObjectIndex(), made) << "a new text symbol is opened for editing";
    Type("Note");
    const int16_t box = Symbol(kProcess, QDRect{200, 200, 260, 360});
    TextClickOn(box);
    EXPECT_EQ(w->GetEditObjectIndex(), box);
    EXPECT_EQ(RecordText(made), "Note");
    // A tool change ends editing too.
    Type("B");
    doc->SetCurrentTool(0, 0, 0, false);
    EXPECT_EQ(w->GetEditText(), 0u);
    EXPECT_EQ(RecordText(box), "B");
}

TEST_F(InPlaceEditing, AnEmptiedFreeTextIsDeletedUndoablyAndAnEmptiedBoxKeepsItsSymbol) {
    OpenWindow();
    const struct {
        int16_t shape;
        bool deleted;
    } kCases[] = {{kShapeCaption, true}, {kProcess, false}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.shape);
        const int16_t object = Symbol(k.shape, QDRect{100, 100, 160, 260});
        TextClickOn(object);
        Type("Hi");
        ShiftEnter();
        ASSERT_EQ(RecordText(object), "Hi");

        TextClickOn(object);
        w->DoMenuCommand(351);  // Select All
        Key(Qt::Key_Backspace, "\b");
        EXPECT_EQ(WorldText(), "");
        ShiftEnter();
        EXPECT_EQ(Obj(root, object)->visible, k.deleted ? 0 : 1);
        if (k.deleted) {
            Undo();
            EXPECT_EQ(Obj(root, object)->visible, 1);
            EXPECT_EQ(RecordText(object), "Hi");
        } else {
            EXPECT_EQ(RecordText(object), std::string(1, '\0'));
        }
        doc->CommitLastCommand();
    }
}

TEST_F(InPlaceEditing, AnOutgrownBoxAsksToResizeAndAFreeTextGrowsUnasked) {
    OpenWindow();
    const struct {
        const char* script;
        int16_t shape;
        bool grows;
        size_t dialogs;
    } kCases[] = {
        {"dialog 1010 click 10001\n", kProcess, true, 1},   // Resize
        {"dialog 1010 click 10002\n", kProcess, false, 1},  // Don't Resize
        {"", kShapeCaption, true, 0},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.script);
        seams.script(k.script);
        const size_t before = Dialogs();
        const QDRect bounds{100, 100, 130, 260};
        const int16_t object = Symbol(k.shape, bounds);
        TextClickOn(object);
        Type("One\rTwo\rThree\rFour");
        ShiftEnter();
        const QDRect now = Obj(root, object)->bounds;
        EXPECT_EQ(Dialogs() - before, k.dialogs);
        if (k.grows) {
            // Four lines need at least twice the 30 the symbol had.
            EXPECT_GE(now.bottom, bounds.bottom + 30);
            EXPECT_EQ(now.top, bounds.top);
        } else {
            EXPECT_TRUE(imgEqualRect(now, bounds));
        }
        EXPECT_EQ(RecordText(object), "One\rTwo\rThree\rFour");
        doc->CommitLastCommand();
        Obj(root, object)->visible = 0;
    }
}

TEST_F(InPlaceEditing, TwoQueuedResizeProposalsEachResizeTheirOwnSymbol) {
    OpenWindow();
    const int16_t a = Symbol(kProcess, QDRect{40, 40, 80, 140});
    const int16_t b = Symbol(kProcess, QDRect{200, 300, 240, 400});
    const QDRect wantA{40, 40, 120, 140}, wantB{200, 300, 300, 400};
    for (auto [object, bounds] : {std::pair{a, wantA}, std::pair{b, wantB}}) {
        auto* ask = new AskResizeCmd;
        ask->IAskResizeCmd(root, kChart, object, bounds, false);
        gApplication->PostCommand(ask);
    }
    Turns();
    EXPECT_TRUE(imgEqualRect(Obj(root, a)->bounds, wantA));
    EXPECT_TRUE(imgEqualRect(Obj(root, b)->bounds, wantB));
}

TEST_F(InPlaceEditing, TypingPastTheWindowsBottomScrollsByTheMargin) {
    // A window less than 64 high keeps a quarter of its height as margin.
    const struct {
        tagRECT frame;
        const char* name;
    } kCases[] = {{tagRECT{0, 0, 300, 200}, "margin 16"}, {tagRECT{0, 0, 300, 100}, "small window"}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        Dwg(root)->scrollH = Dwg(root)->scrollV = 0;
        OpenWindow(k.frame);
        const URect visible = Visible();
        const int32_t height = visible.bottom - visible.top;
        const int32_t margin = std::min<int32_t>(16, height >> 2);
        ASSERT_EQ(Canvas().originY, 0);
        const int16_t box = Symbol(kProcess, QDRect{10, 20, 40, 200});
        TextClickOn(box);
        int32_t origin = 0;
        tagRECT line{};
        for (int i = 0; i < 12 && origin == 0; ++i) {
            Type("x\r");
            origin = Canvas().originY;
            GetLineRectFromChar(w->GetEditText(), 0, static_cast<int32_t>(WorldText().size()), &line);
        }
        ASSERT_GT(origin, 0) << "the window scrolled";
        // The caret's line sits just inside the margin at the bottom.
        EXPECT_EQ(line.bottom, origin + height - margin);
        // Typing in a visible line does not scroll.
        Key(Qt::Key_Up, "");
        Type("y");
        EXPECT_EQ(Canvas().originY, origin);
        ShiftEnter();
        Obj(root, box)->visible = 0;
        doc->CommitLastCommand();
        w->CloseAndFree();
        Turns();
    }
}

TEST_F(InPlaceEditing, ScrollingToARectangleStaysWithinZeroAndTheMaximum) {
    OpenWindow(tagRECT{0, 0, 300, 200});
    const URect visible = Visible();
    const int32_t width = visible.right - visible.left, height = visible.bottom - visible.top;
    const int32_t maxX = 1000 - width, maxY = 1000 - height;
    const struct {
        tagRECT target;
        int32_t x, y;  // the origin afterwards
    } kCases[] = {
        {tagRECT{10, 10, 20, 20}, 0, 0},                    // in view: nothing
        {tagRECT{10, 600, 20, 615}, 0, 615 + 16 - height},  // below: brought up inside the margin
        {tagRECT{990, 990, 1000, 1000}, maxX, maxY},        // past the extent: only to the maximum
        {tagRECT{10, -50, 20, -40}, 0, 0},                  // above the drawing: not below 0
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.target.top);
        UMSGSEND(gClient, w->fInstance, 1268, 5, 0);
        UMSGSEND(gClient, w->fInstance, 1269, 5, 0);
        ScrollWindowToRect(w, k.target, k.target, kCaretViewMargin);
        EXPECT_EQ(Canvas().originX, k.x);
        EXPECT_EQ(Canvas().originY, k.y);
    }
}

TEST_F(InPlaceEditing, ASaveWhileAnEmptySymbolIsEditedLeavesItsWorldEmpty) {
    OpenWindow();
    const int16_t box = Symbol(kProcess, QDRect{60, 60, 120, 220});
    // Named by a first save, so that the saves below ask nothing.
    const std::string path = seams.folder() + "/Empty.VLT";
    seams.script("file save " + path + "\n");
    auto save = [&](bool askForName) {
        doc->SetChangeCount(1);
        Protect([&] { doc->SaveFile(304, askForName, false); }, [](TryHandler& h) { h.propagate = false; });
        EXPECT_EQ(doc->GetChangeCount(), 0);
    };
    save(true);
    ASSERT_TRUE(std::filesystem::exists(path));

    TextClickOn(box);
    ASSERT_EQ(WorldText(), "");
    save(false);
    EXPECT_EQ(w->GetEditObjectIndex(), box) << "a save keeps the editing open";
    EXPECT_EQ(WorldText(), "") << "the stored empty text put no character into the world";
    EXPECT_EQ(RecordText(box), std::string(1, '\0'));
    // What is typed after it is all the text there is; a save keeps it.
    Type("A");
    save(false);
    EXPECT_EQ(RecordText(box), "A");
    EXPECT_EQ(WorldText(), "A");
    ShiftEnter();
    EXPECT_EQ(RecordText(box), "A");
}

TEST_F(InPlaceEditing, ARunsFontCarriesEachOfBoldItalicAndUnderline) {
    OpenWindow();
    VDrawInfo info;
    const UId graf = w->StartDrawing(0, &info);
    ASSERT_NE(graf, 0u);
    const struct {
        uint8_t face;
        int32_t weight;
        uint32_t style;
    } kCases[] = {
        {0, 400, 0},
        {1, 700, 0},
        {2, 400, ufontstyle::Italic},
        {4, 400, ufontstyle::Underline},
        {1 | 2 | 4, 700, ufontstyle::Italic | ufontstyle::Underline},
        {8 | 0x10, 400, 0},  // outline and shadow are not carried
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(int(k.face));
        tyScrpSTElement run{};
        run.font = static_cast<int16_t>(FontManager::FMGetFontNumber(root->fontMapper, "Times New Roman"));
        run.size = 14;
        run.face = k.face;
        const UId font = MakeFontFromVLTStyle(graf, run, root->fontMapper);
        ASSERT_NE(font, 0u);
        UFontDesc desc{};
        ASSERT_TRUE(UFONTGETLOGATTRS(gClient, font, &desc));
        EXPECT_STREQ(desc.face, "Times New Roman");
        EXPECT_EQ(desc.size & 0xFFFF, 14);
        EXPECT_EQ(desc.weight == 0 ? 400 : desc.weight, k.weight);
        EXPECT_EQ(desc.style, k.style);
        UFONTRELEASE(gClient, font);
    }
    w->StopDrawing(graf, &info);
}


TEST_F(InPlaceEditing, AFreeTextAlreadyTheSizeOfItsTextIsNotResizedBySaveOrClose) {
    OpenWindow();
    const int16_t note = Create(kShapeCaption, QDRect{60, 60, 80, 220});
    Type("Hi");
    ShiftEnter();  // the free text takes its text's size
    const QDRect sized = Obj(root, note)->bounds;
    const std::string path = seams.folder() + "/Note.VLT";
    seams.script("file save " + path + "\n");
    doc->SetChangeCount(1);
    Protect([&] { doc->SaveFile(304, true, false); }, [](TryHandler& h) { h.propagate = false; });
    ASSERT_EQ(doc->GetChangeCount(), 0);

    TextClickOn(note);
    Protect([&] { doc->SaveFile(304, false, false); }, [](TryHandler& h) { h.propagate = false; });
    Turns();
    EXPECT_EQ(doc->GetChangeCount(), 0) << "the save left the document unchanged";
    ShiftEnter();
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_TRUE(imgEqualRect(Obj(root, note)->bounds, sized));
}

// The text being typed is drawn in the very pixels the closed symbol draws
// it in (the caret is not part of the window's image): typing into a new
// symbol, opening a stored text, several lines, and a line added while
// typing, which centres the text again as the closed drawing does.
TEST_F(InPlaceEditing, TextWhileEditingStandsWhereTheClosedSymbolDrawsIt) {
    OpenWindow();
    const struct {
        const char* what;
        int16_t shape;
        const char* stored;  // typed and closed before editing again; null: a new symbol
        const char* typed;
    } kCases[] = {
        {"a new symbol typed into", kProcess, nullptr, "End"},
        {"a stored text opened", kProcess, "Start", ""},
        {"two lines typed", kProcess, nullptr, "Start\rMore"},
        {"a line added to a stored text", kProcess, "Start", "\rMore"},
        {"a new free text typed into", kShapeCaption, nullptr, "Note"},
    };
    int16_t place = 0;  // two to a row, in the window
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        const auto top = static_cast<int16_t>(30 + place / 2 * 80), left = static_cast<int16_t>(20 + place % 2 * 190);
        const QDRect bounds{top, left, static_cast<int16_t>(top + 60), static_cast<int16_t>(left + 160)};
        ++place;
        ASSERT_GT(Create(k.shape, bounds), 0);
        const int16_t object = w->GetEditObjectIndex();  // a new symbol opens for typing
        ASSERT_GT(object, 0);
        if (k.stored) {
            Type(k.stored);
            ShiftEnter();
            TextClickOn(object);
            ASSERT_EQ(w->GetEditObjectIndex(), object);
        }
        Type(k.typed);
        const PixelImage editing = Picture(w);
        ShiftEnter();
        ASSERT_EQ(w->GetEditText(), 0u);
        const PixelImage closed = Picture(w);
        // The symbol's box once closed: a free text has then taken its
        // text's size.
        const QDRect box = Obj(root, object)->bounds;
        const tagPOINT from = InWindow(box.left, box.top), to = InWindow(box.right, box.bottom);
        int unlike = 0, ink = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) {
                unlike += (editing.at(x, y) & 0xFFFFFF) != (closed.at(x, y) & 0xFFFFFF);
                ink += (closed.at(x, y) & 0xFFFFFF) == 0;
            }
        EXPECT_EQ(unlike, 0);
        EXPECT_GT(ink, 0) << "the text is drawn";
        doc->CommitLastCommand();
    }
}

// ---- Text commands while a symbol is edited --------------------------------

// The program's clipboard in place, and the Edit and Text menus chosen from
// Qt's menu bar.
class InPlaceTextCommands : public InPlaceEditing {
protected:
    void SetUp() override {
        InPlaceEditing::SetUp();
        toolkit::testing::setClipboard({});
        gClipboard = new Clipboard;
        gClipboard->IClipboard();
        OpenWindow();
    }
    void TearDown() override {
        ForgetObject(&gClipboard);
        InPlaceEditing::TearDown();
    }

    // A box open for editing that holds the text, with the selection set
    // and nothing left to undo.
    int16_t Editing(const std::string& text, int32_t start, int32_t end) {
        const int16_t box = Symbol(kProcess, QDRect{60, 60, 160, 300});
        TextClickOn(box);
        Type(text);
        doc->CommitLastCommand();
        UTWSEND(gClient, w->GetEditText(), 0, twmsg::SetSel, TWRange(start, end), nullptr, 0);
        return box;
    }
    void Done(int16_t box) {
        ShiftEnter();
        doc->CommitLastCommand();
        Obj(root, box)->visible = 0;
    }
    void AltBackspace() {
        Key(Qt::Key_Backspace, "", Qt::AltModifier);
        ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, Qt::Key_Alt, 0, "", false));
        Turns();
    }
    QAction* Item(int32_t command) {
        app->SetupTheMenus(0);
        return QtItemOf(command);
    }
    bool Enabled(int32_t command) {
        QAction* item = Item(command);
        return item && item->isEnabled();
    }
    // The item chosen from the menu bar, when it is there to be chosen.
    bool Choose(int32_t command) {
        QAction* item = Item(command);
        EXPECT_NE(item, nullptr) << command;
        if (!item || !item->isEnabled()) return false;
        item->trigger();
        Turns();
        return true;
    }
    // Whether the whole range of the edited text is bold.
    bool Bold(int32_t start, int32_t end) {
        tagUEtxtMultifontAttrs attrs{};
        attrs.mask = 0x13;
        attrs.font = twdesc::Size | twdesc::Style | twdesc::Face;
        UTWSEND(gClient, w->GetEditText(), 0, twmsg::CommonStyle, TWRange(start, end), &attrs, 0);
        return (attrs.font & twdesc::Style) && (ConvertUCSFontStyleToVLT(attrs.style) & 1);
    }
    // The face of a symbol's first stored run.
    uint8_t StoredFace(int16_t object) {
        VVarText t(Obj(root, object)->text);
        int32_t bytes = 0;
        const uint8_t* runs = t.GetSymbolStyleHandle(&bytes);
        if (!runs || bytes < 2 + 20) return 0xFF;
        tyScrpSTElement run;
        std::memcpy(&run, runs + 2, sizeof run);
        return run.face;
    }
};

struct TypedKey {
    int key;
    const char* text;
};
constexpr TypedKey kBackspace{Qt::Key_Backspace, "\b"};

TEST_F(InPlaceTextCommands, KeysMakeOneTypingCommandThatAltBackspaceUndoesAndRedoes) {
    const struct {
        const char* name;
        const char* text;
        int32_t start, end;
        std::vector<TypedKey> keys;
        const char* typed;
    } kCases[] = {
        {"abc at a caret", "", 0, 0, {{Qt::Key_A, "a"}, {Qt::Key_B, "b"}, {Qt::Key_C, "c"}}, "abc"},
        {"a selected word replaced by one key", "one two", 4, 7, {{Qt::Key_X, "x"}}, "one x"},
        {"three Backspaces", "abcdef", 6, 6, {kBackspace, kBackspace, kBackspace}, "abc"},
        {"two keys, then Backspace", "ab", 2, 2, {{Qt::Key_X, "x"}, {Qt::Key_Y, "y"}, kBackspace}, "abx"},
        {"Delete at the start", "ab", 0, 0, {{Qt::Key_Delete, ""}}, "b"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        const int16_t box = Editing(k.text, k.start, k.end);
        ASSERT_EQ(doc->GetLastCommand(), nullptr);
        const int32_t changes = doc->GetChangeCount();
        VCommand* typing = nullptr;
        for (const TypedKey& key : k.keys) {
            Key(key.key, key.text);
            if (!typing) typing = doc->GetLastCommand();
            ASSERT_NE(typing, nullptr);
            EXPECT_EQ(doc->GetLastCommand(), typing) << "every key joins the one command";
        }
        EXPECT_EQ(typing->GetChangeID(), 813);
        EXPECT_GT(doc->GetChangeCount(), changes);
        EXPECT_EQ(WorldText(), k.typed);
        AltBackspace();
        EXPECT_EQ(WorldText(), k.text) << "undone";
        AltBackspace();
        EXPECT_EQ(WorldText(), k.typed) << "redone";
        Done(box);
        EXPECT_EQ(RecordText(box), k.typed);
    }
}

TEST_F(InPlaceTextCommands, AKeyAfterTheCaretMovedAwayStartsANewTypingCommand) {
    const int16_t box = Editing("", 0, 0);
    Type("ab");
    VCommand* first = doc->GetLastCommand();
    ASSERT_NE(first, nullptr);
    Key(Qt::Key_Left, "");
    Key(Qt::Key_Right, "");
    EXPECT_EQ(doc->GetLastCommand(), first) << "arrows alone join it";
    Key(Qt::Key_Left, "");
    Type("x");
    EXPECT_NE(doc->GetLastCommand(), first);
    EXPECT_EQ(WorldText(), "axb");
    AltBackspace();
    EXPECT_EQ(WorldText(), "ab") << "only the second command is undone";
    // Insert and the function keys change nothing.
    Key(Qt::Key_Insert, "");
    Key(Qt::Key_F5, "");
    EXPECT_EQ(WorldText(), "ab");
    Done(box);
}

TEST_F(InPlaceTextCommands, CutAndPasteFromTheEditMenuAreUndoneWithTheirRuns) {
    const int16_t box = Editing("Hello world", 0, 0);
    EXPECT_FALSE(Enabled(345)) << "nothing selected to cut";
    EXPECT_FALSE(Enabled(346));
    EXPECT_FALSE(Enabled(348));
    EXPECT_FALSE(Enabled(347)) << "nothing on the clipboard";
    EXPECT_TRUE(Enabled(351));

    UTWSEND(gClient, w->GetEditText(), 0, twmsg::SetSel, TWRange(0, 6), nullptr, 0);
    ASSERT_TRUE(Choose(424));  // Bold, so that the cut text has a run of its own
    ASSERT_TRUE(Bold(0, 6));
    ASSERT_TRUE(Choose(345));
    EXPECT_EQ(WorldText(), "world");
    EXPECT_EQ(toolkit::testing::clipboardBytes("text/plain;charset=utf-8"), "Hello ");
    EXPECT_FALSE(toolkit::testing::clipboardBytes("application/x-veltrane-textstyles").empty());
    AltBackspace();
    EXPECT_EQ(WorldText(), "Hello world");
    EXPECT_TRUE(Bold(0, 6)) << "the cut text came back bold";
    AltBackspace();
    EXPECT_EQ(WorldText(), "world");

    UTWSEND(gClient, w->GetEditText(), 0, twmsg::SetSel, TWRange(5, 5), nullptr, 0);
    ASSERT_TRUE(Enabled(347));
    ASSERT_TRUE(Choose(347));
    EXPECT_EQ(WorldText(), "worldHello ");
    EXPECT_TRUE(Bold(5, 11)) << "pasted with its runs";
    EXPECT_FALSE(Bold(0, 5));
    AltBackspace();
    EXPECT_EQ(WorldText(), "world");
    Done(box);
    EXPECT_EQ(RecordText(box), "world");
}

TEST_F(InPlaceTextCommands, TheTextMenuRestylesTheEditedTextOrTheSelectedSymbols) {
    // The edited text: its selection alone.
    const int16_t box = Editing("Bold me", 0, 4);
    EXPECT_FALSE(Item(424)->isChecked());
    ASSERT_TRUE(Choose(424));
    EXPECT_TRUE(Bold(0, 4));
    EXPECT_FALSE(Bold(4, 7));
    EXPECT_TRUE(Item(424)->isChecked()) << "the Text menu follows the edited selection";
    UTWSEND(gClient, w->GetEditText(), 0, twmsg::SetSel, TWRange(5, 5), nullptr, 0);
    EXPECT_FALSE(Item(424)->isChecked());
    UTWSEND(gClient, w->GetEditText(), 0, twmsg::SetSel, TWRange(0, 4), nullptr, 0);
    AltBackspace();
    EXPECT_FALSE(Bold(0, 4));
    Done(box);

    // No text edited: the whole text of every selected symbol.
    ObjectSpec s;
    s.text = "One";
    s.selected = true;
    s.bounds = QDRect{300, 60, 360, 220};
    const int16_t a = AddObject(root, s);
    s.text = "Two";
    s.bounds = QDRect{400, 60, 460, 220};
    const int16_t b = AddObject(root, s);
    ASSERT_EQ(w->GetEditText(), 0u);
    ASSERT_TRUE(Choose(424));
    EXPECT_EQ(StoredFace(a), 1);
    EXPECT_EQ(StoredFace(b), 1);
    Undo();
    EXPECT_EQ(StoredFace(a), 0);
    EXPECT_EQ(StoredFace(b), 0);
}

TEST_F(InPlaceTextCommands, ACancelledFontDialogChangesNothing) {
    const struct {
        const char* name;
        bool editing;
    } kCases[] = {{"the edited text", true}, {"the selected symbols", false}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        int16_t box = 0;
        if (k.editing) {
            box = Editing("Kept", 0, 4);
            Type("!");  // a typing command still open
        } else {
            ObjectSpec s;
            s.text = "Kept";
            s.selected = true;
            s.bounds = QDRect{300, 60, 360, 220};
            box = AddObject(root, s);
            ASSERT_TRUE(Choose(425));  // Italic: a command to keep open
            ASSERT_EQ(StoredFace(box), 2);
        }
        VCommand* last = doc->GetLastCommand();
        ASSERT_NE(last, nullptr);
        const int32_t changes = doc->GetChangeCount();
        seams.script("font cancel\n");
        ASSERT_TRUE(Choose(396));
        EXPECT_EQ(doc->GetLastCommand(), last) << "the last command stays open";
        EXPECT_EQ(doc->GetChangeCount(), changes);
        if (k.editing) {
            EXPECT_EQ(WorldText(), "!");
            Done(box);
        } else {
            EXPECT_EQ(StoredFace(box), 2);
            doc->CommitLastCommand();
            Obj(root, box)->visible = 0;
        }
    }
}

}  // namespace
