// The military results: everything the fleets do in a turn - battles, ships
// and task forces gained and lost, contacts, raids, colonies, starbases,
// attacks on systems, hazards - is a result of class RESULT_MILITARY with a
// 156-byte MilitaryResult_t payload, registered with the result list
// (MilitaryResultRegister, called beside the economy's).
//
// Here stand the payload with its fresh form, the class routines, the
// setters the makers fill a payload with, the sub-kinds and flags, the
// one-line text of a result (the turn log and the summaries) and the event
// report of a flagged result: a picture, a title and a text composed from
// the result, handed to the random events' report dialog; a first contact
// opens the contact window instead.
//
// Texts are dictionary words filled by the positional formatter; what they
// name (systems, races, sectors, structures, ship classes) is read from the
// game as it stands when the text is made, and a name the game no longer
// has is left out. A text draws nothing from either random sequence.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/raceset.h"
#include "source/game/turn/results.h"
#include "source/util/fieldtab.h"
#include "source/universe/galaxy.h"

// Detail sub-kinds (detail = sub-kind << RESULT_DETAIL_SHIFT), with the
// payload words each one carries.
#define MIL_RESULT_SUCCESS 1                // a plain success
#define MIL_RESULT_NOTHING_TO_TERRAFORM 2   // from the order: terraforming found nothing to do
#define MIL_RESULT_SHIP_DESTROYED 4         // name: the ship's; sectorPos
#define MIL_RESULT_QUIET_6 6                // no text
#define MIL_RESULT_BATTLE 7                 // battleSides, sectorPos; name: the battle's four masks
#define MIL_RESULT_TASKFORCE_CREATED 8
#define MIL_RESULT_TASKFORCE_DELETED 9
#define MIL_RESULT_SHIP_GAINED 10
#define MIL_RESULT_SHIP_LOST 11
#define MIL_RESULT_SYSTEM_CONQUERED 18      // MilitaryResultSetSystemTaken, the attack's counts
#define MIL_RESULT_STARBASE_COMPLETED 19    // actor, starBaseId
#define MIL_RESULT_STARBASE_DESTROYED 20    // name: the starbase's; sectorPos
#define MIL_RESULT_FIRST_CONTACT 21         // actor, otherRace: the race met, sectorPos, name
#define MIL_RESULT_RETREAT 28               // taskForceId, shipCount, shipIds
#define MIL_RESULT_QUIET_29 29              // no text
#define MIL_RESULT_QUIET_30 30              // no text
#define MIL_RESULT_RAID 31                  // MilitaryResultSetRaid, defensesDestroyed, structuresDestroyed
#define MIL_RESULT_SYSTEM_ATTACKED 32       // systemId, sectorPos, otherRace, the attack's counts
#define MIL_RESULT_COLONY_FOUNDED 33        // from the order: taskForceId, systemId
#define MIL_RESULT_MONSTER_DESTROYED 35
#define MIL_RESULT_MONSTER_WITHDRAWN 36
#define MIL_RESULT_TERRAFORMED 39           // from the order: taskForceId, systemId
#define MIL_RESULT_INVASION_REPELLED 51     // as 32
#define MIL_RESULT_HAZARD_LOST 67           // shipCount lost, sectorPos
#define MIL_RESULT_HAZARD_DAMAGED 68        // shipCount lost, transportsLost: ships damaged, sectorPos
#define MIL_RESULT_TERRITORY_ENTERED 72
#define MIL_RESULT_SYSTEM_LIBERATED 76      // as 18
#define MIL_RESULT_WORMHOLE_LOST 77         // from the order: taskForceId, sectorPos, shipCount
#define MIL_RESULT_MONSTER_BONDED 78        // otherRace

// The result's flags word, by sub-kind: only a result with flags offers an
// event report.
#define MIL_RESULT_FLAG_SYSTEM_TAKEN 0x1u   // 18 and 76
#define MIL_RESULT_FLAG_COLONY 0x100u       // 33
#define MIL_RESULT_FLAG_RAID 0x200u         // 31
#define MIL_RESULT_FLAG_CONTACT 0x8000u     // 21
#define MIL_RESULT_FLAG_REPORT 0x80000000u  // 32, 51, 67, 68, 77

