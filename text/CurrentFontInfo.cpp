#include "text/CurrentFontInfo.h"

tyCurrentFontInfo gCurrentFontInfo{};
VArray* gRecentFontList = nullptr;
