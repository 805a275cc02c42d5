// The program's exported procedures, registered with the toolkit by name
// before anything can bind them: the framework's filters and callbacks, and
// the filters the program's layouts and windows name; and the dialogs the
// chart's setting commands reach through procedure pointers.
#pragma once

void RegisterProgramProcs();
