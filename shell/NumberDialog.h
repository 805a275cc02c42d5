// The number dialog: one number within a range, whole or with decimals, in
// a layout of the caller's.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The number layouts and their items.
inline constexpr int16_t kFontSizeLayout = 1002;
inline constexpr int16_t kRenumberLayout = 1008;
inline constexpr int16_t kNextNumberLayout = 1112;
inline constexpr int16_t kAutoRenumberLayout = 1113;
inline constexpr int32_t kNumberField = 11001;
inline constexpr int32_t kNumberPrompt = 103;
// The longest text a number field takes.
inline constexpr int32_t kNumberFieldLength = 5;

// The number dialog's record. Every field starts cleared.
struct tyDlgGeneric {
    int16_t layout = 0;          // the layout to load
    double value = 0;            // shown at start, and the number entered
    double minimum = 0;          // the accepted range, both ends included
    double maximum = 0;
    uint8_t decimals = 0;        // 0 whole numbers only
    const char* prompt = nullptr;  // for display 103, null: the layout's
    const char* title = nullptr;   // the window title, null: the layout's
};

// The dialog's copy of the record, and its window while it runs.
extern tyDlgGeneric gGenericInfo;
extern UId gGenericDlgWindow;

// Asks for the number. The field shows the value (cut to five characters;
// with decimals "%.4f" so cut, a point left last dropped) unless value,
// minimum and maximum are all zero, when it keeps the layout's text. On OK
// the record gets the number entered and the answer is true. Cancel, or a
// dialog that cannot be made (resource module, layout, window), answers
// false and leaves the record as it was.
bool DoGenericDlg(tyDlgGeneric* record);

// The number dialog's window filter: OK accepts a number within the range,
// else beeps, says what is allowed and keeps the dialog open.
int32_t GENERICDLG(UMsg* msg, intptr_t user);
// The number field's filter: gaining the focus selects its text; Tab out of
// a bad number is refused; a printable key is refused with a beep while the
// field is full and nothing in it is selected.
int32_t EDITTEXTFILTER(UMsg* msg, intptr_t user);
