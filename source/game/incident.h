// Random events: rebellions, plagues, disasters, climate shifts, booms and
// losses of people, windfalls and losses of credits, research setbacks,
// diplomatic incidents, damaged fleets, galaxy-wide stops of trade or of
// movement, and the arrival of monsters. The turn step draws them from the
// game generator; each posts an economy result whose flags word is the event
// kind, and after the turn the player's flagged results are shown one after
// another in the event report dialog.
//
// The two galaxy-wide stops are pending events: items of a list saved as
// "incident.dat", each with a turn timer that ends it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/turn/results.h"
#include "source/util/fieldtab.h"

// Event kinds (the result's flags word).
#define INCIDENT_TRADE_STOP 0x1u
#define INCIDENT_MOVEMENT_STOP 0x2u
#define INCIDENT_TRADE_RESUMES 0x8u
#define INCIDENT_MOVEMENT_RESUMES 0x10u
#define INCIDENT_FLEET_DAMAGE 0x20u
#define INCIDENT_ENERGY_DAMAGE 0x80u
#define INCIDENT_ACCIDENT 0x200u
#define INCIDENT_RECORDS_LOST 0x400u
#define INCIDENT_WINDFALL 0x2000u
#define INCIDENT_THEFT 0x4000u
#define INCIDENT_DIPLOMATIC 0x10000u
#define INCIDENT_BOOM 0x400000u
#define INCIDENT_SICKNESS 0x800000u
#define INCIDENT_REBELLION 0x1000000u
#define INCIDENT_PLAGUE 0x2000000u
#define INCIDENT_NOVA 0x4000000u
#define INCIDENT_CLIMATE 0x20000000u
#define INCIDENT_CLIMATE_BACK 0x40000000u

// The game record's incidentFlags.
#define INCIDENT_GAME_TRADE_STOPPED 1
#define INCIDENT_GAME_MOVEMENT_STOPPED 2
#define INCIDENT_GAME_MONSTER_CHOSEN 4

// The race of a galaxy-wide event's result.
#define INCIDENT_RACE_GALAXY 5
#define INCIDENT_NO_SYSTEM (-1)
#define INCIDENT_NO_VALUE (-2)

// An empire has at most this many system events in one turn.
#define INCIDENT_EMPIRE_EVENT_LIMIT 6
// The monster countdown at a new game.
#define INCIDENT_MONSTER_COUNTDOWN 75

// The saved block of the pending events.
#define INCIDENT_BLOCK "incident.dat"

// A pending event, saved as the 24-byte image of GIncidentTable.
typedef struct Incident_t {
    uint32_t kind;       // INCIDENT_TRADE_STOP or INCIDENT_MOVEMENT_STOP
    int16_t system;      // -1 none
    int32_t startTurn;   // the turn the event began
    int32_t timerId;     // its turn timer (machine-local)
    int32_t delay;       // turns from startTurn until it ends
    int32_t repeat;      // the timer's repeat flag
} Incident_t;

#define INCIDENT_ITEM_SIZE 24
extern const FieldTable_t GIncidentTable;

// What the reports show and say goes through the view services
// (incidentShowDialog, incidentAnnounceTurnEvents, incidentVoiceSay); with no
// dialog installed (autoplay, the model's tests) the turn's reports are not
// composed and nothing is shown or said.

// The voice line of a report of an invasion beaten off (military detail
// 0x108000), said 2 time units after its dialog opens.
#define INCIDENT_VOICE_DETAIL 0x108000u
#define INCIDENT_VOICE_LINE 11
#define INCIDENT_VOICE_DELAY 2

// New game and before the saved events are read: the game record's
// monstersSpawned 0, the report list cleared, a new empty pending-event list.
void IncidentInit(void);
// Frees the pending-event list and the report list (game end).
void IncidentFree(void);
// The turn step (only when random events are on).
void IncidentProcessTurn(void);
// One system event of the table by its draw R (0-13 act), for the system of
// the empire: 1 when it counts as one of the empire's events this turn.
int32_t IncidentApplySystemEvent(int16_t systemId, int32_t empire, int32_t r);
// One empire event by its draw A (0-9 and 11 act): 1 when it counts.
int32_t IncidentApplyEmpireEvent(int32_t empire, int32_t a);
// The first turn of the events by difficulty (1: 45, 2: 35, 4: 20, 5: 10,
// any other: 30).
int32_t IncidentStartTurn(void);
// The number of events drawn in the last turn step.
int32_t IncidentGetTurnEventCount(void);

// Adds a pending event of kind 1 or 2 with its timer; a start turn of 0 is
// the current turn. Other kinds are not scheduled.
void IncidentSchedule(uint32_t kind, int16_t system, int32_t startTurn, int32_t delay, int32_t repeat);
// The number of pending events (0 without a list) and the n-th of them.
int32_t IncidentGetPendingCount(void);
const Incident_t *IncidentGetPending(int32_t n);
// Posts the economy result of an event (class 256, flags the kind; payload:
// value the second value, the system, value2 the amount), visible by kind.
void IncidentPostResult(uint32_t kind, int32_t race, int32_t system, int32_t secondValue, int32_t amount);
// Sends a monster: race -1 draws the kind. The blight (36) comes when
// MonsterIncidentDue allows it; every other kind once per game. 1 when a
// monster was made.
int32_t IncidentSpawnMonster(int32_t race);

// The report chain: the player's flagged results of the turn, shown one
// after another.
void IncidentReportTurn(void);
// Shows the report of one result by its class; a result outside the chain
// (chained 0) closes without going on.
void IncidentShowResultReport(const Result_t *result, int32_t chained);
// Shows an event report of a result in the dialog: the title is upper-cased
// in place (ASCII letters a to z).
void IncidentShowReportDialog(const Result_t *result, const char *picture, char *title, const char *text);
// The dialog's close: the next copied result, or the end of the chain.
void IncidentReportNext(void);
// The software timer of the pending voice line (0 none), and its cancelling
// (the dialog module calls it when the dialog closes early).
int32_t IncidentGetVoiceTimer(void);
void IncidentClearVoiceTimer(void);
// The number of results of the chain and the position shown (-1: none).
int32_t IncidentGetReportCount(void);
int32_t IncidentGetReportPosition(void);

// The monster countdown, which steers the draws: fresh at a new game, kept
// with the saved game.
int32_t IncidentGetMonsterCountdown(void);
void IncidentSetMonsterCountdown(int32_t countdown);

// Saved game: the pending events as "incident.dat" into the archive open for
// writing (1, or 0 on a failed write); reading schedules every item again
// (1, or 0 when the block is damaged).
int32_t IncidentLoadSaveWrite(void);
int32_t IncidentLoadSaveRead(void);
