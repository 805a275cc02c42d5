// Help: the program's help file shown in a help window of ours.
#pragma once

#include "platform/windows/Windows.h"

constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;

// HELP_INDEX opens the help window on the help's first page (or brings it
// forward); HELP_QUIT closes it. Every call is written to the transcript as
// "help", the file and the command. The window and the file name are not
// looked at: there is one help, the program's. Answers TRUE.
BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data = 0);

namespace windows::testing {
// Whether the help window is open.
bool helpShown();
}  // namespace windows::testing
