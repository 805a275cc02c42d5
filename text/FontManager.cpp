/*
 * Names the faces of the reserved font numbers and hands checked text to the character set
 * translation.
 */
#include "text/FontManager.h"

#include "text/CharacterSets.h"
#include "text/FontMapper.h"

const char* FontManager::SystemFontName() { return "Arial"; }
const char* FontManager::ApplicationFontName() { return "Arial"; }

bool FontManager::FMGetFontName(FontMapper* mapper, int32_t fontNumber, VStr255* name) {
    (void)mapper;  // holds no font definitions to look in
    // Stays the answer for 1, 2 and negative numbers, and for those above 2, which also answer
    // false.
    const char* face = ApplicationFontName();
    bool found = true;
    if (fontNumber == 0) {
        face = SystemFontName();
    } else if (fontNumber > 2) {
        found = false;
    }
    if (name) *name = face;
    return found;
}

void FontManager::TranslateText(uint8_t* text, int32_t length, int direction) {
    if (!text || length <= 0) return;
    TranslateCharacters(text, length, direction);
}
