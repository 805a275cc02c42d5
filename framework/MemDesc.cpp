#include "framework/MemDesc.h"

#include <cstring>
#include <new>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Memory.h"
#include "platform/windows/Kernel.h"

uint16_t gMemError = kMemErrNone;
uint16_t gMemEntriesPerMaster = kMemEntriesPerMaster;
VMemMaster* gMemFirstMaster = nullptr;
VMemMaster* gMemLastMaster = nullptr;
VMemMaster* gMemFirstFreeMaster = nullptr;

namespace {

uint16_t kindOf(const VMemDesc* handle) { return handle->kind & 7; }

int8_t slackOf(uint32_t requested, uint32_t granted) {
    return static_cast<int8_t>(static_cast<int64_t>(requested) - static_cast<int64_t>(granted));
}

bool nativeLocked(HGLOBAL global) { return (GlobalFlags(global) & GMEM_LOCKCOUNT) != 0; }

// Sets the error word for handles no routine works on: null, free entries and
// the refused kinds. Answers true when the handle may be used.
bool usable(VMemDesc* handle) {
    if (!handle) {
        gMemError = kMemErrNilHandle;
        return false;
    }
    switch (kindOf(handle)) {
        case kMemToolkitBlock:
        case kMemNativeBlock:
            gMemError = kMemErrNone;
            return true;
        case kMemFreeEntry:
            gMemError = kMemErrFreeEntry;
            return false;
        default:
            gMemError = kMemErrRefusedKind;
            return false;
    }
}

// Calls visit(entry) for every handle entry in use, master by master, until
// it answers true; answers that entry or null.
template <class Visit>
VMemDesc* findEntry(Visit&& visit) {
    for (VMemMaster* m = gMemFirstMaster; m; m = m->next) {
        for (uint16_t i = 1; i <= m->entryCount; ++i) {
            VMemDesc* e = &m->entries[i];
            if (e->kind != kMemFreeEntry && visit(e)) return e;
        }
    }
    return nullptr;
}

}  // namespace

void VMemInit() {
    gMemError = kMemErrNone;
    gMemEntriesPerMaster = kMemEntriesPerMaster;
    gMemFirstMaster = nullptr;
    gMemLastMaster = nullptr;
    gMemFirstFreeMaster = nullptr;
}

void VMemTerm() {}

VMemMaster* VMemMoreMasters() {
    VMemSegDesc seg;
    VMemMaster* master = nullptr;
    Protect(
        [&] {
            VMemAllocSeg(&seg, sizeof(VMemMaster));
            master = new (VMemLockSeg(&seg)) VMemMaster{};
            master->entryCount = gMemEntriesPerMaster < kMemEntriesPerMaster ? gMemEntriesPerMaster
                                                                               : kMemEntriesPerMaster;
            master->freeCount = master->entryCount;
            master->block = seg.block;
            master->firstFree = 1;
            master->number = gMemLastMaster ? gMemLastMaster->number + 1 : 0;
            master->entries[0].kind = kMemMasterHeader;
            master->entries[0].seg.address = master;
            for (uint16_t i = 0; i <= kMemEntriesPerMaster; ++i) master->entries[i].slot = i;
            if (gMemLastMaster)
                gMemLastMaster->next = master;
            else
                gMemFirstMaster = master;
            gMemLastMaster = master;
        },
        [&](TryHandler& h) {
            VMemFreeSeg(&seg);
            master = nullptr;
            h.propagate = false;
        });
    return master;
}

VMemDesc* VMemNewDesc() {
    VMemMaster* m = gMemFirstFreeMaster ? gMemFirstFreeMaster : gMemFirstMaster;
    for (; m; m = m->next) {
        if (m->freeCount == 0) continue;
        for (uint16_t i = m->firstFree; i <= m->entryCount; ++i) {
            if (m->entries[i].kind == kMemFreeEntry) {
                --m->freeCount;
                m->firstFree = static_cast<uint16_t>(i + 1);
                gMemFirstFreeMaster = m;
                return &m->entries[i];
            }
        }
    }
    m = VMemMoreMasters();
    if (!m || m->entryCount == 0) return nullptr;
    --m->freeCount;
    m->firstFree = 2;
    gMemFirstFreeMaster = m;
    return &m->entries[1];
}

void VMemDisposeDesc(VMemDesc* entry) {
    const uint16_t slot = entry->slot;
    VMemDesc* header = entry - slot;
    auto* master = static_cast<VMemMaster*>(header->seg.address);
    ++master->freeCount;
    if (slot < master->firstFree) master->firstFree = slot;
    if (!gMemFirstFreeMaster || master->number < gMemFirstFreeMaster->number) gMemFirstFreeMaster = master;
    *entry = VMemDesc{};
    entry->slot = slot;
}

VMemDesc* VMemAllocHandle(uint32_t size) {
    gMemError = kMemErrNone;
    VMemDesc* handle = VMemNewDesc();
    if (!handle) {
        gMemError = kMemErrNoMemory;
        return nullptr;
    }
    // The entry goes back to its master when the toolkit refuses the block.
    ProtectAndPass([&] { VMemAllocSeg(&handle->seg, size); },
                   [&] {
                       VMemDisposeDesc(handle);
                       gMemError = kMemErrNoMemory;
                   });
    handle->kind = kMemToolkitBlock;
    handle->spare = 0;
    return handle;
}

