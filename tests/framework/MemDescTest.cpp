#include "framework/MemDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/windows/Kernel.h"
#include "tests/framework/Raised.h"

namespace {

// Each test starts with no master blocks, so entry positions are known.
class VMemDescTest : public ::testing::Test {
protected:
    void SetUp() override { VMemInit(); }
    void TearDown() override {
        for (VMemDesc* h : live) VMemFreeHandle(h);
        toolkit::testing::setFailureSetting(nullptr);
    }
    VMemDesc* Alloc(uint32_t size) {
        VMemDesc* h = VMemAllocHandle(size);
        if (h) live.push_back(h);
        return h;
    }
    void Forget(VMemDesc* h) { std::erase(live, h); }
    static int Masters() {
        int n = 0;
        for (VMemMaster* m = gMemFirstMaster; m; m = m->next) ++n;
        return n;
    }
    std::vector<VMemDesc*> live;
};

TEST_F(VMemDescTest, HandlesComeFromMastersOf1022Entries) {
    std::vector<VMemDesc*> handles;
    for (int i = 0; i < 1022; ++i) handles.push_back(Alloc(8));
    ASSERT_EQ(Masters(), 1);
    VMemMaster* first = gMemFirstMaster;
    EXPECT_EQ(first->freeCount, 0);
    for (int i = 0; i < 1022; ++i) ASSERT_EQ(handles[i], &first->entries[i + 1]) << i;

    VMemDesc* overflow = Alloc(8);
    EXPECT_EQ(Masters(), 2);
    EXPECT_EQ(overflow, &gMemLastMaster->entries[1]);
    EXPECT_EQ(gMemLastMaster->freeCount, 1021);

    // A freed entry of the first master is the next one handed out.
    VMemFreeHandle(handles[500]);
    Forget(handles[500]);
    EXPECT_EQ(first->freeCount, 1);
    EXPECT_EQ(_VMemGetHandleType(handles[500]), kMemFreeEntry);
    EXPECT_EQ(Alloc(8), handles[500]);
    EXPECT_EQ(first->freeCount, 0);
}

// Giving a handle back and taking a new one costs the same wherever its entry
// lies: an entry at the end of a full master, behind twenty full masters,
// against the first entry of the first master.
TEST_F(VMemDescTest, TakingAndGivingBackEntriesCostsTheSameWhereverTheyLie) {
    // Entries taken with no block behind them: only the entries are timed.
    auto take = [] {
        VMemDesc* e = VMemNewDesc();
        if (e) e->kind = kMemRefusedKind;
        return e;
    };
    std::vector<VMemDesc*> held;
    for (int i = 0; i < 21 * 1022; ++i) held.push_back(take());
    ASSERT_EQ(Masters(), 21);
    auto cycle = [&](size_t at) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < 20000; ++k) {
            VMemDisposeDesc(held[at]);
            if (take() != held[at]) return std::chrono::nanoseconds::max();
        }
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    };
    auto best = [&](size_t at) {
        auto fastest = std::chrono::nanoseconds::max();
        for (int run = 0; run < 3; ++run) fastest = std::min(fastest, cycle(at));
        return fastest;
    };
    const auto first = best(0), last = best(held.size() - 1);
    ASSERT_NE(first, std::chrono::nanoseconds::max());
    ASSERT_NE(last, std::chrono::nanoseconds::max());
    EXPECT_LT(last.count(), 5 * first.count() + 2'000'000) << first.count() << " ns against " << last.count();
}

TEST_F(VMemDescTest, FreeingTwiceChangesNothing) {
    VMemDesc* h = Alloc(64);
    VMemDesc* other = Alloc(64);
    VMemFreeHandle(h);
    Forget(h);
    EXPECT_EQ(VMemGetError(), kMemErrNone);
    uint16_t freeCount = gMemFirstMaster->freeCount;
    VMemFreeHandle(h);
    EXPECT_EQ(VMemGetError(), kMemErrAlreadyFree);
    EXPECT_EQ(gMemFirstMaster->freeCount, freeCount);
    EXPECT_EQ(_VMemGetHandleType(other), kMemToolkitBlock);
}

