// The empire summary window. Not built yet: never shown.
#include "source/ui/summary/summary.h"

static int32_t _summaryOpen;

int32_t SummaryIsOpen(void) { return _summaryOpen; }

void SummaryOpen(DduiWidget_t *parent, int32_t flags)
{
    (void)parent;
    (void)flags;
}

void SummaryRefresh(void) {}

void SummaryClose(void) { _summaryOpen = 0; }
