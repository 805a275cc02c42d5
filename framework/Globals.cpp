/*
 * Defines the shared client record and application instance id.
 */
#include "framework/Globals.h"

Client gClient;
UId idApp = 0;
