// The technology databases: the technology tree ("techtree.tec"), its
// description texts ("techdesc.tec"), the names of the tech fields
// ("tecfield.tec"), the start records of every race's research
// ("racetech.tec"), the name hash over every technology and structure, and
// the operations on 384-bit structure sets.
//
// Start-up loads, in this order: TechTreeLoad("techtree.tec"),
// TechDescLoad("techdesc.tec"), TechFieldLoad("tecfield.tec"); later, once
// the structure database is loaded, TechHashCreate() then TechHashBuild().
// The exit path frees them with TechTreeFree, TechDescFree, TechFieldFree and
// (last) TechHashFree; each free does nothing when its part is not loaded.
// "racetech.tec" is held only between RaceTechOpen and RaceTechClose.
//
// The files are read whole from the open resource archive and kept as they
// are; lookups copy records out. A record's description stays an offset into
// "techdesc.tec": TechTreeRecordDescription resolves it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/tech/techformat.h"

#define TECH_TREE_FILE "techtree.tec"
#define TECH_DESC_FILE "techdesc.tec"
#define TECH_FIELD_FILE "tecfield.tec"
#define RACETECH_FILE "racetech.tec"
#define TECH_HASH_BUCKETS 439

// Loaders: each reads its member whole. A call while the same member is held
// does nothing; a call naming another member while one is held ends the
// program ("techtreeMem is not NULL\n", "techdescMem is not NULL\n", "tech
// field_and_manifestation_Mem is not NULL\n"). A missing or damaged member
// ends the program with the loader's text ("Cannot retrieve the tech tree
// binary data\n" and so on), then a line with the member's name and what is
// wrong; the tree's description offsets must lie in the descriptions,
// whichever of the two is loaded second. 1 when the file is held after the
// call, 0 only when an assertion handler returned.
int32_t TechTreeLoad(const char *name);
int32_t TechDescLoad(const char *name);
int32_t TechFieldLoad(const char *name);
void TechTreeFree(void);
void TechDescFree(void);
void TechFieldFree(void);
int32_t TechTreeIsLoaded(void);

// Copies the record of field 0-6 at level 0-10 (or of index 0-76). Arguments
// out of range, or a tree not loaded, end the program. 1, or 0 when an
// assertion handler returned (out is then zeroed).
int32_t TechTreeGet(int32_t field, int32_t level, TechTreeRecord_t *out);
int32_t TechTreeGetByIndex(int32_t index, TechTreeRecord_t *out);
// The text at offset in "techdesc.tec" (not loaded, or an offset past the
// end, ends the program; "" should that return).
const char *TechTreeDescriptionText(uint32_t offset);
// The description of a record copied out by the lookups above.
const char *TechTreeRecordDescription(const TechTreeRecord_t *record);

// Copies the name (40 bytes, zero-terminated) of the first field record
// with that id: 1, or 0 when there is none (out is then left as it was).
// Asked before loading: "tech field_and_manifestation_Mem is NULL\n".
int32_t TechFieldName(int32_t id, char *out);

// Reads "racetech.tec" and checks its offset table and the start levels
// (each 0 to 10: they index the tree), unless it is open already (1). A
// missing or damaged file ends the program with its name and the reason (0
// should that return). RaceTechClose frees it; nothing when it is not open.
int32_t RaceTechOpen(const char *name);
void RaceTechClose(void);
int32_t RaceTechIsOpen(void);
// Copies the start record of race 0-34 at a level (empires 0-4: civilisation
// level 0-4; minor races 5-34: tech level 0-9). 1 when the record is valid
// (its race id is the race asked for); 0 for a race id of 35 or above (or
// negative), a level out of range or a record of another race. Asked while
// the file is not open: "raceResearchMem is NULL\n".
int32_t RaceTechGetStart(int32_t race, int32_t level, ResearchRecord_t *out);

// The technology name hash. TechHashCreate makes the empty table (439
// buckets; nothing when it exists); TechHashBuild fills it with every
// technology (name upper-cased, kind 0) and then every structure id 0-317
// (name as stored, kind 1); a structure id without a record fails "Cannot
// get the structure by id\n". TechHashFind: 1 and a copy of the entry whose
// name equals the text exactly (case-sensitive; upper-case a tech name
// first), else 0. TechHashFree destroys the table with its entries.
int32_t TechHashCreate(void);
int32_t TechHashBuild(void);
int32_t TechHashFind(const char *name, TechHashEntry_t *out);
void TechHashFree(void);
// Entries held (0 when there is no table).
int32_t TechHashCount(void);

// The name upper-cased as the hash stores technologies (a-z only; the rest
// unchanged), into out of TECH_NAME_SIZE bytes (cut to 39 characters).
void TechUpperName(const char *name, char *out);

// Structure sets: arrays of 32-bit words, bit n in word n / 32 at bit
// n mod 32. Bits 0-383 of a 12-word set; a bit outside it is never set
// (test 0, set and clear do nothing).
int32_t RaceTechTestBit(const uint32_t *set, int32_t n);
void RaceTechSetBit(uint32_t *set, int32_t n);
void RaceTechClearBit(uint32_t *set, int32_t n);
void RaceTechClearAll(uint32_t *set);
void RaceTechCopyBits(uint32_t *dest, const uint32_t *source);
