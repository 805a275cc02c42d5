// Memory calls under the Macintosh Memory Manager's names.

#include "imaging/PictMemory.h"

#include <cstring>

#include "framework/Globals.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Memory.h"

namespace {
constexpr uint32_t kZeroFill = 256;
}

void* PNewPtr(uint32_t size) { return UMEMALLOCFIXED(gClient, 0, size); }
void* PNewPtrClear(uint32_t size) { return UMEMALLOCFIXED(gClient, kZeroFill, size); }
void PDisposPtr(void* p) { UMEMFREEFIXED(gClient, p); }
void PDisposPtrIf(void* p) {
    if (p) PDisposPtr(p);
}
void PBlockMove(const void* from, void* to, uint32_t count) {
    if (count) UDBLKCOPY(gClient, to, from, count);
}
int16_t PMemError() { return gClient.code; }
void PClearMem(void* p, uint32_t count) {
    if (p && count) std::memset(p, 0, count);
}
void PSetMem(void* p, uint32_t count, uint8_t value) {
    if (p && count) std::memset(p, value, count);
}
UId PNewHandle(uint32_t size) { return UMEMALLOC(gClient, 0, size); }
UId PNewHandleClear(uint32_t size) { return UMEMALLOC(gClient, kZeroFill, size); }
void PDisposHandle(UId h) { UMEMFREE(gClient, h); }
void PDisposHandleIf(UId h) {
    if (h) PDisposHandle(h);
}
void* PLockHandle(UId h) { return UMEMLOCK(gClient, h); }
void* PDeref(UId h) { return UMEMLOCK(gClient, h); }
void PUnlockHandle(UId h) { UMEMUNLOCK(gClient, h); }
UId PReallocHandle(UId h, uint32_t size) {
    if (!h) return PNewHandleClear(size);
    return UMEMSETSIZE(gClient, h, 0, size) ? h : 0;
}
