// The research screen: the empire's research fields, their levels and the
// allocation of research points, with a 3D view of the current technology.
//
// For now the screen is not built: its per-frame step does nothing.
//
// Main thread only.
#pragma once

// The per-frame step of the research screen's 3D view, run by the idle pass
// on the research screen in animation mode.
void TechScreenAnimate(void);
