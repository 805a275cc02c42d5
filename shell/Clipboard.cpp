#include "shell/Clipboard.h"

Clipboard* gClipboard = nullptr;

bool Clipboard::IClipboard() { return true; }
