// Error numbers the record arrays raise.
#pragma once

#include <cstdint>

// A z-order list (or another chain of records) found broken: it has been cut
// after the last good record.
inline constexpr int16_t kBrokenChainError = 12222;
inline constexpr int16_t kDrawingLinkError = -15;  // a drawing linked at the head

// Input/output errors of the arrays. The report after a failed read or write
// names each by its text in the program's error list.
inline constexpr int16_t RW_Error_MemLock = static_cast<int16_t>(0xC19D);
inline constexpr int16_t RW_Error_Read1Item = static_cast<int16_t>(0xC1B1);
inline constexpr int16_t RW_Error_PrepRead = static_cast<int16_t>(0xC1B5);
inline constexpr int16_t RW_Error_ReadItems = static_cast<int16_t>(0xC1B6);
inline constexpr int16_t RW_Error_FinishRead = static_cast<int16_t>(0xC1B7);
inline constexpr int16_t RW_Error_InvaldStream = static_cast<int16_t>(0xC1D8);
inline constexpr int16_t RW_Error_PrepWrite = static_cast<int16_t>(0xC1D9);
inline constexpr int16_t RW_Error_WriteItems = static_cast<int16_t>(0xC1DA);
inline constexpr int16_t RW_Error_FinishWrite = static_cast<int16_t>(0xC1DB);
inline constexpr int16_t RW_Error_Write1Item = static_cast<int16_t>(0xC1DC);
inline constexpr int16_t RW_Error_BadItemCound = static_cast<int16_t>(0xC1E8);  // a negative count
inline constexpr int16_t RW_Error_BadIndex = static_cast<int16_t>(0xC1ED);
inline constexpr int16_t RW_Error_Last = static_cast<int16_t>(0xC1FD);
inline constexpr int16_t RW_Error_PrepRead1Item = static_cast<int16_t>(0xC1FE);
inline constexpr int16_t RW_Error_FinishRead1Item = static_cast<int16_t>(0xC1FF);
inline constexpr int16_t RW_Error_NoReadIndexInfo = static_cast<int16_t>(0xC200);
inline constexpr int16_t RW_Error_MarkFlagError = static_cast<int16_t>(0xC205);
inline constexpr int16_t RW_Error_SuperClassCalled = static_cast<int16_t>(0xC206);
inline constexpr int16_t RW_Error_LinkAndSave = static_cast<int16_t>(0xC207);
inline constexpr int16_t RW_Error_WriteCopyFailed = static_cast<int16_t>(0xC208);
inline constexpr int16_t RW_Error_IOIndexInvalid = static_cast<int16_t>(0xC209);
inline constexpr int16_t RW_Error_IOIndexNotWritten = static_cast<int16_t>(0xC20E);
inline constexpr int16_t RW_Error_IOChainEndless = static_cast<int16_t>(0xC20F);
inline constexpr int16_t RW_Error_IONoBackwardChain = static_cast<int16_t>(0xC210);
inline constexpr int16_t RW_Error_IONoForwardChain = static_cast<int16_t>(0xC211);

// A stored index that does not land on its own entry of the read index map
// (raised with message number 1).
inline constexpr int16_t kReadIndexMismatch = 100;

// The steps of the arrays' input/output, stacked with the error that ended them.
inline constexpr int16_t RW_Func_TDReadFrom = static_cast<int16_t>(0xC224);
inline constexpr int16_t RW_Func_TDReadItems = static_cast<int16_t>(0xC225);
inline constexpr int16_t RW_Func_TDWriteFrom = static_cast<int16_t>(0xC23B);
inline constexpr int16_t RW_Func_TDWriteItems = static_cast<int16_t>(0xC23C);
