/*
 * Records what a text world does to its drawing graf as a list of steps and plays it later without
 * the world. Begin names the grafs, the Note calls add steps or update the tracked text
 * attributes, and Finish must settle fonts and final attributes before Play. Whatever cannot be
 * repeated calls Refuse, which makes Finish return false. World fonts become indexes into fFonts,
 * where the recipe holds its own references until its destructor releases them.
 */
#include "text/TextDrawRecipe.h"

#include <algorithm>

#include "platform/toolkit/Fonts.h"
#include "text/TextStore.h"

namespace {

// Null while nothing is being recorded, so the drawing code tests it before each note.
TextDrawRecipe* gRecording = nullptr;

constexpr uint32_t kMode = 0x1, kColour = 0x4, kFont = 0x8, kSpacing = 0x10;

bool SameAttrs(const UGrafText& a, const UGrafText& b, uint32_t mask) {
    // Mode, font and spacing are compared whatever the mask says. A difference in an unused one
    // costs only a repeated attribute call in Play.
    return a.mode == b.mode && a.font == b.font && a.spacing == b.spacing &&
           ((mask & kColour) == 0 || textworld::EqualColour(a.colour, b.colour));
}

}  // namespace

TextDrawRecipe* RecordingTextRecipe() { return gRecording; }

// The recording before this one is kept and comes back at the end, so recordings can be nested but
// must end in reverse order.
TextRecipeRecording::TextRecipeRecording(TextDrawRecipe* recipe) : fPrevious(gRecording) { gRecording = recipe; }
TextRecipeRecording::~TextRecipeRecording() { gRecording = fPrevious; }

TextDrawRecipe::~TextDrawRecipe() {
    Client quiet;
    for (UId font : fFonts)
        if (font) UFONTRELEASE(quiet, font);
}

// ---- Recording ------------------------------------------------------------

void TextDrawRecipe::Begin(UId dc, UId measure) {
    fDc = dc;
    // A measuring graf that is also the drawing graf counts as one, so its notes all go to the
    // drawing state.
    fMeasure = measure && measure != dc ? measure : 0;
    fSeparateMeasure = fMeasure != 0;
}

bool TextDrawRecipe::TargetOf(UId graf, Target& target) {
    if (graf && graf == fDc) {
        target = kDc;
        return true;
    }
    if (graf && graf == fMeasure) {
        target = kMeasure;
        return true;
    }
    // Play is given only these two grafs, so work on another one cannot be repeated.
    Refuse();
    return false;
}

int32_t TextDrawRecipe::FontIndex(UId font) {
    // The two vectors run in parallel: the world's font at index 2 has the recipe's own reference
    // at index 2 of fFonts. Both must grow together.
    const auto it = std::find(fWorldFonts.begin(), fWorldFonts.end(), font);
    if (it != fWorldFonts.end()) return static_cast<int32_t>(it - fWorldFonts.begin());
    fWorldFonts.push_back(font);
    fFonts.push_back(TakeFont(font));
    return static_cast<int32_t>(fWorldFonts.size()) - 1;
}

// The recipe's own reference of a font the world uses, taken at once since
// the world releases its own when it goes: the shared font itself when its
// description makes it again, else a copy of it.
UId TextDrawRecipe::TakeFont(UId font) {
    if (font == 0) return 0;
    Client c;
    UFontDesc desc{};
    UId own = 0;
    if (UFONTGETLOGATTRS(c, font, &desc)) {
        own = UFONTCREATE(c, 4, fDc, &desc, ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style);
        if (own && own != font) {
            UFONTRELEASE(c, own);
            own = 0;
        }
    }
    // The status is cleared first, so that a failed description is not taken for a failure of the
    // copy.
    c = Client{};
    if (!own) own = UFONTDUPLICATE(c, font);
    if (!own || c.code != 0) Refuse();
    return own;
}

// Only attributes that were really noted enter the mask, so Play leaves the others of the graf
// alone. Looking up the font may take a new reference, and that may refuse the recipe.
TextDrawRecipe::Attrs TextDrawRecipe::AttrsOf(const State& state) {
    Attrs a;
    if (state.fontKnown) {
        a.mask |= kFont;
        a.font = FontIndex(state.font);
    }
    if (state.spacingSet) {
        a.mask |= kSpacing;
        a.spacing = state.spacing;
    }
    if (state.colourSet) {
        a.mask |= kColour;
        a.colour = state.colour;
    }
    if (state.modeSet) {
        a.mask |= kMode;
        a.mode = state.mode;
    }
    return a;
}

