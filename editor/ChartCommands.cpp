#include "editor/ChartCommands.h"

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/AlignCommand.h"
#include "editor/AlignToGridCommand.h"
#include "editor/AutoRenumberCommand.h"
#include "editor/BoundTextCommand.h"
#include "editor/ChangeShapeCommand.h"
#include "editor/ChangeTextCommand.h"
#include "editor/DashedLineCommand.h"
#include "editor/DeleteSymCmd.h"
#include "editor/FillColorCommand.h"
#include "editor/FillPatternCommand.h"
#include "editor/GridLinesCommand.h"
#include "editor/GridOnOffCommand.h"
#include "editor/GridSpacingCommand.h"
#include "editor/LineDistanceCommand.h"
#include "editor/NextSymbolNumberCommand.h"
#include "editor/NotecardOpening.h"
#include "editor/OMChartWindow.h"
#include "editor/OMManualRenumberModality.h"
#include "editor/OrderSymbolCommand.h"
#include "editor/PageBreaksCommand.h"
#include "editor/PenColorCommand.h"
#include "editor/PenPatternCommand.h"
#include "editor/ResetToStdSizeCommand.h"
#include "editor/SelectADrawingCommand.h"
#include "editor/SelectCmd.h"
#include "editor/SetArrowCommand.h"
#include "editor/SetDrawingSizeCommand.h"
#include "editor/SetLinePathCommand.h"
#include "editor/SetThicknessCommand.h"
#include "editor/SetViewCommand.h"
#include "editor/ShadowAllCommand.h"
#include "editor/ShowRulerCommand.h"
#include "editor/StdSizeCommand.h"
#include "editor/SuppressDisplayCommand.h"
#include "editor/TextBackgroundCommand.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Messages.h"
#include "shell/CutCopyAndPasteCmd.h"
#include "shell/DrawingPrintJob.h"
#include "text/CurrentFontInfo.h"
#include "text/NotecardDeleteCommand.h"
#include "text/NotecardTitleCommand.h"
#include "text/TextMenuCommands.h"

namespace {

constexpr int32_t kCmdCloseDocument = 302, kCmdPrintDrawing = 310, kCmdClear = 348, kCmdSelectAll = 351,
                  kCmdSelectLines = 352, kCmdCreateNotecard = 676, kCmdDeleteNotecard = 677,
                  kCmdNotecardTitle = 678, kCmdAlign = 681, kCmdAlignToGrid = 682, kCmdStdSize = 684,
                  kFirstDrawingCommand = 7000, kLastDrawingCommand = 8999;

bool In(int32_t command, int32_t first, int32_t last) { return command >= first && command <= last; }

template <class C>
VCommand* Settings(int32_t command, OMDocument* doc) {
    auto* c = new C;
    c->ICommand(command, doc, true, true);
    return c;
}

template <class C>
VCommand* Attributes(int32_t command, OMDocument* doc, int16_t drawing) {
    auto* c = new C(drawing);
    c->ICommand(command, doc, true, true);
    c->IAttributesCommand();
    return c;
}

// A command that could not be set up is freed before its failure goes on.
template <class C, class Init>
VCommand* Made(C* c, Init&& init) {
    Protect([&] { init(c); }, [&](TryHandler&) { c->Free(); });
    return c;
}

bool IsTextBackground(int32_t command) { return command == 454 || command == 455; }

}  // namespace

