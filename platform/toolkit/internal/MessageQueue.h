// The message queue, the clock and the modal runs as the stand-in's other
// components see them. Never included from a header the program sees.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/Types.h"
#include "platform/toolkit/Windows.h"

namespace toolkit {

class Instance;

// Where a queued message came from. Input is what the user did (keys, mouse,
// actions, close boxes): a modal run drops input aimed outside its window.
enum class MsgSource { Input, Notification, Posted };

void queueMessage(MsgSource source, UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2);
// A mouse move or drag: replaces the window's pending one when that is the
// last thing queued for it, so that a burst of moves is one message.
void queueMouseMove(UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2);

// How a performed request tells the instance's chain about the change.
enum class Notify { Now, Queued };
// Delivers a notification to the chain now (no default processing), or
// queues it.
void notify(Notify how, UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2);

// Runs the chain and then, when it let the message go on, the component's
// default processing. Answers whether the default ran.
bool deliver(UMsg& msg);

// Held while filters run (and while a modal run loops): a loop that program
// code starts from there fetches its messages at a level of its own, so it
// never ends what an outer loop's message still holds (a draw's graf, the
// text a queued message carries).
class NestedLevel {
public:
    NestedLevel();
    ~NestedLevel();
    NestedLevel(const NestedLevel&) = delete;
    NestedLevel& operator=(const NestedLevel&) = delete;
};

// The clock in ms: real time, or the test clock of VELTRANE_CLOCK.
uint32_t clockNow();

// The application's timer period (attribute 0 of the application); 0 none.
void setTimerPeriod(int32_t ms);
int32_t timerPeriod();

// The application loop ends (the application's close went through): UMSGGET
// answers false from then on, until a new application instance starts it.
void endApplicationLoop();
void startApplicationLoop();

// The instance with the keyboard focus, 0 when none.
UId focusInstance();
// The focus moves to inst (0: none); when it changes, the 1227 messages
// (lost, then got) are queued.
void moveFocus(UId inst);
// Forgets an instance that is going away, wherever the queue state holds it.
void forgetInstance(UId inst);

// True while a modal run is active.
bool modalRunActive();
// A push button clicked inside the window of the innermost run of a native
// dialog ends that run with the button's id; false when there is none.
bool endNativeRun(UId button);
// True when input for inst may be delivered: no run is active, or inst lies
// in the innermost run's window tree.
bool inputAllowed(UId inst);

// A draw of a window, made ready by the windows component when the window's
// invalid region comes due: the graf to draw with and the record for p2.
struct DrawSlot {
    UId inst = 0;
    UId graf = 0;
    UDrawRec rec{};
};

// Implemented by the windows component: the draws of the first window (in
// creation order; only inst when it is not 0) whose invalid region is not
// empty. The region is empty afterwards. False when no window needs drawing.
bool takeDueDraws(UId onlyInst, std::vector<DrawSlot>& out);
// Implemented by the windows component: ends a draw made by takeDueDraws
// (closes its graf and shows the drawing).
void endDraw(const DrawSlot& slot);

// Implemented by the application component: lets the platform handle its
// events (whose handlers only queue messages). With wait, blocks until an
// event arrives or timeoutMs passes (-1: no limit).
void pumpPlatformEvents(bool wait, int timeoutMs);

}  // namespace toolkit