void VMemFreeHandle(VMemDesc* handle) {
    if (!handle) {
        gMemError = kMemErrNilHandle;
        return;
    }
    gMemError = kMemErrNone;
    switch (kindOf(handle)) {
        case kMemFreeEntry:
            gMemError = kMemErrAlreadyFree;
            return;
        case kMemToolkitBlock:
            VMemFreeSeg(&handle->seg);
            break;
        case kMemNativeBlock:
            GlobalFree(handle->seg.block);
            break;
        case kMemRefusedKind:
            gMemError = kMemErrRefusedKind;
            break;
        default:
            // A master's header or an unknown kind is never given back: that
            // would break the master it belongs to.
            gMemError = kMemErrRefusedKind;
            return;
    }
    VMemDisposeDesc(handle);
}

uint32_t VMemGetHandleSize(VMemDesc* handle) {
    if (!usable(handle)) return 0;
    if (kindOf(handle) == kMemToolkitBlock) return UMEMGETSIZE(gClient, handle->seg.block);
    int64_t size = static_cast<int64_t>(GlobalSize(handle->seg.block)) + handle->slack;
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

void VMemSetHandleSize(VMemDesc* handle, uint32_t size) {
    if (!usable(handle)) return;
    if (kindOf(handle) == kMemToolkitBlock) {
        VMemSetSegSize(&handle->seg, size);
        return;
    }
    bool locked = nativeLocked(handle->seg.block);
    HGLOBAL resized = GlobalReAlloc(handle->seg.block, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!resized) {
        gMemError = locked ? kMemErrNativeResize : kMemErrNoMemory;
        return;
    }
    handle->seg.block = resized;
    handle->slack = slackOf(size, GlobalSize(resized));
}

void* VMemLock(VMemDesc* handle) {
    if (!usable(handle)) return nullptr;
    if (kindOf(handle) == kMemToolkitBlock) return VMemLockSeg(&handle->seg);
    if (!handle->seg.address) handle->seg.address = GlobalLock(handle->seg.block);
    return handle->seg.address;
}

void VMemUnlock(VMemDesc* handle) {
    if (!usable(handle)) return;
    if (kindOf(handle) == kMemToolkitBlock) {
        VMemUnlockSeg(&handle->seg);
        return;
    }
    if (!handle->seg.address) {
        gMemError = kMemErrNotLocked;
        return;
    }
    GlobalUnlock(handle->seg.block);
    handle->seg.address = nullptr;
}

bool VMemGetLockState(VMemDesc* handle) {
    if (!usable(handle)) return false;
    if (kindOf(handle) == kMemToolkitBlock) return handle->seg.address != nullptr;
    return nativeLocked(handle->seg.block);
}

void VMemSetLockState(VMemDesc* handle, bool locked) {
    bool now = VMemGetLockState(handle);
    if (gMemError != kMemErrNone || now == locked) return;
    if (locked)
        VMemLock(handle);
    else
        VMemUnlock(handle);
}

VMemDesc* VMemDupHandle(VMemDesc* handle) {
    uint32_t size = VMemGetHandleSize(handle);
    if (gMemError != kMemErrNone) return nullptr;
    VMemDesc* copy = VMemAllocHandle(size);
    if (!copy) return nullptr;
    bool wasLocked = VMemGetLockState(handle);
    bool copied = false;
    ProtectAndPass(
        [&] {
            void* from = VMemLock(handle);
            void* to = VMemLock(copy);
            if (from && to) {
                UDBLKCOPY(gClient, to, from, size);
                copied = true;
            }
        },
        [&] {
            VMemSetLockState(handle, wasLocked);
            VMemFreeHandle(copy);
        });
    VMemSetLockState(handle, wasLocked);
    if (!copied) {
        // A native source Windows no longer knows cannot be read.
        VMemFreeHandle(copy);
        gMemError = kMemErrNoMemory;
        return nullptr;
    }
    VMemUnlock(copy);
    return copy;
}

uint16_t VMemGetError() { return gMemError; }

VMemDesc* VMemAllocNativeHandle(uint32_t size) {
    gMemError = kMemErrNone;
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!global) {
        gMemError = kMemErrNoMemory;
        return nullptr;
    }
    VMemDesc* handle = VMemNewDesc();
    if (!handle) {
        GlobalFree(global);
        gMemError = kMemErrNoMemory;
        return nullptr;
    }
    handle->seg.address = nullptr;
    handle->seg.block = global;
    handle->kind = kMemNativeBlock;
    handle->slack = slackOf(size, GlobalSize(global));
    return handle;
}

HGLOBAL VMemGetNativeHandle(VMemDesc* handle) {
    if (!handle) {
        gMemError = kMemErrNilHandle;
        return 0;
    }
    gMemError = kMemErrNone;
    return kindOf(handle) == kMemNativeBlock ? handle->seg.block : 0;
}

VMemDesc* VMemRecoverFromNative(HGLOBAL global) {
    if (global == 0) return nullptr;
    return findEntry([&](VMemDesc* e) {
        return kindOf(e) == kMemNativeBlock && e->seg.block == global;
    });
}

bool VMemReleaseNativeHandle(HGLOBAL global) {
    VMemDesc* handle = VMemRecoverFromNative(global);
    if (!handle) return false;
    if (nativeLocked(global)) {
        handle->seg.address = GlobalLock(global);
        GlobalUnlock(global);
        handle->slack = 0;
    } else {
        handle->seg.address = nullptr;
    }
    return true;
}

uint16_t _VMemGetHandleType(const VMemDesc* handle) {
    if (!handle) {
        gMemError = kMemErrNilHandle;
        return kMemFreeEntry;
    }
    return kindOf(handle);
}
