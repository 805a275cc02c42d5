#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(ForceInRect, MovesTheRectangleInsideKeepingItsSize) {
    const tagRECT bounds{0, 0, 100, 80};
    const struct {
        tagRECT in;
        tagRECT out;
        int16_t flags;
    } cases[] = {
        {{10, 10, 50, 40}, {10, 10, 50, 40}, 0},
        {{70, 10, 120, 40}, {50, 10, 100, 40}, forceinrect::Right},
        {{10, 60, 50, 90}, {10, 50, 50, 80}, forceinrect::Bottom},
        {{-5, -7, 20, 20}, {0, 0, 25, 27}, forceinrect::Left | forceinrect::Top},
        // Ten wider than the bounds: left on the bounds' left, ten past the right.
        {{20, 0, 130, 10}, {0, 0, 110, 10}, forceinrect::Right | forceinrect::Left},
        // Larger both ways: left and top on the bounds.
        {{-50, 30, 200, 200}, {0, 0, 250, 170}, forceinrect::Right | forceinrect::Bottom | forceinrect::Left | forceinrect::Top},
    };
    for (const auto& t : cases) {
        tagRECT r = t.in;
        tagPOINT shift{99, 99};
        EXPECT_EQ(ForceInRect(&r, &bounds, &shift), t.flags) << t.in.left << "," << t.in.top;
        EXPECT_EQ(r.left, t.out.left);
        EXPECT_EQ(r.top, t.out.top);
        EXPECT_EQ(r.right, t.out.right);
        EXPECT_EQ(r.bottom, t.out.bottom);
        EXPECT_EQ(shift.x, t.in.left - t.out.left);
        EXPECT_EQ(shift.y, t.in.top - t.out.top);
    }
}

}  // namespace

// ---- centring a window over another ----

#include "framework/Application.h"
#include "framework/Failure.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "tests/framework/AppFixture.h"

namespace {

class CenterWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        UMSGSEND(gClient, idApp, umsg::Show, 1, 1);
        UWndCreate create{};
        create.style = 0x0000301E;
        create.frame = URect{0, 0, 200, 100};
        create.title = "Inner";
        create.flags = toolkit::ulayoutwnd::Dialog;
        UInstRec rec{ucomptype::Window, 0, &create, 0};
        inner = UINSTCREATE(gClient, 0, &rec, nullptr, 0);
        ASSERT_NE(inner, 0u);
        UMSGSEND(gClient, inner, umsg::Show, 1, 0);
    }
    void TearDown() override {
        if (inner) UINSTDESTROY(gClient, inner, 1);
        AppTest::TearDown();
    }
    static URect Content(UId w) {
        URect r{};
        UWNDGETCONTENT(gClient, w, &r, ucoord::Screen);
        return r;
    }
    UId inner = 0;
};

TEST_F(CenterWindow, TheInnerWindowStandsInTheMiddleOfTheOuterOneAndOnTheScreen) {
    const URect app = Content(idApp);
    ASSERT_GT(app.right - app.left, 200);
    ASSERT_TRUE(CenterWindowInWindow(idApp, inner));
    URect r = Content(inner);
    // The offset is taken for the window's frame, which its content lies in.
    URect frame{};
    UWNDGETFRAME(gClient, inner, &frame, ucoord::Screen);
    EXPECT_EQ(frame.left - app.left, (app.right - app.left) / 2 - (r.right - r.left) / 2);
    EXPECT_EQ(frame.top - app.top, (app.bottom - app.top) / 2 - (r.bottom - r.top) / 2);

    // Centred past the screen's edge, it is brought back onto the screen.
    const tagRECT screen = gScreenBounds;
    gScreenBounds = tagRECT{0, 0, static_cast<int16_t>(frame.left + 50), static_cast<int16_t>(frame.top + 40)};
    ASSERT_TRUE(CenterWindowInWindow(idApp, inner));
    UWNDGETFRAME(gClient, inner, &frame, ucoord::Screen);
    EXPECT_LE(frame.right, gScreenBounds.right);
    EXPECT_LE(frame.bottom, gScreenBounds.bottom);
    gScreenBounds = screen;
}

TEST_F(CenterWindow, AnOuterWindowThatIsNoneMovesTheInnerToTheCornerAndFails) {
    int16_t error = 0;
    Protect([&] { CenterWindowInWindow(0x7FFFFFF0u, inner); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_NE(error, 0);
    URect frame{};
    UWNDGETFRAME(gClient, inner, &frame, ucoord::Parent);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
}

}  // namespace
