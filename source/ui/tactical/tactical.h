// The tactical battle screen: the 3D scene of a battle, its camera, the
// replay of each combat turn and the order phase.
//
// For now the screen is not built: its per-frame update does nothing.
//
// Main thread only.
#pragma once

// The per-frame update of the battle screen (timing, camera, replay,
// panels), run by the idle pass on the battle screen in animation mode.
void TacticalScreenUpdate(void);
