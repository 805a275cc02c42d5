#include "framework/MemSegDesc.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Memory.h"

namespace {
constexpr uint32_t kMovableZeroed = 0x100;
}

void VMemClearSeg(VMemSegDesc* seg) {
    seg->address = nullptr;
    seg->block = 0;
}

void VMemAllocSeg(VMemSegDesc* seg, uint32_t size) {
    VMemClearSeg(seg);
    seg->block = UMEMALLOC(gClient, kMovableZeroed, size);
    FailUCS();
}

void VMemSetSegSize(VMemSegDesc* seg, uint32_t size) {
    if (!VMemSegIsAllocated(seg)) Failure(kMemSegNotAllocated, 0);
    UMEMSETSIZE(gClient, seg->block, kMovableZeroed, size);
    FailUCS();
}

void VMemFreeSeg(VMemSegDesc* seg) {
    if (!VMemSegIsAllocated(seg)) return;
    if (seg->address) UMEMUNLOCK(gClient, seg->block);
    UMEMFREE(gClient, seg->block);
    VMemClearSeg(seg);
}

bool VMemSegIsAllocated(const VMemSegDesc* seg) { return seg->block != 0; }

bool VMemIsSegLocked(const VMemSegDesc* seg) { return seg->block != 0 && seg->address != nullptr; }

void* VMemLockSeg(VMemSegDesc* seg) {
    if (!VMemSegIsAllocated(seg)) Failure(kMemSegNotAllocated, 0);
    if (seg->address) return seg->address;
    void* address = UMEMLOCK(gClient, seg->block);
    // Only a block freed behind the descriptor's back fails to lock; answering
    // null would let the caller write through it.
    FailUCS();
    seg->address = address;
    return address;
}

void VMemUnlockSeg(VMemSegDesc* seg) {
    if (!VMemIsSegLocked(seg)) return;
    UMEMUNLOCK(gClient, seg->block);
    seg->address = nullptr;
}
