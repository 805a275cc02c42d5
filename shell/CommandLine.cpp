#include "shell/CommandLine.h"

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/System.h"

bool ProcessCommandLine() {
    int32_t count = 0;
    const char* const* arguments = nullptr;
    const bool read = USYSGETARGS(gClient, &count, &arguments);
    toolkit::clearStatus(gClient);
    return !read || count <= 1;
}
