// The program's start and end: UMODMAIN, which the start-up code calls with
// the instance, the previous instance and the show command, is declared with
// the toolkit's client calls (platform/toolkit/Client.h).
#pragma once

#include <cstdint>

// What UMODMAIN answers after a normal run; a run whose application could
// not be initialised answers 1.
extern int32_t gAppResult;

// 0 when this Windows may run the program (3.10 or later); 1 after the
// refusal has been shown.
int16_t CHECKFORBADWINDOWSVER();
