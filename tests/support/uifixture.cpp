/*
 * Returns the screen, dialog, countdown and sound modules to their starting state, so that no test
 * inherits settings from the one before it in the same process.
 */
#include "tests/support/uifixture.h"

#include "source/sound/sound.h"
#include "source/ui/countdowntest.h"
#include "source/ui/dialog.h"
#include "source/ui/screenstest.h"

void UiTestResetModules(void)
{
    ScreensTestReset();
    DialogStackDestroy();
    DialogSetServices(nullptr);
    DialogSetIdleFunc(nullptr);
    TimeLimitTestReset();
    UiTestResetSound();
}

void UiTestResetSound(void)
{
    SoundSetMusicOn(0);
    MusicSetMood(0);
    SoundPlayEffect(SOUND_NO_SOUND);
    SoundThreadStartFade(SOUND_FADE_NONE_ASKED, 0, 0);
    SoundTacticalResumeLoops();
}
