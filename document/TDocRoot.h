// The root of one document's data: the header and defaults records, the
// drawing array with every drawing's arrays, the document's printer and its
// font table. Every editing operation reaches the records through it.
//
// The header and defaults records are movable blocks, addressed only between
// a lock and its unlock; nested locks are counted.
#pragma once

#include <cstdint>

#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/OMHeaderRec.h"
#include "framework/Object.h"
#include "framework/Points.h"
#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

class OMDocument;
class TDwgArray;
class tyIOStruct;
class tyReadingStruct;
class tyWritingStruct;
class VStream;
class VPrinter;
class FontMapper;
class OMChartWindow;
struct VMemDesc;
struct OMObjectRec;
struct tyConnectSpec;
struct hitTestStruct;
struct OMConnectRec;

class TDocRoot : public VObject {
public:
    static constexpr int16_t kChartDrawing = 2;

    int16_t reserved1 = 0;
    OMDocument* document = nullptr;
    OMHeaderRec* header = nullptr;      // while locked
    OMDefaultRec* defaults = nullptr;   // while locked
    TDwgArray* drawings = nullptr;
    UId headerBlock = 0;
    UId defaultsBlock = 0;
    int16_t headerLocks = 0;
    int16_t defaultsLocks = 0;
    int32_t defaultsPosition = 0;       // where a write put the defaults record
    VPrinter* printer = nullptr;
    FontMapper* fontMapper = nullptr;
    VMemDesc* macFontCensus = nullptr;
    uint32_t reserved2 = 0;
    VMemDesc* winFontCensus = nullptr;

    // Keeps the document and makes an empty font table.
    void IDocRoot(OMDocument* document);
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // Releases everything the root owns; the lock counts stay as they are.
    virtual void FreeData();
    virtual void Unlock();
    virtual void PhysUnlock();

    // The record, locked; null when the lock failed (not counted then).
    OMHeaderRec* LockHeader();
    void UnlockHeader();
    OMDefaultRec* LockDefaults();
    void UnlockDefaults();

    // Makes the document's printer; its measuring context follows the
    // measuring setting (1 none, 3 the printer's own, else a shared screen one).
    void MakePrinter(int32_t flags);
    VPrinter* GetPrinter() { return printer; }

    OMDwgRec* GetDwgPtr(int16_t index);
    // The drawing's chart window when the drawing is in use, else null.
    OMChartWindow* GetChartWindowFor(int16_t index);
    // Printing belongs to the shell and the notecards; PrintNote posts the
    // printing of one symbol's notecard.
    void PrintDrawing(int16_t drawing);
    void PrintNote(int16_t drawing, int16_t object);
    // Brings the document into line with its printer's page: the page in the
    // defaults and, when it or the printer changed, every chart's pages and
    // size, its window's canvas and, for a new printer, its symbols' text
    // (shell/PageSetup.cpp).
    void HandlePageSetup();

    // ---- Marking, selection and connections (DocRootMarking.cpp,
    // DocRootSelection.cpp). Every operation takes the drawing index first;
    // planes are mark masks. ----

    // The drawing's next symbol number, which then grows by one.
    int32_t GetNextSymbolNumber(int16_t drawing);
    // The counts of the drawing's census as last taken.
    int16_t GetCountOfLinesSelected(int16_t drawing);
    int16_t GetCountOfTextSelected(int16_t drawing);
    int16_t GetCountOfPalLinesSelected(int16_t drawing);
    int16_t GetCountOfSymbolsSelected(int16_t drawing);
    // Whether any connection, or else any object, carries one of the planes.
    bool IsAnyMarked(int16_t drawing, uint16_t planes);
    // Marked connections plus marked objects.
    int32_t GetCountMarked(int16_t drawing, uint16_t planes);
    OMObjectRec* GetObjectPtr(int16_t drawing, int16_t object);
    // Draws the object inverted through its symbol manager.
    void InvertObject(int16_t drawing, int16_t object);
    // The union of the bounds of the marked connections and objects, an icon
    // counting 32 higher for its picture; all zero when nothing is marked.
    void FindMarkedBounds(int16_t drawing, QDRect& out, uint16_t planes);
    // The bounds of everything; leaves no temporary marks behind.
    void FindBounds(int16_t drawing, QDRect& out);
    // Retakes the drawing's selection census.
    void UpdateSelection(int16_t drawing);

