/*
 * Keeps sound and music requests in file statics without reaching an audio device. A setter
 * overwrites its static and the matching getter reads it back, so callers see what was last
 * requested. Of the control sounds, the menu button alone goes through SoundPlayEffect and so
 * replaces the remembered effect number.
 */
#include "source/sound/sound.h"

#include <cstddef>
#include "source/game/empireids.h"

#define SOUND_INCIDENT_EFFECT_BASE 101

static int32_t _soundMusicOn = 0;
static int32_t _soundMusicMood = 0;
static int32_t _soundLastEffect = SOUND_NO_SOUND;
static int32_t _soundFadeKind = SOUND_FADE_NONE_ASKED;
static int32_t _soundFadePercent = 0;
static int32_t _soundFadeMs = 0;
static int32_t _soundLoopsPaused = 0;

// While the sound system is not there, sound is off.
static int32_t _SoundIsOn(void)
{
    return 0;
}

int32_t SoundStartup(void *window)
{
    (void)window;
    // Nothing to start while sound is off.
    return 1;
}

// Resets just the music switch; the mood, last fade, last effect and loop pause keep their values
// past shutdown.
void SoundShutdown(void)
{
    SoundStopVoice();
    _soundMusicOn = 0;
}

void *SoundGetMovieSample(void)
{
    return NULL;
}

void *SoundGetDriver(void)
{
    return NULL;
}

void MovieShutdown(void)
{
}

void SoundVoiceSay(int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, void *context)
{
    (void)speaker;
    (void)addresseeCode;
    (void)lineId;
    (void)value;
    (void)context;
    SoundStopVoice();
}

void SoundStopVoice(void)
{
}

int32_t SoundVoiceIsPlaying(void)
{
    return 0;
}

int32_t SoundVoiceGetLengthMs(void)
{
    return 0;
}

int32_t SoundPlayEffect(int32_t effectNumber)
{
    _soundLastEffect = effectNumber;
    // No sample slot while sound is off.
    return 0;
}

int32_t SoundGetLastEffectRequest(void)
{
    return _soundLastEffect;
}

int32_t SoundIncidentDialogEffect(int32_t empireId)
{
    // _SoundIsOn returns 0, so each call ends here. With sound on, empire 4 would give 101 + 4 =
    // 105.
    if (!_SoundIsOn() || empireId < 0 || empireId >= MAX_EMPIRES)
        return SOUND_NO_SOUND;
    return SOUND_INCIDENT_EFFECT_BASE + empireId;
}

int32_t SoundBattleDialogEffect(int32_t empireId)
{
    (void)empireId;
    return -1;
}

void SoundPlayButtonClick(void)
{
}

void SoundPlayOkButton(void)
{
}

void SoundPlayCancelButton(void)
{
}

void SoundPlayDialogButtonA(void)
{
}

void SoundPlayDialogButtonB(void)
{
}

void SoundPlayPictureClick(void)
{
}

void SoundPlayMenuButton(void)
{
    SoundPlayEffect(SOUND_EFFECT_MENU_BUTTON);
}

void SoundTacticalStopLoops(void)
{
    // No loop sample has been started while sound is off.
    _soundLoopsPaused = 1;
}

void SoundTacticalResumeLoops(void)
{
    // The pause is a flag, not a count: one resume ends it however many stops came before.
    _soundLoopsPaused = 0;
}

int32_t SoundTacticalLoopsPaused(void)
{
    return _soundLoopsPaused;
}

void SoundThreadStartFade(int32_t kind, int32_t percent, int32_t milliseconds)
{
    _soundFadeKind = kind;
    _soundFadePercent = percent;
    _soundFadeMs = milliseconds;
}

void SoundGetLastFade(int32_t *kind, int32_t *percent, int32_t *milliseconds)
{
    if (kind != NULL)
        *kind = _soundFadeKind;
    if (percent != NULL)
        *percent = _soundFadePercent;
    if (milliseconds != NULL)
        *milliseconds = _soundFadeMs;
}

void SoundSetMusicOn(int32_t on)
{
    _soundMusicOn = on != 0;
}

int32_t SoundGetMusicOn(void)
{
    return _soundMusicOn;
}

void SoundMusicOnTimer(int32_t timerId, void *userData)
{
    (void)timerId;
    // The int is read when the callback runs, so it must still exist then; NULL leaves the switch
    // alone.
    if (userData != NULL)
        SoundSetMusicOn(*(const int *)userData);
}

int32_t MusicGetMood(int32_t empireId, int32_t situation)
{
    if (situation == 0)
        return 0;
    // Gives each situation five consecutive moods for empires 0 to 4: situation 1 yields 1 to 5 (1
    // * 5 + 0 - 4 = 1), situation 2 yields 6 to 10. An empireId of 5 would land on the next
    // situation's first mood.
    return situation * 5 + empireId - 4;
}

void MusicSetMood(int32_t mood)
{
    if (mood == MUSIC_MOOD_NONE)
        return;
    _soundMusicMood = mood;
}

int32_t MusicGetCurrentMood(void)
{
    return _soundMusicMood;
}

void SoundAnnounceTurnEvents(void)
{
}
