// Message boxes (and the dialog calls that share their script and transcript).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/Types.h"

// Message-box answers: the number of the button chosen.
namespace uanswer {
enum : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

// Shows a message box over the application and answers the button chosen.
// The style takes the Windows values: buttons 0 OK, 1 OK/Cancel,
// 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel; icons 0x10
// stop, 0x20 question, 0x30 exclamation, 0x40 information; default button
// 0x000, 0x100, 0x200; modality 0x0000, 0x1000, 0x2000 (all application-modal).
// "\r\n", "\r" and "\n" each break the line. A bad style shows nothing,
// answers 0 and leaves 11266.
int UDLGMESSAGE(Client& c, UId owner, const char* text, const char* title, int32_t style);

// Loads a native dialog (resource 11: "No Printer") of the resource file
// as a hidden dialog window under owner (0: the application). Run it with
// UWNDEXEC(..., 8192): any of its push buttons ends the run with its id, and
// its close box is its cancel button. Destroy it with UINSTDESTROY. 3073 when
// there is no such dialog, 3075 for a bad resource file.
UId UDLGLOAD(Client& c, UId file, int32_t id, UId owner);

namespace toolkit {

// The message-box service behind UDLGMESSAGE and the Windows MessageBox: the
// scripted answer when the script has one for this box, else the default
// button when no one can answer (headless, or a script is set), else the
// user's choice. Every box goes to the transcript. Answers 0 for a bad style.
int messageBox(const char* text, const char* title, int32_t style);

// The answers of the buttons a style shows, in order; empty for a bad style.
std::vector<int> messageBoxButtons(int32_t style);
// The answer of the style's default button (the first when the style names a
// button the box does not have); 0 for a bad style.
int messageBoxDefault(int32_t style);

}  // namespace toolkit