void TextDrawRecipe::NoteSelect(UId graf, UId current, UId font, int32_t spacing, bool setFont) {
    Target target;
    if (!TargetOf(graf, target)) return;
    State& st = fState[target];
    if (!st.selected) {
        // The first font is kept apart from the current one because Play compares it with the font
        // the graf holds before any drawing.
        st.selected = true;
        st.firstFont = font;
        FontIndex(font);
    }
    if (setFont) {
        st.fontKnown = true;
        st.font = font;
    } else if (!st.fontKnown) {
        // The graf kept its own font: the recipe holds only when that was
        // the very font selected.
        if (current != font) return Refuse();
        st.fontKnown = true;
        st.font = font;
    }
    st.spacingSet = true;
    st.spacing = spacing;
}

void TextDrawRecipe::NoteTextAttrs(UId graf, uint32_t mask, const UGrafText& text) {
    Target target;
    if (!TargetOf(graf, target)) return;
    State& st = fState[target];
    if (mask & ~(kMode | kColour | kFont | kSpacing)) Refuse();
    if (mask & kMode) {
        st.modeSet = true;
        st.mode = text.mode;
    }
    if (mask & kColour) {
        st.colourSet = true;
        st.colour = text.colour;
    }
    if (mask & kFont) {
        st.fontKnown = true;
        st.font = text.font;
    }
    if (mask & kSpacing) {
        st.spacingSet = true;
        st.spacing = text.spacing;
    }
}

void TextDrawRecipe::NoteMeasure(UId graf) {
    Target target;
    if (!TargetOf(graf, target)) return;
    // What the graf's own font measured, the next drawing's may not.
    if (!fState[target].fontKnown) Refuse();
}

void TextDrawRecipe::NoteText(UId graf, int32_t x, int32_t y, const char* chars, int32_t count) {
    Target target;
    if (!TargetOf(graf, target)) return;
    // With an unknown font the text would depend on whatever the graf holds at replay.
    if (target != kDc || !fState[kDc].fontKnown || count <= 0) {
        Refuse();
        return;
    }
    Step step{};
    step.op = Op::Text;
    step.attrs = AttrsOf(fState[kDc]);
    step.x = x;
    step.y = y;
    // Characters of all steps share one string. After "ab", the text "cde" gets offset 2, which
    // stays valid when the string grows and moves; a pointer would not.
    step.offset = static_cast<uint32_t>(fChars.size());
    step.count = static_cast<uint32_t>(count);
    fChars.append(chars, static_cast<size_t>(count));
    fSteps.push_back(step);
}

void TextDrawRecipe::NoteErase(UId graf, const URect& rect) {
    Target target;
    if (!TargetOf(graf, target)) return;
    if (target != kDc) return Refuse();
    Step step{};
    step.op = Op::Erase;
    step.rect = rect;
    fSteps.push_back(step);
}

void TextDrawRecipe::NoteClipNarrowed(UId graf, const URect& view) {
    Target target;
    if (!TargetOf(graf, target)) return;
    if (target != kDc) return Refuse();
    Step step{};
    step.op = Op::ClipNarrow;
    step.rect = view;
    fSteps.push_back(step);
}

void TextDrawRecipe::NoteClipRestored(UId graf) {
    Target target;
    if (!TargetOf(graf, target)) return;
    if (target != kDc) return Refuse();
    Step step{};
    step.op = Op::ClipRestore;
    fSteps.push_back(step);
}

bool TextDrawRecipe::Finish() {
    if (fRefused) return false;
    for (int t = 0; t < 2; ++t) {
        fSelected[t] = fState[t].selected;
        if (fSelected[t]) fFirstFont[t] = FontIndex(fState[t].firstFont);
        fFinal[t] = AttrsOf(fState[t]);
    }
    // The world's handles are needed only for lookups, all of which are done by now. A lookup
    // after this would number fonts from 0 again and no longer match fFonts.
    fWorldFonts.clear();
    fWorldFonts.shrink_to_fit();
    // Tested a second time because the lookups above can still refuse when a font cannot be taken.
    return !fRefused;
}

