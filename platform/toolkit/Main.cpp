// The process entry: builds the Qt application and hands over to the program.

#include <cstdio>

#include "platform/toolkit/TestSeams.h"

int main(int argc, char** argv) {
    toolkit::testing::startQt(argc, argv);
    std::fprintf(stderr, "Veltrane does not start yet: only its foundations are built so far.\n");
    toolkit::testing::stopQt();
    return 0;
}
