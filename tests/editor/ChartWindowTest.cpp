#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/OMDefaultRec.h"
#include "editor/GridSpacingCommand.h"
#include "editor/OMModalChartWindow.h"
#include "editor/OMModality.h"
#include "framework/Command.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Instances.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kDarkGrey = 0xFF404040;

// A small chart: three symbols, two lines between them, one palette line.
void FillChart(TDocRoot* root) {
    ObjectSpec process;
    process.bounds = QDRect{40, 40, 90, 140};
    const int16_t a = AddObject(root, process);
    ObjectSpec oval;
    oval.shape = 6;
    oval.bounds = QDRect{160, 60, 210, 140};
    oval.fillColor = 6;  // cyan
    oval.fillPattern = 12;
    const int16_t b = AddObject(root, oval);
    ObjectSpec diamond;
    diamond.shape = 8;
    diamond.bounds = QDRect{150, 230, 230, 350};
    diamond.lineAttr = 2;
    const int16_t c = AddObject(root, diamond);
    AddLine(root, a, b, {{90, 90}, {160, 100}}, 10);
    AddLine(root, b, c, {{185, 140}, {190, 230}}, 12);
    AddPaletteLine(root, QDPoint{300, 60}, QDPoint{300, 260}, false);
}

void Layout(TDocRoot* root, int16_t width, int16_t height, bool rulers) {
    OMDwgRec* d = Dwg(root);
    d->drawingWidth = width;
    d->drawingHeight = height;
    OMDefaultRec* defaults = root->LockDefaults();
    defaults->pageRect = QDRect{0, 0, 250, 200};
    defaults->showRulers = rulers ? 1 : 0;
    defaults->showGridLines = 1;
    defaults->showPageBreaks = 1;
    root->UnlockDefaults();
}

TEST_F(ChartWindowTest, DrawsTheChartAt100And50PerCent) {
    for (const auto& [zoom, name] : {std::pair<int16_t, const char*>{100, "chart-window-100"}, {50, "chart-window-50"}}) {
        OMDocument* doc = NewDocument();
        Layout(Root(doc), 600, 500, true);
        FillChart(Root(doc));
        Dwg(Root(doc))->zoom = zoom;
        OMChartWindow* w = Open(doc);
        ASSERT_NE(w, nullptr);
        EXPECT_MATCHES_GOLDEN(name, Picture(w));
        doc->CloseAndFree();
    }
}

