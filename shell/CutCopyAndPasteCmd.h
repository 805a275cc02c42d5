// Cut, Copy, Paste and Duplicate of the chart window: one command class on
// the input/output command. Copy and Cut write the selected symbols with the
// lines among them into the program's private clipboard data, beside a
// metafile picture and a bitmap of them for other programs; Cut then hides
// them. Paste reads the private data back at the last empty click, or makes
// one symbol of the text, bitmap or metafile another program put there.
// Duplicate writes the selection to memory and reads it straight back, one
// grid step away.
#pragma once

#include <cstdint>

#include "shell/InputOutputCommand.h"

class CutCopyAndPasteCmd : public InputOutputCommand {
public:
    static constexpr int32_t kCut = 345, kCopy = 346, kPaste = 347, kDuplicate = 350;

    // Asks before cutting symbols with lower levels (No: the silent failure,
    // nothing posted); 13055 for any other command number.
    bool ICutCopyAndPasteCmd(int32_t number, TDocRoot* root, int16_t drawing);

    void DoIt() override;
    void Commit() override;
    // Custom polygons that came in with what was read are taken out again.
    void ExitModality(bool success) override;
    VStream* GetIOStream(int16_t attempt) override;
    // A write that failed in memory is tried once more through the clipboard
    // file.
    bool ShouldTryAgain(int16_t attempt) override;
    // The chart data go on the clipboard here, once the write has gone
    // through whole; a duplicate keeps its stream for the read.
    bool FreeWriteStruct(int16_t attempt) override;

    // A new symbol of the shape, 200 by 20 at the paste point.
    int16_t CreateSymbol(int16_t shape);
    void PutTextInSymbol();
    void PasteBitmap();
    void PasteScript();
    void PasteText();

private:
    bool IsCutOrCopy() const { return fNumber == kCut || fNumber == kCopy; }
    // The block naming the clipboard file, put once the file is written.
    UId fFileBlock = 0;
    void FreeFileBlock();
    VStream* PasteStream(int16_t attempt);
    void CheckMemory(uint32_t size);
    void CutOrCopy(bool& inPictures, bool pictures, bool& clipOpened, int16_t& statusLevels);
    void Paste(bool& clipOpened);
};
