// Cut, Copy, Paste and Duplicate of the chart window, as the menu posts them:
// what another program finds on the clipboard, where pasted items land and
// how they are numbered and selected, undo, redo and the commit, symbols
// made of outside text and pictures, the fall-back to the clipboard file,
// and chart data from the clipboard that must be refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "document/TConnectArray.h"
#include "editor/ObjectUtilities.h"
#include "editor/SymbolTextRecord.h"
#include "framework/DrawInfo.h"
#include "tests/shell/ClipboardFixture.h"
#include "tests/support/SampleDocuments.h"

using namespace chart;
using toolkit::testing::clipboardBytes;
using toolkit::testing::clipboardFormats;
using toolkit::testing::setClipboard;

namespace {

// Drives the chart window's edit commands and judges them by two things: what lies on the
// clipboard and what Dump and the object lists say of the drawing. A test builds symbols, posts a
// command with Menu or PasteAt, then may call UndoOrRedo, which flips the last command each time.
// An undone or cut symbol keeps its records until CommitLastCommand or the next command settles
// the matter, so record counts are compared after that point. Pictures are decoded or played into
// pixels first.
PixelImage Decoded(const std::string& bytes) {
    PixelImage image;
    EXPECT_TRUE(toolkit::testing::decodeImage(bytes, &image.width, &image.height, &image.pixels));
    return image;
}

// The metafile is drawn at the size the caller gives, over an image of zeros. A failure is
// recorded but does not stop the test, so the caller still gets an image.
PixelImage Played(const std::string& wmf, int width, int height) {
    PixelImage image(width, height, 0);
    EXPECT_TRUE(toolkit::testing::playMetafile(wmf, width, height, &image.pixels));
    return image;
}

// Whether any pixel is the document's red, or near it.
bool HasRed(const PixelImage& image) {
    for (uint32_t p : image.pixels) {
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the top byte
        // is ignored. White has red 255 but fails on green and blue.
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r > 150 && g < 80 && b < 80) return true;
    }
    return false;
}

class CutCopyPaste : public ClipboardChartTest {
protected:
    // Two selected symbols, the first red, with a routed line between them.
    void TwoConnected() {
        // Rectangles are top, left, bottom, right, and points give the vertical value first. The
        // line thus runs at height 125 from the right side of "One" at 200 to the left side of
        // "Two" at 300.
        a = Symbol({100, 100, 150, 200}, "One", true, kVLTRed);
        b = Symbol({100, 300, 150, 400}, "Two", true);
        AddLine(root, a, b, {{125, 200}, {125, 300}});
    }
    int16_t a = 0, b = 0;
};

TEST_F(CutCopyPaste, CopyOffersThePreferredPictureThenTheOtherThenTheChartData) {
    TwoConnected();
    SetDefaults([](OMDefaultRec& d) { d.copyPicturesInColor = 1; });
    const std::string before = Dump(root);
    // Each round copies anew and compares the whole list, so the order of the formats counts as
    // well as their presence.
    for (uint8_t preference : {1, 2}) {
        gImgDisplayInfo.copyPreference = preference;
        Menu(CutCopyAndPasteCmd::kCopy);
        const std::vector<std::string> pictures =
            preference == 1 ? std::vector<std::string>{"image/x-wmf", "image/png"}
                            : std::vector<std::string>{"image/png", "image/x-wmf"};
        std::vector<std::string> expected = pictures;
        expected.push_back("application/x-veltrane-private");
        EXPECT_EQ(clipboardFormats(), expected);
        ASSERT_FALSE(PrivateData().empty());
        // 'B' marks chart data that follow in the block itself; a block starting with 'F' names a
        // file instead.
        EXPECT_EQ(PrivateData()[0], 'B');
    }
    // Copy leaves the chart as it was.
    EXPECT_EQ(Dump(root), before);
    EXPECT_TRUE(Messages().empty());

    // The bitmap covers the bounds grown by 2, the metafile by 4.
    const PixelImage bitmap = Decoded(clipboardBytes("image/png"));
    // The two symbols span 300 by 50, from 100 to 400 across and 100 to 150 down. Two more on each
    // side give 304 by 54, and four give the 308 by 58 used for the metafile.
    EXPECT_EQ(bitmap.width, 304);
    EXPECT_EQ(bitmap.height, 54);
    EXPECT_MATCHES_GOLDEN("clipboard-copy-bitmap", bitmap);
    const PixelImage metafile = Played(clipboardBytes("image/x-wmf"), 308, 58);
    EXPECT_MATCHES_GOLDEN("clipboard-copy-metafile", metafile);
    EXPECT_TRUE(HasRed(metafile));

    // Without copying in colour the metafile is black and white; the bitmap
    // keeps its red.
    SetDefaults([](OMDefaultRec& d) { d.copyPicturesInColor = 0; });
    // The setting acts when the pictures are made, so a new copy is needed before looking again.
    Menu(CutCopyAndPasteCmd::kCopy);
    EXPECT_FALSE(HasRed(Played(clipboardBytes("image/x-wmf"), 308, 58)));
    EXPECT_TRUE(HasRed(Decoded(clipboardBytes("image/png"))));
}

