// Framework start-up and shut-down: what runs before the application object
// exists and after it is gone.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

extern uint32_t gidModule;    // the module Windows started
extern uint32_t gidPrevInst;  // the previous instance, 0 when none
extern uint32_t gflOptions;   // the show command
extern uint8_t gAppMode;      // initial window state: 0 normal, 1 minimised, 2 maximised
extern UId idResFile;         // the program's own module opened as its resource file

// Records the start arguments, starts the toolkit's components in their fixed
// order, opens the program's resources and starts memory and printing
// bookkeeping. A component that cannot start ends the program with its status.
void VInit(uint32_t module, uint32_t prevInst, uint32_t showCommand);
// Undoes VInit in the fixed order.
void VTerm();

// The show command's initial window state.
uint8_t AppModeForShowCommand(uint32_t showCommand);

void InitToolkitModules();
void TermToolkitModules();
