// For tests only: the screen manager's private state put back as at program
// start. The game itself never calls it.
#pragma once

// The table, the module state, the services and the widget accessors as at
// program start (the unload timer is cancelled, the dialog stack and
// "teachtip.tdb" are freed when held).
void ScreensTestReset(void);