TEST_F(CutCopyPaste, PasteLandsOnTheGridNumberedAndSelectedAndUndoRedoAndCommitFollow) {
    TwoConnected();
    Menu(CutCopyAndPasteCmd::kCopy);
    const std::string copied = Dump(root);
    Grid(20);
    // A number unrelated to how many symbols there are, so that 7 and 8 below can come from
    // nowhere but this counter.
    Dwg(root)->nextSymbolNumber = 7;
    // The point is snapped to the nearest grid lines: 233 goes to 240 and 47 to 40. The second
    // symbol keeps its distance of 200 from the first and lands at 440.
    PasteAt(233, 47);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const std::vector<int16_t> all = Objects();
    ASSERT_EQ(all.size(), 4u);
    const int16_t c = all[2], d = all[3];
    EXPECT_EQ(Obj(root, c)->bounds.left, 240);
    EXPECT_EQ(Obj(root, c)->bounds.top, 40);
    EXPECT_EQ(Obj(root, d)->bounds.left, 440);
    EXPECT_EQ(Obj(root, d)->bounds.top, 40);
    EXPECT_EQ(Number(c), "7");
    EXPECT_EQ(Number(d), "8");
    EXPECT_EQ(Dwg(root)->nextSymbolNumber, 9);
    // Only what was pasted is selected, the line between them with it.
    EXPECT_FALSE(Obj(root, a)->selected);
    EXPECT_FALSE(Obj(root, b)->selected);
    EXPECT_TRUE(Obj(root, c)->selected);
    EXPECT_TRUE(Obj(root, d)->selected);
    EXPECT_EQ(Dwg(root)->connections->Size(), 2);

    UndoOrRedo();
    // The list asked for with true leaves out the undone symbols, though their records are still
    // there. Redo brings them back under the same indexes, which is why c can be used again.
    EXPECT_EQ(Objects(true), (std::vector<int16_t>{a, b}));
    UndoOrRedo();
    EXPECT_EQ(Objects(true).size(), 4u);
    EXPECT_TRUE(Obj(root, c)->selected);
    // Undone once more, so that the copy below settles a paste in its undone state.
    UndoOrRedo();
    // The next command deletes what the undone paste read.
    Menu(CutCopyAndPasteCmd::kCopy);
    // Asked without true, the list would still show symbols that were merely hidden.
    EXPECT_EQ(Objects(), (std::vector<int16_t>{a, b}));
    EXPECT_EQ(Dwg(root)->connections->Size(), 1);
    // The dump is compared with one taken while both were selected, so the selection is set the
    // same way first.
    for (int16_t i : {a, b}) Obj(root, i)->selected = 1;
    EXPECT_EQ(Dump(root), copied);
}

TEST_F(CutCopyPaste, CutHidesUndoBringsBackAndTheCommitDeletes) {
    TwoConnected();
    // Not selected, but joined to a symbol that is: its line has one end among the cut symbols and
    // one outside.
    const int16_t other = Symbol({300, 100, 350, 200}, "Other", false);
    AddLine(root, a, other, {{150, 150}, {300, 150}});
    const std::string before = Dump(root);
    Menu(CutCopyAndPasteCmd::kCut);
    EXPECT_EQ(PrivateData()[0], 'B');
    EXPECT_EQ(Objects(true), (std::vector<int16_t>{other}));
    UndoOrRedo();
    EXPECT_EQ(Dump(root), before);
    UndoOrRedo();
    // The second flip redid the cut, so this commit makes the cut final and not its undoing.
    doc->CommitLastCommand();
    // The lines to the symbol left behind go with the cut symbols.
    EXPECT_EQ(Objects(), (std::vector<int16_t>{other}));
    EXPECT_EQ(Dwg(root)->connections->Size(), 0);
    // An end left over here would belong to a line that no longer exists.
    EXPECT_EQ(Dwg(root)->ends->Size(), 0);
}

