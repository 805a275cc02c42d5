// Font objects live in a table of their own under handles from the toolkit's
// id counter, so a deleted handle is never handed out again.

#include "platform/windows/GdiFonts.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/toolkit/Client.h"

namespace {

std::unordered_map<HFONT, LOGFONT>& fonts() {
    static auto* table = new std::unordered_map<HFONT, LOGFONT>;
    return *table;
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return 0;
    if (std::memchr(logFont->lfFaceName, 0, LF_FACESIZE) == nullptr) return 0;
    HFONT font = toolkit::allocateId(toolkit::IdKind::Other);
    fonts().emplace(font, *logFont);
    return font;
}

bool windows::isFontObject(HGDIOBJ object) { return object != 0 && fonts().count(object) != 0; }

int windows::getFontObject(HFONT font, int size, void* out) {
    auto it = fonts().find(font);
    if (it == fonts().end() || size < 0) return 0;
    if (!out) return static_cast<int>(sizeof(LOGFONT));
    const int n = std::min(size, static_cast<int>(sizeof(LOGFONT)));
    std::memcpy(out, &it->second, static_cast<size_t>(n));
    return n;
}

bool windows::deleteFontObject(HFONT font) {
    if (fonts().erase(font) == 0) return false;
    toolkit::releaseId(font);
    return true;
}
