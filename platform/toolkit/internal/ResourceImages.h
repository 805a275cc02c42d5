// The pictures of the program's resources as Qt shows them: cursors by their
// handles and icons by their packs. Includes Qt: only for the stand-in's own
// files.
#pragma once

#include <QCursor>
#include <QIcon>
#include <cstdint>

#include "platform/toolkit/Types.h"

namespace toolkit {

// The cursor a handle of attribute 20 stands for: 0 and the fixed arrow give
// the arrow, the fixed I-beam the I-beam, a handle of URESLOADCURSOR its
// picture with its hot spot; anything else the arrow.
QCursor qtCursor(uint32_t handle);

// The icon of a pack of type 3; a null icon for any other pack.
QIcon qtIcon(UId pack);

}  // namespace toolkit
