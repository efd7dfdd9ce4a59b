// Treaties: the agreements in force between two races, kept in the treaty
// store (a hash table keyed by treaty id), with the handlers that put each
// type into force, end it and run it every turn.
//
// The store is complete: records are initialised, stored under the next id,
// looked up and found between two races. The per-type handlers (what a peace,
// an alliance or a gift changes in the empires and races) are not built yet:
// every handler slot is empty, so enacting or ending a treaty changes nothing
// beyond the store for now.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define TREATY_NONE 0
#define TREATY_PEACE 1
#define TREATY_ALLIANCE 2
#define TREATY_WAR_PACT 3
#define TREATY_DEMAND 4
#define TREATY_MINOR_FRIENDSHIP 5
#define TREATY_MINOR_AFFILIATION 6
#define TREATY_MEMBERSHIP 7
#define TREATY_GIFT 8
#define TREATY_BRIBE 9
#define TREATY_TYPE_COUNT 10
#define TREATY_DURATION_UNLIMITED 255
#define TREATY_HASH_BUCKETS 127
#define TREATY_TEXT_SIZE 40

#define INVALID_TREATY_ID (-1)   // no treaty

#pragma pack(push, 4)
typedef struct Treaty_t {
    char text[TREATY_TEXT_SIZE];
    int32_t status;
    int32_t id;            // -1 until stored
    int32_t type;          // TREATY_...
    int16_t partyA;        // proposer race id; -1 none
    int16_t partyB;        // recipient race id; -1 none
    int32_t duration;      // turns; TREATY_DURATION_UNLIMITED = no end
    int32_t turnStarted;
    int32_t turnEnds;      // 0 = never
    int32_t pays[2];
    int32_t cedes[2];
    int32_t amount[2];
    int32_t paymentMode[2];
    int32_t peaceLevel;
    int32_t joinsWar[2];
    int16_t targetRace;    // -1 none
    int16_t pad114;
} Treaty_t;
#pragma pack(pop)
static_assert(sizeof(Treaty_t) == 116, "Treaty_t is 116 bytes");
static_assert(offsetof(Treaty_t, status) == 40);
static_assert(offsetof(Treaty_t, id) == 44);
static_assert(offsetof(Treaty_t, type) == 48);
static_assert(offsetof(Treaty_t, partyA) == 52);
static_assert(offsetof(Treaty_t, partyB) == 54);
static_assert(offsetof(Treaty_t, duration) == 56);
static_assert(offsetof(Treaty_t, turnStarted) == 60);
static_assert(offsetof(Treaty_t, turnEnds) == 64);
static_assert(offsetof(Treaty_t, pays) == 68);
static_assert(offsetof(Treaty_t, cedes) == 76);
static_assert(offsetof(Treaty_t, amount) == 84);
static_assert(offsetof(Treaty_t, paymentMode) == 92);
static_assert(offsetof(Treaty_t, peaceLevel) == 100);
static_assert(offsetof(Treaty_t, joinsWar) == 104);
static_assert(offsetof(Treaty_t, targetRace) == 112);

// Zeroes the record, then: text empty, status 1, id -1, type 0, both
// parties -1, targetRace -1.
void TreatyInit(Treaty_t *treaty);
// Copies the 116 bytes.
void TreatyCopy(const Treaty_t *source, Treaty_t *destination);
// Stores a copy of the record under the next id and returns the id (the
// caller's record is not changed). Creates the store when it is missing.
int32_t TreatyCreate(const Treaty_t *treaty);
// The stored treaty, NULL when none.
Treaty_t *TreatyGet(int32_t id);
// The first standing treaty between the two races (either order), -1 when
// none.
int32_t TreatyFindBetween(int32_t race1, int32_t race2);
// 1 for the standing types 1, 2, 5, 6, 7.
int32_t TreatyIsStanding(int32_t type);
// Run the proposed, enact, end or turn handler of the treaty's type when
// that slot is filled. TreatyEnd asserts "treaty != NULL" for an id with no
// stored treaty.
void TreatyNotifyProposed(const Treaty_t *treaty);
void TreatyEnact(int32_t id);
void TreatyEnd(int32_t id);
void TreatyTurnUpdate(int32_t id);
// The number of stored treaties.
int32_t TreatyGetCount(void);

// New game: creates the empty store, next id 0.
void DiploInit(void);
// Game end: frees every treaty and the store, next id 0.
void DiploShutdown(void);
