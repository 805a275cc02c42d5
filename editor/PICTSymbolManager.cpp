#include "editor/PICTSymbolManager.h"

#include <cstring>

namespace {

constexpr uint8_t kPictureNumber[] = {4, 'P', 'I', 'C', 'T'};

}  // namespace

int32_t PICTSymbolManager::GetClassID() const { return 4138; }
const char* PICTSymbolManager::GetClassName() const { return "PICTSymbolManager"; }

bool PICTSymbolManager::CanHaveText(const OMObjectRec*) { return false; }
bool PICTSymbolManager::CanHaveNotecard(const OMObjectRec*) { return false; }

int16_t PICTSymbolManager::GetSymbolNumber(const OMObjectRec*, uint8_t* buffer) {
    if (buffer) std::memcpy(buffer, kPictureNumber, sizeof kPictureNumber);
    return sizeof kPictureNumber;
}