TEST_F(CutCopyPaste, DuplicateGoesOneGridStepAwayOrTenPixelsUnsnapped) {
    struct Case {
        int16_t grid;  // 0: snapping off
        int16_t left, top;
        int16_t expectedLeft, expectedTop;
    };
    // Without snapping both sides move by 10: 35 to 45 and 50 to 60. With a grid of 20 the copy
    // goes to the next grid line beyond: 35 to 40 and 50 to 60, while 40 and 60, already on a
    // line, go a full step to 60 and 80.
    const Case cases[] = {{0, 35, 50, 45, 60}, {20, 35, 50, 40, 60}, {20, 40, 60, 60, 80}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.left);
        if (k.grid) Grid(k.grid);
        else SetDefaults([](OMDefaultRec& d) { d.snapToGrid = 0; });
        const int16_t original = Symbol({k.top, k.left, int16_t(k.top + 40), int16_t(k.left + 60)});
        Dwg(root)->nextSymbolNumber = 3;
        Menu(CutCopyAndPasteCmd::kDuplicate);
        const std::vector<int16_t> all = Objects();
        ASSERT_EQ(all.size(), 2u);
        // Takes whichever of the two is not the original, so the test does not depend on where a
        // copy is put in the order.
        const int16_t copy = all[0] == original ? all[1] : all[0];
        EXPECT_EQ(Obj(root, copy)->bounds.left, k.expectedLeft);
        EXPECT_EQ(Obj(root, copy)->bounds.top, k.expectedTop);
        EXPECT_EQ(Number(copy), "3");
        EXPECT_TRUE(Obj(root, copy)->selected);
        EXPECT_FALSE(Obj(root, original)->selected);
        // Undone and committed, the copy is gone and the original selected.
        UndoOrRedo();
        doc->CommitLastCommand();
        EXPECT_EQ(Objects(), (std::vector<int16_t>{original}));
        EXPECT_TRUE(Obj(root, original)->selected);
        // Clears the chart for the next case, which expects exactly two objects after its own
        // Duplicate.
        Util_Delete1Object(root, kChart, original);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CutCopyPaste, OutsideTextAndPicturesBecomeOneSymbolAndAnEmptyClipboardFails) {
    setClipboard({{"text/plain;charset=utf-8", "Hello\nWorld"}});
    PasteAt(50, 60);
    std::vector<int16_t> all = Objects();
    ASSERT_EQ(all.size(), 1u);
    OMObjectRec* text = Obj(root, all[0]);
    EXPECT_EQ(text->shape, 2);
    EXPECT_EQ(text->bounds.left, 50);
    EXPECT_EQ(text->bounds.top, 60);
    {
        // The inner block ends this record before the undo and commit below take away the symbol
        // whose text it was made from.
        VVarText record(text->text);
        int32_t length = 0;
        const uint8_t* p = record.GetSymbolText(&length);
        ASSERT_NE(p, nullptr);
        // The single newline is stored as a carriage return and a line feed, which makes 5 + 2 + 5
        // = 12 bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 12), "Hello\r\nWorld");
    }
    // Fitted to its two lines: as tall as two lines of its text, no more.
    QDRect dest{};
    GetDestRect(text, dest);
    EXPECT_EQ(text->bounds.bottom, dest.bottom);
    const int height = text->bounds.bottom - text->bounds.top;
    EXPECT_GT(height, 20);
    EXPECT_LT(height, 60);
    // Two lines of equal height add up to an even number.
    EXPECT_EQ(height % 2, 0);
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_TRUE(Objects().empty());

    // A picture from another program: a picture symbol of its size.
    std::vector<uint32_t> pixels(12 * 8, 0xFFFFFFFFu);
    // The pixels run row by row, 12 to a row, so column 3 of row 2 is index 27. This paints a blue
    // block in columns 3 to 8 and rows 2 to 5, leaving a white border.
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 9; ++x) pixels[size_t(y) * 12 + size_t(x)] = 0xFF0000FFu;
    setClipboard({{"image/png", toolkit::testing::encodePng(12, 8, pixels)}});
    PasteAt(30, 40);
    all = Objects();
    ASSERT_EQ(all.size(), 1u);
    OMObjectRec* picture = Obj(root, all[0]);
    EXPECT_EQ(picture->shape, 20);
    EXPECT_EQ(picture->textBackground, 0);
    EXPECT_EQ(picture->bounds.left, 30);
    EXPECT_EQ(picture->bounds.top, 40);
    // The paste point plus the picture's size: 30 + 12 across and 40 + 8 down.
    EXPECT_EQ(picture->bounds.right, 42);
    EXPECT_EQ(picture->bounds.bottom, 48);
    EXPECT_NE(picture->picture, nullptr);
    // Deselected, so that the golden image holds the picture without marks of selection.
    picture->selected = 0;
    // Shown as colour paint images are.
    gImgDisplayInfo.displayPictures = true;
    gImgDisplayInfo.paintImageLevel = 3;
    // The display settings have just changed, so the symbol has to be drawn again.
    root->InvalidateSymbol(kChart, all[0]);
    const PixelImage shown = Picture(window);
    // Cut from 24, 34 in the window, this leaves six pixels on every side of the picture, whose
    // bounds run from 30 to 42 and from 40 to 48.
    PixelImage area(24, 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) area.at(x, y) = shown.at(24 + x, 34 + y);
    EXPECT_MATCHES_GOLDEN("clipboard-paste-picture", area);

    // Nothing the program can use.
    setClipboard({});
    PasteAt(10, 10);
    // Must stop the test when nothing was reported, since back() on an empty list is undefined.
    ASSERT_FALSE(Messages().empty());
    // The test application names every command "Command"; the program's
    // own names it from the command number.
    EXPECT_EQ(Messages().back(), "Could not complete the Command command (14998).");
    // Even a paste that failed is recorded as the last command.
    EXPECT_EQ(gLastCommand, CutCopyAndPasteCmd::kPaste);
}

