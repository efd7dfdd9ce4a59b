/*
 * Runs two independent countdowns through one set of shared steps. The tactical and strategic
 * functions pass their own state and, where needed, a constant kind record to these steps, which
 * hold the timing, colouring and drawing. Start creates a repeating timer whose tick lowers the
 * time left, updates the text box and, some ticks after zero, calls the installed service that
 * ends the order phase or turn. Expiry refills the time but leaves the countdown paused, so a
 * Resume, or a Stop followed by a Start, must come before it counts again.
 */
#include "source/ui/countdown.h"
#include "source/ui/countdowntest.h"

#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/textbox.h"
#include "lexwords.h"
#include "source/lexicon/lexicon.h"
#include "source/sound/sound.h"
#include "source/system/tmr.h"
#include "source/ui/screens.h"

// What differs between the two countdowns.
struct TimeLimitKind_t {
    int32_t unitsPerArgument;  // hundredths per second or per minute
    // Both thresholds are in hundredths of a second and are compared after the tick has lowered
    // the time: with 4600 the first red tick is at 4500, shown as 00:45.
    int32_t redThreshold;
    int32_t soundThreshold;
    int32_t strategic;
    // The timer is given no user data, so each countdown needs its own callback to pick its state.
    TmrCallback_t tick;
};

static TimeLimitState_t _tactical;
static TimeLimitState_t _strategic;

static const TimeLimitKind_t _tacticalKind = {TIMELIMIT_TACTICAL_UNITS, TIMELIMIT_TACTICAL_RED,
                                              TIMELIMIT_TACTICAL_SOUND, 0, TimeLimitTacticalTick};
static const TimeLimitKind_t _strategicKind = {TIMELIMIT_STRATEGIC_UNITS, TIMELIMIT_STRATEGIC_RED,
                                               TIMELIMIT_STRATEGIC_SOUND, 1, TimeLimitStrategicTick};

// ---------------------------------------------------------------------------
// The running game

static int32_t _TimeLimitDefaultTurn(void)
{
    return 0;
}

static int32_t _TimeLimitDefaultPlayer(void)
{
    return 0;
}

static uint8_t _TimeLimitDefaultHumans(void)
{
    return 1;
}

static uint32_t _TimeLimitDefaultColour(void)
{
    return 0xFFFFFFu;
}

static void _TimeLimitNoEnd(void)
{
}

static const TimeLimitGame_t _timeLimitDefaultGame = {_TimeLimitDefaultTurn,  _TimeLimitDefaultPlayer,
                                                      _TimeLimitDefaultHumans, _TimeLimitDefaultColour,
                                                      _TimeLimitNoEnd,        _TimeLimitNoEnd};
static TimeLimitGame_t _timeLimitGame = _timeLimitDefaultGame;

void TimeLimitSetGame(const TimeLimitGame_t *game)
{
    // Starting again from the defaults drops whatever an earlier call installed and keeps every
    // pointer callable, which is why the steps below test none of them.
    _timeLimitGame = _timeLimitDefaultGame;
    if (game == NULL)
        return;
    if (game->currentTurn != NULL)
        _timeLimitGame.currentTurn = game->currentTurn;
    if (game->playerEmpire != NULL)
        _timeLimitGame.playerEmpire = game->playerEmpire;
    if (game->humanMask != NULL)
        _timeLimitGame.humanMask = game->humanMask;
    if (game->normalColour != NULL)
        _timeLimitGame.normalColour = game->normalColour;
    if (game->turnEnd != NULL)
        _timeLimitGame.turnEnd = game->turnEnd;
    if (game->tacticalEndOrderPhase != NULL)
        _timeLimitGame.tacticalEndOrderPhase = game->tacticalEndOrderPhase;
}

// ---------------------------------------------------------------------------
// Shared steps

static void _TimeLimitColourNormal(TimeLimitState_t *state)
{
    dduiTextBoxSetColour(state->textBox, _timeLimitGame.normalColour());
}

static void _TimeLimitColourNormalIfSet(TimeLimitState_t *state)
{
    if (state->textBox != NULL)
        _TimeLimitColourNormal(state);
}

