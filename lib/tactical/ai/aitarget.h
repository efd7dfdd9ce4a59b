// Target selection and group leaders.
//
// At the start of every combat turn each active ship, starbase and monster
// gets a target from a list of candidates: monsters first (in reverse index
// order), then starbases, then ships by falling hitPointMax (equal values in
// index order). A group target given by the player or the battle AI is
// resolved to the least attacked ship of that group. When an entity is
// destroyed, escapes or is rammed away, every entity that aimed at it
// chooses again, and when it led its group a new leader is elected.
//
// Hostility: ships and starbases of another side; every monster except
// those of race 42, which are hostile as the game model's race-42 record
// says (MonsterRace42IsHostileTo).
//
// Candidate lists, attacker counts and pools live on the stack for one call.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The candidate list into list (room for GTcEntityCount indices): the
// active ships, starbases and monsters, with skipHidden also neither cloaked
// nor cloaked this turn. Returns the count.
int32_t AiutilSortTargets(int32_t *list, int32_t skipHidden);
// 1 when target is hostile to the chooser.
int32_t AiutilIsHostile(const TcEntity_t *chooser, const TcEntity_t *target);
// The first hostile ship, starbase or monster of the list; -1 none.
int32_t AiutilShipTarget(TcEntity_t *entity, const int32_t *list, int32_t count);
// The first hostile ship or monster of the list; -1 none.
int32_t AiutilStarbaseTarget(TcEntity_t *entity, const int32_t *list, int32_t count);
// A monster's choice (race 42 draws from a pool with the combat generator);
// -1 none.
int32_t AiutilMonsterTarget(TcEntity_t *entity, const int32_t *list, int32_t count);
// Makes the least attacked visible ship of a hostile group the ship's
// target (the leader for a monster group): 1, or 0 when the group has no
// active visible ship.
int32_t AiutilTargetInGroup(TcEntity_t *entity, const TcGroup_t *group);
// The target choice of every active entity at a combat turn's start.
void AiutilChooseTargets(void);
// Every entity aiming at the lost entity gets a new target.
void AiutilRetarget(int32_t lost);
// Sets and returns the group's leader (-1 none): the first active monster,
// else the active ship of the highest crew level whose class value is not
// below the best's so far.
int32_t AiutilElectLeader(TcGroup_t *group);
// Re-elects the entity's group leader when it led, then AiutilRetarget.
void AiutilEntityLost(int32_t entity);
