// Instances for the toolkit's own tests: an application, windows made from
// records, and a filter that writes down every message it is given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"

// What a recording filter saw.
struct Seen {
    UId inst;
    int32_t type;
    intptr_t p0, p1, p2;
    intptr_t user;
};

class InstanceTest : public ::testing::Test {
protected:
    Client c;
    std::vector<Seen> seen;
    // Called for each message after it is written down; answers the filter's answer.
    std::function<int32_t(UMsg*)> onMessage;

    static int32_t Record(UMsg* msg, intptr_t user) {
        auto* self = current();
        self->seen.push_back(Seen{msg->inst, msg->type, msg->p0, msg->p1, msg->p2, user});
        return self->onMessage ? self->onMessage(msg) : 1;
    }

    static InstanceTest*& current() {
        static InstanceTest* t = nullptr;
        return t;
    }

    void SetUp() override { current() = this; }
    void TearDown() override {
        onMessage = nullptr;  // its captures belong to the test body
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            Client ignored;
            UINSTDESTROY(ignored, *it, 1);
        }
        Drain();
        current() = nullptr;
    }

    UFilterRec Filter(intptr_t user = 0, uint32_t word0 = 0) {
        UFilterRec f{};
        f.proc = &Record;
        f.user = user;
        f.word[0] = word0;
        return f;
    }

    UId MakeApp(bool withFilter = true) {
        UAppCreate create{};
        create.flags = 0x301E;
        create.minWidth = 300;
        create.minHeight = 200;
        create.title = "Veltrane";
        UInstRec rec{ucomptype::Application, 0, &create, 0};
        UFilterRec f = Filter();
        UId app = UINSTCREATE(c, 0, &rec, withFilter ? &f : nullptr, 0);
        if (app) made.insert(made.begin(), app);
        return app;
    }

    UId MakeWindow(UId parent, URect frame, uint32_t style = 0x0000301E, const UCanvasRec* canvas = nullptr,
                   intptr_t user = 0) {
        UWndCreate create{};
        create.style = style | (canvas ? 0x4000u : 0u);
        if (canvas) create.canvas = *canvas;
        create.frame = frame;
        create.cursor = kUCursorArrow;
        create.title = "Chart";
        UInstRec rec{ucomptype::Window, user, &create, 0};
        UFilterRec f = Filter(user);
        UId w = UINSTCREATE(c, parent, &rec, &f, 0);
        if (w) made.push_back(w);
        return w;
    }

    // Dispatches whatever is ready now; answers how many messages there were.
    int Drain() {
        int n = 0;
        UMsg msg;
        while (UMSGGET(c, &msg, 0, 0)) {
            UMSGDISPATCH(c, &msg);
            ++n;
        }
        return n;
    }

    std::vector<int32_t> TypesFor(UId inst) const {
        std::vector<int32_t> out;
        for (const Seen& s : seen) {
            if (s.inst == inst) out.push_back(s.type);
        }
        return out;
    }

    std::vector<UId> made;
};
