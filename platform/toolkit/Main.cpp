// The process entry. Until the application shell exists there is nothing to
// show, so it only says so; Qt is not started.

#include <cstdio>

int main() {
    std::fprintf(stderr,
                 "Veltrane does not start yet: its foundations are built, but the main window, "
                 "the chart editor and the dialogs are still to come.\n");
    return 0;
}
