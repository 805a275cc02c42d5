// The Open and Save As dialogs: the toolkit's file dialog with the program's
// two filters, remembering the last file between calls and starting, the
// first time, in the DefaultPathName folder.
#pragma once

#include <cstdint>

class VFileSpec;

// The last path given to or returned by either dialog; empty at start,
// never cleared.
inline constexpr int kFileNameBufferSize = 320;
extern char gFileNameBuffer[kFileNameBufferSize];

// The index of the file name in a path: the first character after the last
// separator ('\' or '/'), searched from the end down to index 1; 0 when there
// is none and the path is not empty; -1 when the path is empty or ends in a
// separator. A null path raises -1.
int16_t GetFileNameIndex(const char* path);

// "Open File". On OK *out receives a new file spec the caller owns and
// the answer is true; on Cancel *out is untouched and the answer false.
bool DoOpenDlg(int32_t command, VFileSpec** out);
// "Save File As", starting from the current file when one is given (it
// stays the caller's); results as for Open.
bool DoSaveAsDlg(int32_t command, VFileSpec** out, const VFileSpec* current);