    // On the object, end, connection and vertex arrays.
    void MarkAll(int16_t drawing, uint16_t planes);
    void UnmarkAll(int16_t drawing, uint16_t planes);
    // Marking a symbol marks a palette line's or polygon's vertices with it;
    // marking a connection marks its route and notes its last vertex.
    void MarkShape(int16_t drawing, int16_t shape, uint16_t planes);
    void MarkSelectedSymbols(int16_t drawing, uint16_t planes);
    // With the ends of the connections marked.
    void MarkSelectedCons(int16_t drawing, uint16_t planes);
    void MarkAllSelected(int16_t drawing, uint16_t planes);
    // Lines between two selected symbols (connection records only) and the
    // captions bound at the selected symbols' ends. An end whose far symbol
    // or connection cannot be looked up is repaired: what it names that
    // cannot be found is forgotten, its connection deleted, both ends
    // unlinked and freed; the failure then goes on.
    void MarkInternalLines(int16_t drawing, uint16_t planes);
    void MarkInternalLinesFromMarked(int16_t drawing, uint16_t planes, uint16_t testPlanes);
    // Lines from a selected symbol to one that is not (connection records
    // only).
    void MarkExternalLines(int16_t drawing, uint16_t planes);
    void MarkExternalLinesFromMarked(int16_t drawing, uint16_t planes, uint16_t testPlanes);
    void MarkOPCsFromMarked(int16_t drawing, uint16_t planes, uint16_t testPlanes);
    // Every object, shown or hidden, whose bounds lie wholly inside.
    void MarkSymbolsInRect(int16_t drawing, const QDRect& r, uint16_t planes);

    // ---- Marking for a transfer through the clipboard (DocRootTransfer.cpp) ----

    // The plane on or off every drawing record, and in every drawing on its
    // own mark word and every object, end, connection and vertex.
    void UnmarkEverything(uint16_t planes);
    void MarkEverything(uint16_t planes);
    // The drawing's record in the drawing array; nothing when there is none.
    void MarkDrawing(int16_t drawing, uint16_t planes);
    // What a write of the plane will hold, over the drawings carrying it:
    // 2 per object, 1 per end, connection and vertex, 1 per drawing. The
    // bytes are not counted (0 when asked).
    int32_t GetIOCountOfAllMarked(uint16_t planes, int32_t* bytes = nullptr);

    // ---- Pictures of marked items (editor/DocRootPictures.cpp) ----

    // A closed script of the drawing's visible items carrying the mask, over
    // their bounds grown by 4, in the document's copy-in-colour setting; 0
    // when no script can be opened. The caller owns it.
    UId GetClipScriptID(int16_t drawing, int16_t mask);
    // The same as a colour bitmap over the bounds grown by 2; the drawing
    // needs a chart window. 0 when no bitmap can be made.
    UId GetClipBitmapID(int16_t drawing, int16_t mask);

    // Select what carries the planes and is not selected yet, drawing its
    // handles into the current port, then retake the census.
    void SelectMarkedSymbols(int16_t drawing, uint16_t planes);
    void SelectMarkedLines(int16_t drawing, uint16_t planes);
    void SelectAllMarked(int16_t drawing, uint16_t planes);

    // ---- Hit tests and selection (editor/DocRootHitTests.cpp,
    // editor/DocRootSelection.cpp) ----

    // Each fills the record and answers whether anything was hit: visible
    // symbols front to back (on the shape itself); the handles of visible
    // selected symbols; lines that are not selected; selected lines.
    bool HitTestSymbols(int16_t drawing, hitTestStruct& hit);
    bool HitTestSelectedSymbols(int16_t drawing, hitTestStruct& hit);
    bool HitTestLines(int16_t drawing, hitTestStruct& hit);
    bool HitTestSelectedLines(int16_t drawing, hitTestStruct& hit);
    // The manager's answer; false for a shape without one.
    bool IsSelected(int16_t drawing, int16_t object);
    // Captions only (shape 2), every slot in use; the census is retaken.
    void SelectAllCaptionText(int16_t drawing, int16_t redraw, int16_t select);
    // Nothing for an index without an object.
    void SelectOneSymbol(int16_t drawing, int16_t object, int16_t redraw, int16_t select);
    // Adds every symbol joined by a line to a selected symbol. Uses plane 2,
    // cleared first.
    void SelectConnectedSymbols(int16_t drawing);
    // Lines always redraw their handles; the redraw flag is not used.
    void SelectOneLine(int16_t drawing, int16_t connection, int16_t redraw, int16_t select);

