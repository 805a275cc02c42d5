#include "text/SymbolTextCache.h"

#include <cstring>

#include "platform/toolkit/Graphics.h"
#include "text/TextDrawRecipe.h"

namespace {

// By value: the style records are packed, their fields not aligned.
template <class T>
void Put(std::string& key, T value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutColour(std::string& key, UGrafColor colour) {
    key.push_back(static_cast<char>(colour.r));
    key.push_back(static_cast<char>(colour.g));
    key.push_back(static_cast<char>(colour.b));
    key.push_back(static_cast<char>(colour.kind));
}

void PutRect(std::string& key, const URect& r) {
    Put(key, r.left);
    Put(key, r.top);
    Put(key, r.right);
    Put(key, r.bottom);
}

// What a graf measures by: its mapping, resolution and font backend; false
// for a graf whose drawing is recorded as calls (a script), where the
// recipe's calls would be kept as they are made.
bool PutContext(Client& c, UId graf, std::string& key) {
    UGrafInfo info{};
    UGrafCoords coords{};
    if (!UGRAFGETINFO(c, graf, &info) || !UGRAFGETATTRS(c, graf, 0, ugrafattr::Coords, 0x7, &coords)) return false;
    if (info.kind & kUGrafKindScript) return false;
    Put(key, info.kind);
    Put(key, info.hRes);
    Put(key, info.vRes);
    Put(key, coords.mode);
    Put(key, coords.hScale);
    Put(key, coords.vScale);
    return true;
}

}  // namespace

bool SymbolTextCache::KeyOf(Client& c, UId dc, const TWCreateInfo& info, std::string& key) const {
    key.clear();
    const UId measure = info.measureDC && info.measureDC != dc ? info.measureDC : 0;
    key.push_back(measure ? 'M' : info.measureDC ? 'S' : 'D');
    if (!PutContext(c, dc, key) || (measure && !PutContext(c, measure, key))) return false;
    Put(key, info.flags);
    Put(key, info.flags2);
    PutRect(key, info.view);
    PutRect(key, info.dest);
    Put(key, info.maxText);
    Put(key, info.selStart);
    Put(key, info.selEnd);
    if (const TWDefaultAttrs* d = info.defaults) {
        key.push_back('A');
        Put(key, d->mask1);
        PutColour(key, d->text1);
        PutColour(key, d->back1);
        Put(key, d->mask2);
        PutColour(key, d->text2);
        PutColour(key, d->back2);
        Put(key, d->font);
    }
    const int32_t length = info.text ? info.textLength : 0;
    Put(key, length);
    if (length > 0) key.append(info.text, static_cast<size_t>(length));
    // Of each style record, the fields a world reads.
    const int32_t styleBytes = info.styles ? info.styleBytes : 0;
    Put(key, styleBytes);
    for (int32_t i = 0; i < styleBytes / kTWAttrsBytes; ++i) {
        const tagUEtxtMultifontAttrs& r = info.styles[i];
        Put(key, r.mask);
        PutColour(key, r.colour);
        Put(key, r.start);
        Put(key, r.end);
        Put(key, r.font);
        Put(key, r.size);
        Put(key, r.style);
        const size_t face = strnlen(r.face, sizeof r.face);
        key.push_back(static_cast<char>(face));
        key.append(r.face, face);
    }
    return true;
}

void SymbolTextCache::Drop(std::unordered_map<std::string, Entry>::iterator it, bool fontsGone) {
    if (fontsGone) it->second.recipe->ForgetFonts();
    fAges.erase(it->second.age);
    fEntries.erase(it);
}

void SymbolTextCache::Clear() {
    fEntries.clear();
    fAges.clear();
}

int32_t SymbolTextCache::DrawRect(Client& c, UId dc, const TWCreateInfo& info) {
    std::string& key = fKey;
    Client quiet;
    if (!dc || !KeyOf(quiet, dc, info, key)) return UTWDRAWRECT(c, 0, dc, &info, 0);
    const UId measure = info.measureDC;

    if (auto it = fEntries.find(key); it != fEntries.end()) {
        switch (it->second.recipe->Play(c, dc, measure)) {
        case TextDrawRecipe::Played::Drawn:
            fAges.splice(fAges.begin(), fAges, it->second.age);
            ++fPlays;
            return c.code == 0 ? 1 : 0;
        case TextDrawRecipe::Played::NotHere:
            return UTWDRAWRECT(c, 0, dc, &info, 0);
        case TextDrawRecipe::Played::Stale:
            Drop(it, true);
            break;
        }
    }

    auto recipe = std::make_unique<TextDrawRecipe>();
    recipe->Begin(dc, measure);
    int32_t drawn = 0;
    {
        TextRecipeRecording recording(recipe.get());
        drawn = UTWDRAWRECT(c, 0, dc, &info, 0);
    }
    if (drawn != 1 || c.code != 0) return drawn;
    if (!recipe->Finish()) return drawn;
    while (fEntries.size() >= kMostEntries && !fAges.empty()) Drop(fEntries.find(*fAges.back()), false);
    const auto added = fEntries.emplace(key, Entry{std::move(recipe), {}}).first;
    fAges.push_front(&added->first);
    added->second.age = fAges.begin();
    return drawn;
}

SymbolTextCache& TheSymbolTextCache() {
    // Never destroyed: its recipes hold toolkit fonts, which are not to be
    // released after the toolkit has gone.
    static SymbolTextCache* const cache = new SymbolTextCache;
    return *cache;
}
