// What one drawing of a text world did to its two contexts (the graf it
// draws on and the graf it measures with), kept so that the same text can be
// drawn again later without making, filling and laying out a world.
//
// While a recipe records, the world's drawing code tells it every change it
// makes to a context: fonts and spacing selected, text attributes set, text
// drawn, rectangles erased, the clip narrowed and put back. A recipe refuses
// (and is not kept) when the world did anything else to a context, measured
// or drew with a font it had not selected itself (the context's own font,
// which the next drawing may not share), or drew through a third graf.
//
// Playing a recipe makes the same changes in the same order on the contexts
// given, with the fonts the recipe holds: the text attributes in effect at
// each text, the erasures and the clip. Before anything is drawn it checks
// that the world would have replaced each context's font as it did when
// recording; when it would not, the recipe answers false and draws nothing,
// and the caller draws through a world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Types.h"

class TextDrawRecipe {
public:
    TextDrawRecipe() = default;
    ~TextDrawRecipe();
    TextDrawRecipe(const TextDrawRecipe&) = delete;
    TextDrawRecipe& operator=(const TextDrawRecipe&) = delete;

    // ---- Recording: the world's drawing code reports through these.
    // Starts recording a drawing on dc measured on measure (0: on dc).
    void Begin(UId dc, UId measure);
    // A font and spacing selected into graf; current is the font the graf
    // held before, setFont whether the font was set (else only the spacing).
    void NoteSelect(UId graf, UId current, UId font, int32_t spacing, bool setFont);
    // Text attributes set on graf (mask bits of the text record).
    void NoteTextAttrs(UId graf, uint32_t mask, const UGrafText& text);
    void NoteMeasure(UId graf);
    void NoteText(UId graf, int32_t x, int32_t y, const char* chars, int32_t count);
    void NoteErase(UId graf, const URect& rect);
    void NoteClipNarrowed(UId graf, const URect& view);
    void NoteClipRestored(UId graf);
    // Something a recipe cannot play again.
    void Refuse() { fRefused = true; }
    // Ends the recording; true when the recipe can be played.
    bool Finish();

    // ---- Playing.
    enum class Played {
        Drawn,
        NotHere,  // the world would keep a context's own font: nothing drawn
        Stale,    // a font of the recipe is gone (the toolkit stopped): nothing drawn
    };
    Played Play(Client& c, UId dc, UId measure) const;
    // Lets go of the recipe's fonts without releasing them (they are gone).
    void ForgetFonts() { fFonts.clear(); }

    // Bytes held, for the cache's account.
    size_t Bytes() const;

private:
    enum Target : uint8_t { kDc = 0, kMeasure = 1 };
    enum class Op : uint8_t { Text, Erase, ClipNarrow, ClipRestore };
    // What the world left in a context, as far as it set it.
    struct State {
        bool fontKnown = false;  // the graf holds a font the world selected
        UId font = 0;
        bool spacingSet = false, colourSet = false, modeSet = false;
        int32_t spacing = 0, mode = 0;
        UGrafColor colour{};
        bool selected = false;   // the world has selected a font into it
        UId firstFont = 0;       // the first font it selected there
    };
    // The text attributes to set: mask bits of the text record.
    struct Attrs {
        uint32_t mask = 0;
        int32_t font = -1;       // index into fFonts
        int32_t spacing = 0, mode = 0;
        UGrafColor colour{};
    };
    struct Step {
        Op op;
        Attrs attrs;             // Text: in effect on the drawing context
        int32_t x = 0, y = 0;
        uint32_t offset = 0, count = 0;  // Text: the characters in fChars
        URect rect{};            // Erase, ClipNarrow
    };

    bool TargetOf(UId graf, Target& target);
    int32_t FontIndex(UId font);
    UId TakeFont(UId font);
    Attrs AttrsOf(const State& state);

    // Recording.
    bool fRefused = false;
    UId fDc = 0, fMeasure = 0;
    State fState[2];
    std::vector<UId> fWorldFonts;  // the world's fonts, by index

    // The recipe.
    std::vector<Step> fSteps;
    std::string fChars;
    std::vector<UId> fFonts;       // the recipe's own references, by index
    int32_t fFirstFont[2] = {-1, -1};
    bool fSelected[2] = {false, false};
    Attrs fFinal[2];               // what each context holds at the end
    bool fSeparateMeasure = false;
};

// The recipe the text world's drawing reports to, if any.
TextDrawRecipe* RecordingTextRecipe();
// Makes recipe the one recorded into for as long as it lives.
class TextRecipeRecording {
public:
    explicit TextRecipeRecording(TextDrawRecipe* recipe);
    ~TextRecipeRecording();
    TextRecipeRecording(const TextRecipeRecording&) = delete;
    TextRecipeRecording& operator=(const TextRecipeRecording&) = delete;

private:
    TextDrawRecipe* fPrevious;
};
