// The 3D model view used by the screen saver: one ship model turning in its
// viewport.
//
// For now the view is not built: its per-frame step does nothing.
//
// Main thread only.
#pragma once

// The per-frame step of the model view, run by the idle pass on the screen
// saver in animation mode.
void View3DAnimate(void);
