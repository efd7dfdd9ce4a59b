// The turn countdowns of timed games: the tactical countdown limits each
// order phase of a battle (given in seconds), the strategic countdown each
// turn (given in minutes). Each ticks once a second on the software timers,
// shows the time left as "MM:SS" in a text box of the current screen, turns
// red and sounds a warning near the end, and on expiry ends the player's
// order phase or turn itself, a second later for each human empire before
// the player's in empire order (so every human player's program ends at a
// different second). Without a limit the text box shows the turn number.
//
// Main thread only.
#pragma once

#include <cstdint>
#include "source/game/empireids.h"

struct TextBox_t;

#define TIMELIMIT_TICK_PERIOD 100            // timer units: one second
#define TIMELIMIT_TACTICAL_UNITS 100         // per second
#define TIMELIMIT_STRATEGIC_UNITS 6000       // per minute
#define TIMELIMIT_TACTICAL_RED 600           // below: warning colour
#define TIMELIMIT_TACTICAL_SOUND 600         // below: warning sound
#define TIMELIMIT_STRATEGIC_RED 4600
#define TIMELIMIT_STRATEGIC_SOUND 1600
#define TIMELIMIT_WARNING_EFFECT 127
#define TIMELIMIT_WARNING_COLOUR 0x0000FFu   // red in the low byte
#define TIMELIMIT_VOICE_ADDRESSEE '%'        // the player
#define TIMELIMIT_VOICE_TIME_UP 13

// What the countdowns need of the running game. Until the game modules
// install theirs, the countdowns see turn 0, player empire 0 as the only
// human, white as the normal colour, and expiry ends nothing.
typedef struct TimeLimitGame_t {
    int32_t (*currentTurn)(void);        // the game record's turn (0 = the first)
    int32_t (*playerEmpire)(void);       // the local player's empire id
    uint8_t (*humanMask)(void);          // bit = empire played by a human
    uint32_t (*normalColour)(void);      // the player's empire text colour
    void (*turnEnd)(void);               // ends the player's strategic turn
    void (*tacticalEndOrderPhase)(void); // ends the player's battle order phase
} TimeLimitGame_t;

// Installs the game's services (NULL entries keep the defaults above).
void TimeLimitSetGame(const TimeLimitGame_t *game);

// Tactical countdown (seconds).
void TimeLimitTacticalStart(int32_t seconds);
void TimeLimitTacticalReset(int32_t seconds);
void TimeLimitTacticalStop(void);
void TimeLimitTacticalPause(void);
void TimeLimitTacticalResume(void);
void TimeLimitTacticalSetTextBox(TextBox_t *textBox);
void TimeLimitTacticalRedraw(void);
void TimeLimitTacticalTick(int32_t timerId, void *userData);

// Strategic countdown (minutes).
void TimeLimitStrategicStart(int32_t minutes);
void TimeLimitStrategicReset(int32_t minutes);
void TimeLimitStrategicStop(void);
void TimeLimitStrategicPause(void);
void TimeLimitStrategicResume(void);
void TimeLimitStrategicSetTextBox(TextBox_t *textBox);
void TimeLimitStrategicRedraw(void);
// The player ended the turn himself: no warning any more, and expiry does
// not end the turn again.
void TimeLimitStrategicSetDone(void);
void TimeLimitStrategicTick(int32_t timerId, void *userData);

// The screen manager calls it when screen screenId has unloaded: a countdown
// whose text box was given while that screen was current (its load or
// activation) lets go of the box, which went with the screen. A countdown
// without a box draws nothing; a colour change without one (a tick near the
// end, a SetTextBox of NULL) is the text box's assertion "textBox != NULL".
void TimeLimitScreenUnloaded(int32_t screenId);

// The state of one countdown, for the screens and tests.
typedef struct TimeLimitState_t {
    int32_t timerId;
    int32_t timerCreated;
    int32_t paused;
    int32_t limit;        // hundredths of a second; 0 = no limit
    int32_t remaining;    // hundredths of a second; falls below 0 after expiry
    TextBox_t *textBox;
    int32_t textBoxScreen;  // the screen current when the box was given (-1: none)
    int32_t done;
    int32_t warned;
    int32_t red;
    int32_t voicePlayed;  // strategic only
} TimeLimitState_t;

const TimeLimitState_t *TimeLimitTacticalGetState(void);
const TimeLimitState_t *TimeLimitStrategicGetState(void);
