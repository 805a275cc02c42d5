// Real windows on the offscreen platform: synthetic Qt input turned into
// queued messages, draws into the backing image, canvases and conversions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qt>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/WindowParts.h"
#include "platform/windows/User.h"
#include "tests/platform/InstanceFixture.h"

namespace {

using toolkit::testing::MouseKind;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

class Windows : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_CLOCK", "manual", 1);
        app = MakeApp();
        ASSERT_NE(app, 0u);
        UMSGSEND(c, app, umsg::Show, 1, 1);
    }
    void TearDown() override {
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
    }

    // A window whose first draw is done, with nothing recorded yet.
    UId ReadyWindow(URect frame = {0, 0, 240, 180}, const UCanvasRec* canvas = nullptr) {
        UId w = MakeWindow(app, frame, 0x301E, canvas);
        UMSGSEND(c, w, umsg::Show, 1, 1);
        Drain();
        seen.clear();
        return w;
    }

    std::vector<Seen> InputOf(UId w) const {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            if (s.inst == w && s.type >= umsg::KeyDown && s.type <= umsg::MouseUp) out.push_back(s);
        }
        return out;
    }

    std::vector<uint32_t> Pixels(UId w) {
        std::vector<uint32_t> p;
        toolkit::testing::imageBytes(w, &p);
        return p;
    }

    UId app = 0;
};

struct KeyCase {
    int qtKey;
    int qtModifiers;
    const char* text;
    bool press;
    int32_t vk;
    int32_t ch;
    int32_t mods;
};

TEST_F(Windows, KeysArriveAsVirtualKeysWithTheirCharactersAndModifiers) {
    const KeyCase cases[] = {
        {Qt::Key_A, 0, "a", true, 0x41, 'a', 0},
        {Qt::Key_A, Qt::ShiftModifier, "A", true, 0x41, 'A', umod::Shift},
        {Qt::Key_A, Qt::ControlModifier, "\x01", true, 0x41, 1, umod::Ctrl},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, "(", true, 0x39, '(', umod::Shift},  // the key, not the character
        {Qt::Key_Period, 0, ".", true, 0xBE, '.', 0},
        {Qt::Key_5, 0, "5", true, 0x35, '5', 0},
        {Qt::Key_5, Qt::KeypadModifier | Qt::AltModifier, "5", true, 0x65, '5', umod::Alt},
        {Qt::Key_0, Qt::KeypadModifier, "0", false, 0x60, '0', 0},
        {Qt::Key_Return, 0, "\r", true, 0x0D, 13, 0},
        {Qt::Key_Tab, 0, "\t", true, 0x09, 9, 0},
        {Qt::Key_Escape, 0, "\x1b", true, 0x1B, 27, 0},
        {Qt::Key_Backspace, 0, "\b", true, 0x08, 8, 0},
        {Qt::Key_Left, 0, "", true, 0x25, 0, 0},
        {Qt::Key_Delete, 0, "\x7f", true, 0x2E, 0, 0},
        {Qt::Key_F5, 0, "", true, 0x74, 0, 0},
        {Qt::Key_Eacute, 0, "\xc3\xa9", true, 0, 0xE9, 0},  // é: its cp1252 byte
        // Alt, Ctrl and Shift are keys of their own; the mask is the state after the key.
        {Qt::Key_Alt, 0, "", true, 0x12, 0, umod::Alt},
        {Qt::Key_Alt, Qt::AltModifier, "", false, 0x12, 0, 0},
        {Qt::Key_Control, Qt::ShiftModifier, "", true, 0x11, 0, umod::Ctrl | umod::Shift},
        {Qt::Key_Shift, Qt::ShiftModifier, "", false, 0x10, 0, 0},
    };
    UId w = ReadyWindow();
    for (const KeyCase& k : cases) {
        seen.clear();
        ASSERT_TRUE(toolkit::testing::injectKey(w, k.qtKey, k.qtModifiers, k.text, k.press));
        Drain();
        auto input = InputOf(w);
        ASSERT_EQ(input.size(), 1u) << "key " << std::hex << k.qtKey;
        EXPECT_EQ(input[0].type, k.press ? umsg::KeyDown : umsg::KeyUp) << "key " << std::hex << k.qtKey;
        EXPECT_EQ(input[0].p2, k.vk) << "key " << std::hex << k.qtKey;
        EXPECT_EQ(input[0].p1, k.ch) << "key " << std::hex << k.qtKey;
        EXPECT_EQ(input[0].p0, k.mods) << "key " << std::hex << k.qtKey;
    }
    // A held key repeats its key-down only.
    seen.clear();
    toolkit::testing::injectKey(w, Qt::Key_B, 0, "b", true, true);
    toolkit::testing::injectKey(w, Qt::Key_B, 0, "b", false, true);
    Drain();
    ASSERT_EQ(InputOf(w).size(), 1u);
    EXPECT_EQ(InputOf(w)[0].type, umsg::KeyDown);
}

