// The status box: a small modeless window that tells the user what a long
// operation is doing, with a progress bar when the work counts its items.
// Nested users share one box: an inner operation's message replaces the
// outer one's, which comes back when the inner one ends. The message is the
// text of the box's display; the bar is drawn on its drawing area, in that
// area's pixels.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The progress through a long read or write: how many items of how many have
// been handled. A total of 0 means no progress bar; -1 a total not yet known.
struct StatusProgress {
    int32_t total = 0;
    int32_t count = 0;
};

extern StatusProgress gStatusProgress;
extern UId gStatusAlert;           // the box, 0 when none is open
extern UId gStatusAlertResPacket;  // its layout's resource pack
extern int16_t gStatusCount;       // nesting depth counted by the callers that nest
extern UId gIdOfStatusVoid;        // the bar's drawing area, found on first use

inline constexpr int32_t kStatusBoxLayout = 3305;
// The bar, in the drawing area's pixels.
inline constexpr URect kStatusBarFrame{0, 4, 269, 19};
inline constexpr int16_t kStatusBarFillLeft = 1, kStatusBarFillTop = 5, kStatusBarFillBottom = 18;
inline constexpr int16_t kStatusBarFillMost = 268;

// Opens the box (or reuses the open one) and shows the message; with nest
// the depth grows by one.
void DoStatusAlert(const char* message, bool nest);
// Keeps the message shown now and shows the new one, when a box is open.
void ChangeStatusMessage(const char* message);
// Ends one level: at depth 0 the box closes; above it the message shown
// before comes back ("Working..." when there is none). The progress is reset
// in every case.
void EndStatusAlert(bool nest);
void StatusCheckingPrintInfo(bool nest);
void StatusReadingFonts(bool nest);
void StatusOpening(bool nest);

// Sets the total, starts the count at 1 and shows the bar (a total of 0
// hides it).
void SetStatusItemTotal(int32_t total);
// Adds n to the count while a total is set, and grows the bar.
void IncrementStatusItemCount(int32_t n);
// Draws the bar on the graf (null: a drawing context of its own): the frame
// erased and drawn when a graf is given or fresh is set, then the filled part.
void DrawStatusOnVoid(UId graf, bool fresh);
// The grey solid fill of the filled part.
void SetupStatusVoidAttrs(UId graf);
// The drawing area's filter: draws the box on the draw message (answers 0)
// and lets every other message pass (1).
int32_t STATUSVOIDFILTER(UMsg* msg, intptr_t user);

// The message the box shows; empty when no box is open.
const char* StatusMessage();
