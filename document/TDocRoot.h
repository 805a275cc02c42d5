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
    // Printing belongs to the shell and the notecards.
    void PrintDrawing(int16_t drawing);
    void PrintNote(int16_t drawing, int16_t object);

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

    // ---- Writing (the document writer; FontInformation.cpp) ----
    // Writes the defaults record at the stream's position: the first time in
    // a write without the font tables' and the Windows block's places (and
    // notes defaultsPosition), the second time, at defaultsPosition, as it
    // stands. The document writer's.
    bool WriteDefaults(tyWritingStruct* writing);
    // The last step of a write: the census of every font the texts use, the
    // Macintosh census, the Windows block, and the defaults record rewritten
    // with where they are. Any failure but the quiet one (error 1, message 1)
    // is stacked and leaves a file whose defaults name no font tables; the
    // quiet one is passed on. Answers false only when the defaults record
    // could not be written back.
    bool WriteFontInformation(tyWritingStruct* writing);
    // The Windows block: "MSWT", the entry count and directory, then the
    // Windows census ("FONT") and, outside clipboard writes of mode 4, the
    // printer's saved settings ("PRNT"). False, with the count written as 0,
    // when it fails.
    bool WriteMSWInfo(tyWritingStruct* writing);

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
