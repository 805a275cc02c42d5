// Client record, status words, identifiers, component start and stop, and the
// registry of exported procedures.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/toolkit/Status.h"
#include "platform/toolkit/Types.h"

// ---- component start calls: (client, version, flag); nonzero when started ----
int UModInitBCCP(Client& c, int version, int flag);
int UMEMINIT(Client& c, int version, int flag);
int UERRINIT(Client& c, int version, int flag);
int UDINIT(Client& c, int version, int flag);
int UFILEINIT(Client& c, int version, int flag);
int URESINIT(Client& c, int version, int flag);
int UFONTINIT(Client& c, int version, int flag);
int UGRAFINIT(Client& c, int version, int flag);
int UMSGINIT(Client& c, int version, int flag);
int UINSTINIT(Client& c, int version, int flag);
int UPREFINIT(Client& c, int version, int flag);
int UPRINIT(Client& c, int version, int flag);
int USYSINIT(Client& c, int version, int flag);
int UHELPINIT(Client& c, int version, int flag);
int UITEMINIT(Client& c, int version, int flag);
int UKEYINIT(Client& c, int version, int flag);
int UAPPINIT(Client& c, int version, int flag);
int UWNDINIT(Client& c, int version, int flag);
int UBTNINIT(Client& c, int version, int flag);
int UDSPINIT(Client& c, int version, int flag);
int UMENUINIT(Client& c, int version, int flag);
int UETXTINIT(Client& c, int version, int flag);
int ULISTINIT(Client& c, int version, int flag);
int UVOIDINIT(Client& c, int version, int flag);
int UBOXINIT(Client& c, int version, int flag);
int USLDRINIT(Client& c, int version, int flag);
int UDLGINIT(Client& c, int version, int flag);
int USTDFSELINIT(Client& c, int version, int flag);
int URECINIT(Client& c, int version, int flag);
int UPNTRINIT(Client& c, int version, int flag);
int UCHARINIT(Client& c, int version, int flag);
int UCLIPINIT(Client& c, int version, int flag);

// ---- component stop calls ----
void UCLIPTERM(Client& c);
void UCHARTERM(Client& c);
void UPNTRTERM(Client& c);
void URECTERM(Client& c);
void USTDFSELTERM(Client& c);
void UDLGTERM(Client& c);
void USLDRTERM(Client& c);
void UBOXTERM(Client& c);
void ULISTTERM(Client& c);
void UETXTTERM(Client& c);
void UMENUTERM(Client& c);
void UDSPTERM(Client& c);
void UBTNTERM(Client& c);
void UWNDTERM(Client& c);
void UAPPTERM(Client& c);
void UKEYTERM(Client& c);
void UITEMTERM(Client& c);
void USYSTERM(Client& c);
void UPRTERM(Client& c);
void UPREFTERM(Client& c);
void UHELPTERM(Client& c);
void UINSTTERM(Client& c);
void UMSGTERM(Client& c);
void UGRAFTERM(Client& c);
void UFONTTERM(Client& c);
void URESTERM(Client& c);
void UFILETERM(Client& c);
void UDTERM(Client& c);
void UERRTERM(Client& c);
void UMEMTERM(Client& c);
void UMODTERM(Client& c);

// Ends the process with the code (flushing transcripts); under a test main with
// an exit hook set, throws toolkit::testing::TestExit instead.
[[noreturn]] void UMODEXIT(Client& c, int code);

// Exported procedures, bound by name (names are case-sensitive).
void UMODREGISTERPROC(Client& c, const char* name, UProc proc);
UProc UMODGETPROC(Client& c, uint32_t module, const char* name);

// The program's entry point, called by our main with (instance, previous, show).
int32_t UMODMAIN(uint32_t instance, uint32_t previous, int show);

// ---- shared by the stand-in's own components (not called by the program) ----
namespace toolkit {

// Status words.
inline void clearStatus(Client& c) { c.code = c.detail = c.component = 0; }
inline void setStatus(Client& c, int16_t code, int16_t component, int16_t detail = 0) {
    c.code = code;
    c.detail = detail;
    c.component = component;
}

// Identifiers: 32-bit, from one run-wide counter, never 0, never reused; each
// carries the kind of object it names so that a wrong-kind id fails cleanly.
enum class IdKind : uint8_t {
    None, Memory, File, Path, ResourceFile, Pack, Resource, Font, Graf, GrafObject,
    Instance, Timer, PrintSession, Menu, Clipboard, Other
};
UId allocateId(IdKind kind);
IdKind idKind(UId id);             // IdKind::None for unknown or released ids
void releaseId(UId id);

// Every call asks both of these on entry, so their answers are kept where
// the calls read them inline: which components are started, and whether a
// failure may be injected at all (true until the setting has been read).
namespace detail {
extern bool gStarted[ucomp::Count];
extern bool gFailureMayBeInjected;
}  // namespace detail

// Components: a call into a component that is not started fails with 17410.
inline bool isStarted(int16_t component) {
    return component > 0 && component < ucomp::Count && detail::gStarted[component];
}
inline bool requireStarted(Client& c, int16_t component) {
    if (isStarted(component)) return true;
    setStatus(c, ustatus::kClientNotStarted, component);
    return false;
}
// Registers clean-up run when a component stops (release remaining objects,
// never calling a filter).
void onStop(int16_t component, std::function<void()> release);

// Failure injection (VELTRANE_FAIL=<call>:<code>[:<n>], read once at start):
// answers true when this call must fail; the status has then been set.
bool injectedFailureOfNamedCall(Client& c, const char* call, int16_t component);
inline bool injectedFailure(Client& c, const char* call, int16_t component) {
    return detail::gFailureMayBeInjected && injectedFailureOfNamedCall(c, call, component);
}

// VELTRANE_TIMEOUT=S: after S seconds of wall time (a decimal number) the
// process writes "timeout" to the transcript and ends with status 124,
// whatever it is doing. Started once, with the client.
void watchForTimeout();

// Flushes transcripts and pending writes before the process ends.
void onExitFlush(std::function<void()> flush);
void flushAll();

}  // namespace toolkit
