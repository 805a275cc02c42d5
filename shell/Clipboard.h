// The program's one way to the system clipboard: its private formats, and
// text, pictures and chart data put and taken.
//
// The clipboard's formats and transfers come with their own part of the
// shell; until then the object is made and freed and holds nothing.
#pragma once

#include "framework/Object.h"

class Clipboard : public VObject {
public:
    // Registers the program's clipboard formats; answers true.
    bool IClipboard();
};

// The one clipboard object: made when the application initialises, freed
// when it terminates.
extern Clipboard* gClipboard;