TEST_F(CutCopyPaste, TheLargeCopyQuestionNoCopiesWithoutPicturesCancelCopiesNothing) {
    TwoConnected();
    // With the limit at 1, copying the two symbols is enough to raise the question.
    VPrefSetInt(gSystemGroup, "WarnBeforeCopyOfXNumSymbols", 1);
    // The answers are used in order: the first copy gets "no", the second "cancel".
    seams.script("msgbox no title=Cut/Copy Symbols\nmsgbox cancel title=Cut/Copy Symbols\n");
    Menu(CutCopyAndPasteCmd::kCopy);
    EXPECT_EQ(clipboardFormats(), (std::vector<std::string>{"application/x-veltrane-private"}));
    // A marker: the cancelled copy must leave it in place, which shows that the clipboard was not
    // emptied before the answer.
    setClipboard({{"text/plain;charset=utf-8", "kept"}});
    Menu(CutCopyAndPasteCmd::kCopy);
    EXPECT_EQ(clipboardFormats(), (std::vector<std::string>{"text/plain;charset=utf-8"}));
    // Two questions and no error.
    EXPECT_EQ(Messages().size(), 2u);
    // Without pictures wanted nobody is asked.
    VPrefSetBool(gSystemGroup, "ShouldCutOrCopyImages", 0);
    Menu(CutCopyAndPasteCmd::kCopy);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(clipboardFormats(), (std::vector<std::string>{"application/x-veltrane-private"}));
}

TEST_F(CutCopyPaste, PasteIsOfferedWhenTheClipboardHoldsSomethingItCanUse) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> contents;
        bool enabled;
    };
    // The metafile and chart data here are a single byte and could not be pasted, yet the item is
    // enabled: the menu goes by the formats present, not by reading them.
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"something else", {{"application/x-other", "x"}}, false},
        {"text", {{"text/plain;charset=utf-8", "x"}}, true},
        {"a picture", {{"image/png", toolkit::testing::encodePng(1, 1, {0xFFFFFFFFu})}}, true},
        {"a metafile", {{"image/x-wmf", "x"}}, true},
        {"chart data", {{"application/x-veltrane-private", "B"}}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setClipboard(k.contents);
        // The item's state is worked out in this call, so it has to follow each change of the
        // clipboard.
        window->DoSetupMenus();
        EXPECT_EQ(ItemOf(CutCopyAndPasteCmd::kPaste).enabled, k.enabled);
    }
}

// Adds a chart big enough that copying it needs the clipboard file; everything else comes from the
// base fixture.
class ClipboardFile : public CutCopyPaste {
protected:
    // More symbols with text than a memory stream holds.
    void ManySymbols() {
        // Without pictures the copy carries chart data alone, and the question about large copies
        // is not asked.
        VPrefSetBool(gSystemGroup, "ShouldCutOrCopyImages", 0);
        for (int i = 0; i < 300; ++i) {
            // Rows of 20, with steps of 90 across and 60 down, so symbols of 80 by 40 do not
            // touch. The last one, i = 299, is in row 14 and column 19, at top 860 and left 1730,
            // well within 16 bits.
            const int16_t top = int16_t(20 + (i / 20) * 60), left = int16_t(20 + (i % 20) * 90);
            Symbol({top, left, int16_t(top + 40), int16_t(left + 80)}, "A symbol with a line of text");
        }
    }
};

