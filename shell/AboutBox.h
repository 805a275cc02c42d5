// The About box and the splash window: the program's picture while it
// starts, and with its version on request.
//
// The splash and the About box come with the dialogs of the shell; until
// then these calls show nothing.
#pragma once

// Shows the splash window while the program starts.
void StartSplash();
// Takes the splash window down.
void EndSplash();
// Runs the About box modally; answers true.
bool DoAbout();
