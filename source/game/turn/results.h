// Results: every outcome of the turn's rules that someone may want to know
// about is a result - a fixed record with a class payload, a visibility mask
// of empires and, when an order caused it, a copy of that order. Results
// live in one program-wide list, sorted by id, from the step that makes them
// until the results are cleared at the start of the next turn; screens, the
// player's previous-turn log and the computer players read them through
// queries by key or by template.
//
// Each class owner registers its payload routines (empty form, free,
// template comparison, display text) with ResultsSetClassFuncs; a class
// without them gets a zeroed payload, no comparison and no text.
//
// The record is native; in the saved game it is the 40-byte little-endian
// image written by ResultEncode.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/turn/orders.h"

#define RESULT_ECONOMY 256
#define RESULT_TECH 512
#define RESULT_MILITARY 768
#define RESULT_INTEL 1024
#define RESULT_DIPLOMACY 1280
#define RESULT_ANY 0x4000   // templates only

#define RESULT_ECONOMY_SIZE 16
#define RESULT_TECH_SIZE 44
#define RESULT_MILITARY_SIZE 156
#define RESULT_INTEL_SIZE 116
#define RESULT_DIPLOMACY_SIZE 16

#define RESULT_RECORD_SIZE 40
#define RESULT_RACE_ANY 255
#define RESULT_DETAIL_SHIFT 15
#define RESULT_DETAIL_ANY 0x400000u      // sub-kind 128: not set, any in a template
#define RESULT_SUBKIND_ANY 128

// A query key: race in bits 23-30 (255 any), detail sub-kind in bits 15-22
// (128 any), the class itself in bits 8-14, visibility mask in bits 0-7
// (0 any).
#define RESULTS_KEY(race, subKind, resultClass, mask)                                     \
    ((((uint32_t)(race) & 0xFFu) << 23) | (((uint32_t)(subKind) & 0xFFu) << 15) |          \
     ((uint32_t)(resultClass) & 0x7F00u) | ((uint32_t)(mask) & 0xFFu))

// Results of ResultsLoad.
#define RESULTS_LOAD_OK 1
#define RESULTS_LOAD_DAMAGED 0

typedef struct Result_t {
    uint32_t id;             // from the race's id range, given by ResultsAdd
    uint16_t race;           // race the result is about; 255 none / any
    uint16_t pad6;
    uint32_t resultClass;    // RESULT_*
    uint8_t visibleMask;     // empires that may see it; 0 in a template: any
    uint8_t pad13[3];
    int32_t subjectId;       // set by the maker (economy: the star system)
    uint32_t detail;         // sub-kind << 15; RESULT_DETAIL_ANY not set
    uint32_t flags;          // makers' bits; in a template non-zero: flag query
    Order_t *order;          // copy of the causing order, or NULL
    void *data;              // class payload
    uint32_t size;           // payload bytes
} Result_t;

// The 40-byte image of a result; its two pointer slots hold 1 when the
// result carries an order copy or a payload (ResultEncode writes them).
extern const FieldTable_t GResultTable;

typedef struct ResultClassFuncs_t {
    // Fills a fresh payload (zeroed, the class's size) with its empty form.
    void (*init)(void *payload);
    // Frees a payload (NULL: MemoryFree).
    void (*freePayload)(void *payload);
    // Template against a stored result: non-zero = match.
    int32_t (*compare)(const Result_t *templateResult, const Result_t *result);
    // The display text: a new string (MemoryFree), or NULL.
    char *(*text)(const Result_t *result);
} ResultClassFuncs_t;

// Program start: the empty list and the six id counters.
void ResultsInit(void);
// Program exit: every result freed and the list destroyed.
void ResultsShutdown(void);
void ResultsSetClassFuncs(int32_t resultClass, const ResultClassFuncs_t *funcs);
// 1 for the five classes.
int32_t ResultsClassKnown(uint32_t resultClass);
uint32_t ResultsGetClassSize(uint32_t resultClass);

Result_t *ResultsNew(uint32_t resultClass, const Order_t *order);
// Numbers the result from its race's counter and links it into the list in
// id order; the list owns it from then on.
void ResultsAdd(Result_t *result);
void ResultsSetDetail(Result_t *result, uint32_t detail);
uint32_t ResultsGetDetail(const Result_t *result);
void ResultsSetFlags(Result_t *result, uint32_t flags);
// The stored result with the same id, or NULL.
Result_t *ResultsFind(const Result_t *result);
// A new list of copies of the stored results matching the key, in id order.
// A key whose class is not one of the five gives an empty list.
GdlList_t *ResultsQuery(uint32_t key);
GdlList_t *ResultsQueryTemplate(const Result_t *templateResult);
// Copies of every stored result with flags set that the empire may see.
GdlList_t *ResultsQueryFlagged(int32_t empire);
void ResultsFreeQuery(GdlList_t *query);
// The template test of every query.
int32_t ResultsMatch(const Result_t *templateResult, const Result_t *result);
Result_t *ResultsDuplicate(const Result_t *result);
// Frees a result that is not in the list.
void ResultsFree(Result_t *result);
// A new string (MemoryFree): the class's text, "Unknown Result" for a class
// outside the five; NULL when the class gives none.
char *ResultsGetText(const Result_t *result);
// Frees every stored result; the id counters stay.
void ResultsClear(void);
GdlList_t *ResultsGetList(void);
// The next id the race's counter gives.
uint32_t ResultsGetNextId(int32_t race);

// The 40-byte image: the order and payload words are written as 1 when the
// order copy or the payload (size above 0) is there, else 0.
void ResultEncode(const Result_t *result, uint8_t out[RESULT_RECORD_SIZE]);
// Reads an image; order and data are left NULL.
void ResultDecode(const uint8_t in[RESULT_RECORD_SIZE], Result_t *result);
// 1 when the image of a result says that the header of its order copy
// follows it (after its payload).
int32_t ResultImageHasOrder(const uint8_t in[RESULT_RECORD_SIZE]);
// Writes every result of a list into out (at most capacity bytes): its
// image, its payload, its order copy's header image and that order's
// payload. Returns the bytes the whole list needs; out may be NULL.
int32_t ResultsEncodeList(const GdlListHead_t *list, uint8_t *out, int32_t capacity);
int32_t ResultsEncodeAll(uint8_t *out, int32_t capacity);

// Saved game: block "result.lst" of the open archive.
int32_t ResultsSave(void);
// RESULTS_LOAD_OK, or RESULTS_LOAD_DAMAGED when a part is missing, a class
// is unknown or a size is not its class's (the results read before it stay).
int32_t ResultsLoad(void);