TEST_F(Windows, MouseInputInOrderWithPointsButtonsAndDoubleClicks) {
    UId w = ReadyWindow();
    using toolkit::testing::injectMouse;
    const int L = Qt::LeftButton, R = Qt::RightButton;
    injectMouse(w, MouseKind::Press, 10, 20, L, L, 0);
    injectMouse(w, MouseKind::Move, 12, 22, 0, L, 0);
    injectMouse(w, MouseKind::Move, 15, 25, 0, L, 0);  // joins the pending drag
    injectMouse(w, MouseKind::Release, 15, 25, L, 0, 0);
    injectMouse(w, MouseKind::Move, 16, 26, 0, 0, 0);
    injectMouse(w, MouseKind::Press, 12, 23, L, L, Qt::ShiftModifier);  // within 500 ms and 4 pixels
    injectMouse(w, MouseKind::Release, 12, 23, L, 0, 0);
    injectMouse(w, MouseKind::Press, 12, 23, L, L, 0);  // a third press starts afresh
    injectMouse(w, MouseKind::Release, 12, 23, L, 0, 0);
    toolkit::testing::advanceClock(501);
    injectMouse(w, MouseKind::Press, 12, 23, L, L, 0);  // too late for a double click
    injectMouse(w, MouseKind::Release, 12, 23, L, 0, 0);
    injectMouse(w, MouseKind::Press, 300, -5, R, R, Qt::ControlModifier);
    Drain();

    struct Expected {
        int32_t type;
        int16_t x, y;
        int32_t buttons, mods;
    };
    const Expected expected[] = {
        {umsg::MouseDown, 10, 20, ubutton::Left, 0},
        {umsg::MouseDrag, 15, 25, ubutton::Left, 0},
        {umsg::MouseUp, 15, 25, ubutton::Left, 0},
        {umsg::MouseMove, 16, 26, 0, 0},
        {umsg::MouseDouble, 12, 23, ubutton::Left, umod::Shift},
        {umsg::MouseUp, 12, 23, ubutton::Left, 0},
        {umsg::MouseDown, 12, 23, ubutton::Left, 0},
        {umsg::MouseUp, 12, 23, ubutton::Left, 0},
        {umsg::MouseDown, 12, 23, ubutton::Left, 0},
        {umsg::MouseUp, 12, 23, ubutton::Left, 0},
        {umsg::MouseDown, 300, -5, ubutton::Right, umod::Ctrl},
    };
    auto input = InputOf(w);
    ASSERT_EQ(input.size(), std::size(expected));
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(input[i].type, expected[i].type) << i;
        EXPECT_EQ(UPointX(input[i].p1), expected[i].x) << i;
        EXPECT_EQ(UPointY(input[i].p1), expected[i].y) << i;
        EXPECT_EQ(input[i].p2, expected[i].buttons) << i;
        EXPECT_EQ(input[i].p0, expected[i].mods) << i;
    }
}

TEST_F(Windows, PlatformEventsOnlyQueueAndTheLoopDeliversThem) {
    UId w = ReadyWindow();
    onMessage = [](UMsg* msg) { return msg->type == umsg::Close ? 0 : 1; };  // the window stays
    using toolkit::testing::injectMouse;
    const int L = Qt::LeftButton;
    toolkit::testing::injectKey(w, Qt::Key_A, 0, "a", true);
    toolkit::testing::injectKey(w, Qt::Key_A, 0, "a", false);
    injectMouse(w, MouseKind::Press, 5, 5, L, L, 0);
    injectMouse(w, MouseKind::Move, 9, 9, 0, L, 0);
    injectMouse(w, MouseKind::Release, 9, 9, L, 0, 0);
    toolkit::testing::closeBox(w);
    // No filter runs inside the platform's event handlers.
    EXPECT_TRUE(seen.empty());
    Drain();
    EXPECT_EQ(TypesFor(w), (std::vector<int32_t>{umsg::KeyDown, umsg::KeyUp, umsg::MouseDown, umsg::MouseDrag,
                                                 umsg::MouseUp, umsg::Close}));
}