TEST_F(VMemDescTest, NullFreeAndRefusedHandlesSetTheErrorWord) {
    VMemDesc* refused = VMemNewDesc();
    refused->kind = kMemRefusedKind;
    VMemDesc* freed = Alloc(16);
    VMemFreeHandle(freed);
    Forget(freed);
    ASSERT_NE(freed, refused);

    struct Case {
        const char* name;
        void (*op)(VMemDesc*);
    } ops[] = {
        {"size", [](VMemDesc* h) { EXPECT_EQ(VMemGetHandleSize(h), 0u); }},
        {"set size", [](VMemDesc* h) { VMemSetHandleSize(h, 32); }},
        {"lock", [](VMemDesc* h) { EXPECT_EQ(VMemLock(h), nullptr); }},
        {"unlock", [](VMemDesc* h) { VMemUnlock(h); }},
        {"lock state", [](VMemDesc* h) { EXPECT_FALSE(VMemGetLockState(h)); }},
        {"duplicate", [](VMemDesc* h) { EXPECT_EQ(VMemDupHandle(h), nullptr); }},
    };
    const struct {
        VMemDesc* handle;
        uint16_t error;
    } handles[] = {{nullptr, kMemErrNilHandle}, {freed, kMemErrFreeEntry},
                   {refused, kMemErrRefusedKind}};
    for (const auto& h : handles) {
        for (const Case& c : ops) {
            c.op(h.handle);
            EXPECT_EQ(VMemGetError(), h.error) << c.name << " " << h.error;
        }
    }
    VMemFreeHandle(nullptr);
    EXPECT_EQ(VMemGetError(), kMemErrNilHandle);

    // Freeing the refused kind reports it, and the entry goes back all the same.
    uint16_t freeCount = gMemFirstMaster->freeCount;
    VMemFreeHandle(refused);
    EXPECT_EQ(VMemGetError(), kMemErrRefusedKind);
    EXPECT_EQ(gMemFirstMaster->freeCount, freeCount + 1);
    EXPECT_EQ(_VMemGetHandleType(refused), kMemFreeEntry);
}

TEST_F(VMemDescTest, LockStateIsAToggleKeptThroughNestedUse) {
    VMemDesc* h = Alloc(40);
    EXPECT_FALSE(VMemGetLockState(h));
    void* a = VMemLock(h);
    EXPECT_EQ(VMemLock(h), a);
    VMemUnlock(h);
    EXPECT_FALSE(VMemGetLockState(h));
    EXPECT_EQ(toolkit::memLockCount(h->seg.block), 0);

    // A caller locks the handle; a routine it calls saves, locks and restores.
    auto routine = [](VMemDesc* handle) {
        bool saved = VMemGetLockState(handle);
        std::memcpy(VMemLock(handle), "nested", 7);
        VMemSetLockState(handle, saved);
    };
    auto* p = static_cast<char*>(VMemLock(h));
    routine(h);
    EXPECT_TRUE(VMemGetLockState(h));
    EXPECT_EQ(VMemLock(h), p);
    EXPECT_STREQ(p, "nested");
    VMemSetLockState(h, false);
    EXPECT_FALSE(VMemGetLockState(h));
    routine(h);
    EXPECT_FALSE(VMemGetLockState(h));
    EXPECT_EQ(toolkit::memLockCount(h->seg.block), 0);
    EXPECT_STREQ(static_cast<char*>(VMemLock(h)), "nested");
    VMemUnlock(h);
}

TEST_F(VMemDescTest, LockStateIsRestoredWhenAFailureLeavesTheRoutine) {
    VMemDesc* h = Alloc(40);
    for (bool lockedBefore : {false, true}) {
        VMemSetLockState(h, lockedBefore);
        Raised r = RaisedBy([&] {
            bool saved = VMemGetLockState(h);
            ProtectAndPass(
                [&] {
                    VMemLock(h);
                    Failure(-31, 4);
                },
                [&] { VMemSetLockState(h, saved); });
        });
        EXPECT_EQ(r.error, -31);
        EXPECT_EQ(r.message, 4);
        EXPECT_EQ(VMemGetLockState(h), lockedBefore);
    }
    VMemUnlock(h);
}

TEST_F(VMemDescTest, DuplicateCopiesEveryByteAndLeavesTheSourceAsItWas) {
    const uint32_t size = 100000;  // above 64 KB
    VMemDesc* source = Alloc(size);
    auto* bytes = static_cast<unsigned char*>(VMemLock(source));
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7);

    for (bool locked : {true, false}) {
        VMemSetLockState(source, locked);
        VMemDesc* copy = VMemDupHandle(source);
        ASSERT_NE(copy, nullptr);
        live.push_back(copy);
        EXPECT_EQ(VMemGetError(), kMemErrNone);
        EXPECT_EQ(VMemGetLockState(source), locked);
        EXPECT_FALSE(VMemGetLockState(copy));
        EXPECT_EQ(VMemGetHandleSize(copy), VMemGetHandleSize(source));
        auto* from = static_cast<unsigned char*>(VMemLock(copy));
        bool same = true;
        for (uint32_t i = 0; i < size; ++i) same = same && from[i] == static_cast<unsigned char>(i * 7);
        EXPECT_TRUE(same);
        VMemUnlock(copy);
    }
}

