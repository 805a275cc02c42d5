#include "framework/MemSegDesc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/Globals.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "tests/framework/Raised.h"

namespace {

TEST(VMemSegDesc, LocksAreNotCountedAndOneUnlockUndoesThem) {
    VMemSegDesc seg;
    VMemAllocSeg(&seg, 100);
    ASSERT_TRUE(VMemSegIsAllocated(&seg));
    EXPECT_FALSE(VMemIsSegLocked(&seg));
    auto* first = static_cast<unsigned char*>(VMemLockSeg(&seg));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(first[i], 0) << i;
    std::memset(first, 0x5A, 100);
    EXPECT_EQ(VMemLockSeg(&seg), first);
    EXPECT_EQ(toolkit::memLockCount(seg.block), 1);
    VMemUnlockSeg(&seg);
    EXPECT_FALSE(VMemIsSegLocked(&seg));
    EXPECT_EQ(toolkit::memLockCount(seg.block), 0);
    // The block may have moved while unlocked; its bytes go with it.
    auto* again = static_cast<unsigned char*>(VMemLockSeg(&seg));
    EXPECT_EQ(again[0], 0x5A);
    EXPECT_EQ(again[99], 0x5A);
    UId block = seg.block;
    VMemFreeSeg(&seg);
    EXPECT_FALSE(VMemSegIsAllocated(&seg));
    EXPECT_EQ(seg.address, nullptr);
    EXPECT_EQ(toolkit::memLockCount(block), -1);
}

TEST(VMemSegDesc, ResizeKeepsContentsAndZeroesNewBytes) {
    VMemSegDesc seg;
    VMemAllocSeg(&seg, 16);
    std::memset(VMemLockSeg(&seg), 0x11, 16);
    VMemUnlockSeg(&seg);
    VMemSetSegSize(&seg, 70000);
    auto* p = static_cast<unsigned char*>(VMemLockSeg(&seg));
    EXPECT_EQ(p[15], 0x11);
    EXPECT_EQ(p[16], 0);
    EXPECT_EQ(p[69999], 0);
    VMemFreeSeg(&seg);
}

TEST(VMemSegDesc, OperationsOnAClearedDescriptorFail) {
    struct Case {
        const char* name;
        void (*op)(VMemSegDesc*);
    } cases[] = {
        {"set size", [](VMemSegDesc* s) { VMemSetSegSize(s, 10); }},
        {"lock", [](VMemSegDesc* s) { VMemLockSeg(s); }},
    };
    for (const Case& c : cases) {
        VMemSegDesc seg;
        VMemClearSeg(&seg);
        Raised r = RaisedBy([&] { c.op(&seg); });
        EXPECT_TRUE(r.raised) << c.name;
        EXPECT_EQ(r.error, kMemSegNotAllocated) << c.name;
        EXPECT_EQ(r.message, 0) << c.name;
    }
    // Unlocking and freeing nothing are harmless.
    VMemSegDesc seg;
    VMemUnlockSeg(&seg);
    VMemFreeSeg(&seg);
    EXPECT_FALSE(VMemSegIsAllocated(&seg));
}

TEST(VMemSegDesc, ToolkitRefusalIsRaisedAndLeavesNoBlock) {
    VMemSegDesc seg;
    Raised r = RaisedBy([&] { VMemAllocSeg(&seg, 0x7FFFFFFF); });
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, ustatus::kMemFull);
    EXPECT_FALSE(VMemSegIsAllocated(&seg));

    VMemAllocSeg(&seg, 32);
    r = RaisedBy([&] { VMemSetSegSize(&seg, 0x7FFFFFFF); });
    EXPECT_EQ(r.error, ustatus::kMemFull);
    EXPECT_EQ(UMEMGETSIZE(gClient, seg.block), 32u);
    VMemFreeSeg(&seg);
}

TEST(VMemSegDesc, FreeingALockedSegmentReleasesTheBlock) {
    VMemSegDesc seg;
    VMemAllocSeg(&seg, 8);
    VMemLockSeg(&seg);
    UId block = seg.block;
    VMemFreeSeg(&seg);
    EXPECT_EQ(toolkit::memLockCount(block), -1);
    EXPECT_FALSE(VMemIsSegLocked(&seg));
}

}  // namespace
