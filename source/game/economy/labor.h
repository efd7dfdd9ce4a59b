// Labour allocation: how each star system's population is spread over
// industry, energy, food, research and intelligence, set by labour orders.
//
// For now the star systems' labour is not built: the turn step applies
// nothing.
//
// Main thread only.
#pragma once

// The turn step: applies the pending labour orders.
void LaborProcessTurn(void);