TEST_F(Windows, CloseBoxClosesThroughTheChain) {
    UId w = ReadyWindow();
    onMessage = [](UMsg* msg) { return msg->type == umsg::Close ? 0 : 1; };  // refused
    ASSERT_TRUE(toolkit::testing::closeBox(w));
    Drain();
    EXPECT_EQ(TypesFor(w), std::vector<int32_t>{umsg::Close});
    EXPECT_TRUE(UWNDISVISIBLE(c, w));
    onMessage = nullptr;
    seen.clear();
    toolkit::testing::closeBox(w);
    Drain();
    EXPECT_EQ(TypesFor(w), (std::vector<int32_t>{umsg::Close, umsg::Destroy}));
    UINSTGETUSERDATA(c, w);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    made.pop_back();
}

TEST_F(Windows, TheDrawMessagePaintsIntoTheBackingImage) {
    UId w = MakeWindow(app, {0, 0, 240, 180});
    URect content{};
    ASSERT_TRUE(UWNDGETCONTENT(c, w, &content, ucoord::Content));
    std::vector<UDrawRec> records;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Draw) {
            records.push_back(*reinterpret_cast<const UDrawRec*>(msg->p2));
            UId graf = static_cast<UId>(msg->p1);
            URect box{10, 10, 50, 40};
            EXPECT_TRUE(UGRAFDRAWRECT(c, graf, &box, uverb::Frame));
            EXPECT_FALSE(UWNDCLOSEDC(c, w, graf, 0));  // only its dispatch ends it
            EXPECT_EQ(c.code, ustatus::kWndDrawGraf);
        }
        return 1;
    };
    Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flags, 0x1);
    EXPECT_EQ(records[0].rect.left, 0);
    EXPECT_EQ(records[0].rect.right, content.right);
    EXPECT_EQ(records[0].rect.bottom, content.bottom);
    using toolkit::testing::pixelAt;
    EXPECT_EQ(pixelAt(w, 10, 10), kBlack);
    EXPECT_EQ(pixelAt(w, 49, 39), kBlack);
    EXPECT_EQ(pixelAt(w, 30, 10), kBlack);
    EXPECT_EQ(pixelAt(w, 11, 11), kWhite);
    EXPECT_EQ(pixelAt(w, 50, 40), kWhite);
    EXPECT_EQ(pixelAt(w, 9, 10), kWhite);

    // Only the invalid part is drawn again: the draw is clipped to it.
    records.clear();
    URect part{0, 0, 30, 30};
    UWNDINVALIDATERECT(c, w, &part);
    UWNDUPDATE(c, w);  // now, not later
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].rect.right, 30);
    EXPECT_EQ(records[0].rect.bottom, 30);
    EXPECT_EQ(pixelAt(w, 49, 39), kBlack);
    EXPECT_EQ(pixelAt(w, 10, 10), kBlack);
    records.clear();
    UWNDUPDATE(c, w);  // nothing invalid: nothing drawn
    EXPECT_TRUE(records.empty());
}

// A pending move merges with a newer move only when it is the last thing
// queued: a click in another window between them keeps its place.
TEST_F(Windows, AMoveIsNeverMergedAcrossAnotherWindowsClick) {
    UId a = ReadyWindow({0, 0, 200, 150});
    UId b = ReadyWindow({220, 0, 420, 150});
    using toolkit::testing::injectMouse;
    const int L = Qt::LeftButton;
    injectMouse(a, MouseKind::Move, 10, 10, 0, 0, 0);
    injectMouse(b, MouseKind::Press, 5, 5, L, L, 0);
    injectMouse(b, MouseKind::Release, 5, 5, L, 0, 0);
    injectMouse(a, MouseKind::Move, 20, 20, 0, 0, 0);
    injectMouse(a, MouseKind::Move, 30, 30, 0, 0, 0);  // joins the move just before it
    Drain();
    std::vector<std::pair<UId, int32_t>> order;
    std::vector<int16_t> moves;
    for (const Seen& s : seen) {
        if (s.type < umsg::MouseDouble || s.type > umsg::MouseUp) continue;
        order.emplace_back(s.inst, s.type);
        if (s.type == umsg::MouseMove) moves.push_back(UPointX(s.p1));
    }
    EXPECT_EQ(order, (std::vector<std::pair<UId, int32_t>>{
                         {a, umsg::MouseMove}, {b, umsg::MouseDown}, {b, umsg::MouseUp}, {a, umsg::MouseMove}}));
    EXPECT_EQ(moves, (std::vector<int16_t>{10, 30}));
}

