// The title dialog: one field that asks for the title of a notecard or, with
// its texts replaced, of a drawing.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kTitleLayout = 1003;
inline constexpr int32_t kTitleField = 11001;
inline constexpr int32_t kTitlePrompt = 102;
// The longest title kept, in characters.
inline constexpr int32_t kTitleMaxLength = 255;

// The text read back from the field, kept until the dialog returns.
extern char gNewTitle[kTitleMaxLength + 1];
// The dialog's window while it runs, 0 otherwise.
extern UId gTitleDlgWindow;

// Asks for a title, showing title (null: empty) selected in the field; for
// a drawing (forDrawing 1) the window and its prompt say so. On OK the text
// (its first 255 characters) goes into result, which holds 256 bytes, and
// the answer is true; Cancel answers false and leaves result alone. False at
// once when the resource module cannot be opened; fails with the toolkit's
// error when the dialog cannot be made.
bool DoDrawingTitleDlg(const char* title, char* result, uint8_t forDrawing);

// The window's filter: OK reads the field and ends the run with 1, Cancel
// ends it with 0.
int32_t DRAWINGTITLEDLG(UMsg* msg, intptr_t user);
// The field's filter: gaining the focus selects its whole text; each key
// reads its text. Every message goes on.
int32_t DRAWINGTITLEFILTER(UMsg* msg, intptr_t user);
