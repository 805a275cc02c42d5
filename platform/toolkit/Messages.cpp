// The message queue, dispatching, sending and posting, the keyboard focus,
// the clock and the application timer, and the modal runs. Plain C++: the
// platform's events reach the queue through the windows and application
// components, whose event handlers only queue.

#include "platform/toolkit/Messages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/MessageQueue.h"
#include "platform/toolkit/internal/ModalRuns.h"
#include "platform/windows/User.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Messages;

// The text or record a queued message carries (p2 of 1246, 1256 and 1257),
// copied when it is queued: the program's own pointer need live only for the
// call, and a later change (a new title) cannot free what is still waiting.
struct Payload {
    std::string text, text2;
    UListItem row{};
    UMenuItem item{};
};

struct Queued {
    MsgSource source;
    UMsg msg;
    std::shared_ptr<const Payload> payload;
};

// What one loop level holds for the message it handed out last, until it
// fetches its next one: the draw's graf and the queued message's copies.
struct Delivery {
    bool hasDraw = false;
    DrawSlot draw;
    std::shared_ptr<const Payload> payload;
};

struct Run {
    UId window = 0;
    int32_t option = 0;
    bool ended = false;
    intptr_t result = 0;
};

// Option 8192: a native dialog, ended by any push button with its id.
constexpr int32_t kNativeDialogRun = 8192;

struct MsgState {
    std::deque<Queued> queue;
    std::deque<DrawSlot> pendingDraws;
    // By level. A deque, so that growing it for a nested run never moves the
    // outer levels' deliveries: a draw message's record points into its own.
    std::deque<Delivery> deliveries;
    int level = 0;
    uint32_t manualClock = 0;
    int32_t timerPeriod = 0;
    uint32_t lastTimer = 0;
    bool loopEnded = false;
    bool exitPosted = false;
    UId focus = 0;
    std::vector<Run*> runs;
};

MsgState& ms() {
    static MsgState* s = new MsgState;
    return *s;
}

// The clock setting: real time, manual (stands still until advanced), or a
// step that passes at every idle moment.
struct ClockMode {
    bool test = false;
    uint32_t step = 0;
};

ClockMode clockMode() {
    ClockMode m;
    const char* v = std::getenv("VELTRANE_CLOCK");
    if (!v) return m;
    if (std::strcmp(v, "manual") == 0) {
        m.test = true;
    } else if (std::strncmp(v, "step:", 5) == 0) {
        m.test = true;
        m.step = static_cast<uint32_t>(std::strtoul(v + 5, nullptr, 10));
    }
    return m;
}

bool exitWhenIdle() {
    const char* v = std::getenv("VELTRANE_EXIT_WHEN_IDLE");
    return v && std::strcmp(v, "1") == 0;
}

bool isMousePress(int32_t type) { return type == 1241 || type == 1242; }

Delivery& delivery(size_t level) {
    auto& d = ms().deliveries;
    if (d.size() <= level) d.resize(level + 1);
    return d[level];
}

void endDeliveredDraw(size_t level) {
    Delivery& d = delivery(level);
    if (!d.hasDraw) return;
    d.hasDraw = false;
    endDraw(d.draw);
}

// Lets go of what this level's last message held.
void releaseDelivery(size_t level) {
    endDeliveredDraw(level);
    delivery(level).payload.reset();
}

std::shared_ptr<const Payload> copyPayload(UMsg& msg) {
    if (!msg.p2) return nullptr;
    auto copy = std::make_shared<Payload>();
    switch (msg.type) {
    case umsg::SetText:
        copy->text = reinterpret_cast<const char*>(msg.p2);
        msg.p2 = reinterpret_cast<intptr_t>(copy->text.c_str());
        break;
    case umsg::InsertRow: {
        const auto* in = reinterpret_cast<const UListItem*>(msg.p2);
        copy->row = *in;
        if (in->text) copy->row.text = (copy->text = in->text).c_str();
        if (in->text2) copy->row.text2 = (copy->text2 = in->text2).c_str();
        msg.p2 = reinterpret_cast<intptr_t>(&copy->row);
        break;
    }
    case umsg::InsertItem: {
        const auto* in = reinterpret_cast<const UMenuItem*>(msg.p2);
        copy->item = *in;
        if (in->text) copy->item.text = (copy->text = in->text).c_str();
        msg.p2 = reinterpret_cast<intptr_t>(&copy->item);
        break;
    }
    default: return nullptr;
    }
    return copy;
}