    // Fills the description of the connection named in spec.connection. Without an
    // end naming it only the two vertex fields are filled.
    void BuildConSpec(tyConnectSpec& spec, int16_t drawing);
    bool RemoveConnection(int16_t drawing, int16_t connection);
    bool RemoveConnection(tyConnectSpec& spec, int16_t drawing);
    // A routed connection between the request's two symbols; the request then
    // describes it.
    bool ConnectSymbols(tyConnectSpec& spec, int16_t drawing, int16_t pathType);

    // ---- Drawing, invalidation and chart windows (editor/DocRootDrawing.cpp,
    // editor/ChartWindowMaking.cpp) ----

    // With the symbol managers pointed at this root and drawing, restricts
    // the current port to the rectangle (canvas coordinates) and draws every
    // visible object with its lines; then, unless the port prints, the
    // handles of the selection.
    void DrawAll(int16_t drawing, UId graf, const tagRECT& update);
    void DrawSelected(int16_t drawing, UId graf, const tagRECT& update);
    // The visible objects carrying any of the mark bits, each with its lines
    // whose ends carry any of them, into the current port as it is set up.
    void DrawMarked(int16_t drawing, UId graf, const tagRECT& update, int16_t markBits);
    // The handles of the selected objects and lines marked just selected.
    void DrawMarkedForSelection(int16_t drawing, UId graf, const tagRECT& update);
    // The drawing's chart window repaints the rectangle (drawing
    // coordinates), or all of itself for none; nothing without a window.
    void InvalidateRect(int16_t drawing, const QDRect* r);
    void InvalidateSymbol(int16_t drawing, int16_t object);
    void InvalidateLine(int16_t drawing, int16_t connection);
    void InvalidateAllDrawings();
    void InvalidateDrawing(int16_t drawing);
    // Notecard windows repaint themselves; there is nothing to do for them.
    void InvalidateAllNotecards();
    void InvalidateAll();
    // Every object (select flag nonzero) or none selected; with the redraw
    // flag the handles of those that changed and can be seen are drawn or
    // taken off. Then the census is retaken.
    void SelectAllSymbols(int16_t drawing, int16_t redraw, int16_t select);
    // The same for every connecting line; lines always redraw their handles.
    void SelectAllLines(int16_t drawing, int16_t redraw, int16_t select);
    // Makes the drawing's chart window with its canvas, zoom and rulers.
    OMChartWindow* MakeChartWindowFor(int16_t drawing);

    // Fills drawing n as an empty chart with its own object, end, connection
    // and vertex arrays, one page in size.
    void BuildEmptyDrawing(int16_t index);
    // Sets up a new document: header and defaults from built-in values and
    // the INI file, drawings 0 to 2 with drawing 2 an empty chart, and the
    // printer. False after releasing what was made when memory ran out.
    bool IUsingDefaults();

    // ---- Reading (DocumentReader.cpp, FontInformation.cpp) ----
    // Reads a whole document in document mode into this root; on failure
    // shows the error report and answers false, never passing the failure on.
    bool ReadDocument(VStream* stream);
    // The whole read for a prepared read state; false, with the failure
    // stacked, when a step fails. A clipboard read that fails takes out
    // everything it added to the drawing pasted into.
    bool ReadFullDocument(tyReadingStruct* reading);
    // The steps, in the order of the data. Each stacks its failure and
    // answers false.
    bool ReadHeader(tyReadingStruct* reading);
    bool ReadDefaults(tyReadingStruct* reading);
    bool ReadIcons(tyReadingStruct* reading);
    bool ReadDrawings(tyReadingStruct* reading);
    bool ReadDrawingArray(tyReadingStruct* reading);
    bool ReadCustomSymbols(tyReadingStruct* reading);
    bool ReadDrawing(tyReadingStruct* reading);
    bool ReadObjectsFor(tyReadingStruct* reading);
    bool ReadShortsFor(tyReadingStruct* reading);
    bool ReadConnsFor(tyReadingStruct* reading);
    bool ReadLinesFor(tyReadingStruct* reading);
    bool ReadTitleFor(tyReadingStruct* reading);
    bool ReadTextAndPictsFor(tyReadingStruct* reading);
    bool ReadHeadersFooters(tyReadingStruct* reading);
    bool ReadFontInformation(tyReadingStruct* reading);
    bool ReadMSWInfo(tyReadingStruct* reading);
    // Clears the read marks and reading information of every array.
    bool PreFlightAllSlots(tyIOStruct* io);
    // Clipboard data: the stored references of everything read become slots.
    bool FixAllReadIndexes(tyReadingStruct* reading);
    void FreeReadingInfo();
    // Checks every reference of the records just read and repairs the
    // z-order; a damaged drawing stacks what is wrong with it and fails.
    void ValidateDrawings(tyReadingStruct* reading);