TEST_F(ChartWindowTest, ADrawingPassLeavesThePortItFoundCurrent) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    imgPort* const saved = imgGetPort();
    auto* other = new imgPortUCS;
    other->IImgPortUCS(nullptr, 0, 0, 100, 100);
    for (imgPort* before : {static_cast<imgPort*>(other), static_cast<imgPort*>(nullptr)}) {
        imgSetPort(before);
        VDrawInfo outer, inner;
        const UId graf = w->StartDrawing(0, &outer);
        ASSERT_NE(graf, 0u);
        imgPort* windowPort = imgGetPort();
        EXPECT_NE(windowPort, before);
        // A pass inside another gives back the outer pass's port.
        ASSERT_EQ(w->StartDrawing(0, &inner), graf);
        w->StopDrawing(graf, &inner);
        EXPECT_EQ(imgGetPort(), windowPort);
        w->StopDrawing(graf, &outer);
        EXPECT_EQ(imgGetPort(), before) << (before ? "another port" : "no port");
    }
    imgSetPort(saved);
    other->Free();
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, PaintsBeyondTheDrawingDarkOnlyWhereTheUpdateReaches) {
    OMDocument* doc = NewDocument();
    Layout(Root(doc), 300, 200, false);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    const PixelImage image = Picture(w);
    // Right of the drawing, down to its height: dark grey, the dividing line
    // at x = W in the graf's pen.
    EXPECT_EQ(image.at(350, 100), kDarkGrey);
    EXPECT_NE(image.at(300, 100), kDarkGrey);
    EXPECT_EQ(image.at(350, 250), kDarkGrey);  // below, across the update's width
    EXPECT_EQ(image.at(100, 250), kDarkGrey);
    // Inside: white between grid lines.
    EXPECT_EQ(image.at(10, 10), kWhite);
    // Page breaks every 200 across (x = 199) and every 250 down, dashed black.
    int black = 0;
    for (int y = 0; y < 200; ++y) black += image.at(199, y) == 0xFF000000u;
    EXPECT_GT(black, 50);
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, ReducedToFitShowsTheWholeDrawingAtTheLargestScale) {
    OMDocument* doc = NewDocument();
    Layout(Root(doc), 600, 500, true);
    Dwg(Root(doc))->zoom = -1;
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    URect content{};
    UWNDGETCONTENT(gClient, w->fInstance, &content, ucoord::Content);
    UCanvasRec canvas{};
    ASSERT_TRUE(UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas));
    const int32_t expected = CalcReduceToFitPercent(Dwg(Root(doc)), content.right, content.bottom);
    EXPECT_EQ(canvas.hScale, expected);
    EXPECT_EQ(canvas.vScale, expected);
    EXPECT_EQ(canvas.marginLeft, 0);  // no rulers while reduced to fit
    // The far corner lies inside the content, and a bigger scale would not
    // fit it both ways.
    UPoint corner{600, 500};
    UWNDCONVERTPT(gClient, w->fInstance, &corner, ucoord::Canvas, ucoord::Content);
    EXPECT_LE(corner.x, content.right);
    EXPECT_LE(corner.y, content.bottom);
    const double bigger = (expected + 1) / 65536.0;
    EXPECT_TRUE(600 * bigger > content.right || 500 * bigger > content.bottom);

    // Sizing the window refits; minimising leaves the scale as it was.
    UMSGSEND(gClient, w->fInstance, umsg::Size, UPackPoint(300, 200), 3);
    UMsg msg;
    while (UMSGGET(gClient, &msg, 0, 0)) UMSGDISPATCH(gClient, &msg);
    UWNDGETCONTENT(gClient, w->fInstance, &content, ucoord::Content);
    UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas);
    EXPECT_EQ(canvas.hScale, CalcReduceToFitPercent(Dwg(Root(doc)), content.right, content.bottom));
    const int32_t fitted = canvas.hScale;
    UMsg minimise{};
    minimise.type = umsg::Size;
    minimise.inst = w->fInstance;
    minimise.flags = umsgflag::All;
    minimise.phase = 2;
    minimise.p1 = UPackPoint(40, 20);
    minimise.p2 = 1;
    EXPECT_EQ(REDUCETOFITFILTER(&minimise, 0), 1);
    UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas);
    EXPECT_EQ(canvas.hScale, fitted);

    // Reduced to fit twice still keeps one filter: taking it off once stops
    // the refitting.
    w->AddReduceToFitFilter();
    w->RemoveReduceToFitFilter();
    UMSGSEND(gClient, w->fInstance, umsg::Size, UPackPoint(380, 300), 3);
    while (UMSGGET(gClient, &msg, 0, 0)) UMSGDISPATCH(gClient, &msg);
    UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas);
    EXPECT_EQ(canvas.hScale, fitted);
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, ReduceToFitScales) {
    OMDwgRec d{};
    d.drawingWidth = 576;
    d.drawingHeight = 792;
    EXPECT_EQ(CalcReduceToFitPercent(&d, 400, 300), static_cast<int32_t>(300.0 / 792 * 65536));
    d.drawingWidth = 0;
    EXPECT_EQ(CalcReduceToFitPercent(&d, 400, 300), static_cast<int32_t>(300.0 / 792 * 65536));
    d.drawingHeight = 0;
    EXPECT_EQ(CalcReduceToFitPercent(&d, 400, 300), 0x10000);  // nothing to fit: full size
    // A negative content size fits as none; a factor past 32 bits stops at
    // its end.
    const struct {
        int16_t width, height;
        int32_t contentWidth, contentHeight, scale;
    } edges[] = {
        {576, 792, -5, 300, 0},
        {576, 792, 400, -1, 0},
        {576, 0, -32768, 300, 0},
        {1, 0, 40000, 300, INT32_MAX},
        {1, 792, 40000, 300, static_cast<int32_t>(300.0 / 792 * 65536)},
    };
    for (const auto& e : edges) {
        d.drawingWidth = e.width;
        d.drawingHeight = e.height;
        EXPECT_EQ(CalcReduceToFitPercent(&d, e.contentWidth, e.contentHeight), e.scale)
            << e.width << "x" << e.height << " in " << e.contentWidth << "x" << e.contentHeight;
    }
    const struct { int16_t zoom; int32_t scale; } zooms[] = {
        {100, 0x10000}, {50, 0x8000}, {75, 0xC000}, {200, 0x20000}, {150, 0x10000}};
    for (const auto& z : zooms) EXPECT_EQ(ScaleForZoom(z.zoom), z.scale) << z.zoom;
}