VCommand* MakeChartCommand(OMChartWindow* window, int32_t command) {
    auto* doc = window ? dynamic_cast<OMDocument*>(window->fDocument) : nullptr;
    TDocRoot* root = doc ? doc->GetDocRoot() : nullptr;
    if (!root) return nullptr;
    const int16_t drawing = window->fDrawing;

    if (In(command, SetLinePathCommand::kFirstPath, SetLinePathCommand::kLastPath) ||
        command == SetLinePathCommand::kResetToDistance) {
        auto* c = new SetLinePathCommand;
        c->ILinePathCommand(root, drawing, doc, command);
        return c;
    }
    if (command == SetLinePathCommand::kSetDistance) {
        auto* c = new LineDistanceCommand;
        c->ILineDistanceCommand(root, drawing, doc, command);
        return c;
    }
    if (In(command, OrderSymbolCommand::kToFront, OrderSymbolCommand::kBehind)) {
        int16_t object = 0;
        if (OMDwgRec* d = root->GetDwgPtr(drawing); d && d->objects)
            d->objects->ForEachSelectedObject(&GetOneSelectedObjectIndex, reinterpret_cast<intptr_t>(&object));
        if (object == 0) return nullptr;
        auto* c = new OrderSymbolCommand;
        c->IOrderSymbolCommand(command, root, drawing, object);
        return c;
    }
    switch (command) {
    case CutCopyAndPasteCmd::kCut:
    case CutCopyAndPasteCmd::kCopy:
    case CutCopyAndPasteCmd::kPaste:
    case CutCopyAndPasteCmd::kDuplicate: {
        // The text being typed into a symbol is part of what is copied.
        window->PrepareWindForSavePrint();
        auto* c = new CutCopyAndPasteCmd;
        Protect([&] { c->ICutCopyAndPasteCmd(command, root, drawing); },
                [&](TryHandler&) { c->Free(); });
        if (command == CutCopyAndPasteCmd::kPaste)
            c->fOffset = QDPoint{window->fLastEmptyClick.y, window->fLastEmptyClick.x};
        return c;
    }
    case GridSpacingCommand::kCommand: return Settings<GridSpacingCommand>(command, doc);
    case StdSizeCommand::kCommand: return Settings<StdSizeCommand>(command, doc);
    case ShadowAllCommand::kCommand: return Settings<ShadowAllCommand>(command, doc);
    case ShowRulerCommand::kCommand: return Settings<ShowRulerCommand>(command, doc);
    case PageBreaksCommand::kCommand: return Settings<PageBreaksCommand>(command, doc);
    case GridLinesCommand::kCommand: return Settings<GridLinesCommand>(command, doc);
    case GridOnOffCommand::kCommand: return Settings<GridOnOffCommand>(command, doc);
    case SetDrawingSizeCommand::kCommand: {
        auto* c = new SetDrawingSizeCommand(drawing);
        c->ICommand(command, doc, true, true);
        return c;
    }
    case 711: {
        auto* c = new AutoRenumberCommand;
        c->IAutoRenumberCommand(command, doc, drawing);
        return c;
    }
    case kCmdSelectAll: {
        auto* c = new SelectCmd;
        c->ISelectAllSymbols(root, drawing, window);
        return c;
    }
    case kCmdSelectLines: {
        auto* c = new SelectCmd;
        c->ISelectAllLines(root, drawing, window);
        return c;
    }
    case kCmdClear:
        return Made(new DeleteSymCmd, [&](DeleteSymCmd* c) { c->IDeleteSymCmd(command, doc, drawing); });
    case kCmdDeleteNotecard:
        return Made(new NotecardDeleteCommand,
                    [&](NotecardDeleteCommand* c) { c->INotecardDeleteCommand(command, root, drawing, 0); });
    case kCmdNotecardTitle:
        return Made(new NotecardTitleCommand,
                    [&](NotecardTitleCommand* c) { c->INotecardTitleCommand(command, root, drawing, 0); });
    case 713: return Attributes<NextSymbolNumberCommand>(command, doc, drawing);
    case 714:
    case 715: return Attributes<SuppressDisplayCommand>(command, doc, drawing);
    case 621: return Attributes<DashedLineCommand>(command, doc, drawing);
    case 666:
    case 667: return Attributes<BoundTextCommand>(command, doc, drawing);
    case 454:
    case 455:
        if (root->GetCountOfSymbolsSelected(drawing) < 1) return nullptr;
        return Attributes<TextBackgroundCommand>(command, doc, drawing);
    default: break;
    }
    if (In(command, 483, 487)) {
        auto* c = new SetViewCommand(drawing);
        c->ICommand(command, doc, false, false);
        return c;
    }
    if (In(command, 651, 654)) return Attributes<SetArrowCommand>(command, doc, drawing);
    if (In(command, 659, 663)) return Attributes<SetThicknessCommand>(command, doc, drawing);
    if (In(command, 601, 608)) return Attributes<FillColorCommand>(command, doc, drawing);
    if (In(command, 540, 547)) return Attributes<PenColorCommand>(command, doc, drawing);
    if (In(command, 499, 534)) return Attributes<PenPatternCommand>(command, doc, drawing);
    if (In(command, 556, 591)) return Attributes<FillPatternCommand>(command, doc, drawing);
    return nullptr;
}

