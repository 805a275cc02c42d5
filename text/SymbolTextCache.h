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
#include <unordered_map>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Types.h"
#include "text/TextWidget.h"

class TextDrawRecipe;

class SymbolTextCache {
public:
    // Draws the text of info on dc as UTWDRAWRECT draws it, from the
    // cache when it can; answers what UTWDRAWRECT answers.
    int32_t DrawRect(Client& c, UId dc, const TWCreateInfo& info);

    void Clear();
    size_t Size() const { return fEntries.size(); }
    // How many drawings were played from a recipe (for the tests).
    uint64_t Plays() const { return fPlays; }

    static constexpr size_t kMostEntries = 32768;

private:
    struct Entry {
        std::unique_ptr<TextDrawRecipe> recipe;
        std::list<const std::string*>::iterator age;
    };
    bool KeyOf(Client& c, UId dc, const TWCreateInfo& info, std::string& key) const;
    void Drop(std::unordered_map<std::string, Entry>::iterator it, bool fontsGone);

    std::unordered_map<std::string, Entry> fEntries;
    // The keys of the entries, the most recently drawn first (a key stays
    // where it is in the table for as long as its entry does).
    std::list<const std::string*> fAges;
    std::string fKey;  // the key being looked up, its buffer kept from one drawing to the next
    uint64_t fPlays = 0;
};

// The cache symbol texts are drawn through.
SymbolTextCache& TheSymbolTextCache();
