// The alert shown when printing is asked for and there is no printer.
#pragma once

// Tells the user that no printer is selected, over the application, and
// returns when the user closes the alert. Answers the button chosen.
int NoPrinterAlert();
