// Error numbers and step codes of the record arrays and of reading and
// writing documents.
#pragma once

#include <cstdint>

// A z-order list (or another chain of records) found broken: it has been cut
// after the last good record.
inline constexpr int16_t kBrokenChainError = 12222;
// This number lies outside the input/output errors below, so their list formula does not apply to
// it: in 16 bits -15 is 0xFFF1, and 0xFFF1 - 0xC195 would ask for item 15964.
inline constexpr int16_t kDrawingLinkError = -15;  // a drawing linked at the head

// Input/output errors. The report after a failed read or write names each by
// its text in the program's error list (15003, item = error - 0xC195).
inline constexpr int16_t RW_Error_ReadHeader = static_cast<int16_t>(0xC196);
// 0xC197 is 49559, which wraps to -15977 in an int16_t. Compare an error with the constant and not
// with the bare literal, because a stored -15977 never equals 49559. The list item needs a 16-bit
// subtraction: 0xC197 - 0xC195 gives 2, while plain int arithmetic on the stored value gives
// -65534.
inline constexpr int16_t RW_Error_ReadDefaults = static_cast<int16_t>(0xC197);
inline constexpr int16_t RW_Error_ReadIcons = static_cast<int16_t>(0xC198);
// Each number doubles as a position in the text list, here item 4. A new error therefore takes an
// unused number; shifting the existing ones would attach the wrong text to every error moved.
inline constexpr int16_t RW_Error_ReadingDrawings = static_cast<int16_t>(0xC199);
inline constexpr int16_t RW_Error_ReadHeadersFooters = static_cast<int16_t>(0xC19A);
inline constexpr int16_t RW_Error_ReadFontInformation = static_cast<int16_t>(0xC19B);
inline constexpr int16_t RW_Error_MemAlloc = static_cast<int16_t>(0xC19C);
inline constexpr int16_t RW_Error_MemLock = static_cast<int16_t>(0xC19D);
inline constexpr int16_t RW_Error_InvalidFile = static_cast<int16_t>(0xC19E);
inline constexpr int16_t RW_Error_BadNumDrawings = static_cast<int16_t>(0xC19F);
inline constexpr int16_t RW_Error_BadFilePosition = static_cast<int16_t>(0xC1A0);
inline constexpr int16_t RW_Error_ReadDrawingArray = static_cast<int16_t>(0xC1A1);
inline constexpr int16_t RW_Error_ReadCustomSymbols = static_cast<int16_t>(0xC1A2);
// Not interchangeable with RW_Func_ReadDrawing, despite the shared ending: this error is item 14
// of list 15003, while the step, 0xC21B, is item 8 of list 15004. A failure stacks one of each
// kind, the step code first and then the error.
inline constexpr int16_t RW_Error_ReadDrawing = static_cast<int16_t>(0xC1A3);
inline constexpr int16_t RW_Error_FixAllIndexes = static_cast<int16_t>(0xC1A4);
inline constexpr int16_t RW_Error_DrawingReadFrom = static_cast<int16_t>(0xC1A5);
inline constexpr int16_t RW_Error_ReadObjectsFor = static_cast<int16_t>(0xC1A6);
inline constexpr int16_t RW_Error_ReadShortsFor = static_cast<int16_t>(0xC1A7);
inline constexpr int16_t RW_Error_ReadConnsFor = static_cast<int16_t>(0xC1A8);
inline constexpr int16_t RW_Error_ReadLinesFor = static_cast<int16_t>(0xC1A9);
inline constexpr int16_t RW_Error_ReadTitleFor = static_cast<int16_t>(0xC1AA);
inline constexpr int16_t RW_Error_ReadTextAndPictsFor = static_cast<int16_t>(0xC1AB);
inline constexpr int16_t RW_Error_ObjListReadFrom = static_cast<int16_t>(0xC1AC);
inline constexpr int16_t RW_Error_ShortListReadFrom = static_cast<int16_t>(0xC1AD);
inline constexpr int16_t RW_Error_ConnListReadFrom = static_cast<int16_t>(0xC1AE);
inline constexpr int16_t RW_Error_LineListReadFrom = static_cast<int16_t>(0xC1AF);
inline constexpr int16_t RW_Error_NoItemsInTable = static_cast<int16_t>(0xC1B0);
inline constexpr int16_t RW_Error_Read1Item = static_cast<int16_t>(0xC1B1);
// The numbering skips 0xC1B2 before this one, and there are more gaps further down. They have to
// stay: closing this one would turn item 30 into item 29.
inline constexpr int16_t RW_Error_ValidateDwgIndexes = static_cast<int16_t>(0xC1B3);
inline constexpr int16_t RW_Error_PrepRead = static_cast<int16_t>(0xC1B5);
// The middle of three consecutive numbers, items 32 to 34, in the order in which ReadFrom
// prepares, reads its records and finishes.
inline constexpr int16_t RW_Error_ReadItems = static_cast<int16_t>(0xC1B6);
inline constexpr int16_t RW_Error_FinishRead = static_cast<int16_t>(0xC1B7);
inline constexpr int16_t RW_Error_ValidateObjIndexes = static_cast<int16_t>(0xC1B9);
inline constexpr int16_t RW_Error_ValidateShortIndexes = static_cast<int16_t>(0xC1BB);
inline constexpr int16_t RW_Error_ValidateConnIndexes = static_cast<int16_t>(0xC1BD);
inline constexpr int16_t RW_Error_ValidateLineIndexes = static_cast<int16_t>(0xC1BF);
inline constexpr int16_t RW_Error_PrepareIOIndexes = static_cast<int16_t>(0xC1C0);
// Write errors keep no fixed distance from their read counterparts: the header's is 43 higher
// (0xC196 to 0xC1C1), the drawing array's 38 (0xC1A1 to 0xC1C7) and the objects' 37 (0xC1A6 to
// 0xC1CB). Use the named constant, since an added offset can land on another error.
inline constexpr int16_t RW_Error_WriteHeader = static_cast<int16_t>(0xC1C1);
inline constexpr int16_t RW_Error_WriteDefaults = static_cast<int16_t>(0xC1C2);
inline constexpr int16_t RW_Error_WriteIcons = static_cast<int16_t>(0xC1C3);
inline constexpr int16_t RW_Error_WriteDrawings = static_cast<int16_t>(0xC1C4);
inline constexpr int16_t RW_Error_WriteHeadersFooters = static_cast<int16_t>(0xC1C5);
inline constexpr int16_t RW_Error_WriteFontInformation = static_cast<int16_t>(0xC1C6);
inline constexpr int16_t RW_Error_WriteDrawingArray = static_cast<int16_t>(0xC1C7);
inline constexpr int16_t RW_Error_WriteCustomSymbols = static_cast<int16_t>(0xC1C8);
inline constexpr int16_t RW_Error_WriteDrawing = static_cast<int16_t>(0xC1C9);
inline constexpr int16_t RW_Error_DrawingWriteFrom = static_cast<int16_t>(0xC1CA);
inline constexpr int16_t RW_Error_WriteObjectsFor = static_cast<int16_t>(0xC1CB);
inline constexpr int16_t RW_Error_WriteShortsFor = static_cast<int16_t>(0xC1CC);
inline constexpr int16_t RW_Error_WriteConnsFor = static_cast<int16_t>(0xC1CD);
inline constexpr int16_t RW_Error_WriteLinesFor = static_cast<int16_t>(0xC1CE);
inline constexpr int16_t RW_Error_WriteTitleFor = static_cast<int16_t>(0xC1CF);
inline constexpr int16_t RW_Error_WriteTextAndPictsFor = static_cast<int16_t>(0xC1D0);
inline constexpr int16_t RW_Error_ObjectListWriteFrom = static_cast<int16_t>(0xC1D1);
inline constexpr int16_t RW_Error_ShortListWriteFrom = static_cast<int16_t>(0xC1D2);
inline constexpr int16_t RW_Error_ConnListWriteFrom = static_cast<int16_t>(0xC1D3);
inline constexpr int16_t RW_Error_LineListWriteFrom = static_cast<int16_t>(0xC1D4);
// Saving stopped without a report of its own (the safe save shows nothing
// more for it).
inline constexpr int16_t RW_Error_QuietExit = static_cast<int16_t>(0xC1D6);
inline constexpr int16_t RW_Error_InvaldStream = static_cast<int16_t>(0xC1D8);
inline constexpr int16_t RW_Error_PrepWrite = static_cast<int16_t>(0xC1D9);
inline constexpr int16_t RW_Error_WriteItems = static_cast<int16_t>(0xC1DA);
inline constexpr int16_t RW_Error_FinishWrite = static_cast<int16_t>(0xC1DB);
inline constexpr int16_t RW_Error_Write1Item = static_cast<int16_t>(0xC1DC);
inline constexpr int16_t RW_Error_BadItemCound = static_cast<int16_t>(0xC1E8);  // a count the data cannot hold
// The general number, item 88. The five after it, items 89 to 93, name the kind of record and run
// in the same order as the Read1Item and Write1Item steps: drawing, object, short, conn, line.
inline constexpr int16_t RW_Error_BadIndex = static_cast<int16_t>(0xC1ED);
inline constexpr int16_t RW_Error_BadDwgIndex = static_cast<int16_t>(0xC1EE);
inline constexpr int16_t RW_Error_BadObjIndex = static_cast<int16_t>(0xC1EF);
inline constexpr int16_t RW_Error_BadShortIndex = static_cast<int16_t>(0xC1F0);
inline constexpr int16_t RW_Error_BadConnIndex = static_cast<int16_t>(0xC1F1);
inline constexpr int16_t RW_Error_BadLineIndex = static_cast<int16_t>(0xC1F2);
inline constexpr int16_t RW_Error_InvalidShape = static_cast<int16_t>(0xC1F8);
inline constexpr int16_t RW_Error_ReadingFailed = static_cast<int16_t>(0xC1F9);
inline constexpr int16_t RW_Error_WritingFailed = static_cast<int16_t>(0xC1FA);
// Not the highest error number: those below run on to 0xC211. A range test that stops here would
// miss RW_Error_NoReadIndexInfo, for example, as -15872 is greater than this -15875.
inline constexpr int16_t RW_Error_Last = static_cast<int16_t>(0xC1FD);
inline constexpr int16_t RW_Error_PrepRead1Item = static_cast<int16_t>(0xC1FE);
inline constexpr int16_t RW_Error_FinishRead1Item = static_cast<int16_t>(0xC1FF);
// An array holds its index map only from the first record read until FreeReadingInfo, and
// PreFlightAllSlots drops it too. GetReadIndex fails without it, so stored references must be
// fixed before either of those runs.
inline constexpr int16_t RW_Error_NoReadIndexInfo = static_cast<int16_t>(0xC200);
inline constexpr int16_t RW_Error_MarkFlagError = static_cast<int16_t>(0xC205);
inline constexpr int16_t RW_Error_SuperClassCalled = static_cast<int16_t>(0xC206);
inline constexpr int16_t RW_Error_LinkAndSave = static_cast<int16_t>(0xC207);
inline constexpr int16_t RW_Error_WriteCopyFailed = static_cast<int16_t>(0xC208);
inline constexpr int16_t RW_Error_IOIndexInvalid = static_cast<int16_t>(0xC209);
inline constexpr int16_t RW_Error_DrawingCountOf0 = static_cast<int16_t>(0xC20A);
inline constexpr int16_t RW_Error_PreFlightSlots = static_cast<int16_t>(0xC20C);
inline constexpr int16_t RW_Error_DwgNotFound = static_cast<int16_t>(0xC20D);
// Raised by GetIOIndex for kind 2 when a record in use has an input/output index outside the
// array. With bounds 1 and 10, index 9 passes while 0 and 10 fail. Kind 0 returns the same value
// unchecked, and a record not in use answers 0 before the kind is looked at.
inline constexpr int16_t RW_Error_IOIndexNotWritten = static_cast<int16_t>(0xC20E);
// Raised by GetIOIndex when a chain walk outlasts the number of slots. With bounds 1 and 10 there
// are 9 slots and the loop looks at up to 10 records, so one must have come up twice: the chain is
// a ring with nothing in it marked to be written. A link that leaves the array ends the walk with
// 0 instead.
inline constexpr int16_t RW_Error_IOChainEndless = static_cast<int16_t>(0xC20F);
// Raised by GetIOIndex for kind -1, and the next number for kind 1, when HasChain answers false,
// as it does unless a typed array overrides it.
inline constexpr int16_t RW_Error_IONoBackwardChain = static_cast<int16_t>(0xC210);
// Only 0xC212 and 0xC213 are left between this error and the first step code, so a longer run of
// new errors cannot simply continue from here.
inline constexpr int16_t RW_Error_IONoForwardChain = static_cast<int16_t>(0xC211);

