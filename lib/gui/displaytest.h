// For tests only: the display's driver choice forgotten. The game itself
// never calls it.
#pragma once

// The next DisplayInit chooses again.
void DisplayTestForgetDriverChoice(void);
