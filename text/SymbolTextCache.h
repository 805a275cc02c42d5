// Symbol texts as they were last drawn, so that a chart drawn again (every
// scroll, every repaint, every page) draws each text from its recipe rather
// than making, filling and laying out a text world for it.
//
// An entry is found by everything its drawing depended on: the request (the
// characters, their style records, the layout flags and the rectangle) and
// the measuring context (each graf's coordinate mode and scales, its
// resolution and its font backend, and whether the text is measured on a
// graf of its own). A record edited, a font changed or the chart zoomed
// therefore asks for another entry, and an entry is never played where
// anything it was laid out for differs. Old entries go, least recently drawn
// first, when the cache holds too many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Types.h"
#include "text/TextWidget.h"

class TextDrawRecipe;

class SymbolTextCache {
public:
    // A cache of at most mostEntries texts (at least one).
    explicit SymbolTextCache(size_t mostEntries = kMostEntries);
    ~SymbolTextCache();
    SymbolTextCache(const SymbolTextCache&) = delete;
    SymbolTextCache& operator=(const SymbolTextCache&) = delete;

    // Draws the text of info on dc as UTWDRAWRECT draws it, from the
    // cache when it can; answers what UTWDRAWRECT answers.
    int32_t DrawRect(Client& c, UId dc, const TWCreateInfo& info);

    void Clear();
    size_t Size() const { return fAges.size(); }
    // How many drawings were played from a recipe (for the tests).
    uint64_t Plays() const { return fPlays; }

    static constexpr size_t kMostEntries = 32768;

private:
    struct Entry {
        std::string key;
        size_t hash = 0;
        std::unique_ptr<TextDrawRecipe> recipe;
    };
    // The table of entries: open addressing with linear probing over a
    // power-of-two number of slots, at most half of them used. A slot keeps
    // its entry's hash beside it, so a look-up reads one slot and the one
    // entry whose key it compares: a chart drawn whole looks up every text
    // it shows, and a chained table's nodes cost a cache miss each.
    struct Slot {
        size_t hash = 0;
        std::list<Entry>::iterator entry;
        bool used = false;
    };
    bool KeyOf(Client& c, UId dc, const TWCreateInfo& info, std::string& key) const;
    // The slot holding the key, or fSlots.size() when none does.
    size_t Find(const std::string& key, size_t hash) const;
    void Insert(std::list<Entry>::iterator entry);
    // Takes the entry of a slot out of the table and the cache.
    void Drop(size_t slot, bool fontsGone);
    size_t SlotOf(std::list<Entry>::iterator entry) const;

    size_t fMostEntries;
    std::vector<Slot> fSlots;
    std::list<Entry> fAges;  // the entries, the most recently drawn first
    std::string fKey;        // the key being looked up, its buffer kept from one drawing to the next
    uint64_t fPlays = 0;
};

// The cache symbol texts are drawn through.
SymbolTextCache& TheSymbolTextCache();
