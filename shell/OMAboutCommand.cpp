#include "shell/OMAboutCommand.h"

#include "shell/AboutBox.h"

bool OMAboutCommand::IOMAboutCommand(int32_t command, VEvtHandler* handler) {
    return ICommand(command, handler, false, false);
}

void OMAboutCommand::DoIt() { DoAbout(); }
