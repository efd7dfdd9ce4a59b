// Deployment, the combat turn and the navigation among the turns fought.
//
// After the set-up (tc.h) and the battle screen's set-up, which gives every
// entity its radius, TcDeploy places the sides round the battle centre and
// records the opening event list. Each TcCombatTurn then fights six seconds:
// the turn-start states, leaders and tactics, the target choice, cloaking,
// the manoeuvres, the weapons and the energy rules, the end states; it
// writes the turn's event file. The battle screen moves among the turns
// fought with TcGotoCombatTurn, TcPreviousCombatTurn and TcNextCombatTurn,
// which load the turns' files and replay them.
//
// The combat generator is drawn from here only by the formation layout of
// TcDeploy ("tc" lines 620, 621 and 622, in ring order); within a combat
// turn only by the target choice, the planning and the weapons, each in its
// fixed order. Main thread only.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// Deployment figures.
#define TC_DEPLOY_DISTANCE 450.0        // the start distance from the centre
#define TC_DEPLOY_AXIS_SCALE 1.5
#define TC_DEPLOY_FORWARD_PUSH 300.0    // of groups marked TC_SHIPFLAG_FORWARD
#define TC_DEPLOY_GROUP_OFFSETS 5       // of a race's groups in its frame
#define TC_DEPLOY_RELAXATION_ROUNDS 10

// Places every entity and records the opening events (PFS, IS IN COMBAT,
// SHIP STATUS of every ship, starbase and monster, then TURNINITEND and END
// OF TURN), all at tick 0; GTcTurnStart and GTcTurnEnd are their times.
// Asserts ("tc") that the groups match the order of battle and that every
// group has a leader.
void TcDeploy(void);
// Lays out the formation of the leader's group round the leader and returns
// its size: a group of one draws nothing; a group of n ships draws three
// combat numbers for each non-leader member. A monster leader sets
// GTcHalfUnitDistance.
double TcDeployFormation(int32_t leader);
// Fights one combat turn and writes its event file (a failed write is
// reported by the file module and the battle goes on). Returns 1.
int32_t TcCombatTurn(void);
// Makes combat turn n (clamped to 1 .. GTcCombatTurn) the viewed turn,
// replayed to its start, and returns the tick of its start. The turns
// before it are replayed to their ends first, so hit points, shields and
// losses stand as the turn began. A turn whose file cannot be loaded stops
// the walk there: the turn viewed last stays and its start is returned.
uint32_t TcGotoCombatTurn(int32_t n);
// The viewed turn's predecessor (TcGotoCombatTurn(GTcViewTurn - 1)); returns
// the tick of the start of the turn then viewed.
uint32_t TcPreviousCombatTurn(void);
// The viewed turn's successor; on the last turn fought nothing changes and
// the tick of the viewed turn's end is returned.
uint32_t TcNextCombatTurn(void);
