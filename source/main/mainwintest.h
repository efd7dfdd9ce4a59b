// For tests only: the main window's private state put back as at program
// start. The game itself never calls it.
#pragma once

// Forgets the window, the active flag, the last input time, the wheel
// message and the Shift and Control states.
void MainWindowTestReset(void);
