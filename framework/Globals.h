// The program's toolkit client record and the application instance: one each
// per run, shared by every subsystem.
#pragma once

#include "platform/toolkit/Types.h"

extern Client gClient;   // passed first to every toolkit call
extern UId idApp;        // the toolkit's application instance, 0 until it exists
