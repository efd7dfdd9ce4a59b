// Orders: every change a player, a screen or a computer player makes to the
// game is an order - a fixed header and a typed payload - kept in the one
// program-wide order list until the turn step that resolves it takes it out.
//
// This module owns the header, the type table, the list, the sequence
// numbers, creation, copying, submission, the queries by template, removal
// and the saved-game block "ordInfo". Each payload owner registers its
// payload routines (default form, free, match test, difference test) with
// OrdersSetPayloadFuncs; a type without registered routines gets a zeroed
// payload, has no difference test, and no template of its type matches it
// (where a match test is asked for, it fails).
//
// The header is a native record; on the wire and in saves it is the 32-byte
// little-endian image written by OrderEncodeHeader (payload pointer as 0).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/util/fieldtab.h"

// Order types.
#define ORDER_INVALID (-1)
#define ORDER_ECONOMY 0
#define ORDER_TECH 1
#define ORDER_MILITARY 2
#define ORDER_UNUSED3 3
#define ORDER_INTEL 4
#define ORDER_DIPLOMACY 5
#define ORDER_MP_SHIP_UPDATE 6
#define ORDER_LABOR 7
#define ORDER_ENERGY 8
#define ORDER_MP_KILL 9
#define ORDER_LAST 10

// Payload sizes of the types.
#define ORDER_ECONOMY_SIZE 52
#define ORDER_TECH_SIZE 12
#define ORDER_MILITARY_SIZE 52
#define ORDER_UNUSED3_SIZE 12
#define ORDER_INTEL_SIZE 72
#define ORDER_DIPLOMACY_SIZE 1164
#define ORDER_MP_SHIP_UPDATE_SIZE 108
#define ORDER_LABOR_SIZE 24
#define ORDER_ENERGY_SIZE 8
#define ORDER_MP_KILL_SIZE 4

// Bytes of the encoded header.
#define ORDER_HEADER_SIZE 32

// Any empire in a template.
#define ORDER_EMPIRE_ANY 255

// The six sequence counters: one per empire 0-4 and one for every other
// issuer value.
#define ORDER_COUNTERS 6
#define ORDER_SHARED_COUNTER 5

// Start values of the six number ranges (each a sixth of the 32-bit range);
// shared by the result ids.
#define ORDER_SEQNO_START0 1u
#define ORDER_SEQNO_START1 0x2AAAAAAAu
#define ORDER_SEQNO_START2 0x55555555u
#define ORDER_SEQNO_START3 0x7FFFFFFFu
#define ORDER_SEQNO_START4 0xAAAAAAAAu
#define ORDER_SEQNO_START5 0xD5555552u

// Economy order kinds whose removal by a kill order resets the system's
// current build (first payload word).
#define ORDER_ECONOMY_KIND_BUILD 0
#define ORDER_ECONOMY_KIND_UPGRADE 2

// Results of OrdersValidate.
#define ORDER_OK 0
#define ORDER_BAD_TYPE 1      // typeId outside 0..ORDER_LAST-1
#define ORDER_BAD_SIZE 2      // size is not the type's payload size
#define ORDER_BAD_EMPIRE 3    // issuer is not the sending empire
#define ORDER_BAD_SEQNO 4     // number outside the issuer's range

// An order header with its payload; its 32-byte image is GOrderTable's (the
// payload pointer written as 0).
typedef struct Order_t {
    uint32_t seqno;          // number from the issuer's range
    int32_t turnStamp;       // turn when it was made
    uint16_t empire;         // race id of the issuer; ORDER_EMPIRE_ANY in a template
    uint8_t excludeMask;     // 8-bit exclusion mask; 0 when made
    uint8_t pad11;
    uint32_t excludeFlags;   // 32-bit exclusion mask; 0 when made
    int32_t typeId;          // ORDER_INVALID .. ORDER_MP_KILL
    void *data;              // payload (size bytes), or NULL
    uint32_t reserved;       // 0 when made; carried by every copy
    uint32_t size;           // payload bytes
} Order_t;

extern const FieldTable_t GOrderTable;

// Payload routines of a type. Every member may be NULL.
typedef struct OrderPayloadFuncs_t {
    // Fills a fresh payload (already zeroed, the type's size) with its
    // default form.
    void (*init)(void *payload);
    // Frees a payload (NULL: MemoryFree).
    void (*freePayload)(void *payload);
    // Template payload against an order's payload: non-zero = match.
    int32_t (*match)(const void *templatePayload, const void *payload);
    // Template against an order: 0 = the same order.
    int32_t (*differs)(const Order_t *templateOrder, const Order_t *order);
    // Called before a kill order removes an order of this type.
    void (*killed)(const Order_t *order);
} OrderPayloadFuncs_t;

// ---------------------------------------------------------------------------
// Set-up

