#include "document/tyReadingStruct.h"

#include "document/ReadingIndexInfo.h"

tyReadingStruct::~tyReadingStruct() { ForgetObject(&targetMap); }

void tyReadingStruct::InitReadStruct(TDocRoot* root, VStream* stream, int32_t mode) {
    flags = 0;
    // A map left from an earlier transfer belongs to that one.
    ForgetObject(&targetMap);
    selectFlag = 0;
    this->root = root;
    this->stream = stream;
    this->mode = mode;
}