TEST_F(ClipboardFile, AWriteTooLargeForMemoryGoesThroughTheFileAndReadsBack) {
    ManySymbols();
    Menu(CutCopyAndPasteCmd::kCopy);
    const std::string data = PrivateData();
    ASSERT_EQ(data.size(), kClipFileBlockSize);
    EXPECT_EQ(data[0], 'F');
    // The path ends at its first zero byte, so reading it as a C string drops the rest of the
    // fixed-size block.
    EXPECT_EQ(std::string(data.c_str() + 1), ClipFilePath());
    EXPECT_TRUE(Messages().empty());
    PasteAt(0, 0);
    // The 300 originals stay and 300 come back from the file.
    EXPECT_EQ(Objects().size(), 600u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClipboardFile, WhenTheFileFailsTooNoChartDataAreLeft) {
    ManySymbols();
    const std::string before = Dump(root);
    // The folder does not exist, so the file cannot be made once memory has proved too small.
    gClipboardPathName.path = (home.folder() / "no such folder").c_str();
    setClipboard({{"text/plain;charset=utf-8", "old"}});
    Menu(CutCopyAndPasteCmd::kCopy);
    // Neither half-written data nor a block naming a file that was never made may remain.
    EXPECT_TRUE(PrivateData().empty());
    EXPECT_EQ(Dump(root), before);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "Unable to complete Input/Output command.");
    // Duplicate has no file to fall back on.
    for (int16_t i : Objects()) Obj(root, i)->selected = 1;
    Menu(CutCopyAndPasteCmd::kDuplicate);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(Messages().back(), "Could not complete the Command command (13058).");
}

