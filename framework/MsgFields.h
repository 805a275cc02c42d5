// The fields of a toolkit message as the framework reads them: from the
// record where it marks the field present, otherwise asked of the toolkit.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

int32_t MsgType(UMsg* msg);
UId MsgInst(UMsg* msg);
// 1 unless the record marks another phase.
int16_t MsgPhase(UMsg* msg);
// Parameter 0, 1 or 2.
intptr_t MsgParam(UMsg* msg, int n);
