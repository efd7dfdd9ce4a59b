// The research screen. Not built yet: nothing to animate.
#include "source/ui/techscrn/techscrn.h"

void TechScreenAnimate(void) {}
