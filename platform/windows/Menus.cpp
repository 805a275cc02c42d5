#include "platform/windows/Menus.h"

#include "platform/toolkit/Menus.h"

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    const bool enable = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
    const int32_t before = toolkit::enableMenuItem(menu, item, (flags & MF_BYPOSITION) != 0, enable);
    if (before < 0) return -1;
    return before ? MF_GRAYED : MF_ENABLED;
}
