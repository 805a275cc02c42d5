#include "shell/WindowMenu.h"

void MBEnableWindowsInSpecialMenu() {}

void MBCheckWindowName(UId) {}

void MBHandleWindowCommand(int32_t) {}
