// Binding a caption to an end of a connecting line, or taking it off, as one
// undoable command: 810 "Bind Text" or 811 "Unbind Text".
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "imaging/QDTypes.h"

class TDocRoot;
class VEvtHandler;

class BindTextCommand : public VCommand {
public:
    static constexpr int32_t kBind = 810, kUnbind = 811;

    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fConnection = 0;
    int16_t fEndNumber = 0;   // 1 the first end, any other value the last
    int16_t fEnd = 0;         // found by DoIt
    int16_t fVertex = 0;      // found by DoIt
    int16_t fCaption = 0;
    QDRect fBefore{};         // the caption's frame before the bind moved it
    QDRect fAfter{};
    int16_t fBind = 0;        // 1 bind, 0 unbind

    void IBindTextCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t endNumber, int16_t caption,
                          VEvtHandler* target, int16_t bind);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    // Puts the caption in the frame, repainting, when the bind moved it.
    void PutCaption(const QDRect& frame);
};
