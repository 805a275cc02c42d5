// The Text menu's commands, and the Recent Fonts submenu's: each turns into
// a change of the current text attributes, whose validity mask then names
// exactly the fields it set, for the caller to apply to the selected
// symbols, the edited text or the document's defaults.
#pragma once

#include <cstdint>

class OMDocument;
class TDocRoot;

inline constexpr int32_t kTextAttributesCommand = 396, kOtherSizeCommand = 417;

// True when the number is a text command; gCurrentFontInfo then holds what
// it set (mask 0 when it set nothing: a cancelled dialog, no font chosen).
bool HandleTextCommand(int32_t command, TDocRoot* root);
// Posts the undoable change of the document's default text attributes to
// gCurrentFontInfo.
void DoFontDefaultsCommand(OMDocument* document, int16_t drawing, int32_t command);