// A modal run started by a draw filter fetches messages of its own; the
// outer draw's graf stays open until that draw's dispatch is over.
TEST_F(Windows, AModalRunInsideADrawLeavesTheDrawsGrafOpen) {
    UId w = MakeWindow(app, {0, 0, 240, 180});
    UId dialog = MakeWindow(0, {300, 0, 380, 60}, 0x2004);
    bool drawn = false;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Action && msg->inst == dialog) UWNDEXECEND(c, dialog, 9);
        if (msg->type == umsg::Draw && msg->inst == w && !drawn) {
            drawn = true;
            const UId graf = static_cast<UId>(msg->p1);
            UMSGPOST(c, dialog, umsg::Action, 1, 0);
            EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 9);
            URect box{10, 10, 50, 40};
            EXPECT_TRUE(UGRAFDRAWRECT(c, graf, &box, uverb::Fill));
            EXPECT_EQ(c.code, 0);
        }
        return 1;
    };
    Drain();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 20, 20), kBlack);
}

struct ModeCase {
    int32_t mode;
    UGrafColor ink;
    int32_t verb;
};

TEST_F(Windows, InvertingFeedbackDrawnTwiceLeavesTheImageUnchanged) {
    UId w = ReadyWindow();
    // Something to draw over: a filled block across the frame's path.
    UId graf = UWNDOPENDC(c, w, 1);
    ASSERT_NE(graf, 0u);
    UGrafFill red{1, 0, ugrafmode::Copy, {200, 30, 40, 0}, 0};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &red);
    URect block{20, 20, 90, 70};
    UGRAFDRAWRECT(c, graf, &block, uverb::Fill);
    ASSERT_TRUE(UWNDCLOSEDC(c, w, graf, 0));
    const std::vector<uint32_t> before = Pixels(w);

    const ModeCase cases[] = {
        {ugrafmode::Xor, {255, 255, 255, 0}, uverb::Frame},
        {ugrafmode::NotXor, {0, 0, 0, 0}, uverb::Frame},
        {ugrafmode::Copy, {0, 0, 0, 0}, uverb::Invert},
    };
    for (const ModeCase& m : cases) {
        UId g = UWNDOPENDC(c, w, 1);
        UGrafPen pen{1, 0, m.mode, m.ink, 0, 3};
        ASSERT_TRUE(UGRAFSETATTRS(c, g, 0, ugrafattr::Pen, 0x3F, &pen));
        URect box{10, 15, 60, 95};
        UGRAFDRAWRECT(c, g, &box, m.verb);
        const std::vector<uint32_t> once = Pixels(w);
        EXPECT_NE(once, before) << "mode " << m.mode;
        EXPECT_EQ(toolkit::testing::pixelAt(w, 10, 15) >> 24, 0xFFu) << "alpha kept, mode " << m.mode;
        UGRAFDRAWRECT(c, g, &box, m.verb);
        EXPECT_EQ(Pixels(w), before) << "mode " << m.mode;
        UWNDCLOSEDC(c, w, g, 0);
    }
}

