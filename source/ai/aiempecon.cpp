// The empire economy.
#include "source/ai/aiempecon.h"

void AIEmpireEconomyTurn(struct AIAgent_t *agent) { (void)agent; }

struct AIAgent_t *AIEmpireEconEmptyStep(struct AIAgent_t *agent) { return agent; }
