#include "document/tyWritingStruct.h"

void tyWritingStruct::InitWriteStruct(TDocRoot* root, VStream* stream, int32_t mode) {
    includePlane = 0;
    excludePlane = 0;
    this->root = root;
    this->stream = stream;
    this->mode = mode;
}
