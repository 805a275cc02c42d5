// Graphics device interface: device contexts.
#pragma once

#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

// Deletes a device context made for a graf (UGRAFGETNATIVE), releasing the
// graf. The device context of a window's graf is not deleted this way:
// FALSE, as for a stale or unknown handle.
BOOL DeleteDC(HDC dc);

namespace windows {
// The device context of a graf: one handle for the graf's whole life.
HDC dcOfGraf(UId graf);
}  // namespace windows
