// Message box and beep.

#include "platform/windows/User.h"

#include <QApplication>
#include <cstdio>

#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Transcript.h"

namespace {
int gBeeps = 0;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    (void)owner;
    return toolkit::messageBox(text, caption, style);
}

BOOL MessageBeep(UINT type) {
    ++gBeeps;
    if (QApplication::instance()) QApplication::beep();
    char typeText[16];
    std::snprintf(typeText, sizeof typeText, "0x%X", static_cast<unsigned>(type));
    toolkit::transcriptLine({"beep", typeText});
    return TRUE;
}

namespace toolkit::testing {
int beepCount() { return gBeeps; }
}  // namespace toolkit::testing
