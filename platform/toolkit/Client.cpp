// Client record, identifiers, component start and stop, exported procedures.

#include "platform/toolkit/Client.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Transcript.h"

namespace toolkit {

namespace detail {
// Starts and stops components, hands out typed ids, keeps a table of named procedures and makes a
// chosen call fail on request. A start call checks the wanted version against a table and raises
// the component's flag here; other calls read that flag through isStarted. A stop call lowers it
// and runs the clean-up registered with onStop. Ids, hooks, procedures and the failure setting
// live in one State, built when first needed.
bool gStarted[ucomp::Count] = {};
// Starts true so that the first injectedFailure goes past its inline test and builds the State,
// which reads the setting. Starting at false would hide a setting nobody had read yet.
bool gFailureMayBeInjected = true;
}  // namespace detail

namespace {

// Rows are indexed directly by component number, so their order must match the ucomp constants.
// The blank row 0 fills a number that isStarted rejects.
struct ComponentInfo {
    const char* name;
    int version;
};

// Start order, with the newest version of each component that we provide.
constexpr std::array<ComponentInfo, ucomp::Count> kComponents = {{
    {"", 0},
    {"UModInitBCCP", 74}, {"UMEMINIT", 54}, {"UERRINIT", 22}, {"UDINIT", 51},
    {"UFILEINIT", 54}, {"URESINIT", 60}, {"UFONTINIT", 54}, {"UGRAFINIT", 95},
    {"UMSGINIT", 91}, {"UINSTINIT", 125}, {"UPREFINIT", 20}, {"UPRINIT", 56},
    {"USYSINIT", 30}, {"UHELPINIT", 36}, {"UITEMINIT", 68}, {"UKEYINIT", 30},
    {"UAPPINIT", 92}, {"UWNDINIT", 107}, {"UBTNINIT", 72}, {"UDSPINIT", 61},
    {"UMENUINIT", 74}, {"UETXTINIT", 79}, {"ULISTINIT", 90}, {"UVOIDINIT", 76},
    {"UBOXINIT", 54}, {"USLDRINIT", 54}, {"UDLGINIT", 46}, {"USTDFSELINIT", 45},
    {"URECINIT", 14}, {"UPNTRINIT", 25}, {"UCHARINIT", 19}, {"UCLIPINIT", 28},
}};

// VELTRANE_FAIL=<call>:<code>[:<n>], taken apart once: the calls ask for it
// on every entry, and reading the environment each time showed in profiles.
// A setting without a colon injects nothing.
struct FailureSetting {
    bool set = false;
    std::string call;
    int code = 0;
    int nth = 1;
};

// "UCLIPOPEN:5:2" gives call UCLIPOPEN, code 5 and nth 2, since atoi stops at the second colon.
// Without that colon nth stays 1. A code that is no number becomes 0, which injects nothing.
FailureSetting readFailureSetting(const char* spec) {
    FailureSetting f;
    if (!spec) return f;
    std::string text(spec);
    auto colon = text.find(':');
    if (colon == std::string::npos) return f;
    f.set = true;
    f.call = text.substr(0, colon);
    f.code = std::atoi(text.c_str() + colon + 1);
    auto second = text.find(':', colon + 1);
    if (second != std::string::npos) f.nth = std::atoi(text.c_str() + second + 1);
    return f;
}

// Ids are handed out in order and never reused, so the kind of each is kept
// in pages of consecutive ids: finding it is an index, not a hash look-up
// (every graf call makes one), and a page goes once all its ids are released.
constexpr UId kFirstId = 0x00001000;
// Id 0x1000 is page 0, slot 0; id 0x2005 is page 1, slot 5.
constexpr uint32_t kIdsPerPage = 4096;

// live counts the slots whose kind is not None. Slots start as None, so an id not yet handed out
// reads as unknown.
struct IdPage {
    std::array<IdKind, kIdsPerPage> kinds{};
    uint32_t live = 0;
};

struct State {
    std::array<std::vector<std::function<void()>>, ucomp::Count> stopHooks;
    // A dropped page leaves a null entry and the vector never shrinks, so later pages keep their
    // index.
    std::vector<std::unique_ptr<IdPage>> idPages;  // by (id - kFirstId) / kIdsPerPage
    UId nextId = kFirstId;
    std::map<std::string, UProc> procs;
    std::vector<std::function<void()>> flushers;
    std::map<std::string, int> callCounts;
    FailureSetting failure = readFailureSetting(std::getenv("VELTRANE_FAIL"));
    std::vector<int> componentEvents;  // +n started, -n stopped, in call order
};

State& state() {
    // Lives to the very end: components stop from atexit paths.
    static State* s = [] {
        auto* made = new State;
        // Code run in this initializer must not call state(), because re-entering the
        // initialization of a static is undefined.
        detail::gFailureMayBeInjected = made->failure.set;
        return made;
    }();
    return *s;
}

// Answers 1 with a clear status, or 0 with the component named in the status. The component number
// is used as an index unchecked, so callers pass a ucomp constant.
int startComponent(Client& c, int16_t component, int version) {
    clearStatus(c);
    // Logged before the checks, so a refused start leaves its +n too.
    state().componentEvents.push_back(component);
    const ComponentInfo& info = kComponents[component];
    if (const char* fail = std::getenv("VELTRANE_FAIL_INIT")) {
        // The start call's name or the component number selects it: "UERRINIT" and "3" both hit
        // row 3.
        if (std::strcmp(fail, info.name) == 0 || std::atoi(fail) == component) {
            setStatus(c, ustatus::kClientStartFailed, component);
            return 0;
        }
    }
    // Older versions are accepted: UMEMINIT starts with 54 or less and refuses 55.
    if (version > info.version) {
        setStatus(c, ustatus::kClientVersion, component);
        return 0;
    }
    detail::gStarted[component] = true;
    return 1;
}

void stopComponent(Client& c, int16_t component) {
    clearStatus(c);
    State& s = state();
    s.componentEvents.push_back(-component);
    if (!detail::gStarted[component]) return;
    // Lowered before the hooks run, so a hook that calls back into this component finds it
    // stopped.
    detail::gStarted[component] = false;
    // Hooks may register further hooks; take them out first.
    auto hooks = std::move(s.stopHooks[component]);
    // A moved-from vector has no guaranteed contents; clearing it ensures no hook runs twice.
    // Hooks added during the loop wait here for a later stop.
    s.stopHooks[component].clear();
    for (auto& release : hooks) release();
}

}  // namespace

UId allocateId(IdKind kind) {
    State& s = state();
    UId id = s.nextId++;
    const size_t page = (id - kFirstId) / kIdsPerPage;
    if (page >= s.idPages.size()) s.idPages.resize(page + 1);
    if (!s.idPages[page]) s.idPages[page] = std::make_unique<IdPage>();
    // The page before, released whole while ids still came from it, goes
    // now that they no longer do.
    if ((id - kFirstId) % kIdsPerPage == 0 && page > 0 && s.idPages[page - 1] && s.idPages[page - 1]->live == 0)
        s.idPages[page - 1].reset();
    IdPage& p = *s.idPages[page];
    p.kinds[(id - kFirstId) % kIdsPerPage] = kind;
    // An id of kind None is not counted, because releaseId returns early for it and would never
    // take it off again.
    if (kind != IdKind::None) ++p.live;
    return id;
}

IdKind idKind(UId id) {
    // Keeps the subtraction below from wrapping for ids under the first one, 0 included.
    if (id < kFirstId) return IdKind::None;
    const auto& pages = state().idPages;
    const size_t page = (id - kFirstId) / kIdsPerPage;
    if (page >= pages.size() || !pages[page]) return IdKind::None;
    return pages[page]->kinds[(id - kFirstId) % kIdsPerPage];
}

void releaseId(UId id) {
    if (id < kFirstId) return;
    State& s = state();
    const size_t page = (id - kFirstId) / kIdsPerPage;
    if (page >= s.idPages.size() || !s.idPages[page]) return;
    IdPage& p = *s.idPages[page];
    IdKind& kind = p.kinds[(id - kFirstId) % kIdsPerPage];
    // Unknown and already released ids end here; a second decrement could drop the page while
    // other ids on it are live.
    if (kind == IdKind::None) return;
    kind = IdKind::None;
    // The page ids are still being handed out from stays.
    if (--p.live == 0 && page != (s.nextId - kFirstId) / kIdsPerPage) s.idPages[page].reset();
}

void onStop(int16_t component, std::function<void()> release) {
    state().stopHooks[component].push_back(std::move(release));
}

bool injectedFailureOfNamedCall(Client& c, const char* call, int16_t component) {
    State& s = state();
    const FailureSetting& f = s.failure;
    // Only the named call counts its entries.
    if (!f.set || f.call != call) return false;
    // With "UCLIPOPEN:5:2" the first entry passes, the second fails with status 5 and the third
    // passes again. The clipboard calls ask requireStarted first, so entries it refuses are not
    // counted.
    int count = ++s.callCounts[f.call];
    if (count != f.nth || f.code <= 0) return false;
    setStatus(c, static_cast<int16_t>(f.code), component);
    return true;
}

void onExitFlush(std::function<void()> flush) { state().flushers.push_back(std::move(flush)); }

namespace testing {
std::vector<int> takeComponentEvents() { return std::exchange(state().componentEvents, {}); }
}  // namespace testing

// Flushers stay registered and run again on the next call, as when UMODEXIT follows UMODTERM, so
// each must bear repeating. None may call onExitFlush, which could reallocate the vector being
// walked.
void flushAll() {
    for (auto& f : state().flushers) f();
}

}  // namespace toolkit

