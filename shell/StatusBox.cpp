#include "shell/StatusBox.h"

StatusProgress gStatusProgress;

void SetStatusItemTotal(int32_t total) {
    gStatusProgress.total = total;
    gStatusProgress.count = 1;
}

void IncrementStatusItemCount(int32_t n) {
    if (gStatusProgress.total == 0) return;
    gStatusProgress.count += n;
}
