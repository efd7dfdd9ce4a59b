// For tests only: a display taken away. The game itself never calls it.
#pragma once

// Marks every live surface (back buffers too) lost and fills its
// pixels with KRX_LOST_PIXEL, as if the display had been taken away.
void KRXTestMarkAllLost(void);
