// The screen saver's model list. The view itself is not built yet.
#include "source/ui/scrnsave/scrnsave.h"

static int32_t _screenSaverModel;

void ScreenSaverNextModel(int32_t direction)
{
    if (direction == 1)
        _screenSaverModel = (_screenSaverModel + SCREENSAVER_MODEL_COUNT - 1) % SCREENSAVER_MODEL_COUNT;
    else
        _screenSaverModel = (_screenSaverModel + 1) % SCREENSAVER_MODEL_COUNT;
}

int32_t ScreenSaverGetModel(void) { return _screenSaverModel; }