TEST_F(Windows, CanvasDrawsMapThroughTheCanvasAndMarginsComeSecond) {
    UCanvasRec canvas{};
    canvas.flags = ucanvas::On | ucanvas::MarginLeft | ucanvas::MarginTop;
    canvas.marginLeft = 20;
    canvas.marginTop = 10;
    canvas.marginRight = 30;  // no bit: does not count
    canvas.hScale = canvas.vScale = 0x20000;  // 2.0
    canvas.extentX = canvas.extentY = 2000;
    canvas.originX = canvas.originY = 5;
    UId w = MakeWindow(app, {0, 0, 240, 180}, 0x301E, &canvas);
    ASSERT_NE(w, 0u);
    std::vector<UDrawRec> records;
    onMessage = [&](UMsg* msg) {
        if (msg->type != umsg::Draw) return 1;
        const auto* rec = reinterpret_cast<const UDrawRec*>(msg->p2);
        records.push_back(*rec);
        UId graf = static_cast<UId>(msg->p1);
        if (rec->flags == 0x1) {
            URect unit{5, 5, 10, 10};  // canvas units: window (20, 10) to (30, 20)
            UGrafFill black{1, 0, ugrafmode::Copy, {0, 0, 0, 0}, 0};
            UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &black);
            UGRAFDRAWRECT(c, graf, &unit, uverb::Fill);
        } else {
            // Filling "the whole content" in the margin draw touches the margins only.
            URect all{0, 0, 1000, 1000};
            UGrafFill grey{1, 0, ugrafmode::Copy, {128, 128, 128, 0}, 0};
            UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &grey);
            UGRAFDRAWRECT(c, graf, &all, uverb::Fill);
        }
        return 1;
    };
    Drain();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].flags, 0x1);
    EXPECT_EQ(records[0].rect.left, 20);
    EXPECT_EQ(records[0].rect.top, 10);
    EXPECT_EQ(records[1].flags, 0x2);
    EXPECT_EQ(records[1].rect.left, 0);
    EXPECT_EQ(records[1].rect.top, 0);
    using toolkit::testing::pixelAt;
    EXPECT_EQ(pixelAt(w, 20, 10), kBlack);
    EXPECT_EQ(pixelAt(w, 29, 19), kBlack);
    EXPECT_EQ(pixelAt(w, 30, 20), kWhite);
    EXPECT_EQ(pixelAt(w, 5, 50), 0xFF808080u);   // left margin
    EXPECT_EQ(pixelAt(w, 100, 5), 0xFF808080u);  // top margin
    EXPECT_EQ(pixelAt(w, 100, 100), kWhite);

    // Conversions use the same mapping.
    UPoint p{5, 5};
    ASSERT_TRUE(UWNDCONVERTPT(c, w, &p, ucoord::Canvas, ucoord::Content));
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 10);
    p = UPoint{23, 13};
    ASSERT_TRUE(UWNDCONVERTPT(c, w, &p, ucoord::Content | 0x1000, ucoord::Canvas));
    EXPECT_EQ(p.x, 7);  // 5 + ceil(3 / 2)
    EXPECT_EQ(p.y, 7);
    URect visible{};
    ASSERT_TRUE(UWNDGETCONTENT(c, w, &visible, ucoord::Canvas));
    EXPECT_EQ(visible.left, 5);
    EXPECT_EQ(visible.top, 5);

    // Attribute 28 reads back the record and applies a new one at once.
    UCanvasRec back{};
    ASSERT_TRUE(UINSTGETATTR(c, w, uattr::Canvas, &back, sizeof back));
    EXPECT_EQ(back.originX, 5);
    EXPECT_EQ(back.hScale, 0x20000);
    back.originX = 100000;  // past the extent: kept inside it
    back.hScale = 0x10000;
    ASSERT_TRUE(UINSTSETATTR(c, w, uattr::Canvas, &back, sizeof back));
    UINSTGETATTR(c, w, uattr::Canvas, &back, sizeof back);
    URect contentRect{};
    UWNDGETCONTENT(c, w, &contentRect, ucoord::Content);
    EXPECT_EQ(back.originX, 2000 - (contentRect.right - 20));
    records.clear();
    Drain();
    ASSERT_FALSE(records.empty());  // everything is drawn again
}