// Fresh payload values.
#define MIL_RESULT_NO_RACE 255      // actor
#define MIL_RESULT_NO_ID (-1)       // the ids, otherRace and both sector coordinates
#define MIL_RESULT_NAME_SIZE 40
#define MIL_RESULT_SHIP_IDS 9

// The payload of a military result; saved with the result as it stands in
// memory, so its members keep the file order and every byte is explicit:
// the record is its own file image (GMilitaryResultTable, checked by the
// tests). The fresh form zeroes what it does not set.
typedef struct MilitaryResult_t {
    uint8_t actor;                 // the race that acted: raider, new owner, the race that made contact
    uint8_t pad1;
    int16_t reserved2[3];          // -1 each
    int16_t taskForceId;
    int16_t shipId;
    int16_t starBaseId;
    int16_t systemId;
    RaceSet raceSet;               // a bit for each race the setters name
    RaceSet battleSides[2];        // battle summaries: the two sides
    int32_t shipCount;             // ships concerned or lost
    int16_t otherRace;             // defender, race met, race entered
    uint8_t pad46[2];
    SectorPos_t sectorPos;         // where it happened
    int32_t defensesDestroyed;     // attacks: by return fire; raids: the powered defence count seen
    int32_t structuresDestroyed;   // attacks: by bombardment and invasion; raids: the sightings (0-2)
    int32_t populationKilled;      // attacks
    int32_t transportsLost;        // attacks: role-9 ships lost; hazard damage: ships damaged
    int32_t raidMargin;            // raids: the chance minus the draw
    int32_t reserved76;
    int32_t shipIds[MIL_RESULT_SHIP_IDS];  // retreats: the ships concerned
    char name[MIL_RESULT_NAME_SIZE];       // a ship's or a race's name; battles: four 32-bit masks
} MilitaryResult_t;

extern const FieldTable_t GMilitaryResultTable;

// ---------------------------------------------------------------------------
// The payload and the class routines

// A fresh payload: every byte 0, then actor 255, the reserved words, the
// four ids, otherRace and the sector position -1.
void MilitaryResultInit(void *payload);
// A new fresh payload from the Strategic pool (MemoryFree), NULL without
// memory.
MilitaryResult_t *MilitaryResultAllocData(void);
// The class's template comparison: 1 for any two results (a military
// template matches every military result on the payload).
int32_t MilitaryResultPayloadEqual(const Result_t *templateResult, const Result_t *result);
// Registers the class's routines with the result list: the fresh form, the
// free (MemoryFree), the comparison and MilitaryResultGetText.
void MilitaryResultRegister(void);

// The payload of a military result, NULL for another class or a result
// without one.
MilitaryResult_t *MilitaryResultData(const Result_t *result);
// The sub-kind of a result's detail.
int32_t MilitaryResultSubKind(const Result_t *result);
// A new military result (not added) with the sub-kind and the flags (0:
// none); made from the order when one is given (its race and visibility are
// the order's empire's), else about no race and seen by nobody.
Result_t *MilitaryResultNew(const Order_t *order, int32_t subKind, uint32_t flags);
// Makes and adds a military result about the race, seen by the empires of
// the mask, with the sub-kind and flags; returns its payload (in the list)
// for the maker to fill, NULL when none could be made.
MilitaryResult_t *MilitaryPostResult(int32_t race, uint8_t visibleMask, int32_t subKind, uint32_t flags);

// ---------------------------------------------------------------------------
// The setters

// A raid: actor, systemId, taskForceId, shipCount and raidMargin as passed;
// the other race joins raceSet; seen by the actor and by the system's owner
// when that is an empire; sub-kind 31 with its flag. Not added.
void MilitaryResultSetRaid(Result_t *result, int32_t actor, int32_t otherRace, int16_t systemId,
                           int16_t taskForceId, int32_t shipCount, int32_t margin);
