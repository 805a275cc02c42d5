// Settings that let tests and scripts drive the stand-in, and the in-process
// setters that test mains use. The program never calls toolkit::testing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/Types.h"

namespace toolkit::testing {

// Thrown by UMODEXIT instead of ending the process once a test main has set
// the exit hook.
struct TestExit {
    int code;
};

// Makes UMODEXIT throw TestExit (true) or end the process (false, the default).
void setExitHook(bool on);

// Builds the Qt application (offscreen unless QT_QPA_PLATFORM says otherwise)
// and records the arguments. Safe to call more than once.
void startQt(int& argc, char** argv);

// Deletes the Qt application at the end of main.
void stopQt();

// Starts every component in the start order with the given client record
// (the program's own, so that it carries the module id), for test mains.
void startAllComponents(Client& c);

// The running module's id (what main passes to UMODMAIN as instance).
uint32_t moduleId();

// Starts the counts of VELTRANE_FAIL afresh, so that a test can make the
// n-th call from now fail.
void resetFailureCounts();

// Ends the process with the code, or throws TestExit under the exit hook.
[[noreturn]] void exitProcess(int code);

// The component starts (+n) and stops (-n) made since the last call, n being
// the component's number in the start order.
std::vector<int> takeComponentEvents();

// How many times MessageBeep has sounded in this run.
int beepCount();

// Presses Cancel in every "Printing" box shown; answers how many there were.
int pressPrintCancel();

// Puts text in place of the resource source at that path under resources/
// ("strings/30001.json", "maps/2.json"), or beside the compiled-in ones, for
// the rest of the run or until clearResourceSources.
void setResourceSource(const std::string& relative, const std::string& text);
void clearResourceSources();

}  // namespace toolkit::testing