TEST_F(ChartWindowTest, TheMenusFollowTheSelection) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    ObjectSpec s;
    s.penPattern = 5;
    s.noteRect = QDRect{10, 10, 100, 200};
    const int16_t a = AddObject(root, s);
    s.penPattern = 7;
    s.noteRect = QDRect{};
    const int16_t b = AddObject(root, s);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    app->SetTarget(w);

    // Nothing selected: the defaults show.
    app->SetupTheMenus(0);
    EXPECT_FALSE(ItemOf(345).enabled);
    EXPECT_FALSE(ItemOf(680).enabled);
    EXPECT_TRUE(ItemOf(498 + 12).checked);  // the default pen pattern
    EXPECT_TRUE(ItemOf(711).enabled);       // there are objects to renumber
    EXPECT_FALSE(ItemOf(676).enabled);

    Obj(root, a)->selected = 1;
    app->SetupTheMenus(0);
    EXPECT_TRUE(ItemOf(345).enabled);
    EXPECT_TRUE(ItemOf(680).enabled);
    EXPECT_FALSE(ItemOf(681).enabled);
    EXPECT_TRUE(ItemOf(498 + 5).checked);
    EXPECT_FALSE(ItemOf(498 + 12).checked);  // no check left over from before
    EXPECT_TRUE(ItemOf(676).enabled);
    EXPECT_EQ(ItemOf(676).text, "Open &Notecard");
    EXPECT_TRUE(ItemOf(677).enabled);

    Obj(root, a)->selected = 0;
    Obj(root, b)->selected = 1;
    app->SetupTheMenus(0);
    EXPECT_TRUE(ItemOf(498 + 7).checked);
    EXPECT_FALSE(ItemOf(498 + 5).checked);
    EXPECT_EQ(ItemOf(676).text, "Create &Notecard");
    EXPECT_FALSE(ItemOf(677).enabled);

    Obj(root, a)->selected = 1;
    app->SetupTheMenus(0);
    EXPECT_TRUE(ItemOf(681).enabled);
    EXPECT_FALSE(ItemOf(680).enabled);
    EXPECT_FALSE(ItemOf(498 + 5).checked);  // mixed: the menu unchecked
    EXPECT_FALSE(ItemOf(498 + 7).checked);
    EXPECT_FALSE(ItemOf(676).enabled);      // two candidates
    EXPECT_FALSE(ItemOf(686).enabled);      // nothing changes into the pointer
    gLastSymbolHit = 8;                     // the decision symbol's tool
    app->SetupTheMenus(0);
    EXPECT_TRUE(ItemOf(686).enabled);
    gLastSymbolHit = 0;

    // One palette line alone counts as a symbol and a palette line.
    Obj(root, a)->selected = 0;
    Obj(root, b)->selected = 0;
    AddPaletteLine(root, QDPoint{300, 60}, QDPoint{300, 260}, true);
    app->SetupTheMenus(0);
    EXPECT_TRUE(ItemOf(681).enabled);
    EXPECT_TRUE(ItemOf(460).enabled);
    EXPECT_TRUE(ItemOf(483).checked);
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, ShiftReturnPicksTheSelectionToolAndDeselectsEverything) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    FillChart(root);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    root->MarkAll(kChart, 0x200);
    root->SelectAllMarked(kChart, 0x200);
    ASSERT_GT(root->GetCountOfSymbolsSelected(kChart), 0);
    doc->SetCurrentTool(5, 0, 0, true);
    ASSERT_EQ(gLastSymbolHit, 5);

    w->DoKeyDown(13, 13, 0, nullptr);  // Return alone does nothing
    EXPECT_EQ(gLastSymbolHit, 5);
    EXPECT_GT(root->GetCountOfSymbolsSelected(kChart), 0);

    w->DoKeyDown(13, 13, 0x10, nullptr);
    EXPECT_EQ(gLastSymbolHit, 0);
    EXPECT_EQ(doc->GetCurrentTool(), 0);
    EXPECT_EQ(root->GetCountOfSymbolsSelected(kChart), 0);
    EXPECT_EQ(root->GetCountOfLinesSelected(kChart), 0);
    TObjArray* objects = Dwg(root)->objects;
    for (int16_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i)
        EXPECT_EQ(objects->GetObjectPtr(i)->selected, 0) << i;
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, EditingKeysBecomeTheirCommands) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    // Cut, Copy, Paste and Clear are the chart's own commands, posted.
    const struct { int32_t vkey, mods; int32_t command; } keys[] = {
        {46, 0x10, 345}, {45, 0x02, 346}, {45, 0x10, 347}, {46, 0, 348}, {8, 0, 348}};
    for (const auto& k : keys) {
        log.clear();
        w->DoKeyDown(0, k.vkey, k.mods, nullptr);
        EXPECT_EQ(std::find(log.begin(), log.end(), "app " + std::to_string(k.command)), log.end())
            << k.vkey << " " << k.mods;
        VCommand* posted = app->RetrieveCommand();
        ASSERT_NE(posted, nullptr) << k.vkey << " " << k.mods;
        EXPECT_EQ(posted->fNumber, k.command);
        posted->Free();
    }
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, NotecardOutlinesComeAndGoWithTheKeys) {
    OMDocument* doc = NewDocument();
    ObjectSpec s;
    s.bounds = QDRect{50, 50, 100, 150};
    s.noteRect = QDRect{0, 0, 100, 100};
    AddObject(Root(doc), s);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    const PixelImage before = Picture(w);
    w->DoKeyDown(14, 78, 0x12, nullptr);
    const PixelImage held = Picture(w);
    EXPECT_FALSE(FirstDifference(before, held).empty());
    w->DoKeyDown(14, 78, 0x12, nullptr);  // repeats draw nothing more
    EXPECT_TRUE(FirstDifference(held, Picture(w)).empty());
    w->DoKeyUp(14, 78, 0, nullptr);
    EXPECT_TRUE(FirstDifference(before, Picture(w)).empty());
    EXPECT_FALSE(gInDisplayNotecardMode);
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, ClosingKeepsTheWindowsPlaceAndScrollForTheNextWindow) {
    OMDocument* doc = NewDocument();
    Layout(Root(doc), 1200, 1200, false);
    OMChartWindow* w = Open(doc, tagRECT{10, 20, 330, 260});
    ASSERT_NE(w, nullptr);
    URect frame{};
    UWNDGETFRAME(gClient, w->fInstance, &frame, ucoord::Parent);
    UMSGSEND(gClient, w->fInstance, umsg::Scroll, 5, 120);
    UMSGSEND(gClient, w->fInstance, umsg::ScrollV, 5, 90);
    w->CloseAndFree();
    OMDwgRec* d = Dwg(Root(doc));
    EXPECT_EQ(d->chartWindow, nullptr);
    EXPECT_EQ(d->windowRect.left, frame.left);
    EXPECT_EQ(d->windowRect.top, frame.top);
    EXPECT_EQ(d->windowRect.right, frame.right);
    EXPECT_EQ(d->scrollH, 120);
    EXPECT_EQ(d->scrollV, 90);
    // The next window of the drawing opens where the last one was scrolled.
    OMChartWindow* again = Root(doc)->MakeChartWindowFor(kChart);
    ASSERT_NE(again, nullptr);
    UCanvasRec canvas{};
    UINSTGETATTR(gClient, again->fInstance, uattr::Canvas, &canvas, sizeof canvas);
    EXPECT_EQ(canvas.originX, 120);
    EXPECT_EQ(canvas.originY, 90);
    doc->CloseAndFree();
}

