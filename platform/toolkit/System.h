// System services: the screen, the command line, the system colours, the
// keyboard and the pointer.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The primary screen's available area in screen coordinates; answers 1.
int32_t USYSGETSCREENINFO(Client& c, URect* bounds);

// The command line as the process was given it: *count arguments, argument 0
// the program. Each argument is in cp1252 when every character of it has a
// cp1252 byte, else it is kept as the bytes it came as. The array stays valid
// for the whole run.
bool USYSGETARGS(Client& c, int32_t* count, const char* const** arguments);

// The colour of a Windows system colour index (0 to 20): 1 the desktop, 5 a
// window's background, 8 a window's text, 15 the face of controls; the
// others black. An index outside 0 to 20 answers black with 16386.
UGrafColor USYSGETCOLOR(Client& c, int32_t index);

// The modifier keys held now: 0x01 Alt, 0x02 Ctrl, 0x10 Shift (the mask of
// key and mouse messages).
int32_t UKEYGETMODIFIERS(Client& c);

// The universal code of a key message (key down or up): the Windows virtual
// key for keys that have one, 0 for any other key and any other message.
int32_t UKEYGETUNIVERSAL(Client& c, const UMsg* msg);

// The pointer in screen coordinates, read now.
bool UPNTRGETPOS(Client& c, UPoint* position);

namespace toolkit {
// Records the modifier state the latest keyboard or mouse event showed.
void noteModifiers(int32_t mask);
// The modifiers held now: a test's setting, else on a real display the
// keyboard's state as the display server has it, else the latest event's.
int32_t liveModifiers();
// The mouse buttons held now (0x01 left, 0x02 right, 0x04 middle); 0 on a
// headless platform.
int32_t liveMouseButtons();
// Keeps the process's arguments for USYSGETARGS; called once by main.
void recordArguments(int argc, char** argv);
}  // namespace toolkit
