// The handler stack and the raising routines.

#include "framework/Failure.h"

#include <cstdio>

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"

TryHandler* gTopHandler = nullptr;
bool gDefaultPropagation = true;
int16_t gLastError = 0;
int32_t gLastMessage = 0;
int32_t gLastCommand = 0;

void UnlinkHandler(TryHandler& h) {
    if (!h.linked_) return;
    // Walks the links rather than the records, so the top and a record further in come out the
    // same way. With B on top of A, unlinking A stores A's previous in B.previous and leaves
    // gTopHandler alone.
    for (TryHandler** link = &gTopHandler; *link; link = &(*link)->previous) {
        if (*link == &h) {
            *link = h.previous;
            break;
        }
    }
    h.linked_ = false;
}

TryHandler::TryHandler() {
    PushTryHandler(*this);
    toolkit::clearStatus(gClient);
}

void PushTryHandler(TryHandler& h) {
    // Read once per push: changing gDefaultPropagation later does not affect blocks already open.
    h.propagate = gDefaultPropagation;
    h.previous = gTopHandler;
    h.linked_ = true;
    h.retry_ = false;
    gTopHandler = &h;
}

void NoHandler() {}

void Failure(int16_t error, int32_t message) {
    if (!gTopHandler) {
        NoHandler();
        std::fprintf(stderr, "Error: %d Message: %ld\n", error, static_cast<long>(message));
        std::fflush(stderr);
        UMODEXIT(gClient, 1);
    }
    gLastError = error;
    gLastMessage = message;
    // Popped before the throw, so a failure raised inside the clean-up goes to the next handler
    // out.
    PopTopHandler();
    throw VFailure{error, message};
}

void RetryException(TryHandler& h) {
    gLastError = 0;
    gLastMessage = 0;
    // Failure has popped the record, so the second run needs it linked again. The push also resets
    // propagate and retry_, which is why retry_ is set last.
    PushTryHandler(h);
    toolkit::clearStatus(gClient);
    h.retry_ = true;
}

void SetFailInfo(int16_t error, int32_t message) {
    gLastError = error;
    // With gLastMessage at 5, SetFailInfo(-1, 9) leaves error -1 and message 5.
    if (gLastMessage == 0) gLastMessage = message;
}

void FailOSErr(int16_t error) {
    if (error != 0) Failure(error, 0);
}

void FailNIL(const void* p) {
    if (!p) Failure(-1, 0);
}

void FailNILRes(const void* handle) {
    if (!handle) Failure(-2, 0);
}

void FailNILRes(uint32_t handle) {
    if (handle == 0) Failure(-2, 0);
}

void FailID(uint32_t id) {
    if (id == 0) Failure(-3, 0);
}

void FailResID(uint32_t id) {
    if (id == 0) Failure(-3, 0);
}

void FailUCS() {
    if (gClient.code != 0) Failure(gClient.code, 0);
}
