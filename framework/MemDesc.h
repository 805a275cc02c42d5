// Memory handles: the program's handle on a variable-size datum. A handle is
// an entry of a master block; the entry's address never changes, so a handle
// may be kept and compared while the block behind it moves.
//
// Handle routines report through a module-wide error word (VMemGetError) and
// their result instead of raising, except where the toolkit itself reports a
// failure while allocating or resizing.
//
// A routine that locks a handle it was given takes VMemGetLockState first and
// ends with VMemSetLockState of the saved value.
#pragma once

#include <cstdint>

#include "framework/MemSegDesc.h"
#include "platform/windows/Windows.h"

// Kinds of handle entry (the low 3 bits of the kind word).
enum : uint16_t {
    kMemFreeEntry = 0,
    kMemToolkitBlock = 1,
    kMemRefusedKind = 2,
    kMemMasterHeader = 3,
    kMemNativeBlock = 4,
};

// Values of the error word.
enum : uint16_t {
    kMemErrNone = 0,
    kMemErrNilHandle = 34037,
    kMemErrNoMemory = 34038,
    kMemErrAlreadyFree = 34039,
    kMemErrFreeEntry = 34040,
    kMemErrRefusedKind = 34042,
    kMemErrNativeResize = 34043,
    kMemErrNotLocked = 34044,
};

struct VMemDesc {
    // A toolkit block: its locked address and memory id. A native block: the
    // address it was locked at and its global handle. The header entry of a
    // master block keeps the master's own address.
    VMemSegDesc seg;
    uint16_t kind = kMemFreeEntry;
    uint16_t spare = 0;  // cleared when a toolkit block is allocated
    int8_t slack = 0;    // native blocks: requested size minus the size granted
    uint16_t slot = 0;   // the entry's place in its master, so the master is found at once
};

constexpr uint16_t kMemEntriesPerMaster = 1022;

// A master block: locked once and never unlocked or freed. Entry 0 is the
// header (kind 3); handles are entries 1 to entryCount. A new handle takes the
// lowest free entry of the first master that has one; the cursors below keep
// that search from walking entries and masters known to be full, so that
// taking and giving back handles costs the same however many are held.
struct VMemMaster {
    VMemMaster* next;
    uint16_t entryCount;
    uint16_t freeCount;
    UId block;
    uint16_t firstFree;  // no entry below it is free
    uint32_t number;     // its place in the list of masters, from 0
    VMemDesc entries[kMemEntriesPerMaster + 1];
};

// Module state, cleared by VMemInit.
extern uint16_t gMemError;
extern uint16_t gMemEntriesPerMaster;
extern VMemMaster* gMemFirstMaster;
extern VMemMaster* gMemLastMaster;
extern VMemMaster* gMemFirstFreeMaster;  // no master before it has a free entry

void VMemInit();
void VMemTerm();

VMemDesc* VMemAllocHandle(uint32_t size);
void VMemFreeHandle(VMemDesc* handle);
uint32_t VMemGetHandleSize(VMemDesc* handle);
void VMemSetHandleSize(VMemDesc* handle, uint32_t size);
void* VMemLock(VMemDesc* handle);
void VMemUnlock(VMemDesc* handle);
bool VMemGetLockState(VMemDesc* handle);
void VMemSetLockState(VMemDesc* handle, bool locked);
// A new unlocked handle with the same size and bytes; null on failure.
VMemDesc* VMemDupHandle(VMemDesc* handle);
uint16_t VMemGetError();

// Native blocks wrap Windows global memory, for code that hands blocks to
// Windows and takes them back.
VMemDesc* VMemAllocNativeHandle(uint32_t size);
HGLOBAL VMemGetNativeHandle(VMemDesc* handle);
bool VMemReleaseNativeHandle(HGLOBAL global);
VMemDesc* VMemRecoverFromNative(HGLOBAL global);

uint16_t _VMemGetHandleType(const VMemDesc* handle);

// Entry management: a free entry from the masters (a new master when all are
// full; null when none can be had), and an entry given back to its master.
VMemDesc* VMemNewDesc();
VMemMaster* VMemMoreMasters();
void VMemDisposeDesc(VMemDesc* entry);
