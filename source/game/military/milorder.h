// Military orders and transfers: the military order payload with its default
// form, its match and difference tests and the setters the screens and the
// computer players use; turning the working task forces (what the player and
// the computer players planned) into orders; and applying the ship-update
// and dissolve orders to the real task forces.
//
// Task-force images and dissolve orders reach this machine from the other
// machines and from saved games, so each is checked before it is applied:
// an image or dissolve that does not fit the state is refused whole with one
// line on the standard error, the same on every machine.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/turn/orders.h"
#include "source/util/fieldtab.h"
#include "source/universe/galaxy.h"

struct TaskForce_t;

// Kinds of military order.
#define MILITARY_ORDER_ANY (-1)
#define MILITARY_ORDER_MOVE 0
#define MILITARY_ORDER_MISSION 1
#define MILITARY_ORDER_DISSOLVE 3
#define MILITARY_ORDER_SCRAP_BASE 4
#define MILITARY_ORDER_LAST 5

// The payload of an ORDER_MILITARY order; it travels in the turn orders and
// the saved game, which carry the payload as it stands in memory: its
// members keep the file order and every byte is explicit, so that the record
// is its own file image (GMilitaryOrderTable, checked by the tests).
typedef struct MilitaryOrder_t {
    int32_t typeId;          // MILITARY_ORDER_...; -1 any
    SectorPos_t sectorPos;   // move: destination; mission: the task force's sector; -1, -1 any
    SectorPos_t startPos;    // move: where it starts; -1, -1 unset
    int32_t mission;         // 0 any
    int32_t afterCombat;     // missions: 1 resolved after the battles; -1 any
    int16_t taskForceId;     // -1 any
    int16_t shipId;          // -1 any
    int16_t starBaseId;      // scrap orders; -1 any; 0 when made
    uint8_t pad34[2];
    int32_t pathList;        // move: stored path id; 0 none / any
    int32_t oldPathList;     // move: the real task force's path before; 0 none / any
    int32_t param;           // move: range class; missions 1 and 14: mission data; -1 unset
    int32_t speed;           // move: sectors per turn; -1 unset
} MilitaryOrder_t;

extern const FieldTable_t GMilitaryOrderTable;

// The military order routines of the order list (default form, match and
// difference tests): once at program start, beside the economy's.
void MilitaryRegisterOrderTypes(void);

// The default payload of a kind: every position, the task force, the ship,
// afterCombat, param and speed -1; paths, mission and starbase 0. A kind of
// MILITARY_ORDER_LAST or more is an internal error ("eType <
// MILITARY_ORDER_LAST"); the payload keeps kind -1 then.
void MilitaryOrderAllocData(MilitaryOrder_t *payload, int32_t kind);
// The payload of a military order; another type is an internal error
// ("order->typeId == ORDER_MILITARY") and gives NULL.
MilitaryOrder_t *MilitaryOrderGetData(const Order_t *order);
// The template test: non-zero unless a field the template sets differs
// (destination, kind, mission, afterCombat, task force, ship, starbase,
// both paths; the start, param and speed are never compared).
int32_t MilitaryOrderMatch(const void *templatePayload, const void *payload);
// 0 when the order is a military order the template's payload matches.
int32_t MilitaryOrderDiffers(const Order_t *templateOrder, const Order_t *order);

// A template order that lives on the stack: no number is taken from any
// counter and nothing is allocated. The payload starts in its default form
// with every field that the match test reads set to "any", then the issuer
// (ORDER_EMPIRE_ANY any), the kind and the task force (-1 any) as given.
typedef struct MilitaryOrderTemplate_t {
    Order_t order;
    MilitaryOrder_t data;
} MilitaryOrderTemplate_t;
void MilitaryOrderTemplateInit(MilitaryOrderTemplate_t *templ, int32_t empire, int32_t kind, int32_t taskForceId);

// A move of the task force: kind 0 with the destination, start, range class
// (param) and both paths.
void MilitaryOrderSetMove(Order_t *order, int32_t taskForceId, int32_t row, int32_t col, int32_t startRow,
                          int32_t startCol, int32_t rangeClass, int32_t pathId, int32_t oldPathId);
// Kind 4 for the starbase.
void MilitaryOrderSetScrapBase(Order_t *order, int32_t starBaseId);
// 1 when a scrap order (any empire) for the starbase is pending.
int32_t MilitaryScrapBaseOrdered(int32_t starBaseId);
// List walk of the screens over orders: an order with a stored path gives
// that path back to the owner of its task force (looked up in the working
// heap when userData points to an int32 of 1, else in the real heap).
// Returns 0.
int MilitaryOrderReleasePath(void *order, void *userData);

// Mode 0 (the player's turn end): the player's working task forces become
// orders; mode 1 (turn step): those of every race that no human plays, whose
// transfers are then applied at once.
void MilitaryPreProcessTransferOrders(int32_t mode);
// Applies and removes the pending ship-update and dissolve orders: mode 0 for
// the human empires, mode 1 for the other races given a start, in ascending
// race id.
void MilitaryApplyTransfers(int32_t mode);

// The checks of the transfers, exposed for the tests: NULL when the image
// (the 108-byte payload of a ship-update order of the issuer) may be
// applied, else why not.
const char *MilitaryImageRefusal(const TaskForce_t *image, int32_t issuer);
// The same for a dissolve order of the issuer naming the task force.
const char *MilitaryDissolveRefusal(int32_t taskForceId, int32_t issuer);
// One line on the standard error naming the step, the order and the reason.
void MilitaryReportRefusedOrder(const char *step, const Order_t *order, const char *reason);