    // ---- Writing (DocumentWriter.cpp, FontInformationWrite.cpp) ----
    // Saves the whole document onto the stream; on failure shows the error
    // report and answers false. The quiet failure (error 1, message 1) is
    // passed on instead.
    bool WriteDocument(VStream* stream);
    // The whole write for a prepared write state: only the records the
    // state's planes choose. False, with the failure stacked, when a step
    // fails; the quiet failure is passed on.
    bool WriteFullDocument(tyWritingStruct* writing);
    // The steps, in the order of the data. Each stacks its failure and
    // answers false.
    bool WriteHeader(tyWritingStruct* writing);
    // The first call clears the font tables' and the Windows block's places
    // and notes where the record goes; the second, at that place, writes it
    // again with the places found.
    bool WriteDefaults(tyWritingStruct* writing);
    bool WriteIcons(tyWritingStruct* writing);
    bool WriteDrawings(tyWritingStruct* writing);
    bool WriteDrawingArray(tyWritingStruct* writing);
    bool WriteCustomSymbols(tyWritingStruct* writing);
    bool WriteDrawing(tyWritingStruct* writing);
    bool WriteObjectsFor(tyWritingStruct* writing);
    bool WriteShortsFor(tyWritingStruct* writing);
    bool WriteConnsFor(tyWritingStruct* writing);
    bool WriteLinesFor(tyWritingStruct* writing);
    bool WriteTitleFor(tyWritingStruct* writing);
    bool WriteTextAndPictsFor(tyWritingStruct* writing);
    bool WriteHeadersFooters(tyWritingStruct* writing);
    // The census of every font the texts use, the font tables and the
    // Windows block, then the defaults record again with their places. The
    // quiet failure is passed on and a failure of the stream ends the write;
    // any other leaves a document without font tables.
    bool WriteFontInformation(tyWritingStruct* writing);
    bool WriteMSWInfo(tyWritingStruct* writing);
    // Numbers every record to be written, after the open windows have handed
    // their state to the records and every z-order has been cleaned.
    bool PrepareAllIOIndexes(tyWritingStruct* writing);
    // The records take what the open windows show: the text being edited, the
    // chart windows' places and scroll positions.
    void PrepareDocForSavePrint();

private:
    void SetUpHeader();
    void SetUpDefaults();
    // Frees the two record blocks, the drawings and the printer.
    void ReleaseRecords();
    void FreePrinter();
    // Height and width of one page: the printer's page, or 792 by 576.
    void PageSize(int16_t& height, int16_t& width);
};

struct VMemDesc;
struct OMObjectRec;

// What a visit of an object's style runs does: in census mode it marks every
// font the runs name as used in the mapper's census, otherwise it renumbers
// the runs through the mapper's substitution table. With onlyMarked set,
// objects that do not carry those read/write marks are left alone.
struct VisitFontOptions {
    FontMapper* mapper;
    bool census;
    uint16_t onlyMarked;
};
// Visits the symbol text's runs and the notecard's of one object; palette
// lines, pictures and the special shapes have none. False, the failure
// absorbed, when the text cannot be visited.
bool VZVisitOneObject(OMObjectRec* object, const VisitFontOptions* options);
// A new block with the printer's saved settings, null when there are none;
// length (when given) gets their size, which the block may exceed.
VMemDesc* GetPrinterSaveInfo(TDocRoot* root, int32_t* length = nullptr);
// Marks a font census block as the Windows one ("VZen" becomes "VZMW");
// false unless it begins with "VZ".
bool MakeSureThisIsMSWTable(uint8_t* block, uint32_t size);
// Gives the document's printer the saved settings the handle holds, unless
// they are a "Pavok" record; frees the handle in every case.
void SetPrinterSaveInfo(TDocRoot* root, VMemDesc* handle);
