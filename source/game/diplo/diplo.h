// Diplomacy resolution: the two turn steps that deliver, accept, reject and
// answer the diplomacy orders of all races (proposals, declarations of war,
// cancellations) and put the agreed treaties into force.
//
// For now the resolution is not built: both steps leave the diplomacy orders
// where they are and change nothing.
//
// Main thread only.
#pragma once

// The turn steps "_turnResolveDiplomacyPhase1" and "...Phase2".
void DiploResolvePhase1(void);
void DiploResolvePhase2(void);