namespace toolkit::testing {
void resetFailureCounts() { state().callCounts.clear(); }

void setFailureSetting(const char* spec) {
    if (spec)
        setenv("VELTRANE_FAIL", spec, 1);
    else
        unsetenv("VELTRANE_FAIL");
    State& s = state();
    s.failure = readFailureSetting(spec);
    // The State's initializer runs only once, so the flag has to be renewed here; left false, it
    // would hide the new setting.
    detail::gFailureMayBeInjected = s.failure.set;
    s.callCounts.clear();
}
}  // namespace toolkit::testing

// ---- start calls ----
namespace toolkit {
int startComponentPublic(Client& c, int16_t component, int version) {
    return startComponent(c, component, version);
}
void stopComponentPublic(Client& c, int16_t component) { stopComponent(c, component); }
}  // namespace toolkit

// Does two things more than the other start calls, filling in c.module and starting the timeout
// watch, both only after an accepted start.
int UModInitBCCP(Client& c, int version, int flag) {
    (void)flag;
    int ok = toolkit::startComponentPublic(c, ucomp::Client, version);
    if (ok) c.module = toolkit::testing::moduleId();
    if (ok) toolkit::watchForTimeout();
    return ok;
}

// The pairing of fn and comp must agree with kComponents, or the version is checked against
// another component's row.
#define VELTRANE_START(fn, comp) \
    int fn(Client& c, int version, int) { return toolkit::startComponentPublic(c, ucomp::comp, version); }
