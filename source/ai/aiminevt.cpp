// The minor-race agent's event handlers.
#include "source/ai/aimindip.h"

void AIMinEvtProcessTurn(AIAgent_t *agent) { (void)agent; }