// ---- Playing ----------------------------------------------------------------

TextDrawRecipe::Played TextDrawRecipe::Play(Client& c, UId dc, UId measure) const {
    const UId grafs[2] = {dc, fSeparateMeasure ? measure : 0};
    Client quiet;
    // Fonts and grafs are checked before the first step is played, so a result of Stale or NotHere
    // leaves nothing half drawn.
    for (UId font : fFonts) {
        UFontDesc desc{};
        if (font && !UFONTGETLOGATTRS(quiet, font, &desc)) return Played::Stale;
    }
    // The world keeps a graf's own font when it describes the font it
    // selects, and would then measure and draw with that one.
    for (int t = 0; t < 2; ++t) {
        if (!fSelected[t] || !grafs[t]) continue;
        UGrafText held{};
        if (!UGRAFGETATTRS(quiet, grafs[t], 0, ugrafattr::Text, kFont, &held)) continue;
        const UId first = fFonts[static_cast<size_t>(fFirstFont[t])];
        if (held.font != first && textworld::FontsAreSame(quiet, held.font, first)) return Played::NotHere;
    }
    auto recordOf = [&](const Attrs& a) {
        UGrafText text{};
        text.mode = a.mode;
        text.colour = a.colour;
        text.font = a.font >= 0 ? fFonts[static_cast<size_t>(a.font)] : 0;
        text.spacing = a.spacing;
        return text;
    };
    std::vector<UId> saved;
    UGrafText applied{};
    uint32_t appliedMask = 0;
    for (const Step& step : fSteps) {
        switch (step.op) {
        case Op::Text: {
            const UGrafText text = recordOf(step.attrs);
            // Attributes are set only when they differ from the last ones applied, so a row of
            // texts in one style sets them once. The mask starts at 0, so a first text with
            // attributes always sets them.
            if (step.attrs.mask != appliedMask || !SameAttrs(text, applied, step.attrs.mask)) {
                UGRAFSETATTRS(c, dc, 0, ugrafattr::Text, step.attrs.mask, &text);
                applied = text;
                appliedMask = step.attrs.mask;
            }
            UGRAFMOVETO(c, dc, step.x, step.y);
            UGRAFDRAWTEXT(c, dc, fChars.data() + step.offset, static_cast<int32_t>(step.count), 0);
            break;
        }
        case Op::Erase:
            UGRAFDRAWRECT(c, dc, &step.rect, 2);
            break;
        case Op::ClipNarrow: {
            // As the world narrows its clip to its view and puts it back.
            const UId before = UGRAFGETCLIPRGN(c, dc);
            // A failed query is pushed as 0 too, so that each restore takes off the entry of its
            // own narrowing.
            saved.push_back(before);
            if (!before) break;
            const UId narrowed = UGRAFCREATERECTRGN(c, 0, &step.rect);
            if (narrowed) {
                UGRAFCOMBINERGN(c, narrowed, narrowed, before, 1);
                UGRAFSETCLIPRGN(c, dc, narrowed);
                UGRAFRELEASE(c, narrowed);
            }
            break;
        }
        case Op::ClipRestore:
            if (saved.empty()) break;
            if (const UId before = saved.back()) {
                UGRAFSETCLIPRGN(c, dc, before);
                UGRAFRELEASE(c, before);
            }
            saved.pop_back();
            break;
        }
    }
    // Regions of narrowings that had no restore are released here.
    for (UId before : saved)
        if (before) UGRAFRELEASE(c, before);
    // Leaves both grafs with the attributes the world's own drawing would have left, including
    // changes noted after the last text.
    for (int t = 0; t < 2; ++t) {
        if (!grafs[t] || fFinal[t].mask == 0) continue;
        const UGrafText text = recordOf(fFinal[t]);
        UGRAFSETATTRS(c, grafs[t], 0, ugrafattr::Text, fFinal[t].mask, &text);
    }
    return Played::Drawn;
}

size_t TextDrawRecipe::Bytes() const {
    // Counts capacities instead of sizes, since reserved room takes memory too.
    return sizeof(*this) + fSteps.capacity() * sizeof(Step) + fChars.capacity() + fFonts.capacity() * sizeof(UId);
}
