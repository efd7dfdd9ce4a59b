// The empire agent's event handlers.
#include "source/ai/aiempevt.h"
