/*
 * Checks the Windows-style global memory calls and the free resources figure as this platform
 * layer provides them. The memory tests follow a handle through allocation, locking, growth and
 * release, then use it once stale. The resources test works through an environment variable and a
 * test override.
 */
#include "platform/windows/Kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/toolkit/TestSeams.h"

namespace {

TEST(GlobalMemory, MovableZeroFilledBlocksWithCountedLocks) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(h, 0u);
    // The size is rounded up, here from 100 to 112, and the zero fill covers the added bytes too,
    // up to p[111].
    EXPECT_EQ(GlobalSize(h), 112u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[111], 0);
    // Seven bytes take in the terminating null, so the text can be compared after the block has
    // grown.
    std::memcpy(p, "global", 7);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2);
    // The answer tells whether the block is still locked: the count goes from 2 to 1 (true), then
    // to 0 (false).
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));  // not locked: nothing to undo
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0);

    HGLOBAL grown = GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, 0u);
    EXPECT_EQ(GlobalSize(grown), 100000u);
    // This lock is never undone, which is what makes the growth to 400000 fail; GlobalFree still
    // succeeds on the locked block.
    p = static_cast<unsigned char*>(GlobalLock(grown));
    EXPECT_STREQ(reinterpret_cast<char*>(p), "global");
    EXPECT_EQ(p[99999], 0);
    // A locked block cannot move to grow.
    EXPECT_EQ(GlobalReAlloc(grown, 400000, GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalSize(grown), 100000u);
    EXPECT_EQ(GlobalFree(grown), 0u);
}

TEST(GlobalMemory, StaleHandlesFailCleanly) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(h), 0u);
    for (HGLOBAL bad : {h, HGLOBAL{0}}) {
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalReAlloc(bad, 16, GMEM_MOVEABLE), 0u);
        // Failure hands the handle back and success gives 0, so for the zero handle the two look
        // alike.
        EXPECT_EQ(GlobalFree(bad), bad);
    }
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x7FFFFFFF), 0u);
}

TEST(FreeSystemResources, TheSettingIsAPercentageAndATestMayOverrideIt) {
    struct Case {
        const char* setting;  // null: unset
        UINT percent;
    };
    const Case cases[] = {
        {nullptr, 100}, {"", 100}, {"19", 19}, {"0", 0}, {"100", 100},
        {"150", 100},   {"-4", 0}, {"low", 100},
    };
    // Numbers are held to 0 through 100, so 150 gives 100 and -4 gives 0; unset, empty or
    // non-numeric settings give 100.
    for (const Case& k : cases) {
        if (k.setting) {
            setenv("VELTRANE_FREE_RESOURCES", k.setting, 1);
        } else {
            unsetenv("VELTRANE_FREE_RESOURCES");
        }
        // Every kind answers the same figure.
        EXPECT_EQ(GetFreeSystemResources(1), k.percent) << (k.setting ? k.setting : "unset");
        EXPECT_EQ(GetFreeSystemResources(2), k.percent) << (k.setting ? k.setting : "unset");
    }
    setenv("VELTRANE_FREE_RESOURCES", "50", 1);
    toolkit::testing::setFreeResources(7);
    EXPECT_EQ(GetFreeSystemResources(1), 7u);
    // A negative figure ends the override, and the setting of 50 counts again.
    toolkit::testing::setFreeResources(-1);
    EXPECT_EQ(GetFreeSystemResources(1), 50u);
    unsetenv("VELTRANE_FREE_RESOURCES");
}

}  // namespace