// The steps of a new document as the application takes them; a failure
// closes what was made and goes on to the command queue.
class NewChartCommand : public VCommand {
public:
    void DoIt() override {
        auto* doc = new OMDocument;
        ProtectAndPass(
            [&] {
                doc->IOMDocument(nullptr);
                doc->DoInitialState();
                doc->DoMakeViews(false);
                doc->DoPostMakeViews(false);
            },
            [&] {
                doc->SetChangeCount(0);
                doc->CloseAndFree();
            });
    }
};

TEST_F(ChartWindowTest, AFailingStepOfANewDocumentIsShownAndLeavesNothingOpen) {
    // Each allocation of a new document's set-up fails in turn, until the
    // set-up no longer makes that many.
    int failures = 0;
    for (int nth = 1; nth < 200; ++nth) {
        toolkit::testing::resetFailureCounts();
        const size_t before = seams.lines().size();
        toolkit::testing::setFailureSetting(("UMEMALLOC:2049:" + std::to_string(nth)).c_str());
        auto* command = new NewChartCommand;
        command->ICommand(300, app, false, false);
        app->PostCommand(command);
        app->ProcessCommands();
        toolkit::testing::setFailureSetting(nullptr);
        std::vector<std::vector<std::string>> shown;
        const auto lines = seams.lines();
        for (size_t i = before; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i][0] == "msgbox") shown.push_back(lines[i]);
        if (shown.empty()) break;  // the set-up went through
        ++failures;
        ASSERT_EQ(shown.size(), 1u) << nth;
        EXPECT_EQ(shown[0][3], "Error: 2049 Message: 0") << nth;
        EXPECT_EQ(app->fDocuments->Size(), 0) << nth;
        EXPECT_EQ(app->fWindows->Size(), 0) << nth;
    }
    EXPECT_GT(failures, 3);
    // The run that went through has its document and its chart window.
    ASSERT_EQ(app->fDocuments->Size(), 1);
    auto* doc = static_cast<OMDocument*>(app->fDocuments->At(1));
    EXPECT_NE(doc->GetDocRoot()->GetChartWindowFor(kChart), nullptr);
}

}  // namespace

