// The Align Symbols dialog: six choices, each a radio button beside a small
// sample picture, of the edges or centre lines the selected symbols are to
// be lined up by. The choice is made with the mouse on a button or on its
// picture, or with the arrow keys on the group of choices.
#pragma once

#include <cstdint>

#include "editor/tyDlgAlignSym.h"
#include "platform/toolkit/Types.h"

inline constexpr int32_t kAlignLayout = 1001;
inline constexpr int32_t kAlignStylesBox = 501;
// Choice n (1 left edges, 2 centres, 3 right edges, 4 top edges, 5 middles,
// 6 bottom edges) has radio button kAlignFirstButton + n and picture
// kAlignFirstPicture + n.
inline constexpr int32_t kAlignFirstButton = 11000;
inline constexpr int32_t kAlignFirstPicture = 15000;

// The record the dialog works on while it runs, and its window (0 when it
// is not running).
extern tyDlgAlignSym gAlignSym;
extern UId gAlignWindow;

// Runs the dialog on the record. OK writes the choice back into it and
// answers true; Cancel, or a dialog that could not be made (after a box
// titled "ERROR:  DALIGN" naming the step), leaves it as it was: false.
bool DoAlignSymbols(tyDlgAlignSym* record);

// The choice a record opens with: from its horizontal choice when it aligns
// horizontally, else from its vertical choice.
int16_t AlignChoiceOf(const tyDlgAlignSym& record);

// The filter of the window and of each of its controls.
int32_t ALIGNDLG(UMsg* msg, intptr_t user);