// Program start: the empty list, empty receive slots, the scratch buffers.
void OrdersInit(void);
// End of a game: every order freed, the list emptied, the receive slots
// emptied in a multiplayer game, the six counters back at their starts.
void OrdersClear(void);
// Program exit: the list itself destroyed (after OrdersClear).
void OrdersShutdown(void);
// Registers the payload routines of a type (copied; NULL removes them).
void OrdersSetPayloadFuncs(int32_t typeId, const OrderPayloadFuncs_t *funcs);
// The payload size of a type; 0 for ORDER_INVALID and any value outside
// the table.
uint32_t OrdersGetTypeSize(int32_t typeId);

// ---------------------------------------------------------------------------
// Orders

// A new order that is not in the list, numbered from the issuer's counter.
Order_t *OrdersNew(int32_t typeId, int32_t empire);
// Copies the header (not the payload pointer) and the payload bytes.
void OrdersCopy(Order_t *dest, const Order_t *src);
// A new order equal to src, its number and stamp included.
Order_t *OrdersCopyNew(const Order_t *src);
// Appends a deep copy to the list; 1, or 0 when the order is refused
// (OrdersValidate with no sender). The caller keeps its order.
int32_t OrdersSubmit(const Order_t *order);
// Frees an order that is not in the list.
void OrdersFree(Order_t *order);
void OrdersSetShipUpdateData(Order_t *order, uint32_t size, const void *bytes);

// Checks an order before it joins the list. sender: the empire of the
// machine that sent it, or -1 for an order made on this machine (the issuer
// is then not compared). ORDER_OK or the first failed check.
int32_t OrdersValidate(const Order_t *order, int32_t sender);
// 1 when seqno lies in the number range of that issuer.
int32_t OrdersSeqnoInRange(uint32_t seqno, int32_t empire);
// The counter index of an issuer (0-4, or ORDER_SHARED_COUNTER).
int32_t OrdersCounterIndex(int32_t empire);
// The next number the issuer's counter will give.
uint32_t OrdersGetNextSeqno(int32_t empire);

// ---------------------------------------------------------------------------
// Queries and removal

// The list itself (items are Order_t); NULL before OrdersInit.
GdlList_t *OrdersGetList(void);
// A new list of deep copies of the matching orders, in list order (kill
// orders and the unused type are never copied).
GdlList_t *OrdersQuery(const Order_t *templateOrder);
void OrdersFreeQuery(GdlList_t *query);
// Unlinks and frees every order of a list (with their payloads); the list
// itself stays, empty.
void OrdersEmptyList(GdlList_t *list);
// A new list whose items are pointers (Order_t *) to the matching orders of
// the list; the caller destroys the list (GdlListDestroy).
GdlList_t *OrdersQueryRefs(const Order_t *templateOrder);
// The first order the type's difference test calls the same, or NULL.
Order_t *OrdersFind(const Order_t *templateOrder);
// Mode 0: the first order passing the kill match; 1 when one was removed.
// Mode 1: every order passing the query match; 1. Mode 2 (an ORDER_MP_KILL
// template): the first order of the template's issuer whose number is the
// payload; 0 when there is none.
int32_t OrdersKill(const Order_t *templateOrder, int32_t mode);
// Removes every order of the issuer.
void OrdersRemoveEmpire(int32_t empire);

// The two tests, exposed for the order exchange and the tests.
int32_t OrdersQueryMatch(const Order_t *templateOrder, const Order_t *order);
int32_t OrdersKillMatch(const Order_t *templateOrder, const Order_t *order);

// ---------------------------------------------------------------------------
// Encoded images

// The 32-byte header image, payload pointer written as 0.
void OrderEncodeHeader(const Order_t *order, uint8_t out[ORDER_HEADER_SIZE]);
// Reads a header image into a record; data is left NULL.
void OrderDecodeHeader(const uint8_t in[ORDER_HEADER_SIZE], Order_t *order);
// Writes every order of a list (header image, then its size payload bytes,
// zeros where it has no payload) into
// out, at most capacity bytes; returns the bytes the whole list needs.
// out may be NULL to ask for the size.
int32_t OrdersEncodeList(const GdlListHead_t *list, uint8_t *out, int32_t capacity);
// The same for the order list (0 bytes before OrdersInit).
int32_t OrdersEncodeAll(uint8_t *out, int32_t capacity);
// Rebuilds the order of one encoded image (header and payload) into a new
// order that is not in the list (numbered anew, then given the image's
// number). avail: the bytes at in. Returns the bytes the image took, or -1
// when the header is short or its payload does not fit; *out stays NULL for
// an image of a type outside the table or of a size not its type's.
int32_t OrderDecodeNew(const uint8_t *in, int32_t avail, Order_t **out);

// ---------------------------------------------------------------------------
// Saved game: block "ordInfo" of the open archive

int32_t OrdersSave(void);
// 1, or 0 when the block is damaged (what was read up to the damage stays).
int32_t OrdersLoad(void);