namespace {

TEST_F(ChartWindowTest, TheRulersFollowTheScrollAsTheWindowIsWhenTheyAreDrawn) {
    OMDocument* doc = NewDocument();
    Layout(Root(doc), 1200, 1200, true);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    const PixelImage before = Picture(w);
    UMSGSEND(gClient, w->fInstance, umsg::Scroll, 5, 72);
    const PixelImage after = Picture(w);
    // The row through every tick of the top ruler, moved left by an inch.
    int ticks = 0;
    for (int x = 17; x + 72 < before.width; ++x) {
        EXPECT_EQ(after.at(x, 14), before.at(x + 72, 14)) << x;
        ticks += before.at(x + 72, 14) == 0xFF000000u;
    }
    EXPECT_GT(ticks, 20);
    // The left ruler did not move.
    for (int y = 17; y < before.height; ++y) EXPECT_EQ(after.at(14, y), before.at(14, y)) << y;
    doc->CloseAndFree();
}

}  // namespace

#include "framework/MemDesc.h"
#include "text/CurrentFontInfo.h"

namespace {

TEST_F(ChartWindowTest, TheTextMenusAndTheCurrentTextAttributesFollowTheSelectedText) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    ObjectSpec s;
    s.text = "Start";
    s.run = RunSpec{3, 14, 0x01, gVLTColors[kVLTBlue - 1].rgb, 1};
    s.selected = true;
    AddObject(root, s);
    AddObject(root, s);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    app->SetTarget(w);
    app->SetupTheMenus(0);
    EXPECT_TRUE(ItemOf(411).checked);  // 14 points
    EXPECT_TRUE(ItemOf(424).checked);  // bold
    EXPECT_FALSE(ItemOf(423).checked);
    EXPECT_TRUE(ItemOf(437).checked);  // centred
    EXPECT_TRUE(ItemOf(446).checked);  // blue
    EXPECT_EQ(gCurrentFontInfo.size, 14);
    EXPECT_EQ(gCurrentFontInfo.style, 0x01);
    EXPECT_EQ(gCurrentFontInfo.justification, 1);
    EXPECT_EQ(gCurrentFontInfo.colorNumber, 5);
    EXPECT_EQ(gCurrentFontInfo.mask & (kFontInfoSize | kFontInfoStyle | kFontInfoJust | kFontInfoColorNumber),
              kFontInfoSize | kFontInfoStyle | kFontInfoJust | kFontInfoColorNumber);

