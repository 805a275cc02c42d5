// The command line at start-up: the documents it names are opened or, in
// print mode, each printed and closed before the program quits.
//
// Every absolute path here begins with "/", so an argument is a switch only
// when it begins with "/", holds no other "/" and names no existing file;
// every other argument names a document.
#pragma once

// True when there were no arguments, so that the caller opens a first
// document itself; false in every other case.
bool ProcessCommandLine();

// Whether the argument is a switch, and whether it is the print switch "/p"
// (in any case).
bool IsSwitchArgument(const char* argument);
bool IsPrintSwitch(const char* argument);

// Set when print mode could not print a document it was given; the status
// the program ends with when it quits by its exit flag is then 1, else 0.
extern bool gPrintFailed;
int ExitStatus();