static void _TimeLimitRedraw(TimeLimitState_t *state, const TimeLimitKind_t *kind)
{
    if (state->textBox == NULL)
        return;
    char text[64];
    // Without a limit the turn is shown counting from 1, while the service counts from 0.
    if (state->limit == 0) {
        const int32_t turn = _timeLimitGame.currentTurn() + 1;
        if (kind->strategic) {
            std::snprintf(text, sizeof(text), "%s %d", LexiconGetWord(WORD_TIMELIMIT_TURN), turn);
            // Only ASCII letters are raised; other bytes of the lexicon word stay as they are.
            for (char *c = text; *c != '\0'; c++)
                if (*c >= 'a' && *c <= 'z')
                    *c = (char)(*c - 'a' + 'A');
        } else {
            std::snprintf(text, sizeof(text), "TURN %d", turn);
        }
    } else if (state->remaining >= 0) {
        // For example, 9000 gives 9000 / 6000 = 1 minute and 90 % 60 = 30 seconds, "01:30".
        std::snprintf(text, sizeof(text), "%02lu:%02lu", (unsigned long)(state->remaining / 6000),
                      (unsigned long)((state->remaining / 100) % 60));
    } else {
        // Below zero the box keeps its last text while the ticks after expiry run on.
        return;
    }
    dduiTextBoxSetText(state->textBox, text);
    DisplayInvalidateWidget(dduiTextBoxGetWidget(state->textBox));
}

static void _TimeLimitStart(TimeLimitState_t *state, const TimeLimitKind_t *kind, int32_t length)
{
    // A length of 0 starts nothing and leaves a countdown already running untouched.
    if (length == 0)
        return;
    // An existing timer is reused together with its pause flag; only a new timer clears the pause.
    if (!state->timerCreated) {
        state->timerId = TmrAddTimer(TIMELIMIT_TICK_PERIOD, 1, kind->tick, NULL);
        state->timerCreated = 1;
        state->paused = 0;
    }
    state->red = 0;
    _TimeLimitColourNormalIfSet(state);
    state->limit = state->remaining = length * kind->unitsPerArgument;
    state->warned = 0;
    state->done = 0;
    _TimeLimitColourNormalIfSet(state);
    _TimeLimitRedraw(state, kind);
}

// Refills the time without creating a timer or lifting a pause. A length of 0 makes the box show
// the turn number.
static void _TimeLimitReset(TimeLimitState_t *state, const TimeLimitKind_t *kind, int32_t length)
{
    state->limit = state->remaining = length * kind->unitsPerArgument;
    state->done = 0;
    state->warned = 0;
    _TimeLimitColourNormalIfSet(state);
    _TimeLimitRedraw(state, kind);
}

static void _TimeLimitStop(TimeLimitState_t *state)
{
    if (!state->timerCreated)
        return;
    // The timer must be cancelled before its id is cleared.
    TmrCancelTimer(state->timerId);
    state->timerId = 0;
    state->timerCreated = 0;
    state->limit = 0;
    state->red = 0;
    _TimeLimitColourNormalIfSet(state);
}

static void _TimeLimitSetTextBox(TimeLimitState_t *state, TextBox_t *textBox)
{
    // The old box gets its normal colour back before it is let go, so it must still exist here;
    // TimeLimitScreenUnloaded forgets boxes that went with their screen.
    if (state->red && state->textBox != NULL)
        _TimeLimitColourNormal(state);
    state->textBox = textBox;
    state->textBoxScreen = ScreensGetCurrentScreen();
    if (state->red)
        dduiTextBoxSetColour(state->textBox, TIMELIMIT_WARNING_COLOUR);
    else
        _TimeLimitColourNormal(state);
}

// The player's place among the human players, counting empires 0 to 4 in
// order up to and including the player's.
static int32_t _TimeLimitHumanPlace(void)
{
    const uint8_t mask = _timeLimitGame.humanMask();
    const int32_t player = _timeLimitGame.playerEmpire();
    int32_t k = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // With humans 1, 2 and 4 and player 2, empires 1 and 2 are counted and the place is 2.
        if (mask & (1u << e))
            k++;
        if (e == player)
            break;
    }
    return k;
}

// One second of a countdown: lowers the time while any is left, then waits out the player's place
// among the humans before ending the phase or turn.
static void _TimeLimitTick(TimeLimitState_t *state, const TimeLimitKind_t *kind)
{
    if (state->paused)
        return;
    if (state->remaining > 0) {
        state->remaining -= 100;
        if (state->remaining < kind->redThreshold) {
            dduiTextBoxSetColour(state->textBox, TIMELIMIT_WARNING_COLOUR);
            state->red = 1;
        }
        // The flag limits the sound to one play, though the time stays below the threshold on
        // later ticks.
        if (state->remaining < kind->soundThreshold && !state->warned) {
            state->warned = 1;
            SoundPlayEffect(TIMELIMIT_WARNING_EFFECT);
        }
        _TimeLimitRedraw(state, kind);
        return;
    }
    if (kind->strategic && !state->voicePlayed) {
        SoundVoiceSay(_timeLimitGame.playerEmpire(), TIMELIMIT_VOICE_ADDRESSEE, TIMELIMIT_VOICE_TIME_UP, 0, NULL);
        state->voicePlayed = 1;
    }
    if (!state->done) {
        const int32_t k = _TimeLimitHumanPlace();
        // The time is tested before this tick lowers it. At place 1 the ticks see 0, -100 and
        // -200, and the third ends the turn; at place 2 the fourth does, at -300.
        if (state->remaining < -100 * k) {
            // Set before the service runs, so a Resume made inside the service is not undone.
            state->paused = 1;
            if (kind->strategic)
                _timeLimitGame.turnEnd();
            else
                _timeLimitGame.tacticalEndOrderPhase();
            // The limit is read after the service returns, so a new limit set there is the one
            // refilled.
            state->remaining = state->limit;
            state->warned = 0;
            state->done = 0;
            state->red = 0;
            _TimeLimitColourNormal(state);
            if (kind->strategic)
                state->voicePlayed = 0;
            // Returning here keeps the refilled time from losing a second below.
            return;
        }
    }
    _TimeLimitColourNormal(state);
    // Once done is set the time just keeps falling, and no service is called.
    state->remaining -= 100;
}