    // A second size: the Size menu unchecked and the size no longer valid.
    s.run.size = 9;
    AddObject(root, s);
    app->SetupTheMenus(0);
    EXPECT_FALSE(ItemOf(411).checked);
    EXPECT_FALSE(ItemOf(408).checked);
    EXPECT_FALSE(gCurrentFontInfo.mask & kFontInfoSize);
    EXPECT_TRUE(gCurrentFontInfo.mask & kFontInfoStyle);
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, NotecardTitlesFromTheSymbolsText) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    std::string text(300, 'x');
    text[5] = '\t';
    text[249] = '\n';  // the last character kept: it stays as it is
    ObjectSpec s;
    s.text = text.c_str();
    const int16_t i = AddObject(root, s);
    VMemDesc* title = GetNewTitleFor(root, kChart, i, 0);
    ASSERT_NE(title, nullptr);
    const auto* t = static_cast<const uint8_t*>(VMemLock(title));
    EXPECT_EQ(t[0], 250);
    EXPECT_EQ(t[1 + 5], ' ');
    EXPECT_EQ(t[1 + 249], '\n');
    EXPECT_EQ(t[1 + 250], 0);
    VMemUnlock(title);
    VMemFreeHandle(title);

    uint8_t tooLong[4] = {3, 'a', 'b', 'c'};
    int16_t error = 0;
    Protect([&] { ValidatePString(tooLong, 2); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, 11011);
    error = 0;
    Protect([&] { ValidatePString(nullptr, 2); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, 11011);
    doc->CloseAndFree();
}

}  // namespace

namespace {

TEST_F(ChartWindowTest, TheRulerMarkFollowsADragWithinTheRulersEnds) {
    OMDocument* doc = NewDocument();
    Layout(Root(doc), 300, 200, true);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    const PixelImage before = Picture(w);
    w->DoMouseDrag(tagPOINT{5, 100}, 0, nullptr);
    EXPECT_EQ(w->fRulerMark.x, 16);  // held at the rulers' inner edge
    EXPECT_EQ(w->fRulerMark.y, 100);
    const PixelImage marked = Picture(w);
    EXPECT_NE(marked.at(8, 100), before.at(8, 100));  // the left ruler's mark
    w->DoMouseDrag(tagPOINT{2000, 2000}, 0, nullptr);
    EXPECT_EQ(w->fRulerMark.x, 16 + 300);  // held at the drawing's far corner
    EXPECT_EQ(w->fRulerMark.y, 16 + 200);
    EXPECT_EQ(Picture(w).at(8, 100), before.at(8, 100));  // the old mark is gone

    // Reduced to fit there are no rulers, so no mark either.
    Dwg(Root(doc))->zoom = -1;
    const tagPOINT held = w->fRulerMark;
    w->DoMouseDrag(tagPOINT{50, 50}, 0, nullptr);
    EXPECT_EQ(w->fRulerMark.x, held.x);
    doc->CloseAndFree();
}

}  // namespace

#include "document/Extended80.h"