TEST_F(Windows, ConversionCodesAreChecked) {
    UId w = ReadyWindow({30, 40, 230, 190});
    UPoint p{0, 0};
    EXPECT_FALSE(UWNDCONVERTPT(c, w, &p, 3, ucoord::Content));
    EXPECT_EQ(c.code, ustatus::kWndBadCoord);
    EXPECT_FALSE(UWNDCONVERTPT(c, w, &p, ucoord::Content, ucoord::Canvas));
    EXPECT_EQ(c.code, ustatus::kWndNoCanvas);
    // Content to parent and back: the content sits inside the frame.
    URect frame{};
    ASSERT_TRUE(UWNDGETFRAME(c, w, &frame, ucoord::Parent));
    EXPECT_EQ(frame.left, 30);
    EXPECT_EQ(frame.top, 40);
    ASSERT_TRUE(UWNDCONVERTPT(c, w, &p, ucoord::Content, ucoord::Parent));
    EXPECT_GE(p.x, 30);
    EXPECT_GT(p.y, 40);
    UPoint screen = p;
    ASSERT_TRUE(UWNDCONVERTPT(c, w, &screen, ucoord::Parent, ucoord::Screen));
    ASSERT_TRUE(UWNDCONVERTPT(c, w, &screen, ucoord::Screen, ucoord::Content));
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(UWNDOPENDC(c, app, 0), 0u);  // the application has no image of its own
    EXPECT_EQ(c.code, ustatus::kWndNoContext);
}

TEST_F(Windows, ResizingKeepsThePixelsAndDrawsOnlyTheNewArea) {
    UId w = ReadyWindow({0, 0, 200, 150});
    int width = 0, height = 0;
    ASSERT_TRUE(toolkit::testing::imageSize(w, &width, &height));
    UId g = UWNDOPENDC(c, w, 1);
    URect dot{2, 2, 4, 4};
    UGRAFDRAWRECT(c, g, &dot, uverb::Fill);
    UWNDCLOSEDC(c, w, g, 0);
    std::vector<UDrawRec> records;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Draw) records.push_back(*reinterpret_cast<const UDrawRec*>(msg->p2));
        return 1;
    };
    UMSGSEND(c, w, umsg::Size, UPackPoint(259, 149), 3);  // a frame of 260 x 150
    Drain();
    int newWidth = 0;
    toolkit::testing::imageSize(w, &newWidth, &height);
    EXPECT_EQ(newWidth, width + 60);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 3, 3), kBlack);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].rect.left, width);
    EXPECT_EQ(records[0].rect.right, newWidth);
}

// The wheel scrolls a canvas by its line increment, three lines a step of the
// wheel, as its scroll bars would; Shift or a sideways wheel scrolls across.
TEST_F(Windows, TheWheelScrollsACanvasByLines) {
    UCanvasRec canvas{};
    canvas.flags = ucanvas::On | ucanvas::HScrollBar | ucanvas::VScrollBar;
    canvas.hScale = canvas.vScale = 0x10000;
    canvas.extentX = canvas.extentY = 3000;
    canvas.incX = 7;
    canvas.incY = 10;
    const UId w = ReadyWindow({0, 0, 240, 180}, &canvas);
    auto origin = [&] {
        UCanvasRec now{};
        UINSTGETATTR(c, w, uattr::Canvas, &now, sizeof now);
        return std::pair<int32_t, int32_t>(now.originX, now.originY);
    };
    const struct {
        const char* what;
        int angleX, angleY, modifiers;
        int32_t x, y;  // the origin after the turn
    } turns[] = {
        {"a step towards the user", 0, -120, 0, 0, 30},
        {"two steps more", 0, -240, 0, 0, 90},
        {"half a step: nothing yet", 0, -60, 0, 0, 90},
        {"the other half", 0, -60, 0, 0, 120},
        {"a step away", 0, 120, 0, 0, 90},
        {"with Shift, across", 0, -120, Qt::ShiftModifier, 21, 90},
        {"a sideways wheel", -120, 0, 0, 42, 90},
        {"back past the start stops at it", 0, 1200, 0, 42, 0},
    };
    for (const auto& t : turns) {
        ASSERT_TRUE(toolkit::testing::injectWheel(w, 50, 50, t.angleX, t.angleY, t.modifiers));
        EXPECT_EQ(origin(), std::make_pair(t.x, t.y)) << t.what;
    }
    // The scroll is the toolkit's own: the program hears of it only as a draw.
    Drain();
    EXPECT_TRUE(InputOf(w).empty());

    // A window without a canvas has nothing to scroll.
    const UId plain = ReadyWindow({250, 0, 400, 150});
    EXPECT_TRUE(toolkit::testing::injectWheel(plain, 20, 20, 0, -120, 0));
    Drain();
    EXPECT_TRUE(InputOf(plain).empty());
}