VELTRANE_START(UMEMINIT, Memory)
VELTRANE_START(UERRINIT, Errors)
VELTRANE_START(UDINIT, Data)
VELTRANE_START(UFILEINIT, Files)
VELTRANE_START(URESINIT, Resources)
VELTRANE_START(UFONTINIT, Fonts)
VELTRANE_START(UGRAFINIT, Graphics)
VELTRANE_START(UMSGINIT, Messages)
VELTRANE_START(UINSTINIT, Instances)
VELTRANE_START(UPREFINIT, Prefs)
VELTRANE_START(UPRINIT, Printing)
VELTRANE_START(USYSINIT, System)
VELTRANE_START(UHELPINIT, Help)
VELTRANE_START(UITEMINIT, Items)
VELTRANE_START(UKEYINIT, Keys)
VELTRANE_START(UAPPINIT, Application)
VELTRANE_START(UWNDINIT, Windows)
VELTRANE_START(UBTNINIT, Buttons)
VELTRANE_START(UDSPINIT, Displays)
VELTRANE_START(UMENUINIT, Menus)
VELTRANE_START(UETXTINIT, EditTexts)
VELTRANE_START(ULISTINIT, Lists)
VELTRANE_START(UVOIDINIT, Voids)
VELTRANE_START(UBOXINIT, Boxes)
VELTRANE_START(USLDRINIT, Sliders)
VELTRANE_START(UDLGINIT, Dialogs)
VELTRANE_START(USTDFSELINIT, StdFile)
VELTRANE_START(URECINIT, Records)
VELTRANE_START(UPNTRINIT, Pointers)
VELTRANE_START(UCHARINIT, Chars)
VELTRANE_START(UCLIPINIT, Clipboard)
#undef VELTRANE_START

