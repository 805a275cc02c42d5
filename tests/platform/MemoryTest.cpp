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

}  // namespace
