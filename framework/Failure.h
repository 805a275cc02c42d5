// Failure handling. Failures are raised, never returned: a routine that must
// clean up opens a protected block; anything below it raises with an error
// number and a message number; the innermost handler runs with the failing
// frames abandoned and either swallows the failure or passes it on.
//
// A protected block is written through Protect():
//
//     Protect([&] { ...body... },
//             [&](TryHandler& h) { ...clean up...; h.propagate = false; });
//
// The handler record is already popped when the clean-up runs; when its
// propagate flag is still set afterwards, the failure goes on to the next
// handler out with gLastError and gLastMessage (which the clean-up may have
// changed). RetryException(h) inside the clean-up runs the body again.
#pragma once

#include <cstdint>
#include <utility>

// The value a failure travels as. Only protected blocks catch it.
struct VFailure {
    int16_t error;
    int32_t message;
};

class TryHandler;
void UnlinkHandler(TryHandler& h);

class TryHandler {
public:
    TryHandler();    // pushes itself and clears the toolkit status
    // Unlinks itself if still linked (an early way out). Inline, as is the
    // pop at a block's normal end: the readers and writers open blocks for
    // every record.
    ~TryHandler() {
        if (linked_) UnlinkHandler(*this);
    }
    TryHandler(const TryHandler&) = delete;
    TryHandler& operator=(const TryHandler&) = delete;

    bool propagate = true;
    TryHandler* previous = nullptr;

    bool IsLinked() const { return linked_; }
    // True once after RetryException(this): the body is to run again.
    bool TakeRetry() {
        bool r = retry_;
        retry_ = false;
        return r;
    }

private:
    friend void PushTryHandler(TryHandler&);
    friend void Success();
    friend void RetryException(TryHandler&);
    friend void UnlinkHandler(TryHandler&);
    friend void PopTopHandler();
    bool linked_ = false;
    bool retry_ = false;
};

extern TryHandler* gTopHandler;

// Takes the innermost handler off the stack.
inline void PopTopHandler() {
    TryHandler* top = gTopHandler;
    gTopHandler = top->previous;
    top->linked_ = false;
}
// Hook run by Failure and Success when no handler is installed.
void NoHandler();
extern bool gDefaultPropagation;
extern int16_t gLastError;
extern int32_t gLastMessage;
extern int32_t gLastCommand;

// Links the record in as the innermost handler (the constructor does this).
void PushTryHandler(TryHandler& h);
// Pops the innermost handler at the normal end of a protected block.
inline void Success() {
    if (!gTopHandler) {
        NoHandler();
        return;
    }
    PopTopHandler();
}
// Raises a failure. With no handler installed the failure is reported on
// standard error and the program ends with a nonzero status.
[[noreturn]] void Failure(int16_t error, int32_t message);
// From a handler's clean-up: run the protected body again, with the last
// error and message cleared.
void RetryException(TryHandler& h);
// Records a failure without raising it; an earlier nonzero message is kept.
void SetFailInfo(int16_t error, int32_t message);

void FailOSErr(int16_t error);
void FailNIL(const void* p);
void FailNILRes(const void* handle);
void FailNILRes(uint32_t handle);
void FailID(uint32_t id);
void FailResID(uint32_t id);
// Raises the toolkit status code left in gClient by the last call, if any.
void FailUCS();

// Runs body() in a protected block; onFailure(handler) runs when a failure
// reaches it. See the comment at the top of this file.
template <class Body, class OnFailure>
void Protect(Body&& body, OnFailure&& onFailure) {
    TryHandler h;
    for (;;) {
        try {
            body();
            Success();
            return;
        } catch (const VFailure&) {
            onFailure(h);
            if (h.TakeRetry()) continue;
            if (h.propagate) Failure(gLastError, gLastMessage);
            return;
        }
    }
}

// A protected block whose clean-up runs and always passes the failure on.
template <class Body, class Cleanup>
void ProtectAndPass(Body&& body, Cleanup&& cleanup) {
    Protect(std::forward<Body>(body), [&](TryHandler&) { cleanup(); });
}
