// Scripts in the graphics object table. Includes Qt.
#pragma once

#include "platform/toolkit/Graphics.h"

namespace toolkit {
// Fills info for a script (its frame, the script kind flag) and answers
// true; false when the id is no script.
bool scriptInfo(UId script, UGrafInfo* info);
}  // namespace toolkit