// Stack Windows cascades the document windows as Windows does: one size for
// all, large enough to work in, each a title bar's height right of and below
// the one under it, the window on top last.
TEST_F(Windows, StackingCascadesTheWindowsATitleBarApart) {
    std::vector<UId> windows;
    for (int16_t i = 0; i < 3; ++i) windows.push_back(ReadyWindow({int16_t(10 * i), 5, int16_t(10 * i + 90), 60}));
    URect area{};
    ASSERT_TRUE(UWNDGETCONTENT(c, app, &area, ucoord::Content));
    UMSGSEND(c, app, umsg::Arrange, 2, 0);
    Drain();
    std::vector<URect> frames;
    for (UId w : windows) {
        URect f{};
        ASSERT_TRUE(UWNDGETFRAME(c, w, &f, ucoord::Parent));
        frames.push_back(f);
    }
    URect aroundContent{};
    ASSERT_TRUE(UWNDGETFRAME(c, windows[0], &aroundContent, ucoord::Content));
    const int titleBar = -aroundContent.top;
    ASSERT_GT(titleBar, 5);
    EXPECT_EQ(frames[0].left, 0);
    EXPECT_EQ(frames[0].top, 0);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].left - frames[i - 1].left, titleBar) << i;
        EXPECT_EQ(frames[i].top - frames[i - 1].top, titleBar) << i;
        EXPECT_EQ(frames[i].right - frames[i].left, frames[0].right - frames[0].left) << i;
        EXPECT_EQ(frames[i].bottom - frames[i].top, frames[0].bottom - frames[0].top) << i;
    }
    EXPECT_GE(3 * (frames[0].right - frames[0].left), 2 * (area.right - area.left));
    EXPECT_GE(3 * (frames[0].bottom - frames[0].top), 2 * (area.bottom - area.top));
    EXPECT_LE(frames.back().right, area.right);
    EXPECT_LE(frames.back().bottom, area.bottom);
}

// A window's placement holds where it goes back to when restored, however it
// was maximised or minimised, and how it is shown now.
TEST_F(Windows, ThePlacementKeepsTheRestoredFrameWhileMaximisedOrMinimised) {
    const UId w = ReadyWindow({30, 20, 230, 170});
    URect frame{};
    ASSERT_TRUE(UWNDGETFRAME(c, w, &frame, ucoord::Parent));
    auto placed = [&](UINT showCmd) {
        WINDOWPLACEMENT p{};
        EXPECT_TRUE(GetWindowPlacement(w, &p));
        EXPECT_EQ(p.showCmd, showCmd);
        const RECT& r = p.rcNormalPosition;
        return r.left == frame.left && r.top == frame.top && r.right == frame.right && r.bottom == frame.bottom;
    };
    EXPECT_TRUE(placed(SW_SHOWNORMAL));
    UMSGSEND(c, w, umsg::Size, 2, 0);
    EXPECT_TRUE(placed(SW_SHOWMAXIMIZED)) << "maximised by the program";
    UMSGSEND(c, w, umsg::Size, 0, 0);
    EXPECT_TRUE(placed(SW_SHOWNORMAL));
    QMdiSubWindow* sub = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* s = qobject_cast<QMdiSubWindow*>(widget); s && s->isVisible()) sub = s;
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();  // as its title bar's button does
    Drain();
    EXPECT_TRUE(placed(SW_SHOWMAXIMIZED)) << "maximised by the user";
    sub->showNormal();
    Drain();
    UMSGSEND(c, w, umsg::Size, 1, 0);
    EXPECT_TRUE(placed(SW_SHOWMINIMIZED));

    WINDOWPLACEMENT none{};
    EXPECT_FALSE(GetWindowPlacement(0, &none));
    EXPECT_FALSE(GetWindowPlacement(w, nullptr));
}

}  // namespace

namespace {

// With no window manager, or just after another program had the focus, Qt
// may know no active window; a message box or file dialog must still stand
// over the program, not in the middle of the screen.
TEST_F(Windows, DialogsStandOverTheProgramWhenQtKnowsNoActiveWindow) {
    ReadyWindow();
    QWidget* frame = toolkit::applicationArea()->window();
    ASSERT_TRUE(frame->isVisible());
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(nullptr);
    QT_WARNING_POP
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(toolkit::dialogOwner(), frame);
}

}  // namespace
