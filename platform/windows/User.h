// The Windows user-interface services the program calls directly.
#pragma once

#include "platform/windows/Windows.h"

// A message box on the toolkit's message-box service (same styles, answers,
// script and transcript). The owner is ignored: every box is
// application-modal. Answers 0 for a bad style.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Sounds the system beep (0 the default beep, 0x10 the stop sound; every type
// sounds the same), counts it and writes "beep" with its type to the transcript.
BOOL MessageBeep(UINT type);
