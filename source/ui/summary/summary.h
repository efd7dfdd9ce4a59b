// The empire summary window: the player's systems, relations and the turn's
// events in three tabbed lists, shown over the current screen.
//
// For now the window is not built: it is never open; opening it, refreshing
// and closing it do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

struct DduiWidget_t;

// 1 while the summary window is shown.
int32_t SummaryIsOpen(void);
// Shows the window over parent (flags 0).
void SummaryOpen(DduiWidget_t *parent, int32_t flags);
// Rebuilds its lists.
void SummaryRefresh(void);
// Hides it.
void SummaryClose(void);
