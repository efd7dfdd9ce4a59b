// The sound module's entry points: what the game, the screens and the
// controls call to play effects, say voice lines and choose the music.
//
// Until the sound system itself is built these entry points play nothing:
// sound is off, so every effect fails for want of a free sample slot, no
// voice line is ever playing and the dialog effects are "no sound". The
// music mood, the music-on switch, the last music fade, the last effect
// number and the pause of the battle loops are remembered so that callers
// and tests can see what was asked for.
//
// Main thread only.
#pragma once

#include <cstdint>

#define SOUND_NO_SOUND (-2)       // an effect number that plays nothing
#define SOUND_EFFECT_MP_TURN 146  // starts a multiplayer turn
#define SOUND_EFFECT_MENU_BUTTON 75  // the opening menu's buttons
#define MUSIC_MOOD_NONE (-1)      // MusicSetMood ignores it

// Start-up and exit. SoundStartup returns 1 (nothing to start while sound is
// off); SoundShutdown stops every sample and releases the system.
int32_t SoundStartup(void *window);
void SoundShutdown(void);
// The handles handed to the movie player: NULL while sound is off.
void *SoundGetMovieSample(void);
void *SoundGetDriver(void);
// Closes every open movie player (exit path).
void MovieShutdown(void);

// Voices. SoundVoiceSay stops the current voice and says line lineId for the
// speaker and the addressee code ('%' the player, '$' anyone): nothing while
// sound is off.
void SoundVoiceSay(int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, void *context);
void SoundStopVoice(void);
int32_t SoundVoiceIsPlaying(void);
int32_t SoundVoiceGetLengthMs(void);

// Effects. SoundPlayEffect returns 0 when no sample slot is free (always,
// while sound is off), 1 when the effect started. The number last asked for
// is remembered (SOUND_NO_SOUND at start).
int32_t SoundPlayEffect(int32_t effectNumber);
int32_t SoundGetLastEffectRequest(void);
// The effect of an event report for empires 0-4 (101-105), SOUND_NO_SOUND
// while sound is off or for any other empire.
int32_t SoundIncidentDialogEffect(int32_t empireId);
// The effect of the battle choice dialog for an empire, -1 while sound is
// off.
int32_t SoundBattleDialogEffect(int32_t empireId);

// The control sounds: the push buttons' and picture boxes' press callbacks
// call them.
void SoundPlayButtonClick(void);
void SoundPlayOkButton(void);
void SoundPlayCancelButton(void);
void SoundPlayDialogButtonA(void);
void SoundPlayDialogButtonB(void);
void SoundPlayPictureClick(void);
// The press sound of the opening menu's buttons (effect 75).
void SoundPlayMenuButton(void);

// The battle's two looping ambience sounds: the battle scene pauses them
// while its view is away, the opening menu resumes them when it returns to a
// running battle. A loop that was never started is left alone; the pause is
// remembered either way.
void SoundTacticalStopLoops(void);
void SoundTacticalResumeLoops(void);
int32_t SoundTacticalLoopsPaused(void);

// Music. Fade kinds: 0 none, 1 towards silence, 2 towards the music volume.
// The last fade asked for is remembered; SoundGetLastFade gives it (kind
// SOUND_FADE_NONE_ASKED while none was asked for since start).
#define SOUND_FADE_NONE_ASKED (-1)
void SoundThreadStartFade(int32_t kind, int32_t percent, int32_t milliseconds);
void SoundGetLastFade(int32_t *kind, int32_t *percent, int32_t *milliseconds);
void SoundSetMusicOn(int32_t on);
int32_t SoundGetMusicOn(void);
// Timer callback: switches music on or off by the int userData points to.
void SoundMusicOnTimer(int32_t timerId, void *userData);
// Situation 0 gives 0 (no change), else situation * 5 + empireId - 4.
int32_t MusicGetMood(int32_t empireId, int32_t situation);
// Switches the music mood; MUSIC_MOOD_NONE is ignored.
void MusicSetMood(int32_t mood);
// The mood last switched to (0 at start).
int32_t MusicGetCurrentMood(void);

// After the turn's event reports: announces the turn's events through the
// summary window (nothing to announce while sound is off).
void SoundAnnounceTurnEvents(void);
