/*
 * Acts as an empty sequence, so loops on More end immediately.
 */
#include "framework/Iterator.h"

bool VIterator::More() { return false; }
void VIterator::Reset() {}
void VIterator::Advance() {}
