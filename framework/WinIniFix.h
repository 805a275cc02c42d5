// The settings-change fix: the application's main window gets a window
// procedure of ours in front of its own, which gives the settings-change
// message a pointer to an empty string where it carries none.
#pragma once

#include "platform/windows/Windows.h"

// The main window's procedure before the fix was installed.
extern WNDPROC pprocWndProc;

// Installs FIX4983 as the window procedure of the application's main window.
void InstallWinIniFix();

// Exported under that name.
LRESULT FIX4983(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
