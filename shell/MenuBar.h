// The menu bar's items addressed by command number. A number that no item
// carries changes nothing, and nothing happens while the application has no
// menu bar. While an item changes, gAffectingMenus is set, so that the
// instance filter ignores any action the change may cause.
#pragma once

#include <cstdint>

// Enables the item carrying the number, or disables and greys it.
void MBEnableByCommandNumber(int32_t command, bool enable);
// Replaces the item's text.
void MBSetItemByCommandNumber(int32_t command, const char* text);
