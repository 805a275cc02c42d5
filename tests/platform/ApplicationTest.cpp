// The main window of the application: its content area before it is shown.

#include <gtest/gtest.h>

#include "platform/toolkit/Application.h"
#include "tests/platform/InstanceFixture.h"

namespace {

class MainWindow : public InstanceTest {};

// The program places its floating palette from the main window's content
// while that window is still hidden; the content must already be what the
// window's frame leaves, not a size the window has before it is laid out,
// or the first resize seems to move the window and the palette with it.
TEST_F(MainWindow, ItsContentFollowsTheFrameBeforeTheWindowIsShown) {
    UAppCreate create{};
    create.flags = 0x301E;
    create.minWidth = 300;
    create.minHeight = 200;
    create.title = "Veltrane";
    create.frame = URect{40, 0, 720, 560};
    UInstRec rec{ucomptype::Application, 0, &create, 0};
    UId app = UINSTCREATE(c, 0, &rec, nullptr, 0);
    ASSERT_NE(app, 0u);
    made.insert(made.begin(), app);

    URect hidden{};
    ASSERT_TRUE(UWNDGETCONTENT(c, app, &hidden, ucoord::Screen));
    UMSGSEND(c, app, umsg::Show, 1, 1);
    Drain();
    URect shown{};
    ASSERT_TRUE(UWNDGETCONTENT(c, app, &shown, ucoord::Screen));

    EXPECT_EQ(hidden.left, shown.left);
    EXPECT_EQ(hidden.top, shown.top);
    EXPECT_EQ(hidden.right, shown.right);
    EXPECT_EQ(hidden.bottom, shown.bottom);
    // Inside the frame, most of it: a menu bar at most above it.
    EXPECT_GE(shown.left, 40);
    EXPECT_LE(shown.right, 720);
    EXPECT_GT(shown.right - shown.left, 600);
    EXPECT_GT(shown.bottom - shown.top, 450);
}

}  // namespace
