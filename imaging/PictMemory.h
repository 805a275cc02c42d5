// Memory calls under the Macintosh Memory Manager's names, over the
// toolkit's, for the picture reader. Handles are toolkit memory ids.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

void* PNewPtr(uint32_t size);
void* PNewPtrClear(uint32_t size);  // zero-filled
void PDisposPtr(void* p);
void PDisposPtrIf(void* p);          // only when not null
// Copies count bytes from from to to.
void PBlockMove(const void* from, void* to, uint32_t count);
// The toolkit status code of the last call.
int16_t PMemError();
void PClearMem(void* p, uint32_t count);
void PSetMem(void* p, uint32_t count, uint8_t value);
UId PNewHandle(uint32_t size);
UId PNewHandleClear(uint32_t size);
void PDisposHandle(UId h);
void PDisposHandleIf(UId h);
void* PLockHandle(UId h);
void* PDeref(UId h);
void PUnlockHandle(UId h);
// A zero-filled new handle when h is 0, else h resized; answers the handle
// (0 when it could not be had).
UId PReallocHandle(UId h, uint32_t size);
