#include "framework/Strings.h"

#include <cstring>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Resources.h"

void VString::SetString(const char* text) {
    if (!text) {
        fStr[0] = '\0';
        return;
    }
    size_t n = strnlen(text, kMaxLength);
    std::memmove(fStr, text, n);  // the text may be part of this string
    fStr[n] = '\0';
}

int16_t VString::Length() const { return static_cast<int16_t>(strnlen(fStr, kMaxLength)); }

void VGetIndString(VStr255& s, int16_t list, int16_t index) {
    URESGETINDSTR(gClient, idResFile, list, index, s.GetString(), VString::kMaxLength);
}