// Chart data on the clipboard that must not be taken: each is refused, the
// drawing stays as it was and nothing is left open or allocated.
TEST_F(CutCopyPaste, HostileChartDataAreRefused) {
    TwoConnected();
    Menu(CutCopyAndPasteCmd::kCopy);
    const std::string image = PrivateData();
    // Makes sure that the 60 bytes kept by the last case really are a cut.
    ASSERT_GT(image.size(), 64u);
    const std::string before = Dump(root);
    const std::string other = (home.folder() / "other.dat").string();
    // Good chart data without the kind byte. A refusal of this file must therefore come from where
    // it lies, not from what it holds. The temporary stream closes at the end of the statement, so
    // the file is complete before use.
    std::ofstream(other, std::ios::binary) << image.substr(1);
    auto fileBlock = [](const std::string& path) {
        std::string block(kClipFileBlockSize, '\0');
        block[0] = 'F';
        // Replaces as many bytes as the path has, so the block keeps its size. The path must leave
        // at least one zero after it, or it has no end.
        block.replace(1, path.size(), path);
        return block;
    };
    struct Case {
        const char* what;
        std::string data;
        std::function<void()> prepare;
        std::string message;  // the report, empty for a silent refusal
    };
    const std::string clip = ClipFilePath();
    // The pipe and the link stand at the very path the program uses, so the right name is not
    // enough: what lies there must be refused too. A plain open for reading would wait on a pipe
    // without a writer. The link leads to good data, so following it would succeed.
    const std::vector<Case> cases = {
        {"another file", fileBlock(other), [] {}, "Could not complete the Command command (13060)."},
        {"a pipe", fileBlock(clip), [&] { ASSERT_EQ(mkfifo(clip.c_str(), 0600), 0); },
         "Could not complete the Command command (13060)."},
        {"a link", fileBlock(clip), [&] { ASSERT_EQ(symlink(other.c_str(), clip.c_str()), 0); },
         "Could not complete the Command command (13060)."},
        {"a path without its end", "F" + std::string(kClipFileBlockSize - 1, 'a'), [] {},
         "Could not complete the Command command (13060)."},
        {"a bad kind", "X" + image.substr(1), [] {}, "Could not complete the Command command (13060)."},
        {"a cut image", image.substr(0, 60), [] {}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // mkfifo and symlink fail when something is already at the path.
        std::remove(clip.c_str());
        k.prepare();
        setClipboard({{"application/x-veltrane-private", k.data}});
        // The count before the paste tells a new report from an equal one left by an earlier case.
        const size_t shown = Messages().size();
        PasteAt(20, 20);
        EXPECT_EQ(Dump(root), before);
        const std::vector<std::string> messages = Messages();
        if (!k.message.empty()) {
            ASSERT_GT(messages.size(), shown);
            EXPECT_EQ(messages.back(), k.message);
        }
        // A clipboard left open by a refusal would carry over into the next case.
        EXPECT_EQ(gClipboard->fState, Clipboard::kClosed);
        std::remove(clip.c_str());
    }
}

// Chart data with a vertex that belongs to nothing they bring: an undone
// paste takes those out with the rest, and leaves the chart as it was.
TEST_F(CutCopyPaste, AnUndonePasteLeavesNoRecordBehind) {
    TwoConnected();
    docbytes::Document data = SampleChart();
    data.bigEndian = false;
    // This vertex is put in beside those of the sample's lines, so an undo that goes by symbols
    // and their lines would miss it.
    data.vertices.push_back(docbytes::Vertex{5, 5, 0, 0, 0});
    const docbytes::Bytes bytes = data.Build();
    setClipboard({{"application/x-veltrane-private", "B" + std::string(bytes.begin(), bytes.end())}});
    const std::string before = Dump(root);
    const int16_t ends = Dwg(root)->ends->Size(), vertices = Dwg(root)->vertices->Size();
    PasteAt(300, 300);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // The paste must really have brought in records, or equal counts after the undo would prove
    // nothing.
    ASSERT_GT(Dwg(root)->vertices->Size(), vertices + 5);
    UndoOrRedo();
    // The undone records go at the commit, so the counts are taken after it.
    doc->CommitLastCommand();
    EXPECT_EQ(Dwg(root)->ends->Size(), ends);
    EXPECT_EQ(Dwg(root)->vertices->Size(), vertices);
    for (int16_t i : {a, b}) Obj(root, i)->selected = 1;
    EXPECT_EQ(Dump(root), before);
}

TEST_F(CutCopyPaste, CopyKeepsTheUsersCustomPolygonsAndPasteDropsThoseItBrings) {
    a = Symbol({100, 100, 150, 200});
    ObjectSpec polygon;
    // 17 is the shape of a custom polygon, which is selected here together with an ordinary
    // symbol.
    polygon.shape = 17;
    polygon.bounds = QDRect{200, 100, 250, 200};
    polygon.selected = true;
    const int16_t p = AddObject(root, polygon);
    Menu(CutCopyAndPasteCmd::kCopy);
    EXPECT_EQ(Objects(), (std::vector<int16_t>{a, p}));
    PasteAt(300, 300);
    const std::vector<int16_t> all = Objects();
    // The two originals and one pasted symbol: the polygon stayed in the chart when copied but did
    // not arrive with the paste.
    ASSERT_EQ(all.size(), 3u);
    for (int16_t i : all) EXPECT_TRUE(i == a || i == p || Obj(root, i)->shape != 17);
}

}  // namespace

TEST_F(CutCopyPaste, OutsideTextPastedWhileASymbolIsEditedGoesIntoItsTextAndEndsTheEditing) {
    const int16_t box = Symbol(QDRect{40, 40, 100, 200}, "Box", false);
    {
        VDrawInfo info;
        // The editing is opened between StartDrawing and StopDrawing, which share the same info
        // and drawing id.
        const UId graf = window->StartDrawing(0, &info);
        ASSERT_TRUE(window->OpenEditing(box, graf, false, true));
        window->StopDrawing(graf, &info);
    }
    // Without an open edit text the paste would take the path that makes a new symbol.
    ASSERT_NE(window->GetEditText(), 0u);
    setClipboard({{"text/plain;charset=utf-8", "Hi"}});
    // The point lies outside the box, which ends at 200 across and 100 down, and the text still
    // goes into the box.
    PasteAt(300, 300);
    EXPECT_EQ(window->GetEditText(), 0u) << "the editing is closed";
    VVarText record(Obj(root, box)->text);
    int32_t length = 0;
    const uint8_t* p = record.GetSymbolText(&length);
    ASSERT_NE(p, nullptr);
    const std::string stored(reinterpret_cast<const char*>(p), size_t(length));
    // Looks for both words separately, so it does not matter whether the pasted text went before
    // or after the old.
    EXPECT_NE(stored.find("Hi"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Box"), std::string::npos) << stored;
}
