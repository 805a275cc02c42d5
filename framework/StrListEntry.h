// One entry of a string list, and the look-up of numbers (commands,
// operations, errors) in message maps that name such entries.
//
// A message map is a table of rows (first, second, list, entry). A row
// matches a value exactly when the value equals its first number or its
// second (a second number of 0 standing for none), and by range when
// second <= value <= first.
#pragma once

#include <cstdint>

#include "framework/Strings.h"
#include "platform/toolkit/Types.h"

class VStrListSpec {
public:
    int16_t fList = 0;   // string list id; 0 for none
    int16_t fIndex = 0;  // entry from 1; 0 for none
    VStr255 fText;       // the loaded entry

    VStrListSpec() = default;
    VStrListSpec(int16_t list, int16_t index) : fList(list), fIndex(index) {}

    // Loads the entry from the program's resources and answers its text; null
    // for index 0 (without touching the resources) or when it cannot be read.
    const char* GetMsgString();

    // Finds the first row of the map that matches value and loads its entry.
    // Maps 3 and 4 go on into the following maps up to 5, a later match
    // replacing an earlier one. Answers the text of the match kept, or null.
    const char* Lookup(UId resFile, int32_t value, int16_t mapId, bool exact);

    // Lookup with exact matching on the program's resources.
    const char* LookupCommand(int32_t value, int16_t mapId);
    const char* LookupOperation(int32_t value, int16_t mapId);

    // Tries the maps in order until one answers a text.
    const char* LookupError(int32_t value, int16_t mapId, bool exact);
    const char* LookupError(int32_t value, int16_t count, const int16_t* mapIds, bool exact);
    // mapIds ends with a 0.
    const char* LookupError(int32_t value, const int16_t* mapIds, bool exact);

private:
    bool FindInMap(UId resFile, int32_t value, int16_t mapId, bool exact);
};