// A stored index that does not land on its own entry of the read index map
// (raised with message number 1).
inline constexpr int16_t kReadIndexMismatch = 100;

// The steps of reading and writing, stacked with the error that ended them
// (list 15004, item = code - 0xC213).
inline constexpr int16_t RW_Func_ReadFullDoc = static_cast<int16_t>(0xC214);
// Step codes count from their own base: 0xC215 - 0xC213 is item 2 of list 15004. The errors' base
// would give 128.
inline constexpr int16_t RW_Func_ReadHeader = static_cast<int16_t>(0xC215);
inline constexpr int16_t RW_Func_ReadDefaults = static_cast<int16_t>(0xC216);
inline constexpr int16_t RW_Func_ReadIcons = static_cast<int16_t>(0xC217);
inline constexpr int16_t RW_Func_ReadDrawings = static_cast<int16_t>(0xC218);
inline constexpr int16_t RW_Func_ReadDrawingArray = static_cast<int16_t>(0xC219);
inline constexpr int16_t RW_Func_ReadCustomSymbols = static_cast<int16_t>(0xC21A);
inline constexpr int16_t RW_Func_ReadDrawing = static_cast<int16_t>(0xC21B);
inline constexpr int16_t RW_Func_ReadObjectsFor = static_cast<int16_t>(0xC21C);
inline constexpr int16_t RW_Func_ReadShortsFor = static_cast<int16_t>(0xC21D);
inline constexpr int16_t RW_Func_ReadConnsFor = static_cast<int16_t>(0xC21E);
inline constexpr int16_t RW_Func_ReadLinesFor = static_cast<int16_t>(0xC21F);
inline constexpr int16_t RW_Func_ReadTitleFor = static_cast<int16_t>(0xC220);
inline constexpr int16_t RW_Func_ReadTextAndPictsFor = static_cast<int16_t>(0xC221);
// The steps do not follow the order of the errors: fonts come after text and pictures here, but
// directly after headers and footers there. The distance from error to step is 135 for fonts and
// 31 for the header, so neither can be computed from the other.
inline constexpr int16_t RW_Func_ReadFontInformation = static_cast<int16_t>(0xC222);
inline constexpr int16_t RW_Func_ReadMSWInfo = static_cast<int16_t>(0xC223);
inline constexpr int16_t RW_Func_TDReadFrom = static_cast<int16_t>(0xC224);
inline constexpr int16_t RW_Func_TDReadItems = static_cast<int16_t>(0xC225);
inline constexpr int16_t RW_Func_DwgRead1Item = static_cast<int16_t>(0xC226);
inline constexpr int16_t RW_Func_ObjRead1Item = static_cast<int16_t>(0xC227);
inline constexpr int16_t RW_Func_ShortRead1Item = static_cast<int16_t>(0xC228);
inline constexpr int16_t RW_Func_ConnRead1Item = static_cast<int16_t>(0xC229);
inline constexpr int16_t RW_Func_LineRead1Item = static_cast<int16_t>(0xC22A);
inline constexpr int16_t RW_Func_WriteFullDoc = static_cast<int16_t>(0xC22B);
// Unlike the errors, every write step from WriteFullDoc to LineWrite1Item lies exactly 23 above
// its read step, here 0xC215 to 0xC22C. A step added to one run without its partner in the other
// would end that.
inline constexpr int16_t RW_Func_WriteHeader = static_cast<int16_t>(0xC22C);
inline constexpr int16_t RW_Func_WriteDefaults = static_cast<int16_t>(0xC22D);
inline constexpr int16_t RW_Func_WriteIcons = static_cast<int16_t>(0xC22E);
inline constexpr int16_t RW_Func_WriteDrawings = static_cast<int16_t>(0xC22F);
inline constexpr int16_t RW_Func_WriteDrawingArray = static_cast<int16_t>(0xC230);
inline constexpr int16_t RW_Func_WriteCustomSymbols = static_cast<int16_t>(0xC231);
inline constexpr int16_t RW_Func_WriteDrawing = static_cast<int16_t>(0xC232);
inline constexpr int16_t RW_Func_WriteObjectsFor = static_cast<int16_t>(0xC233);
inline constexpr int16_t RW_Func_WriteShortsFor = static_cast<int16_t>(0xC234);
inline constexpr int16_t RW_Func_WriteConnsFor = static_cast<int16_t>(0xC235);
inline constexpr int16_t RW_Func_WriteLinesFor = static_cast<int16_t>(0xC236);
inline constexpr int16_t RW_Func_WriteTitleFor = static_cast<int16_t>(0xC237);
inline constexpr int16_t RW_Func_WriteTextAndPictsFor = static_cast<int16_t>(0xC238);
inline constexpr int16_t RW_Func_WriteFontInformation = static_cast<int16_t>(0xC239);
inline constexpr int16_t RW_Func_WriteMSWInfo = static_cast<int16_t>(0xC23A);
inline constexpr int16_t RW_Func_TDWriteFrom = static_cast<int16_t>(0xC23B);
inline constexpr int16_t RW_Func_TDWriteItems = static_cast<int16_t>(0xC23C);
inline constexpr int16_t RW_Func_DwgWrite1Item = static_cast<int16_t>(0xC23D);
inline constexpr int16_t RW_Func_ObjWrite1Item = static_cast<int16_t>(0xC23E);
inline constexpr int16_t RW_Func_ShortWrite1Item = static_cast<int16_t>(0xC23F);
inline constexpr int16_t RW_Func_ConnWrite1Item = static_cast<int16_t>(0xC240);
inline constexpr int16_t RW_Func_LineWrite1Item = static_cast<int16_t>(0xC241);
inline constexpr int16_t RW_Func_DwgPrepIOIndexes = static_cast<int16_t>(0xC242);
// The numbering jumps from 0xC242 to 0xC247, so this is item 52 and not 48. The four validation
// steps are consecutive, while the matching errors, 0xC1B9 to 0xC1BF, use every second number.
inline constexpr int16_t RW_Func_ValidateObjIndexes = static_cast<int16_t>(0xC247);
inline constexpr int16_t RW_Func_ValidateShortIndexes = static_cast<int16_t>(0xC248);
inline constexpr int16_t RW_Func_ValidateConnIndexes = static_cast<int16_t>(0xC249);
// The highest step code, item 55; a new step can follow it without moving any existing text.
inline constexpr int16_t RW_Func_ValidateLineIndexes = static_cast<int16_t>(0xC24A);