bool PostTextAttributesCommand(OMChartWindow* window, int32_t command) {
    auto* doc = window ? dynamic_cast<OMDocument*>(window->fDocument) : nullptr;
    TDocRoot* root = doc ? doc->GetDocRoot() : nullptr;
    if (!root || !HandleTextCommand(command, root)) return false;
    const int16_t drawing = window->fDrawing;
    if (root->GetCountOfSymbolsSelected(drawing) > 0) {
        if (IsTextBackground(command)) {
            if (VCommand* c = MakeChartCommand(window, command)) gApplication->PostCommand(c);
        } else if (gCurrentFontInfo.mask != 0) {
            // A dialog cancelled, or a font that names nothing, leaves the
            // selection and the Undo item as they were.
            auto* c = new ChangeTextCommand(drawing);
            bool made = false;
            Protect([&] { made = c->IChangeTextCommand(command, doc, gCurrentFontInfo); },
                    [&](TryHandler&) { c->Free(); });
            if (made)
                gApplication->PostCommand(c);
            else
                c->Free();
        }
    } else if (gCurrentFontInfo.mask != 0) {
        DoFontDefaultsCommand(doc, drawing, command);
    }
    return true;
}

bool PostChartCommand(OMChartWindow* window, int32_t command) {
    if (PostTextAttributesCommand(window, command)) return true;
    VCommand* c = MakeChartCommand(window, command);
    if (!c) return false;
    gApplication->PostCommand(c);
    return true;
}

bool DoChartMenuCommand(OMChartWindow* window, int32_t command) {
    auto* doc = window ? dynamic_cast<OMDocument*>(window->fDocument) : nullptr;
    TDocRoot* root = doc ? doc->GetDocRoot() : nullptr;
    if (!root) return false;
    const int16_t drawing = window->fDrawing;
    switch (command) {
    case kCmdCloseDocument:
        // Closing frees the window, and with its last window the document,
        // while the command is still being handed along the window's own
        // hooks: the close is posted, and runs once they have all returned,
        // just as the window's close box does.
        if (OMChartWindow* chart = root->GetChartWindowFor(TDocRoot::kChartDrawing))
            UMSGPOST(gClient, chart->fInstance, umsg::Close, 0, 0);
        return true;
    case kCmdPrintDrawing: PrintChartDrawing(window); return true;
    case kCmdCreateNotecard:
        // The notecard shows the text being typed into its symbol.
        window->PrepareWindForSavePrint();
        if (OMDwgRec* d = root->GetDwgPtr(drawing); d && d->objects)
            d->objects->ForEachSelectedObject(&OpenNoteCard, reinterpret_cast<intptr_t>(root));
        return true;
    case kCmdAlign: DoAlignmentCommand(doc, drawing); return true;
    case kCmdAlignToGrid: DoAlignToGridCommand(doc, drawing); return true;
    case kCmdStdSize: DoResetToStdSizeCommand(doc, drawing); return true;
    case kCmdChangeShape: DoChangeShapeCommand(doc, drawing); return true;
    case OMManualRenumberModality::kCommand: EnterManualRenumbering(window); return true;
    default: break;
    }
    if (In(command, kFirstDrawingCommand, kLastDrawingCommand)) {
        auto* c = new SelectADrawingCommand;
        c->ISelectADrawingCommand(root, drawing, static_cast<int16_t>(command - kFirstDrawingCommand));
        gApplication->PostCommand(c);
        return true;
    }
    if (VCommand* c = MakeChartCommand(window, command)) {
        gApplication->PostCommand(c);
        return true;
    }
    // Ordering with no symbol selected is taken, and does nothing.
    return In(command, OrderSymbolCommand::kToFront, OrderSymbolCommand::kBehind);
}