#define VELTRANE_STOP(fn, comp) \
    void fn(Client& c) { toolkit::stopComponentPublic(c, ucomp::comp); }
VELTRANE_STOP(UCLIPTERM, Clipboard)
VELTRANE_STOP(UCHARTERM, Chars)
VELTRANE_STOP(UPNTRTERM, Pointers)
VELTRANE_STOP(URECTERM, Records)
VELTRANE_STOP(USTDFSELTERM, StdFile)
VELTRANE_STOP(UDLGTERM, Dialogs)
VELTRANE_STOP(USLDRTERM, Sliders)
VELTRANE_STOP(UBOXTERM, Boxes)
VELTRANE_STOP(ULISTTERM, Lists)
VELTRANE_STOP(UETXTTERM, EditTexts)
VELTRANE_STOP(UMENUTERM, Menus)
VELTRANE_STOP(UDSPTERM, Displays)
VELTRANE_STOP(UBTNTERM, Buttons)
VELTRANE_STOP(UWNDTERM, Windows)
VELTRANE_STOP(UAPPTERM, Application)
VELTRANE_STOP(UKEYTERM, Keys)
VELTRANE_STOP(UITEMTERM, Items)
VELTRANE_STOP(USYSTERM, System)
VELTRANE_STOP(UPRTERM, Printing)
VELTRANE_STOP(UPREFTERM, Prefs)
VELTRANE_STOP(UHELPTERM, Help)
VELTRANE_STOP(UINSTTERM, Instances)
VELTRANE_STOP(UMSGTERM, Messages)
VELTRANE_STOP(UGRAFTERM, Graphics)
VELTRANE_STOP(UFONTTERM, Fonts)
VELTRANE_STOP(URESTERM, Resources)
VELTRANE_STOP(UFILETERM, Files)
VELTRANE_STOP(UDTERM, Data)
VELTRANE_STOP(UERRTERM, Errors)
VELTRANE_STOP(UMEMTERM, Memory)
#undef VELTRANE_STOP

void UMODTERM(Client& c) {
    // Flushing comes first, while the client component is still started and its stop hooks have
    // not run.
    toolkit::flushAll();
    toolkit::stopComponentPublic(c, ucomp::Client);
}

void UMODEXIT(Client& c, int code) {
    toolkit::clearStatus(c);
    // Written before the flush so that the exit line is flushed with the rest. No component is
    // stopped on this path.
    toolkit::transcriptLine({"exit", std::to_string(code)});
    toolkit::flushAll();
    toolkit::testing::exitProcess(code);
}

void UMODREGISTERPROC(Client& c, const char* name, UProc proc) {
    toolkit::clearStatus(c);
    // Registering a name again replaces its procedure; a null name or procedure is ignored with
    // the status clear.
    if (name && proc) toolkit::state().procs[name] = proc;
}

UProc UMODGETPROC(Client& c, uint32_t module, const char* name) {
    toolkit::clearStatus(c);
    (void)module;
    auto& procs = toolkit::state().procs;
    // A null name counts as not found, since building a std::string from null is undefined. Using
    // find also avoids adding an empty entry for an unknown name.
    auto it = name ? procs.find(name) : procs.end();
    if (it == procs.end()) {
        toolkit::setStatus(c, ustatus::kClientNoProc, ucomp::Client);
        return nullptr;
    }
    return it->second;
}