bool timerDue(uint32_t now) {
    MsgState& s = ms();
    return s.timerPeriod > 0 && now - s.lastTimer >= static_cast<uint32_t>(s.timerPeriod);
}

// Takes the first queued message that may be had; performs posted requests on
// the way. Answers false when there is none.
bool takeQueued(UMsg& out, std::shared_ptr<const Payload>& payload, UId only) {
    MsgState& s = ms();
    for (;;) {
        auto it = s.queue.begin();
        while (it != s.queue.end() && only != 0 && it->msg.inst != only) ++it;
        if (it == s.queue.end()) return false;
        Queued q = *it;
        s.queue.erase(it);
        Instance* node = findInstance(q.msg.inst);
        if (!node || node->life != Instance::Life::Alive) continue;
        if (q.source == MsgSource::Input && !inputAllowed(q.msg.inst)) {
            if (isMousePress(q.msg.type)) MessageBeep(0);
            continue;
        }
        if (q.source == MsgSource::Posted && node->part) {
            Client c;
            intptr_t result = 0;
            if (node->part->perform(c, *node, q.msg, result, Notify::Queued)) continue;
        }
        out = q.msg;
        payload = std::move(q.payload);
        return true;
    }
}

// The idle exit (VELTRANE_EXIT_WHEN_IDLE): once no modal run is active and
// no script line is left that a later interaction could take, the
// application is closed, once. When it is still there at the next idle
// moment, the close was refused: the program ends with status 3.
// Answers true when it queued the close.
bool idleExit() {
    MsgState& s = ms();
    const UId app = applicationInstance();
    if (!app || !exitWhenIdle() || modalRunActive()) return false;
    if (s.exitPosted) {
        transcriptLine({"exit-refused"});
        std::fprintf(stderr, "Veltrane: the application did not close when the run was over\n");
        flushAll();
        testing::exitProcess(3);
    }
    dropUnusableScriptLines();
    if (scriptActive() && !scriptUsedUp()) return false;
    s.exitPosted = true;
    queueMessage(MsgSource::Posted, app, 1233, 0, 0, 0);
    return true;
}

bool nextMessage(UMsg& out, UId only, bool wait, const std::function<IdleStep()>* idle = nullptr) {
    MsgState& s = ms();
    const size_t level = static_cast<size_t>(s.level);
    releaseDelivery(level);
    for (;;) {
        if (s.loopEnded) return false;
        pumpPlatformEvents(false, 0);
        if (takeQueued(out, delivery(level).payload, only)) return true;

        auto draw = std::find_if(s.pendingDraws.begin(), s.pendingDraws.end(),
                                 [&](const DrawSlot& d) { return only == 0 || d.inst == only; });
        if (draw != s.pendingDraws.end()) {
            Delivery& d = delivery(level);
            d.draw = *draw;
            d.hasDraw = true;
            s.pendingDraws.erase(draw);
            fillMessage(out, d.draw.inst, 1237, 0, static_cast<intptr_t>(d.draw.graf),
                        reinterpret_cast<intptr_t>(&d.draw.rec));
            return true;
        }
        std::vector<DrawSlot> draws;
        if (takeDueDraws(only, draws)) {
            for (DrawSlot& d : draws) s.pendingDraws.push_back(d);
            continue;
        }

        const UId app = applicationInstance();
        const uint32_t now = clockNow();
        if (app && (only == 0 || only == app) && timerDue(now)) {
            s.lastTimer = now;
            fillMessage(out, app, 1250, 0, static_cast<intptr_t>(now), 0);
            return true;
        }

        // Idle.
        if (idle && *idle) {
            const IdleStep step = (*idle)();
            if (step == IdleStep::Again) continue;
            if (step == IdleStep::Stop) return false;
        }
        if (idleExit()) continue;
        ClockMode mode = clockMode();
        if (mode.step > 0 && s.timerPeriod > 0) {
            s.manualClock += mode.step;
            continue;
        }
        if (!wait) return false;
        int timeout = -1;
        if (!mode.test && s.timerPeriod > 0) {
            uint32_t waited = now - s.lastTimer;
            timeout = waited >= static_cast<uint32_t>(s.timerPeriod) ? 0 : static_cast<int>(s.timerPeriod - waited);
        }
        pumpPlatformEvents(true, timeout);
    }
}

