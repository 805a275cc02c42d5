// The Change Mode dialog: how a document's symbols are drawn (by hand, or
// at the standard size) and how its connecting lines are drawn (by hand, or
// routed by the program), each choice a radio button beside a picture of
// it. A click on a picture chooses its button. The Modes page of the
// Options dialog shows the same pictures through CHANGEMODEVOIDFILTER.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kChangeModeLayout = 1006;

// The two modes: symbols 1 standard size, any other value by hand; lines 1
// routed by the program, any other value by hand.
struct tyChangeModeInfo {
    uint8_t symbols = 0;
    uint8_t lines = 0;
};

// The value the dialog works on while it runs, and its window (0 when it is
// not running).
extern tyChangeModeInfo gChgModeInfo;
extern UId gChgModeWindow;

// Runs the dialog on the value; OK writes the choice back into it, Cancel
// leaves it as it was. True either way; false only when the dialog could
// not be made (after a box titled "ERROR:  DCHANGEM" naming the step).
bool DoChangeModeDlg(tyChangeModeInfo* info);

// The filter of the dialog's window and pictures.
int32_t CHANGEMODEDLG(UMsg* msg, intptr_t user);
// The filter of the pictures of the Modes page: draws each picture, and
// passes every message on.
int32_t CHANGEMODEVOIDFILTER(UMsg* msg, intptr_t user);
