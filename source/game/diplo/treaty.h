// Treaties: the agreements in force between two races, kept in the treaty
// store (a hash table keyed by treaty id), with the handlers that put each
// type into force, end it and run it every turn, the payments treaties make
// (ordinary credit transfers of the economy), their expiry, and the saved
// game's block "treaty".
//
// The store is walked in hash order (bucket by bucket, newest first within a
// bucket); a loaded store keeps the saved order, so expiry, payments and the
// next save walk it as before the save.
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

// Party numbers of TreatyPay.
#define TREATY_PARTY_A 0
#define TREATY_PARTY_B 1

// Peace levels.
#define TREATY_PEACE_NON_AGGRESSION 0
#define TREATY_PEACE_FRIENDSHIP 1
#define TREATY_PEACE_AFFILIATION 2
#define TREATY_PEACE_LEVELS 3

// Morale events the handlers apply.
#define TREATY_MORALE_MEMBERSHIP 7
#define TREATY_MORALE_PEACE 21
#define TREATY_MORALE_ALLIANCE 22

// The saved game's block: u32 count, i32 next id, count records.
#define TREATY_BLOCK "treaty"
#define TREATY_BLOCK_HEADER_SIZE 8
#define TREATY_RECORD_SIZE 116

// A treaty; its TREATY_RECORD_SIZE-byte image is GTreatyTable's. The
// diplomacy order carries it as it stands in memory (pad114 0).
struct FieldTable_t;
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

extern const FieldTable_t GTreatyTable;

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
// The store's walk in hash order (NULL at the end or without a store).
// Fetch the next record before removing the current one.
Treaty_t *TreatyGetFirst(void);
Treaty_t *TreatyGetNext(const Treaty_t *treaty);
// Unlinks and frees the stored record (nothing when there is none).
void TreatyRemove(int32_t id);
// The id the next stored treaty receives.
int32_t TreatyGetNextId(void);
// 1 when turnEnds is not 0 and the current turn is at or after it
// (asserts "treaty != NULL").
int32_t TreatyHasExpired(int32_t id);
// The party's payment (TREATY_PARTY_A or _B; another value asserts
// "Invalid party num found"): when it pays and its terms are in force this
// turn, an economy credit transfer from the payer to the other party is
// submitted, carried out in the economy's phase 2.
void TreatyPay(int32_t id, int32_t party);

// Each standing treaty between the two races (either order) is ended with a
// "treaty ended" result, run through its end handler and removed.
void DiploEndTreatiesBetween(int32_t race, int32_t otherRace);
// The same for every standing treaty of the race other than the kept one.
void DiploEndOtherTreatiesOf(int32_t race, int32_t keptTreatyId);

// New game: creates the empty store, next id 0.
void DiploInit(void);
// Game end: frees every treaty and the store, next id 0.
void DiploShutdown(void);

// The block's bytes: the count, the next id and every record in hash order,
// into out (at most capacity bytes; out may be NULL). Returns the bytes the
// block needs.
int32_t DiploEncodeTreaties(uint8_t *out, int32_t capacity);
// Replaces the store by the block's groups of (count, next id, records),
// each group's records inserted last to first so every bucket keeps its
// saved order; the last group's next id becomes the counter. The block is
// checked first: every group's count against the bytes left, the bytes used
// up exactly, ids unique and from 0 to below their group's next id, types
// 1-9, parties two different races 0-34. 1, or 0 with nothing changed.
int32_t DiploDecodeTreaties(const uint8_t *bytes, int32_t size);
// The same checks alone: 1 when the block would be taken.
int32_t DiploCheckTreaties(const uint8_t *bytes, int32_t size);
// Saved game: the block "treaty" of the open archive. 1, or 0 when it
// cannot be written / is missing or damaged (the store stays as it was).
int32_t DiploSave(void);
int32_t DiploLoad(void);
