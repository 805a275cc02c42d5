// Runs a body in a protected block and tells what failure, if any, it raised.
#pragma once

#include <cstdint>

#include "framework/Failure.h"

struct Raised {
    bool raised = false;
    int16_t error = 0;
    int32_t message = 0;
};

template <class Body>
Raised RaisedBy(Body&& body) {
    Raised r;
    Protect(body, [&](TryHandler& h) {
        r = Raised{true, gLastError, gLastMessage};
        h.propagate = false;
    });
    return r;
}