// sectorPos, actor and shipId as passed; the race joins raceSet; the name,
// when given, is copied (cut to fit, always ended). Not added.
void MilitaryResultFill(Result_t *result, SectorPos_t sectorPos, int32_t actor, int32_t race, int16_t shipId,
                        const char *name);
// A system taken (sub-kind 18 conquered, 76 liberated): the result is about
// the new owner, who is its actor; the defender joins raceSet and is the
// other race; no ship and no task force; the system and the sector as
// passed; flags 1; the defender and the new owner see it (each when an
// empire). The result is added.
void MilitaryResultSetSystemTaken(Result_t *result, int16_t systemId, int32_t newOwner, int32_t defender,
                                  SectorPos_t sectorPos, int32_t subKind);

// ---------------------------------------------------------------------------
// Texts and reports

// Fixed texts (the game's own, not dictionary words).
#define MIL_TEXT_SUCCESS "success\n"
#define MIL_TEXT_TRANSFER_ERROR "Error in system transfer"
#define MIL_TEXT_RETREAT_FORMAT "Ship(s) regroup into taskforce %d and retreated to sector %s\n"
#define MIL_TITLE_LIBERATED "SUCCESSFUL LIBERATION"

// The one-line text of a result (the class's display text): a new string
// (MemoryFree). None (NULL) for sub-kinds 6, 29 and 30; a sub-kind without a
// text is an internal error (assertion "0") and gives none.
char *MilitaryResultGetText(const Result_t *result);

// The pictures of the reports (the archive's members; the builder refuses
// an archive that lacks one).
#define MIL_PICTURE_INVASION "ev_inv.tga"   // a system taken, told to its new owner
#define MIL_PICTURE_BOMBARD "ev_bom.tga"    // an invasion beaten off
#define MIL_PICTURE_RAID "ev_gpl.tga"
#define MIL_PICTURE_ATTACK "ev_pd.tga"
#define MIL_PICTURE_COLONY "ev_shp1.tga"
#define MIL_PICTURE_HAZARD "ev_sd.tga"      // hazards and wormholes
#define MIL_PICTURE_EMBLEM_FORMAT "ev_%cicn.tga"  // the player's letter: a system taken, told to others
inline constexpr const char *MilReportPictures[] = {MIL_PICTURE_INVASION, MIL_PICTURE_BOMBARD, MIL_PICTURE_RAID,
                                                    MIL_PICTURE_ATTACK,   MIL_PICTURE_COLONY,  MIL_PICTURE_HAZARD};

#define MIL_REPORT_PICTURE_SIZE 32
#define MIL_REPORT_TITLE_SIZE 256
#define MIL_REPORT_TEXT_SIZE 2048

// What a result's report is.
#define MIL_REPORT_NONE 0
#define MIL_REPORT_DIALOG 1    // the event report dialog with *out
#define MIL_REPORT_CONTACT 2   // the first-contact window

// An event report as the dialog shows it.
typedef struct MilitaryReport_t {
    char picture[MIL_REPORT_PICTURE_SIZE];  // an archive member, may be empty
    char title[MIL_REPORT_TITLE_SIZE];      // may be empty
    char text[MIL_REPORT_TEXT_SIZE];
} MilitaryReport_t;

// Composes the report of a result as the player (GCurrentGame.playerEmpire)
// sees it: MIL_REPORT_DIALOG with *out filled, MIL_REPORT_CONTACT for a
// contact with a race still alive, MIL_REPORT_NONE (*out emptied) for a
// sub-kind without a report or a player who may not see it. Each line of a
// text begins with a line break. A taken system peopled by a race that is
// neither a minor race nor an empire is an internal error and gives none.
int32_t MilitaryComposeReport(const Result_t *result, MilitaryReport_t *out);
// Shows the report of a result (the turn's report list calls it for the
// military class): the composed report in the report dialog
// (IncidentShowReportDialog), or the contact window (ViewMeetRaceOpen).
void MilitaryShowResultReport(const Result_t *result);
