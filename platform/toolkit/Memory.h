// Memory blocks: relocatable blocks named by id, used through lock and unlock.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

UId UMEMALLOC(Client& c, uint32_t flags, uint32_t size);
void* UMEMLOCK(Client& c, UId id);
void UMEMUNLOCK(Client& c, UId id);
void UMEMFREE(Client& c, UId id);
uint32_t UMEMGETSIZE(Client& c, UId id);
bool UMEMSETSIZE(Client& c, UId id, uint32_t flags, uint32_t size);
void* UMEMALLOCFIXED(Client& c, uint32_t flags, uint32_t size);
void UMEMFREEFIXED(Client& c, void* address);

namespace toolkit {
// The lock count of a block (for the Windows stand-in's global memory and tests);
// -1 for a bad id.
int memLockCount(UId id);
}
