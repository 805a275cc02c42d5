#include "platform/toolkit/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"

namespace {

TEST(ToolkitMemory, BlocksAreZeroFilledRoundedAndKeepContentsOnResize) {
    Client c;
    UId id = UMEMALLOC(c, 0x100, 100);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(UMEMGETSIZE(c, id), 112u);
    auto* p = static_cast<unsigned char*>(UMEMLOCK(c, id));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 112; ++i) ASSERT_EQ(p[i], 0) << i;
    std::memset(p, 0xAB, 100);
    UMEMUNLOCK(c, id);
    // Well above 64 KB, and every new byte zero.
    ASSERT_TRUE(UMEMSETSIZE(c, id, 0, 200000));
    p = static_cast<unsigned char*>(UMEMLOCK(c, id));
    EXPECT_EQ(p[99], 0xAB);
    EXPECT_EQ(p[100], 0);
    EXPECT_EQ(p[199999], 0);
    UMEMUNLOCK(c, id);
    UMEMFREE(c, id);
    EXPECT_EQ(c.code, 0);
}

// Which of a run of allocations fail (1) under a failure setting.
std::vector<int> FailedAllocations(int calls) {
    std::vector<int> failed;
    for (int i = 0; i < calls; ++i) {
        Client c;
        UId id = UMEMALLOC(c, 0, 16);
        failed.push_back(id == 0 && c.code == 2049 ? 1 : 0);
        // Other calls in between do not count.
        if (id) UMEMGETSIZE(c, id);
        if (id) UMEMFREE(c, id);
    }
    return failed;
}

TEST(ToolkitMemory, TheFailureSettingIsReadOnceAndCountsOnlyItsCall) {
    // The environment changed behind the toolkit's back changes nothing.
    setenv("VELTRANE_FAIL", "UMEMALLOC:2049:1", 1);
    toolkit::testing::resetFailureCounts();
    EXPECT_EQ(FailedAllocations(2), (std::vector<int>{0, 0}));
    unsetenv("VELTRANE_FAIL");

    const struct {
        const char* setting;
        std::vector<int> failed;
    } cases[] = {
        {"UMEMALLOC:2049", {1, 0, 0}},
        {"UMEMALLOC:2049:2", {0, 1, 0}},
        {"UMEMLOCK:2049:1", {0, 0, 0}},
        {"UMEMALLOC:0:1", {0, 0, 0}},
        {"UMEMALLOC", {0, 0, 0}},
        {"UMEMALLOCX:2049:1", {0, 0, 0}},
        {nullptr, {0, 0, 0}},
    };
    for (const auto& t : cases) {
        toolkit::testing::setFailureSetting(t.setting);
        EXPECT_EQ(FailedAllocations(3), t.failed) << (t.setting ? t.setting : "none");
        EXPECT_EQ(std::getenv("VELTRANE_FAIL") != nullptr, t.setting != nullptr);
    }
    toolkit::testing::setFailureSetting(nullptr);
}

TEST(ToolkitMemory, LockCountsAndStaleIds) {
    Client c;
    UId id = UMEMALLOC(c, 0, 16);
    void* a = UMEMLOCK(c, id);
    void* b = UMEMLOCK(c, id);
    EXPECT_EQ(a, b);
    EXPECT_EQ(toolkit::memLockCount(id), 2);
    // A locked block cannot grow in place.
    EXPECT_FALSE(UMEMSETSIZE(c, id, 0, 4096));
    EXPECT_EQ(c.code, ustatus::kMemFull);
    EXPECT_EQ(UMEMGETSIZE(c, id), 16u);
    UMEMUNLOCK(c, id);
    UMEMUNLOCK(c, id);
    UMEMUNLOCK(c, id);
    EXPECT_EQ(c.code, ustatus::kMemNotLocked);
    EXPECT_EQ(toolkit::memLockCount(id), 0);
    UMEMFREE(c, id);
    EXPECT_EQ(UMEMLOCK(c, id), nullptr);
    EXPECT_EQ(c.code, ustatus::kMemBadId);
    EXPECT_EQ(c.component, ucomp::Memory);
}

TEST(ToolkitMemory, SizeAboveCapFails) {
    Client c;
    EXPECT_EQ(UMEMALLOC(c, 0, 0x7FFFFFFF), 0u);
    EXPECT_EQ(c.code, ustatus::kMemFull);
}

TEST(ToolkitMemory, IdsAreNeverReused) {
    Client c;
    UId first = UMEMALLOC(c, 0, 8);
    UMEMFREE(c, first);
    UId second = UMEMALLOC(c, 0, 8);
    EXPECT_NE(first, second);
    EXPECT_GE(second, 0x1000u);
    UMEMFREE(c, second);
}

// Blocks are found by id among thousands (a document holds one for every
// text): each keeps its contents, size and locks while the blocks around it
// come and go, a freed or never-made id stays a bad id, and a range of ids
// whose blocks all went is no obstacle to blocks made after it.
TEST(ToolkitMemory, ManyBlocksKeepTheirOwnStateWhileOthersAreFreed) {
    Client c;
    std::vector<UId> ids;
    for (int i = 0; i < 5000; ++i) {
        UId id = UMEMALLOC(c, 0, static_cast<uint32_t>(16 + i % 7 * 16));
        ASSERT_NE(id, 0u) << i;
        *static_cast<int*>(UMEMLOCK(c, id)) = i;
        if (i % 3 != 0) UMEMUNLOCK(c, id);
        ids.push_back(id);
    }
    // Every block but each 1000th of the first 4000, and all of the last 1000.
    for (int i = 0; i < 5000; ++i)
        if (i >= 4000 || i % 1000 != 0) UMEMFREE(c, ids[i]);
    ASSERT_EQ(c.code, 0);
    UId later = UMEMALLOC(c, 0, 32);
    ASSERT_NE(later, 0u);
    EXPECT_GT(later, ids.back());
    for (int i = 0; i < 4000; i += 1000) {
        UId id = ids[i];
        EXPECT_EQ(UMEMGETSIZE(c, id), static_cast<uint32_t>(16 + i % 7 * 16)) << i;
        const int locks = i % 3 == 0 ? 1 : 0;
        EXPECT_EQ(toolkit::memLockCount(id), locks) << i;
        EXPECT_EQ(*static_cast<int*>(UMEMLOCK(c, id)), i) << i;
        for (int k = 0; k <= locks; ++k) UMEMUNLOCK(c, id);
        EXPECT_EQ(c.code, 0) << i;
        EXPECT_EQ(toolkit::memLockCount(id), 0) << i;
        UMEMFREE(c, id);
    }
    const UId bad[] = {ids[1], ids[4500], ids[0], 0, 1, later + 1, later + 100000, 0xFFFFFFFFu};
    for (UId id : bad) {
        EXPECT_EQ(UMEMLOCK(c, id), nullptr) << id;
        EXPECT_EQ(c.code, ustatus::kMemBadId) << id;
        EXPECT_EQ(UMEMGETSIZE(c, id), 0u) << id;
        EXPECT_EQ(toolkit::memLockCount(id), -1) << id;
    }
    UMEMFREE(c, later);
    EXPECT_EQ(c.code, 0);
}

}  // namespace
