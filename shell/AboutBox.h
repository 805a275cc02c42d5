// The About box and the splash window: the program's picture while it
// starts, and with its version on request. Both windows share one filter
// and one global.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kAboutLayout = 3304;
inline constexpr int32_t kAboutBitmap = 3304;
inline constexpr int16_t kSplashWidth = 564;
inline constexpr int16_t kSplashHeight = 382;

// The splash or the About box while it exists, 0 otherwise.
extern UId gAboutWindow;

// Shows the splash window, a bare window of the picture centred on the
// screen, already painted when this returns. It is not run modally. A splash
// that cannot be made is left out: the program starts without it.
void StartSplash();
// Takes the splash window down.
void EndSplash();
// Runs the About box modally until a key, a click or OK ends it; answers
// true. Fails with the toolkit's error when the box cannot be made.
bool DoAbout();

// The filter of both windows: draws the picture and the version on every
// draw message; in the About box a key, a mouse press or OK ends the run.
int32_t ABOUTFILTER(UMsg* msg, intptr_t user);
