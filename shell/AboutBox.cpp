#include "shell/AboutBox.h"

void StartSplash() {}

void EndSplash() {}

bool DoAbout() { return true; }
