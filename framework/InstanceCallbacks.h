// The filters through which the toolkit reaches the framework's objects,
// exported by name and bound with UMODGETPROC.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The filter of every framework instance: finds the object through the
// instance's user data and calls it. A failure while the object handles the
// message is swallowed here, shown nowhere, and answered 0.
int32_t CBPROC_VINST_(UMsg* msg, intptr_t user);
// The filter of the application instance, in front of the instance filter.
int32_t CBPROC_VAPP_(UMsg* msg, intptr_t user);
// The filter of the preference window: messages of its controls and panels
// are left to the toolkit and the panels' own filters.
int32_t CBPROC_INTERCEPT_VINST_(UMsg* msg, intptr_t user);

// Builds a character from Alt held with keypad digits: on Alt's release a
// number from 32 to 256 turns the message into a key-down carrying it as both
// character and virtual key, with no modifiers. Pressing Ctrl alone sets the
// menus up.
void HandleASCIIKeyStrokes(UMsg* msg);

// The Alt + keypad sequence: the number so far in the low 16 bits, bit 31 Alt
// held, bit 30 the sequence is invalid; 0 when none is under way.
extern uint32_t gAltKeyDown;

// Registers the framework's exported procedures by name.
void RegisterFrameworkProcs();