bool begin(Client& c, const char* call) {
    clearStatus(c);
    if (!requireStarted(c, kComp)) return false;
    return !injectedFailure(c, call, kComp);
}

}  // namespace

void queueMessage(MsgSource source, UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2) {
    Queued q{source, {}, nullptr};
    fillMessage(q.msg, inst, type, p0, p1, p2);
    q.payload = copyPayload(q.msg);
    ms().queue.push_back(std::move(q));
}

NestedLevel::NestedLevel() { ++ms().level; }
NestedLevel::~NestedLevel() { --ms().level; }

void queueMouseMove(UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2) {
    // Only the very last message may be replaced: anything queued after the
    // pending move (a click in another window included) keeps its place.
    auto& queue = ms().queue;
    if (!queue.empty()) {
        Queued& last = queue.back();
        if (last.msg.inst == inst && last.msg.type == type && last.source == MsgSource::Input) {
            fillMessage(last.msg, inst, type, p0, p1, p2);
            return;
        }
    }
    queueMessage(MsgSource::Input, inst, type, p0, p1, p2);
}

void notify(Notify how, UId inst, int32_t type, intptr_t p0, intptr_t p1, intptr_t p2) {
    if (how == Notify::Queued) {
        queueMessage(MsgSource::Notification, inst, type, p0, p1, p2);
        return;
    }
    UMsg msg;
    fillMessage(msg, inst, type, p0, p1, p2);
    runChain(inst, msg);
}

bool deliver(UMsg& msg) {
    const UId inst = msg.inst;
    if (runChain(inst, msg) == 0) return false;
    Instance* node = findInstance(inst);
    if (!node || node->life != Instance::Life::Alive) return false;
    if (const UId up = node->part ? node->part->bubblesTo(*node, msg) : 0) {
        if (runChain(up, msg) == 0) return false;
        node = findInstance(inst);
        if (!node || node->life != Instance::Life::Alive) return false;
    }
    if (node->part) node->part->defaultProcessing(*node, msg);
    return true;
}

uint32_t clockNow() {
    if (clockMode().test) return ms().manualClock;
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void setTimerPeriod(int32_t period) {
    MsgState& s = ms();
    s.timerPeriod = period > 0 ? period : 0;
    s.lastTimer = clockNow();
}

int32_t timerPeriod() { return ms().timerPeriod; }

void endApplicationLoop() { ms().loopEnded = true; }

void startApplicationLoop() {
    MsgState& s = ms();
    s.loopEnded = false;
    s.exitPosted = false;
    s.timerPeriod = 0;
}

UId focusInstance() { return ms().focus; }

void moveFocus(UId inst) {
    MsgState& s = ms();
    if (s.focus == inst) return;
    const UId old = s.focus;
    s.focus = inst;
    if (old) queueMessage(MsgSource::Notification, old, 1227, 0, 0, 0);
    if (inst) queueMessage(MsgSource::Notification, inst, 1227, 0, 1, 0);
}

void forgetInstance(UId inst) {
    MsgState& s = ms();
    if (s.focus == inst) s.focus = 0;
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const Queued& q) { return q.msg.inst == inst; }),
                  s.queue.end());
    for (auto it = s.pendingDraws.begin(); it != s.pendingDraws.end();) {
        if (it->inst == inst) {
            DrawSlot d = *it;
            it = s.pendingDraws.erase(it);
            endDraw(d);
        } else {
            ++it;
        }
    }
    for (size_t level = 0; level < s.deliveries.size(); ++level) {
        if (s.deliveries[level].hasDraw && s.deliveries[level].draw.inst == inst) endDeliveredDraw(level);
    }
    // A run whose window is gone can never be ended by the program.
    for (Run* run : s.runs) {
        if (run->window == inst) run->ended = true;
    }
}