namespace {

TEST_F(ChartWindowTest, RulerTicksFollowTheUnitAndTheZoom) {
    const struct { uint8_t unit; int16_t zoom; double step; } cases[] = {
        {1, 100, 9.0}, {2, 100, 7.0}, {3, 200, 10.0}, {1, 50, 4.5}, {9, 100, 5.0}};
    for (const auto& k : cases) {
        OMDocument* doc = NewDocument();
        Layout(Root(doc), 1200, 1200, true);
        Root(doc)->LockDefaults()->gridUnits = k.unit;
        Root(doc)->UnlockDefaults();
        Dwg(Root(doc))->zoom = k.zoom;
        OMChartWindow* w = Open(doc);
        ASSERT_NE(w, nullptr);
        const PixelImage image = Picture(w);
        for (int x = 17; x < image.width - 2; ++x) {
            bool tick = false;
            for (int i = 1; 16 + static_cast<int>(i * k.step) <= x; ++i)
                if (16 + static_cast<int>(i * k.step) == x) tick = true;
            EXPECT_EQ(image.at(x, 14) == 0xFF000000u, tick) << int(k.unit) << " " << k.zoom << " x " << x;
        }
        doc->CloseAndFree();
    }
}

TEST_F(ChartWindowTest, GridStepsInPixels) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    const struct { uint8_t unit; double h, v; int16_t x, y; } cases[] = {
        {1, 0.5, 0.25, 36, 18}, {2, 1.0, 0.5, 28, 14}, {3, 20.7, 10.2, 20, 10}};
    for (const auto& k : cases) {
        OMDefaultRec* d = root->LockDefaults();
        d->gridUnits = k.unit;
        DoubleToExtended80(k.h, d->gridSpacingH);
        DoubleToExtended80(k.v, d->gridSpacingV);
        d->gridH = GridStepInPixels(k.h, k.unit);
        d->gridV = GridStepInPixels(k.v, k.unit);
        d->snapToGrid = k.unit == 2;
        root->UnlockDefaults();
        tagPOINT step;
        EXPECT_EQ(GetGridInPixels(root, step), k.unit == 2) << int(k.unit);
        EXPECT_EQ(step.x, k.x) << int(k.unit);
        EXPECT_EQ(step.y, k.y) << int(k.unit);
    }
    doc->CloseAndFree();
}

}  // namespace

namespace {

TEST_F(ChartWindowTest, TheLastInchTickOfTheTopRulerGetsNoLabel) {
    auto labelInk = [&](int16_t width) {
        OMDocument* doc = NewDocument();
        Layout(Root(doc), width, 300, true);
        OMChartWindow* w = Open(doc, tagRECT{0, 0, 720, 320});
        const PixelImage image = Picture(w);
        int ink = 0;
        // Right of the long tick at 576 (x = 592), where its label would go.
        for (int y = 0; y < 10; ++y)
            for (int x = 594; x < 599; ++x) ink += image.at(x, y) == 0xFF000000u;
        doc->CloseAndFree();
        return ink;
    };
    EXPECT_EQ(labelInk(585), 0);  // i = 64 = n - 1
    EXPECT_GT(labelInk(600), 0);  // n = 66: the "8" is written
}

}  // namespace

namespace {

TEST_F(ChartWindowTest, TheDocumentsTitleIsItsChartWindowsTitle) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    VStr255 name;
    doc->UntitledName(name, true);
    doc->SetTitle(name);
    char text[256] = "";
    UMSGSEND(gClient, w->fInstance, umsg::GetText, 255, reinterpret_cast<intptr_t>(text));
    EXPECT_STREQ(text, "Untitled 1");
    VStr255 back;
    doc->GetTitle(back);
    EXPECT_STREQ(back.GetString(), "Untitled 1");
    doc->CloseAndFree();
}

}  // namespace

// Close frees the window and, being the last one, the document with its
// click modes: nothing may reach either once the command is done, so the
// window stays open until the command has been handed through, and the
// close runs on the next turn.
TEST_F(ChartWindowTest, TheCloseCommandEndsTheDocumentWithoutTouchingTheFreedWindow) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(dynamic_cast<OMModalChartWindow*>(w), nullptr);
    ASSERT_EQ(app->fDocuments->Size(), 1);
    w->DoMenuCommand(302);
    EXPECT_EQ(app->fDocuments->Size(), 1) << "closed inside its own command";
    EXPECT_EQ(Root(doc)->GetChartWindowFor(chart::kChart), w);
    Turns();
    EXPECT_EQ(app->fDocuments->Size(), 0);
}
