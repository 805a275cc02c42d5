#include "imaging/BrushManager.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Resources.h"

BrushManager* gBrushManager = nullptr;

namespace {

constexpr uint32_t kStoredPatternBytes = 8 * kBrushPatternCount;

bool ValidType(int16_t type) { return type >= 1 && type <= kBrushPatternCount; }

void Release(UId& brush) {
    if (brush) {
        UGRAFRELEASE(gClient, brush);
        brush = 0;
    }
}

}  // namespace

bool BrushManager::IBrushManager() {
    bool loaded = false;
    UId resource = 0;
    bool locked = false;
    Protect(
        [&] {
            resource = URESLOAD(gClient, idResFile, 0, kPatternListType, kPatternListId, 0);
            FailResID(resource);
            const uint8_t* bytes = URESLOCK(gClient, resource);
            FailNIL(bytes);
            locked = true;
            // Each pattern's rows are stored pairwise exchanged: row r at byte r ^ 1.
            if (URESGETSIZE(gClient, resource) < kStoredPatternBytes) Failure(-3, 0);
            for (int16_t i = 0; i < kBrushPatternCount; ++i) {
                tyBrushEntry& e = fEntries[i];
                const uint8_t* stored = bytes + 8 * i;
                for (int r = 0; r < 8; ++r) {
                    const uint8_t row = stored[r ^ 1];
                    e.rows[r] = static_cast<uint16_t>(row << 8 | row);
                }
                e.brush = 0;
                e.largeBrush = 0;
                e.scaleX = e.scaleY = 0;
            }
            URESUNLOCK(gClient, resource);
            locked = false;
            URESRELEASE(gClient, resource);
            resource = 0;
            loaded = true;
        },
        [&](TryHandler& h) {
            if (locked) URESUNLOCK(gClient, resource);
            if (resource) URESRELEASE(gClient, resource);
            h.propagate = false;
        });
    return loaded;
}

void BrushManager::BuildLargePat(int16_t type, int16_t scaleX, int16_t scaleY) {
    if (!ValidType(type)) return;
    tyBrushEntry& e = fEntries[type - 1];
    Release(e.largeBrush);
    e.scaleX = scaleX;
    e.scaleY = scaleY;
    if (scaleX < 1 || scaleY < 1) return;

    const int32_t width = 8 * int32_t(scaleX), height = 8 * int32_t(scaleY);
    UId small = UGRAFCREATEMONOIMAGE(gClient, 8, 8, e.rows, 0, 4);
    UId large = UGRAFCREATEMONOIMAGE(gClient, width, height, nullptr, 0, 4);
    if (small && large) {
        UId smallGraf = UGRAFOPENIMAGE(gClient, small);
        UId largeGraf = UGRAFOPENIMAGE(gClient, large);
        if (smallGraf && largeGraf) {
            const URect whole{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
            const URect tile{0, 0, 8, 8};
            UGRAFCOPYBITS(gClient, largeGraf, &whole, smallGraf, &tile, 0, 0, 0x10000000);
        }
        if (smallGraf) UGRAFCLOSEIMAGE(gClient, smallGraf);
        if (largeGraf) UGRAFCLOSEIMAGE(gClient, largeGraf);

        // Rows of scaleX bytes, each rounded up to four bytes.
        const uint32_t rowBytes = (uint32_t(scaleX) + 3) / 4 * 4;
        if (VMemDesc* bits = VMemAllocHandle(rowBytes * uint32_t(height))) {
            if (void* p = VMemLock(bits)) {
                if (UGRAFGETMONOBITS(gClient, large, p))
                    e.largeBrush = UGRAFCREATEMONOPATTERN(gClient, width, height, p, 0, 4);
                VMemUnlock(bits);
            }
            VMemFreeHandle(bits);
        }
    }
    Release(small);
    Release(large);
}

UId BrushManager::GetPattern(int16_t type, int16_t scaleX, int16_t scaleY) {
    if (!ValidType(type)) return 0;
    tyBrushEntry& e = fEntries[type - 1];
    if (scaleX == 1 && scaleY == 1) {
        if (!e.brush) e.brush = UGRAFCREATEMONOPATTERN(gClient, 8, 8, e.rows, 0, 4);
        return e.brush;
    }
    if (e.scaleX == scaleX && e.scaleY == scaleY) return e.largeBrush;
    BuildLargePat(type, scaleX, scaleY);
    return e.largeBrush;
}

void BrushManager::TermBrushManager() {
    for (tyBrushEntry& e : fEntries) {
        Release(e.brush);
        Release(e.largeBrush);
    }
}

const tyBrushEntry* BrushManager::GetEntry(int16_t type) const {
    return ValidType(type) ? &fEntries[type - 1] : nullptr;
}

bool InitBrushMgr() {
    DestroyBrushMgr();
    gBrushManager = new BrushManager;
    return gBrushManager->IBrushManager();
}

UId BrushMgr_GetPattern(int16_t type, int16_t scaleX, int16_t scaleY) {
    return gBrushManager ? gBrushManager->GetPattern(type, scaleX, scaleY) : 0;
}

void DestroyBrushMgr() {
    if (!gBrushManager) return;
    gBrushManager->TermBrushManager();
    ForgetObject(&gBrushManager);
}
