// The multi-font text widget: windowless text worlds in which symbol and
// notecard text is laid out, drawn and edited.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Start and end of the text widget: each clears the client's status and
// answers 1; text worlds need nothing set up beforehand.
int32_t UTWINIT(Client& c);
int32_t UTWTERM(Client& c);
