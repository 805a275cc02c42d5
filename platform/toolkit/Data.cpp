#include "platform/toolkit/Data.h"

#include <cstring>

#include "platform/toolkit/Client.h"

void UDBLKCOPY(Client& c, void* destination, const void* source, uint32_t count) {
    toolkit::clearStatus(c);
    if (count == 0) return;
    std::memmove(destination, source, count);
}
