// Global memory lives in the toolkit's memory blocks: a handle is the block's
// id. The calls use a client record of their own so that they never disturb
// the status the program reads from its own.

#include "platform/windows/Kernel.h"

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"

namespace {

Client& kernelClient() {
    static Client c;
    return c;
}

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
