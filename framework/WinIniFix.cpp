#include "framework/WinIniFix.h"

#include "framework/Globals.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/windows/User.h"

WNDPROC pprocWndProc = nullptr;

void InstallWinIniFix() {
    const HWND main = UINSTGETNATIVE(gClient, UAPPGETSELF(gClient));
    pprocWndProc = reinterpret_cast<WNDPROC>(GetWindowLong(main, GWL_WNDPROC));
    auto fix = reinterpret_cast<UProc>(UMODGETPROC(gClient, gClient.module, "FIX4983"));
    if (fix) SetWindowLong(main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(fix));
}

LRESULT FIX4983(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    static char empty[1] = "";
    if (msg == WM_WININICHANGE && lParam == 0) lParam = reinterpret_cast<LPARAM>(empty);
    return CallWindowProc(pprocWndProc, hwnd, msg, wParam, lParam);
}
