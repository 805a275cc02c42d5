/*
 * Typed settings are kept as text in one INI file and reached through the toolkit's preference
 * calls through gClient. The setters for integers, booleans and list words all build a string and
 * hand it to VPrefSetString, while each getter asks the toolkit itself and falls back to the
 * caller's default. Each toolkit call is followed by clearStatus, so a missing key leaves no error
 * in gClient for later code to trip over.
 */
#include "shell/Preferences.h"

#include <cstdio>
#include <cstring>

#include "framework/Globals.h"
#include "framework/StrListEntry.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Profiles.h"

const char* const gINIFileName = "VLT.INI";
const char* const gSystemGroup = "VLTSystemUseOnly";
const char* const gDefaultGroup = "VLTDefaults";
const char* const gDocumentGroup = "VLTDocumentDefaults";
const char* const gStringTRUE = "TRUE";
const char* const gStringFALSE = "FALSE";

int16_t gWhatDC2UseForMeasure = 2;  // "Virtual" until the settings are read

namespace {

char gPrefString[256];

// Item index of a string list of the program's resources.
bool LoadListItem(int32_t list, int16_t index, char* buffer, int32_t size) {
    VStrListSpec spec(static_cast<int16_t>(list), index);
    const char* text = spec.GetMsgString();
    toolkit::clearStatus(gClient);
    if (!text) {
        buffer[0] = '\0';
        return false;
    }
    // Text too long for the buffer is cut to size - 1 characters and still terminated.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
    return true;
}

bool SameWord(const char* a, const char* b) { return UDSTRICMP(gClient, a, b) == 0; }

}  // namespace

const char* GetStringFor(int16_t n) {
    // The result can be ignored, since a failed load has already emptied the buffer.
    LoadListItem(kPrefKeyList, n, gPrefString, sizeof gPrefString);
    return gPrefString;
}

int32_t VPrefGetInt(const char* section, const char* key, int32_t defaultValue,
                    bool writeIfMissing) {
    int32_t value = 0;
    bool found = UPREFGETINT(gClient, gINIFileName, section, key, &value);
    toolkit::clearStatus(gClient);
    if (found) return value;
    if (writeIfMissing) VPrefSetInt(section, key, defaultValue);
    return defaultValue;
}

void VPrefSetInt(const char* section, const char* key, int32_t value) {
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    VPrefSetString(section, key, text);
}

bool VPrefGetBool(const char* section, const char* key, uint32_t defaultValue,
                  bool writeIfMissing) {
    char text[24];
    UPREFGETSTRING(gClient, gINIFileName, section, key, text, sizeof text);
    toolkit::clearStatus(gClient);
    if (SameWord(text, gStringTRUE)) return true;
    if (SameWord(text, gStringFALSE)) return false;
    // Any other text, "1" or "YES" for instance, gets here too and is overwritten by the default
    // when writing is asked for.
    if (writeIfMissing) VPrefSetBool(section, key, defaultValue);
    return defaultValue != 0;
}

void VPrefSetBool(const char* section, const char* key, uint32_t value) {
    VPrefSetString(section, key, value ? gStringTRUE : gStringFALSE);
}

int32_t VPrefGetString(const char* section, const char* key, char* buffer, int32_t size,
                       const char* defaultValue, bool writeIfMissing) {
    if (!buffer || size <= 0) return 0;
    int32_t n = UPREFGETSTRING(gClient, gINIFileName, section, key, buffer, size);
    // The status has to be read before it is cleared. It tells a missing key from one stored with
    // an empty value, which is returned as it is without the default.
    bool missing = gClient.code != 0;
    toolkit::clearStatus(gClient);
    if (!missing) return n;
    buffer[0] = '\0';
    if (!defaultValue) return 0;
    if (writeIfMissing) VPrefSetString(section, key, defaultValue);
    std::snprintf(buffer, static_cast<size_t>(size), "%s", defaultValue);
    // Measured after the copy, so a cut default counts as cut: "TRUE" with size 4 leaves "TRU" and
    // answers 3.
    return static_cast<int32_t>(std::strlen(buffer));
}

void VPrefSetString(const char* section, const char* key, const char* text) {
    UPREFSETSTRING(gClient, gINIFileName, section, key, text);
    toolkit::clearStatus(gClient);  // a setting that cannot be saved is not an error
}

int8_t VPrefGetIntByStrList(const char* section, const char* key, int32_t listId, int8_t first,
                            int8_t count, int8_t defaultValue, bool writeIfMissing) {
    char stored[256];
    UPREFGETSTRING(gClient, gINIFileName, section, key, stored, sizeof stored);
    toolkit::clearStatus(gClient);
    char word[256];
    for (int i = 0; i < count; ++i) {
        if (!LoadListItem(listId, static_cast<int16_t>(first + i), word, sizeof word))
            return static_cast<int8_t>(VPrefGetInt(section, key, defaultValue, false));
        // With first 6, a match on item 8 comes at i = 2 and answers 3. The test for empty text
        // keeps a blank setting from matching a blank list item.
        if (stored[0] != '\0' && SameWord(stored, word)) return static_cast<int8_t>(i + 1);
    }
    if (writeIfMissing) VPrefSetIntByStrList(section, key, listId, defaultValue, first);
    return defaultValue;
}

void VPrefSetIntByStrList(const char* section, const char* key, int32_t listId, int8_t value,
                          int8_t first) {
    char word[256];
    // Position 2 with first 6 gives item 7, the reverse of the search in VPrefGetIntByStrList.
    if (LoadListItem(listId, static_cast<int16_t>(first + value - 1), word, sizeof word))
        VPrefSetString(section, key, word);
    else
        VPrefSetInt(section, key, value - 1);
}