bool modalRunActive() {
    for (Run* run : ms().runs) {
        if (!run->ended) return true;
    }
    return false;
}

bool endNativeRun(UId button) {
    auto& runs = ms().runs;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        Run* run = *it;
        if (run->ended) continue;
        if (!(run->option & kNativeDialogRun)) return false;
        for (UId at = button; at != 0;) {
            if (at == run->window) {
                run->ended = true;
                run->result = itemIdOf(button);
                return true;
            }
            Instance* node = findInstance(at);
            at = node ? node->parent : 0;
        }
        return false;
    }
    return false;
}

bool inputAllowed(UId inst) {
    const auto& runs = ms().runs;
    if (runs.empty()) return true;
    const UId top = runs.back()->window;
    for (UId at = inst; at != 0;) {
        if (at == top) return true;
        Instance* node = findInstance(at);
        at = node ? node->parent : 0;
    }
    return false;
}

}  // namespace toolkit

namespace toolkit::testing {
void advanceClock(uint32_t ms) { toolkit::ms().manualClock += ms; }
}  // namespace toolkit::testing

using toolkit::Instance;

bool UMSGGET(Client& c, UMsg* msg, UId inst, uint32_t flags) {
    if (!toolkit::begin(c, "UMSGGET") || !msg) return false;
    return toolkit::nextMessage(*msg, inst, (flags & kUMsgWait) != 0);
}

bool UMSGMAP(Client& c, int32_t reserved, UMsg* msg, UId map) {
    (void)reserved;
    toolkit::clearStatus(c);
    if (map != 0 || !msg) return true;
    return !toolkit::mapMenuKey(*msg);
}

int32_t UMSGDISPATCH(Client& c, UMsg* msg) {
    if (!toolkit::begin(c, "UMSGDISPATCH") || !msg) return 0;
    toolkit::MsgState& s = toolkit::ms();
    // The draw message's graf lives until its dispatch is over, however it ends.
    struct EndDraw {
        size_t level;
        ~EndDraw() {
            if (level != SIZE_MAX) toolkit::endDeliveredDraw(level);
        }
    } endDraw{SIZE_MAX};
    if (msg->type == 1237) {
        for (size_t level = 0; level < s.deliveries.size(); ++level) {
            const toolkit::Delivery& d = s.deliveries[level];
            if (d.hasDraw && msg->p1 == static_cast<intptr_t>(d.draw.graf)) endDraw.level = level;
        }
    }
    if (!toolkit::requireInstance(c, msg->inst, toolkit::kComp)) return 0;
    return toolkit::deliver(*msg) ? 1 : 0;
}

bool UMSGPOST(Client& c, UId inst, int32_t type, intptr_t p1, intptr_t p2) {
    if (!toolkit::begin(c, "UMSGPOST")) return false;
    Instance* node = toolkit::requireInstance(c, inst, toolkit::kComp);
    if (!node || node->life != Instance::Life::Alive) {
        toolkit::setStatus(c, ustatus::kInstBadId, toolkit::kComp);
        return false;
    }
    toolkit::queueMessage(toolkit::MsgSource::Posted, inst, type, 0, p1, p2);
    return true;
}

intptr_t UMSGSEND(Client& c, UId inst, int32_t type, intptr_t p1, intptr_t p2) {
    if (!toolkit::begin(c, "UMSGSEND")) return 0;
    Instance* node = toolkit::requireInstance(c, inst, toolkit::kComp);
    if (!node || node->life != Instance::Life::Alive) {
        toolkit::setStatus(c, ustatus::kInstBadId, toolkit::kComp);
        return 0;
    }
    UMsg msg;
    toolkit::fillMessage(msg, inst, type, 0, p1, p2);
    intptr_t result = 0;
    if (node->part && node->part->perform(c, *node, msg, result, toolkit::Notify::Now)) return result;
    return toolkit::deliver(msg) ? 1 : 0;
}