// ---------------------------------------------------------------------------
// Tactical

void TimeLimitTacticalStart(int32_t seconds)
{
    _TimeLimitStart(&_tactical, &_tacticalKind, seconds);
}

void TimeLimitTacticalReset(int32_t seconds)
{
    _TimeLimitReset(&_tactical, &_tacticalKind, seconds);
}

void TimeLimitTacticalStop(void)
{
    _TimeLimitStop(&_tactical);
}

// The timer keeps firing while paused; its ticks return at once and the time stands still.
void TimeLimitTacticalPause(void)
{
    _tactical.paused = 1;
}

void TimeLimitTacticalResume(void)
{
    _tactical.paused = 0;
}

void TimeLimitTacticalSetTextBox(TextBox_t *textBox)
{
    _TimeLimitSetTextBox(&_tactical, textBox);
}

void TimeLimitTacticalRedraw(void)
{
    _TimeLimitRedraw(&_tactical, &_tacticalKind);
}

void TimeLimitTacticalTick(int32_t, void *)
{
    _TimeLimitTick(&_tactical, &_tacticalKind);
}

// ---------------------------------------------------------------------------
// Strategic

void TimeLimitStrategicStart(int32_t minutes)
{
    _TimeLimitStart(&_strategic, &_strategicKind, minutes);
}

void TimeLimitStrategicReset(int32_t minutes)
{
    _TimeLimitReset(&_strategic, &_strategicKind, minutes);
}

void TimeLimitStrategicStop(void)
{
    _TimeLimitStop(&_strategic);
}

void TimeLimitStrategicPause(void)
{
    _strategic.paused = 1;
}

void TimeLimitStrategicResume(void)
{
    _strategic.paused = 0;
}

void TimeLimitStrategicSetTextBox(TextBox_t *textBox)
{
    _TimeLimitSetTextBox(&_strategic, textBox);
}

void TimeLimitStrategicRedraw(void)
{
    _TimeLimitRedraw(&_strategic, &_strategicKind);
}

// Counting goes on, with the warning sound marked as already played. The next Reset, or a Start
// with a length other than 0, clears both marks.
void TimeLimitStrategicSetDone(void)
{
    _strategic.done = 1;
    _strategic.warned = 1;
    _strategic.red = 0;
    _TimeLimitColourNormalIfSet(&_strategic);
}

void TimeLimitStrategicTick(int32_t, void *)
{
    _TimeLimitTick(&_strategic, &_strategicKind);
}

// ---------------------------------------------------------------------------
// Both

void TimeLimitScreenUnloaded(int32_t screenId)
{
    TimeLimitState_t *const states[] = {&_tactical, &_strategic};
    for (TimeLimitState_t *state : states) {
        // The box is tested first because a state never given one has screen 0, not SCREEN_NONE.
        // Time and colour flag are kept for the next box.
        if (state->textBox != NULL && state->textBoxScreen == screenId) {
            state->textBox = NULL;
            state->textBoxScreen = SCREEN_NONE;
        }
    }
}

// The pointer is to the live state, so its values change with later ticks and calls.
const TimeLimitState_t *TimeLimitTacticalGetState(void)
{
    return &_tactical;
}

const TimeLimitState_t *TimeLimitStrategicGetState(void)
{
    return &_strategic;
}

void TimeLimitTestReset(void)
{
    // The boxes are forgotten first so that stopping does not recolour one that may be gone, and
    // the timers are cancelled while their ids are still known, before the states are zeroed.
    _tactical.textBox = NULL;
    _strategic.textBox = NULL;
    _TimeLimitStop(&_tactical);
    _TimeLimitStop(&_strategic);
    std::memset(&_tactical, 0, sizeof(_tactical));
    std::memset(&_strategic, 0, sizeof(_strategic));
    _timeLimitGame = _timeLimitDefaultGame;
}
