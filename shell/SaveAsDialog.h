// The "Save File As" dialog as the document's saving asks for a name.
#pragma once

#include <cstdint>

class VFileSpec;

// Runs the dialog from the specification's name (none: no name yet). On OK
// the specification is replaced by a new one, which the caller owns, for the
// chosen folder and name, and the answer is true; on Cancel the
// specification stays as it was and the answer is false.
bool DoSaveAsDlg(int32_t command, VFileSpec** spec);
