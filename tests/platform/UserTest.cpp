// Window procedures installed on windows and on the application's main
// window.

#include "platform/windows/User.h"

#include <gtest/gtest.h>

#include "platform/toolkit/Instances.h"
#include "tests/platform/InstanceFixture.h"

namespace {

LRESULT Installed(HWND, UINT, WPARAM, LPARAM) { return 7; }

class WindowProcedures : public InstanceTest {};

TEST_F(WindowProcedures, AreKeptWhileTheWindowLivesAndForgottenWhenItGoes) {
    UId app = MakeApp();
    ASSERT_NE(app, 0u);
    UId w = MakeWindow(app, URect{0, 0, 200, 150});
    const HWND main = UINSTGETNATIVE(c, app);
    const HWND hwnd = UINSTGETNATIVE(c, w);
    ASSERT_NE(hwnd, 0u);
    const size_t before = windows::testing::windowProcedureCount();

    const LONG_PTR placeholder = GetWindowLong(hwnd, GWL_WNDPROC);
    ASSERT_NE(placeholder, 0);
    EXPECT_EQ(SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Installed)), placeholder);
    EXPECT_EQ(SetWindowLong(main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Installed)), placeholder);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Installed));
    EXPECT_EQ(windows::testing::windowProcedureCount(), before + 2);

    ASSERT_TRUE(UINSTDESTROY(c, w, 1));
    EXPECT_EQ(windows::testing::windowProcedureCount(), before + 1);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), 0);
    EXPECT_EQ(SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Installed)), 0);
    EXPECT_EQ(windows::testing::windowProcedureCount(), before + 1);

    // The application's window takes its procedure with it too.
    ASSERT_TRUE(UINSTDESTROY(c, app, 1));
    Drain();
    EXPECT_EQ(windows::testing::windowProcedureCount(), before);
}

}  // namespace
