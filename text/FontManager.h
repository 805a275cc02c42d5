// The program's fonts: the Windows face names of the document font numbers.
// Number 0 is the system font, 1 and 2 the application font; higher numbers
// are the document's own fonts, named by its font mapper.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Strings.h"

class FontMapper;

class FontManager : public VObject {
public:
    // The Windows face names of the system font and of the application font.
    static const char* SystemFontName();
    static const char* ApplicationFontName();

    // Writes the Windows face name of a font number into name (nothing when
    // name is null) and answers whether the number was found. Numbers below
    // 3 always are; a number the mapper does not know gives the application
    // font's name and false.
    static bool FMGetFontName(FontMapper* mapper, int32_t fontNumber, VStr255* name);

    // Translates in place every byte of 0x80 and above: direction 1 from the
    // Macintosh character set to the Windows one, 0 back. Nothing for a null
    // text or a length of 0 or less.
    static void TranslateText(uint8_t* text, int32_t length, int direction);
};
