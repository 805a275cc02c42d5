/*
 * Turns a number into text in two steps: FindInMap searches a message map and keeps the list and
 * entry of the matching row, then GetMsgString loads that entry into fText. The public look-ups
 * open the program's resources for the length of the call and differ in which maps they try and
 * how they match. When no row matches, the previous list and entry stay as they were.
 */
#include "framework/StrListEntry.h"

#include "framework/Globals.h"
#include "platform/toolkit/Resources.h"

namespace {

// Opens the program's resources for one look-up and closes them again.
class ResourceModule {
public:
    ResourceModule() : file_(URESOPENMODULE(gClient, gClient.module, 1)) {}
    ~ResourceModule() {
        if (file_) {
            Client c;  // closing must not disturb the status the look-up left
            URESCLOSE(c, file_, 0);
        }
    }
    // A copy would close the same file a second time.
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    UId file() const { return file_; }

private:
    UId file_;
};

// Builds the number byte by byte, lowest first, so neither alignment nor the host's byte order
// matters: 44, 1, 0, 0 gives 300.
int32_t readS32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

// The answer points into fText, so it holds only until the next load or the end of this object.
const char* VStrListSpec::GetMsgString() {
    if (fIndex == 0) return nullptr;
    ResourceModule module;
    if (!module.file()) return nullptr;
    URESGETINDSTR(gClient, module.file(), fList, fIndex, fText.GetString(), VString::kMaxLength);
    return gClient.code == 0 ? fText.GetString() : nullptr;
}

bool VStrListSpec::FindInMap(UId resFile, int32_t value, int16_t mapId, bool exact) {
    UId map = URESLOAD(gClient, resFile, 0, urestype::MessageMap, mapId, 0);
    if (!map) return false;
    bool found = false;
    if (const uint8_t* bytes = URESLOCK(gClient, map)) {
        uint32_t size = URESGETSIZE(gClient, map);
        // The row count is believed only as far as the bytes go.
        uint32_t rows = size >= 4 ? static_cast<uint32_t>(readS32(bytes)) : 0;
        // A size of 40 has room for (40 - 4) / 16 = 2 rows, so a count of 5 becomes 2. Below 4
        // bytes the subtraction wraps round to a large number, but rows is already 0 and the test
        // fails.
        if (rows > (size - 4) / 16) rows = size >= 4 ? (size - 4) / 16 : 0;
        for (uint32_t i = 0; i < rows && !found; ++i) {
            const uint8_t* row = bytes + 4 + 16 * i;
            int32_t first = readS32(row), second = readS32(row + 4);
            // Command maps leave the second number 0: it names no value, or
            // command 0 would take the name of every map's first row.
            found = exact ? (value == first || (second != 0 && value == second))
                          : (second <= value && value <= first);
            if (found) {
                fList = static_cast<int16_t>(readS32(row + 8) & 0xFFFF);
                fIndex = static_cast<int16_t>(readS32(row + 12) & 0xFFFF);
            }
        }
        URESUNLOCK(gClient, map);
    }
    URESRELEASE(gClient, map);
    return found;
}

const char* VStrListSpec::Lookup(UId resFile, int32_t value, int16_t mapId, bool exact) {
    bool found = FindInMap(resFile, value, mapId, exact);
    if (mapId == 3 || mapId == 4) {
        // Each match overwrites fList and fIndex, so a value found in maps 3 and 5 ends up with
        // the entry from map 5. The text is loaded once, after the last map.
        for (int16_t next = mapId + 1; next <= 5; ++next) {
            if (FindInMap(resFile, value, next, exact)) found = true;
        }
    }
    return found ? GetMsgString() : nullptr;
}

const char* VStrListSpec::LookupCommand(int32_t value, int16_t mapId) {
    ResourceModule module;
    return module.file() ? Lookup(module.file(), value, mapId, true) : nullptr;
}

const char* VStrListSpec::LookupOperation(int32_t value, int16_t mapId) {
    ResourceModule module;
    return module.file() ? Lookup(module.file(), value, mapId, true) : nullptr;
}

const char* VStrListSpec::LookupError(int32_t value, int16_t mapId, bool exact) {
    return LookupError(value, 1, &mapId, exact);
}

const char* VStrListSpec::LookupError(int32_t value, int16_t count, const int16_t* mapIds, bool exact) {
    if (!mapIds) return nullptr;
    ResourceModule module;
    if (!module.file()) return nullptr;
    for (int16_t i = 0; i < count; ++i) {
        // A match whose text cannot be loaded also answers null, so the search goes on to the next
        // map.
        if (const char* text = Lookup(module.file(), value, mapIds[i], exact)) return text;
    }
    return nullptr;
}

const char* VStrListSpec::LookupError(int32_t value, const int16_t* mapIds, bool exact) {
    if (!mapIds) return nullptr;
    // The closing 0 is not counted: 3, 7, 0 gives a count of 2.
    int16_t count = 0;
    while (mapIds[count] != 0) ++count;
    return LookupError(value, count, mapIds, exact);
}
