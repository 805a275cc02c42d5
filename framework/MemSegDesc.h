// Segment descriptors: a bare toolkit memory block with its lock. The item
// arrays keep their storage in two of them.
//
// Locks are not counted: locking a locked segment answers the address it
// already has, and one unlock undoes any number of locks.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

struct VMemSegDesc {
    void* address = nullptr;  // the block's address while locked, else null
    UId block = 0;            // the toolkit memory id, 0 when no block is allocated
};

// Error raised by a segment operation on a descriptor with no block.
constexpr int16_t kMemSegNotAllocated = -1200;

void VMemClearSeg(VMemSegDesc* seg);
// Allocates a movable, zero-filled block; raises the toolkit's failure.
void VMemAllocSeg(VMemSegDesc* seg, uint32_t size);
// Resizes the block (new bytes zero); raises the toolkit's failure.
void VMemSetSegSize(VMemSegDesc* seg, uint32_t size);
void VMemFreeSeg(VMemSegDesc* seg);
bool VMemSegIsAllocated(const VMemSegDesc* seg);
bool VMemIsSegLocked(const VMemSegDesc* seg);
void* VMemLockSeg(VMemSegDesc* seg);
void VMemUnlockSeg(VMemSegDesc* seg);
