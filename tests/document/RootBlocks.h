// How many memory blocks a document root takes to be set up (its font
// mapper), found by failing each in turn: tests that fail the nth block of
// a document's set-up or reading count from there.
#pragma once

#include <cstdlib>
#include <string>

#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "platform/toolkit/TestSeams.h"

inline int BlocksOfANewRoot() {
    for (int nth = 1; nth < 32; ++nth) {
        toolkit::testing::resetFailureCounts();
        toolkit::testing::setFailureSetting(("UMEMALLOC:2049:" + std::to_string(nth)).c_str());
        auto* root = new TDocRoot;
        bool failed = false;
        Protect([&] { root->IDocRoot(nullptr); },
                [&](TryHandler& h) {
                    failed = true;
                    h.propagate = false;
                });
        toolkit::testing::setFailureSetting(nullptr);
        root->Free();
        if (!failed) return nth - 1;
    }
    return -1;
}
