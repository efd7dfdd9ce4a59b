// For tests only: the generators' state put back as at program start. The
// game itself never calls it.
#pragma once

// Every field back to 0, as at program start.
void RandomReset(void);
