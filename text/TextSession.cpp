// One call's hold on a text world, and the world's account of its fonts.
//
// A world holds exactly one toolkit reference of each font that its default
// style, its pending typing style or a style record in use names, however
// many of them name it. Whatever else the world was handed (a font created
// again that the toolkit answered with an id the world already holds, a font
// an edit stopped using) is given back when the call ends, once the tables
// are final: so no font is released while something still names it, and
// none is kept that nothing names.

#include <algorithm>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Memory.h"
#include "text/TextStore.h"

namespace textworld {

TextSession::TextSession(Client& c, UId handle) : c_(c), handle_(handle) {
    if (!handle) return;
    if (UMEMGETSIZE(c, handle) < sizeof(TextWorld)) return;
    auto* w = static_cast<TextWorld*>(UMEMLOCK(c, handle));
    if (!w) return;
    if (w->magic != kWorldMagic || w->self != handle || !w->storeHandle) {
        UMEMUNLOCK(c, handle);
        return;
    }
    auto* s = static_cast<MFTextStore*>(UMEMLOCK(c, w->storeHandle));
    if (!s) {
        UMEMUNLOCK(c, handle);
        return;
    }
    s->client = &c;
    if (!MemLockAll(*s)) {
        UMEMUNLOCK(c, w->storeHandle);
        UMEMUNLOCK(c, handle);
        return;
    }
    w->store = s;
    world_ = w;
    store_ = s;
    locked_ = true;
    toolkit::clearStatus(c);
}

TextSession::TextSession(Client& c, TextWorld* world, MFTextStore* store) : c_(c), world_(world), store_(store) {}

TextSession::~TextSession() {
    if (!world_ || !store_) return;
    Client keep = c_;
    settleFonts();
    if (c_.code == 0) c_ = keep;
    if (!locked_) return;
    keep = c_;
    MemUnlockAll(*store_);
    world_->store = nullptr;
    UMEMUNLOCK(c_, world_->storeHandle);
    UMEMUNLOCK(c_, handle_);
    c_ = keep;
}

void TextSession::maybeRelease(UId font) {
    if (font) candidates_.push_back(font);
}

void TextSession::adopted(UId font, bool heldBefore) {
    if (!font) return;
    if (heldBefore) {
        extra_.push_back(font);
    } else {
        candidates_.push_back(font);
    }
}

bool TextSession::owns(UId font) {
    return WorldHoldsFont(*this, font) || std::find(candidates_.begin(), candidates_.end(), font) != candidates_.end();
}

void TextSession::settleFonts() {
    for (UId f : extra_) UFONTRELEASE(c_, f);
    extra_.clear();
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    for (UId f : candidates_) {
        if (!WorldHoldsFont(*this, f)) UFONTRELEASE(c_, f);
    }
    candidates_.clear();
}

}  // namespace textworld
