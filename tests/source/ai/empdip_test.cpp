// The empire agent's diplomacy step.
#include "source/ai/aiempdip.h"
