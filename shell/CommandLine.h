// The command line at start-up: the documents it names are opened (or, in
// print mode, printed).
//
// Opening and printing the documents named comes with the command line's own
// part of the shell; until then the arguments are counted and nothing more.
#pragma once

// True when there were no arguments, so that the caller opens a first
// document itself; false in every other case.
bool ProcessCommandLine();
