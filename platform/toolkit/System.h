// System services: the screen, the live keyboard modifiers and the pointer.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The primary screen's available area in screen coordinates; answers 1.
int32_t USYSGETSCREENINFO(Client& c, URect* bounds);

// The modifier keys held now: 0x01 Alt, 0x02 Ctrl, 0x10 Shift (the mask of
// key and mouse messages).
int32_t UKEYGETMODIFIERS(Client& c);

// The pointer in screen coordinates, read now.
bool UPNTRGETPOS(Client& c, UPoint* position);

namespace toolkit {
// Records the modifier state the latest keyboard or mouse event showed.
void noteModifiers(int32_t mask);
}  // namespace toolkit
