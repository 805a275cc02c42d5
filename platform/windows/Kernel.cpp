// Global memory lives in the toolkit's memory blocks: a handle is the block's
// id. The calls use a client record of their own so that they never disturb
// the status the program reads from its own.

#include "platform/windows/Kernel.h"

#include <cstdlib>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/TestSeams.h"

namespace {

Client& kernelClient() {
    static Client c;
    return c;
}

int gTestFreeResources = -1;
DWORD gTestVersion = 0;

bool isGlobal(HGLOBAL h) { return h != 0 && toolkit::memLockCount(h) >= 0; }

}  // namespace

HGLOBAL GlobalAlloc(uint16_t flags, uint32_t size) {
    (void)flags;  // every block is movable and zero-filled
    return UMEMALLOC(kernelClient(), 0x100, size);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, uint32_t size, uint16_t flags) {
    (void)flags;
    if (!isGlobal(h)) return 0;
    return UMEMSETSIZE(kernelClient(), h, 0x100, size) ? h : 0;
}

void* GlobalLock(HGLOBAL h) {
    if (!isGlobal(h)) return nullptr;
    return UMEMLOCK(kernelClient(), h);
}

bool GlobalUnlock(HGLOBAL h) {
    if (!isGlobal(h) || toolkit::memLockCount(h) == 0) return false;
    UMEMUNLOCK(kernelClient(), h);
    return toolkit::memLockCount(h) > 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    if (!isGlobal(h)) return h;
    UMEMFREE(kernelClient(), h);
    return kernelClient().code == 0 ? 0 : h;
}

uint32_t GlobalSize(HGLOBAL h) {
    if (!isGlobal(h)) return 0;
    return UMEMGETSIZE(kernelClient(), h);
}

uint16_t GlobalFlags(HGLOBAL h) {
    if (!isGlobal(h)) return GMEM_INVALID_HANDLE;
    int locks = toolkit::memLockCount(h);
    return static_cast<uint16_t>(locks > 0xFF ? 0xFF : locks);
}

UINT GetFreeSystemResources(UINT kind) {
    (void)kind;
    if (gTestFreeResources >= 0) return static_cast<UINT>(gTestFreeResources);
    const char* v = std::getenv("VELTRANE_FREE_RESOURCES");
    if (!v || !*v) return 100;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (end == v) return 100;
    return static_cast<UINT>(n < 0 ? 0 : n > 100 ? 100 : n);
}

DWORD GetVersion() { return gTestVersion ? gTestVersion : 0x06000A03; }

namespace toolkit::testing {
void setWindowsVersion(uint32_t version) { gTestVersion = version; }
void setFreeResources(int percent) { gTestFreeResources = percent < 0 ? -1 : percent > 100 ? 100 : percent; }
}  // namespace toolkit::testing