TEST_F(VMemDescTest, ResizeKeepsContents) {
    VMemDesc* h = Alloc(10);
    std::memcpy(VMemLock(h), "contents", 9);
    VMemUnlock(h);
    VMemSetHandleSize(h, 70000);
    EXPECT_EQ(VMemGetError(), kMemErrNone);
    EXPECT_GE(VMemGetHandleSize(h), 70000u);
    auto* p = static_cast<char*>(VMemLock(h));
    EXPECT_STREQ(p, "contents");
    EXPECT_EQ(p[69999], 0);
    VMemUnlock(h);
}

TEST_F(VMemDescTest, RefusedBlockRaisesAndGivesTheEntryBack) {
    VMemDesc* keep = Alloc(8);
    ASSERT_NE(keep, nullptr);
    uint16_t freeCount = gMemFirstMaster->freeCount;
    Raised r = RaisedBy([&] { Alloc(0x7FFFFFFF); });
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, ustatus::kMemFull);
    EXPECT_EQ(VMemGetError(), kMemErrNoMemory);
    EXPECT_EQ(gMemFirstMaster->freeCount, freeCount);
    // The entry the refused allocation had taken is handed out next.
    EXPECT_EQ(Alloc(8), &gMemFirstMaster->entries[2]);
}

TEST_F(VMemDescTest, NoMasterMeansNoHandleAndNoFailure) {
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UMEMALLOC:2049:1");
    Raised r = RaisedBy([&] { EXPECT_EQ(Alloc(8), nullptr); });
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_FALSE(r.raised);
    EXPECT_EQ(VMemGetError(), kMemErrNoMemory);
    EXPECT_EQ(Masters(), 0);
    EXPECT_NE(Alloc(8), nullptr);
    EXPECT_EQ(Masters(), 1);
}

TEST_F(VMemDescTest, NativeBlocksWrapGlobalMemory) {
    VMemDesc* h = VMemAllocNativeHandle(1000);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(_VMemGetHandleType(h), kMemNativeBlock);
    HGLOBAL global = VMemGetNativeHandle(h);
    ASSERT_NE(global, 0u);
    EXPECT_EQ(VMemRecoverFromNative(global), h);
    // The size asked for, not the size granted.
    EXPECT_GT(GlobalSize(global), 1000u);
    EXPECT_EQ(VMemGetHandleSize(h), 1000u);

    EXPECT_FALSE(VMemGetLockState(h));
    VMemUnlock(h);
    EXPECT_EQ(VMemGetError(), kMemErrNotLocked);
    auto* p = static_cast<char*>(VMemLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(VMemLock(h), p);
    EXPECT_EQ(GlobalFlags(global) & GMEM_LOCKCOUNT, 1);
    std::strcpy(p, "native");
    // A locked block cannot grow in place.
    VMemSetHandleSize(h, 500000);
    EXPECT_EQ(VMemGetError(), kMemErrNativeResize);
    EXPECT_EQ(VMemGetHandleSize(h), 1000u);
    VMemUnlock(h);
    EXPECT_FALSE(VMemGetLockState(h));

    VMemSetHandleSize(h, 5000);
    EXPECT_EQ(VMemGetError(), kMemErrNone);
    EXPECT_EQ(VMemGetHandleSize(h), 5000u);
    VMemDesc* copy = VMemDupHandle(h);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(_VMemGetHandleType(copy), kMemToolkitBlock);
    EXPECT_STREQ(static_cast<char*>(VMemLock(copy)), "native");
    VMemFreeHandle(copy);

    // Windows kept the block locked while it had it: the entry learns the address.
    void* held = GlobalLock(VMemGetNativeHandle(h));
    EXPECT_TRUE(VMemReleaseNativeHandle(VMemGetNativeHandle(h)));
    EXPECT_EQ(h->seg.address, held);
    EXPECT_EQ(h->slack, 0);
    GlobalUnlock(VMemGetNativeHandle(h));
    EXPECT_TRUE(VMemReleaseNativeHandle(VMemGetNativeHandle(h)));
    EXPECT_EQ(h->seg.address, nullptr);

    HGLOBAL last = VMemGetNativeHandle(h);
    VMemFreeHandle(h);
    EXPECT_EQ(VMemGetError(), kMemErrNone);
    EXPECT_EQ(GlobalFlags(last), GMEM_INVALID_HANDLE);
    EXPECT_EQ(VMemRecoverFromNative(last), nullptr);
    EXPECT_FALSE(VMemReleaseNativeHandle(last));
}

TEST_F(VMemDescTest, OnlyNativeEntriesAnswerANativeHandle) {
    VMemDesc* h = Alloc(8);
    EXPECT_EQ(VMemGetNativeHandle(h), 0u);
    EXPECT_EQ(VMemRecoverFromNative(h->seg.block), nullptr);
    EXPECT_EQ(VMemGetNativeHandle(nullptr), 0u);
    EXPECT_EQ(VMemGetError(), kMemErrNilHandle);
}

}  // namespace
