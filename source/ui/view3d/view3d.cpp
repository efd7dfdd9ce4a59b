// The 3D model view. Not built yet: nothing to animate.
#include "source/ui/view3d/view3d.h"

void View3DAnimate(void) {}
