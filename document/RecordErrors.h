// Error numbers the record arrays raise.
#pragma once

#include <cstdint>

// A z-order list (or another chain of records) found broken: it has been cut
// after the last good record.
inline constexpr int16_t kBrokenChainError = 12222;
inline constexpr int16_t kDrawingLinkError = -15;  // a drawing linked at the head

// Input/output errors of the arrays.
inline constexpr int16_t RW_Error_MarkFlagError = static_cast<int16_t>(0xC205);
inline constexpr int16_t RW_Error_IOIndexNotWritten = static_cast<int16_t>(0xC20E);
inline constexpr int16_t RW_Error_IOChainEndless = static_cast<int16_t>(0xC20F);
inline constexpr int16_t RW_Error_IONoBackwardChain = static_cast<int16_t>(0xC210);
inline constexpr int16_t RW_Error_IONoForwardChain = static_cast<int16_t>(0xC211);
