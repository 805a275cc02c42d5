/*
 * Draws symbol texts through a cache of recorded drawings. DrawRect packs everything the drawing
 * depends on into a byte string, hashes it and looks it up; a hit is played back, a miss is drawn
 * by the widget while a recipe records it. The entries live in a list ordered by age, and the slot
 * table holds iterators into that list, so an entry must enter and leave both together. Insert and
 * Drop rely on the table having free slots, since probing ends at one.
 */
#include "text/SymbolTextCache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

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
    // A measuring context equal to dc adds no second context to the key, but the letter still
    // tells the three cases apart: M for a separate one, S for the same one, D for none given.
    const UId measure = info.measureDC && info.measureDC != dc ? info.measureDC : 0;
    key.push_back(measure ? 'M' : info.measureDC ? 'S' : 'D');
    // On false the key is only partly built and must not be looked up; DrawRect then draws without
    // the cache.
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
    // The length goes in before the characters, so that texts of different lengths cannot run into
    // the fields that follow and give equal keys.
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
        // Only the bytes up to the terminator count, so leftovers behind a short name do not make
        // equal styles differ. strnlen also copes with a name that fills the whole field.
        const size_t face = strnlen(r.face, sizeof r.face);
        key.push_back(static_cast<char>(face));
        key.append(r.face, face);
    }
    return true;
}

SymbolTextCache::SymbolTextCache(size_t mostEntries) : fMostEntries(mostEntries ? mostEntries : 1) {}

SymbolTextCache::~SymbolTextCache() = default;

size_t SymbolTextCache::Find(const std::string& key, size_t hash) const {
    // With no table yet, 0 equals fSlots.size(), which callers read as not found; it also keeps
    // the mask below from being computed from zero.
    if (fSlots.empty()) return 0;
    const size_t mask = fSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = fSlots[i];
        if (!slot.used) return fSlots.size();
        // The hash is compared first, so the entry and its long key are read only when the hashes
        // agree.
        if (slot.hash == hash && slot.entry->key == key) return i;
    }
}

void SymbolTextCache::Insert(std::list<Entry>::iterator entry) {
    // The caller has already put the entry in fAges, so the count includes it. In a table of 64
    // slots the 31st entry still fits (32 * 2 = 64), while the 32nd gives 66 and doubles the table
    // to 128. The mask changes with the size, so every used slot is placed anew.
    if ((fAges.size() + 1) * 2 > fSlots.size()) {
        std::vector<Slot> old = std::exchange(fSlots, std::vector<Slot>(std::max<size_t>(64, fSlots.size() * 2)));
        for (const Slot& slot : old)
            if (slot.used) {
                const size_t mask = fSlots.size() - 1;
                size_t i = slot.hash & mask;
                while (fSlots[i].used) i = (i + 1) & mask;
                fSlots[i] = slot;
            }
    }
    const size_t mask = fSlots.size() - 1;
    size_t i = entry->hash & mask;
    while (fSlots[i].used) i = (i + 1) & mask;
    fSlots[i] = Slot{entry->hash, entry, true};
}

// The entry must be in the table: the loop has no other way out.
size_t SymbolTextCache::SlotOf(std::list<Entry>::iterator entry) const {
    const size_t mask = fSlots.size() - 1;
    for (size_t i = entry->hash & mask;; i = (i + 1) & mask)
        if (fSlots[i].entry == entry && fSlots[i].used) return i;
}

void SymbolTextCache::Drop(size_t slot, bool fontsGone) {
    const std::list<Entry>::iterator entry = fSlots[slot].entry;
    // This has to come before the erase below, which destroys the recipe.
    if (fontsGone) entry->recipe->ForgetFonts();
    // The slots after it that probed past it move up, so that no look-up
    // stops short of its key at the gap.
    const size_t mask = fSlots.size() - 1;
    size_t gap = slot;
    // With 64 slots and the gap at 62, an entry in slot 1 whose home is 63 stays, as its probing
    // never crosses the gap; one whose home is 61 moves into 62, and slot 1 becomes the new gap.
    for (size_t j = (gap + 1) & mask; fSlots[j].used; j = (j + 1) & mask) {
        const size_t home = fSlots[j].hash & mask;
        // j stays when its home lies cyclically in (gap, j].
        const bool stays = gap < j ? (home > gap && home <= j) : (home > gap || home <= j);
        if (stays) continue;
        fSlots[gap] = fSlots[j];
        gap = j;
    }
    fSlots[gap] = Slot{};
    fAges.erase(entry);
}

void SymbolTextCache::Clear() {
    fSlots.clear();
    fAges.clear();
}

int32_t SymbolTextCache::DrawRect(Client& c, UId dc, const TWCreateInfo& info) {
    std::string& key = fKey;
    // The key is built with a client of its own, so a failed query there leaves no error code in
    // the caller's.
    Client quiet;
    if (!dc || !KeyOf(quiet, dc, info, key)) return UTWDRAWRECT(c, 0, dc, &info, 0);
    const UId measure = info.measureDC;
    const size_t hash = std::hash<std::string>()(key);

    if (const size_t slot = Find(key, hash); slot < fSlots.size()) {
        const std::list<Entry>::iterator entry = fSlots[slot].entry;
        switch (entry->recipe->Play(c, dc, measure)) {
        case TextDrawRecipe::Played::Drawn:
            // Splicing moves the entry to the front without invalidating iterators, so its slot
            // needs no update.
            fAges.splice(fAges.begin(), fAges, entry);
            ++fPlays;
            return c.code == 0 ? 1 : 0;
        // The entry is kept; only this drawing goes to the widget.
        case TextDrawRecipe::Played::NotHere:
            return UTWDRAWRECT(c, 0, dc, &info, 0);
        case TextDrawRecipe::Played::Stale:
            // After the drop, control falls through to record the text afresh under the same key,
            // which is held in fKey and not in the dropped entry.
            Drop(slot, true);
            break;
        }
    }

    auto recipe = std::make_unique<TextDrawRecipe>();
    recipe->Begin(dc, measure);
    int32_t drawn = 0;
    {
        // The recording lasts only for this block, so it has ended before Finish is called.
        TextRecipeRecording recording(recipe.get());
        drawn = UTWDRAWRECT(c, 0, dc, &info, 0);
    }
    // Only a drawing that succeeded without an error is kept, so a failure is not played back
    // later.
    if (drawn != 1 || c.code != 0) return drawn;
    if (!recipe->Finish()) return drawn;
    while (fAges.size() >= fMostEntries && !fAges.empty()) Drop(SlotOf(std::prev(fAges.end())), false);
    fAges.push_front(Entry{key, hash, std::move(recipe)});
    Insert(fAges.begin());
    return drawn;
}

SymbolTextCache& TheSymbolTextCache() {
    // Never destroyed: its recipes hold toolkit fonts, which are not to be
    // released after the toolkit has gone.
    static SymbolTextCache* const cache = new SymbolTextCache;
    return *cache;
}