bool UMSGSETFOCUS(Client& c, UId inst) {
    if (!toolkit::begin(c, "UMSGSETFOCUS")) return false;
    Instance* node = toolkit::requireInstance(c, inst, toolkit::kComp);
    if (!node || node->life != Instance::Life::Alive) {
        toolkit::setStatus(c, ustatus::kInstBadId, toolkit::kComp);
        return false;
    }
    toolkit::moveFocus(inst);
    if (node->part) node->part->takeFocus();
    return true;
}

void UMSGRELEASECAPTURE(Client& c) { toolkit::clearStatus(c); }

int32_t _UMSGPROCURETYPE(Client& c, const UMsg* msg) {
    toolkit::clearStatus(c);
    return msg ? msg->type : 0;
}

UId _UMSGPROCUREINST(Client& c, const UMsg* msg) {
    toolkit::clearStatus(c);
    return msg ? msg->inst : 0;
}

intptr_t _UMSGPROCUREPARAMS(Client& c, const UMsg* msg, int32_t n) {
    toolkit::clearStatus(c);
    if (!msg) return 0;
    switch (n) {
    case 0: return msg->p0;
    case 1: return msg->p1;
    case 2: return msg->p2;
    default: return 0;
    }
}

intptr_t UWNDEXEC(Client& c, UId window, UId owner, int32_t reserved, int32_t option) {
    (void)owner;
    (void)reserved;
    if (!toolkit::begin(c, "UWNDEXEC")) return 0;
    Instance* node = toolkit::requireInstance(c, window, toolkit::kComp);
    if (!node || node->life != Instance::Life::Alive) {
        toolkit::setStatus(c, ustatus::kInstBadId, toolkit::kComp);
        return 0;
    }
    toolkit::MsgState& s = toolkit::ms();
    for (toolkit::Run* run : s.runs) {
        if (run->window == window && !run->ended) {
            toolkit::setStatus(c, ustatus::kDlgRunActive, ucomp::Dialogs);
            return 0;
        }
    }
    toolkit::Run run;
    run.window = window;
    run.option = option;
    s.runs.push_back(&run);
    // The run fetches its messages at a level of its own. However it ends (a
    // failure raised by a filter included), it lets go of what its last
    // message held and is taken off the list of runs.
    toolkit::NestedLevel level;
    struct PopRun {
        toolkit::Run* run;
        ~PopRun() {
            toolkit::MsgState& s = toolkit::ms();
            toolkit::releaseDelivery(static_cast<size_t>(s.level));
            s.runs.erase(std::remove(s.runs.begin(), s.runs.end(), run), s.runs.end());
        }
    } pop{&run};
    // The script's line for the window is taken as the run starts; its
    // actions are played when nothing else is left to deliver.
    toolkit::ModalDriver driver(window);

    UMsg show;
    toolkit::fillMessage(show, window, 1230, 0, 1, 1);
    intptr_t ignored = 0;
    if (node->part) node->part->perform(c, *node, show, ignored, toolkit::Notify::Now);

    const std::function<toolkit::IdleStep()> idle = [&driver] { return driver.idle(); };
    while (!run.ended) {
        UMsg msg;
        if (!toolkit::nextMessage(msg, 0, true, &idle)) break;
        Client dispatch;
        UMSGDISPATCH(dispatch, &msg);
    }
    driver.finished(run.ended, run.result);
    toolkit::clearStatus(c);
    return run.result;
}

bool UWNDEXECEND(Client& c, UId window, intptr_t result) {
    if (!toolkit::begin(c, "UWNDEXECEND")) return false;
    auto& runs = toolkit::ms().runs;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if ((*it)->window == window && !(*it)->ended) {
            (*it)->ended = true;
            (*it)->result = result;
            return true;
        }
    }
    toolkit::setStatus(c, ustatus::kMsgNoRun, toolkit::kComp);
    return false;
}
