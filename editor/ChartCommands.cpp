/*
 * Turns a menu command number into a command object and posts it. PostChartCommand first offers
 * the number to the text attributes path; if that declines, MakeChartCommand builds the matching
 * command, and a null result means there is nothing to post. MakeChartCommand itself posts
 * nothing, so its caller must pass the result on. Text choices act on the selected symbols, or on
 * the font defaults when none is selected.
 */
#include "editor/ChartCommands.h"

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/AutoRenumberCommand.h"
#include "editor/BoundTextCommand.h"
#include "editor/ChangeTextCommand.h"
#include "editor/DashedLineCommand.h"
#include "editor/FillColorCommand.h"
#include "editor/FillPatternCommand.h"
#include "editor/GridLinesCommand.h"
#include "editor/GridOnOffCommand.h"
#include "editor/GridSpacingCommand.h"
#include "editor/LineDistanceCommand.h"
#include "editor/NextSymbolNumberCommand.h"
#include "editor/OMChartWindow.h"
#include "editor/OrderSymbolCommand.h"
#include "editor/PageBreaksCommand.h"
#include "editor/PenColorCommand.h"
#include "editor/PenPatternCommand.h"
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
#include "shell/CutCopyAndPasteCmd.h"
#include "text/CurrentFontInfo.h"
#include "text/TextMenuCommands.h"

namespace {

constexpr int32_t kCmdSelectAll = 351, kCmdSelectLines = 352;

// Both ends are included.
bool In(int32_t command, int32_t first, int32_t last) { return command >= first && command <= last; }

// For commands that need no drawing: C must have a default constructor, and ICommand is its whole
// setup.
template <class C>
VCommand* Settings(int32_t command, OMDocument* doc) {
    auto* c = new C;
    c->ICommand(command, doc, true, true);
    return c;
}

// For commands bound to one drawing. IAttributesCommand takes no arguments, so it follows
// ICommand, which supplies the number and the document.
template <class C>
VCommand* Attributes(int32_t command, OMDocument* doc, int16_t drawing) {
    auto* c = new C(drawing);
    c->ICommand(command, doc, true, true);
    c->IAttributesCommand();
    return c;
}

// Writes the item's index into the int16_t that data points to. When no item is visited, the
// caller's starting value is left standing.
bool FirstSelected(void* item, intptr_t data) {
    *reinterpret_cast<int16_t*>(data) = static_cast<OMObjectRec*>(item)->index;
    return false;
}

}  // namespace

// Returns null when the window has no document root, when the number is not known here, or when a
// command that needs a selection finds none.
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
    // The range is tested by its two end constants, and the exact number goes to the command,
    // which is told that way which ordering was chosen.
    if (In(command, OrderSymbolCommand::kToFront, OrderSymbolCommand::kBehind)) {
        int16_t object = 0;
        if (OMDwgRec* d = root->GetDwgPtr(drawing); d && d->objects)
            d->objects->ForEachSelectedObject(&FirstSelected, reinterpret_cast<intptr_t>(&object));
        // The index still being 0 means that the drawing has no record, no object array or no
        // selected object, so there is nothing to reorder.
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
        // The command is not yet posted, so nobody else would release it if its setup fails.
        Protect([&] { c->ICutCopyAndPasteCmd(command, root, drawing); },
                [&](TryHandler&) { c->Free(); });
        // The other three commands keep the fOffset they were built with; only a paste takes it
        // from the last click on an empty spot.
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
    // Neither template fits: the constructor takes the drawing, but IAttributesCommand is not
    // called.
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
    case 713: return Attributes<NextSymbolNumberCommand>(command, doc, drawing);
    case 714:
    case 715: return Attributes<SuppressDisplayCommand>(command, doc, drawing);
    case 621: return Attributes<DashedLineCommand>(command, doc, drawing);
    case 666:
    case 667: return Attributes<BoundTextCommand>(command, doc, drawing);
    case 454:
    case 455:
        // Checked here as well as in PostTextAttributesCommand, because MakeChartCommand can also
        // be called directly.
        if (root->GetCountOfSymbolsSelected(drawing) < 1) return nullptr;
        return Attributes<TextBackgroundCommand>(command, doc, drawing);
    default: break;
    }
    // These ranges do not overlap, so their order does not matter. A number such as 545 that gets
    // this far fails the test for 601 to 608, passes the one for 540 to 547 and becomes a
    // PenColorCommand.
    if (In(command, 483, 487)) {
        auto* c = new SetViewCommand(drawing);
        // Both flags are false here, where Settings and Attributes pass true.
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

// IChangeTextCommand copies gCurrentFontInfo into the command, so a later menu choice does not
// alter what this one applies. A command whose setup returns false is freed here, since it is
// never posted.
static void PostChangeTextCommand(OMDocument* doc, int16_t drawing, int32_t command) {
    auto* c = new ChangeTextCommand(drawing);
    if (c->IChangeTextCommand(command, doc, gCurrentFontInfo))
        gApplication->PostCommand(c);
    else
        c->Free();
}

// True means that HandleTextCommand accepted the number, even if no command was posted. After a
// cancelled dialog, for example, PostChartCommand still stops and does not try the number again.
bool PostTextAttributesCommand(OMChartWindow* window, int32_t command) {
    auto* doc = window ? dynamic_cast<OMDocument*>(window->fDocument) : nullptr;
    TDocRoot* root = doc ? doc->GetDocRoot() : nullptr;
    // Has to run before gCurrentFontInfo.mask is read below, as the mask tells whether the choice
    // set anything.
    if (!root || !HandleTextCommand(command, root)) return false;
    if (root->GetCountOfSymbolsSelected(window->fDrawing) > 0) {
        // With a selection, these two numbers go to TextBackgroundCommand and not to the
        // restyling, whatever the mask holds. Without one, they reach the font defaults like other
        // text choices, provided the mask is not 0.
        if (command == 454 || command == 455) {
            if (VCommand* c = MakeChartCommand(window, command)) gApplication->PostCommand(c);
        } else if (gCurrentFontInfo.mask != 0) {
            // Restyles the whole text of every selected symbol; a choice that
            // set nothing (a cancelled dialog) changes nothing.
            PostChangeTextCommand(doc, window->fDrawing, command);
        }
    } else if (gCurrentFontInfo.mask != 0) {
        DoFontDefaultsCommand(doc, window->fDrawing, command);
    }
    return true;
}

bool PostChartCommand(OMChartWindow* window, int32_t command) {
    // The text path goes first because 454 and 455 are known to both functions. Once it has
    // accepted one of them, returning here keeps a second command from being posted.
    if (PostTextAttributesCommand(window, command)) return true;
    VCommand* c = MakeChartCommand(window, command);
    if (!c) return false;
    gApplication->PostCommand(c);
    return true;
}
