// Military orders and transfers.
#include "source/game/military/milorder.h"

#include <cstdio>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/milheap.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/turn/mporders.h"
#include "source/universe/sector.h"

// A ship-update order carries a task force's file image.
static_assert(ORDER_MP_SHIP_UPDATE_SIZE == TASKFORCE_FILE_SIZE);
// The order list holds a military payload in ORDER_MILITARY_SIZE bytes.
static_assert(sizeof(MilitaryOrder_t) == ORDER_MILITARY_SIZE);

// The place of each payload field in its file image. The numbers are byte offsets and belong to
// the format, so moving one changes how existing data is read. The three ids at 28, 30 and 32 are
// 16-bit, which is why two bytes of padding follow before the path at 36.
static const FieldDesc_t _militaryOrderFields[] = {
    FT_INT(MilitaryOrder_t, typeId, 0),
    FT_INT(MilitaryOrder_t, sectorPos.row, 4),
    FT_INT(MilitaryOrder_t, sectorPos.col, 8),
    FT_INT(MilitaryOrder_t, startPos.row, 12),
    FT_INT(MilitaryOrder_t, startPos.col, 16),
    FT_INT(MilitaryOrder_t, mission, 20),
    FT_INT(MilitaryOrder_t, afterCombat, 24),
    FT_INT(MilitaryOrder_t, taskForceId, 28),
    FT_INT(MilitaryOrder_t, shipId, 30),
    FT_INT(MilitaryOrder_t, starBaseId, 32),
    FT_PAD("pad34", 34, 2),
    FT_INT(MilitaryOrder_t, pathList, 36),
    FT_INT(MilitaryOrder_t, oldPathList, 40),
    FT_INT(MilitaryOrder_t, param, 44),
    FT_INT(MilitaryOrder_t, speed, 48),
};
const FieldTable_t GMilitaryOrderTable =
    FT_TABLE(MilitaryOrder_t, "MilitaryOrder_t", ORDER_MILITARY_SIZE, _militaryOrderFields);

#define MILITARY_TRANSFER_RACES 44     // races 0-43 take part in the transfers

// ---------------------------------------------------------------------------
// Helpers

static int32_t _MilIsHuman(int32_t race)
{
    // The range is tested before the shift, so a race outside the empires is simply not human and
    // never reaches the mask.
    return race >= 0 && race < MAX_EMPIRES && ((GCurrentGame.humanMask >> race) & 1) != 0;
}

static int32_t _MilSamePos(SectorPos_t a, SectorPos_t b) { return a.row == b.row && a.col == b.col; }

// Builds a search order whose payload lies in the same struct. The order points into the template,
// so a copied template would still refer to the first one's payload. A task force id of -1 stands
// for any task force.
void MilitaryOrderTemplateInit(MilitaryOrderTemplate_t *templ, int32_t empire, int32_t kind, int32_t taskForceId)
{
    std::memset(templ, 0, sizeof(*templ));
    MilitaryOrderAllocData(&templ->data, MILITARY_ORDER_ANY);
    templ->data.typeId = kind;
    templ->data.taskForceId = (int16_t)taskForceId;
    // MilitaryOrderAllocData leaves the base id at 0, which MilitaryOrderMatch would take as a
    // wish for base 0. Only -1 leaves it open.
    templ->data.starBaseId = -1;
    templ->order.typeId = ORDER_MILITARY;
    templ->order.empire = (uint16_t)empire;
    templ->order.data = &templ->data;
    templ->order.size = ORDER_MILITARY_SIZE;
}

// A new order of the owner with the payload, submitted and freed.
static void _MilSubmit(int32_t owner, const MilitaryOrder_t *payload)
{
    Order_t *order = OrdersNew(ORDER_MILITARY, owner);
    if (!GASSERT(order != NULL))
        return;
    MilitaryOrder_t *data = MilitaryOrderGetData(order);
    if (data != NULL)
        *data = *payload;
    OrdersSubmit(order);
    OrdersFree(order);
}

// Sends the whole task force in its file image, the form that _MilApplyImages decodes when the
// order is carried out.
static void _MilSubmitImage(const TaskForce_t *taskForce)
{
    Order_t *order = OrdersNew(ORDER_MP_SHIP_UPDATE, taskForce->owner);
    if (!GASSERT(order != NULL))
        return;
    uint8_t image[TASKFORCE_FILE_SIZE];
    FieldTableEncode(&GTaskForceTable, taskForce, image);
    OrdersSetShipUpdateData(order, TASKFORCE_FILE_SIZE, image);
    OrdersSubmit(order);
    OrdersFree(order);
}

// Only prints a line to stderr. Skipping the refused order is left to the caller.
void MilitaryReportRefusedOrder(const char *step, const Order_t *order, const char *reason)
{
    std::fprintf(stderr, "military: the %s order %08X of race %u is refused: %s\n", step, (unsigned)order->seqno,
                 (unsigned)order->empire, reason);
}

// ---------------------------------------------------------------------------
// The payload

void MilitaryOrderAllocData(MilitaryOrder_t *payload, int32_t kind)
{
    // Mission, base and both paths stay 0, while the fields set below get -1. For the mission and
    // the paths 0 already means unset.
    std::memset(payload, 0, sizeof(*payload));
    // Set before the check, so that a kind out of range leaves the payload as kind any.
    payload->typeId = MILITARY_ORDER_ANY;
    if (GASSERT_MSG(kind < MILITARY_ORDER_LAST, "eType < MILITARY_ORDER_LAST"))
        payload->typeId = kind;
    payload->sectorPos.row = payload->sectorPos.col = -1;
    payload->startPos.row = payload->startPos.col = -1;
    payload->afterCombat = -1;
    payload->taskForceId = -1;
    payload->shipId = -1;
    payload->param = -1;
    payload->speed = -1;
}

// The order list's default form: kind -1.
static void _MilitaryOrderInit(void *payload) { MilitaryOrderAllocData((MilitaryOrder_t *)payload, MILITARY_ORDER_ANY); }

// Returns the order's own payload, not a copy: writing through the pointer changes the order. An
// order of another type, or one whose data is absent or too short, gives NULL.
MilitaryOrder_t *MilitaryOrderGetData(const Order_t *order)
{
    if (!GASSERT(order != NULL) || !GASSERT(order->typeId == ORDER_MILITARY))
        return NULL;
    if (order->data == NULL || order->size < ORDER_MILITARY_SIZE)
        return NULL;
    return (MilitaryOrder_t *)order->data;
}

// Returns 1 when every field the template sets equals the order's. Unset means 0 for the mission
// and the paths and -1 for the rest, so mission 0 cannot be searched for. The start position,
// param and speed are not compared.
int32_t MilitaryOrderMatch(const void *templatePayload, const void *payload)
{
    MilitaryOrder_t t, o;
    // Working on copies means that neither pointer has to be aligned for the struct.
    std::memcpy(&t, templatePayload, sizeof(t));
    std::memcpy(&o, payload, sizeof(o));
    // The position counts only when both row and column are set; one of them at -1 leaves it open.
    if (t.sectorPos.row != -1 && t.sectorPos.col != -1 && !_MilSamePos(t.sectorPos, o.sectorPos))
        return 0;
    if (t.typeId != -1 && t.typeId != o.typeId)
        return 0;
    if (t.mission != 0 && t.mission != o.mission)
        return 0;
    if (t.afterCombat != -1 && t.afterCombat != o.afterCombat)
        return 0;
    if (t.taskForceId != -1 && t.taskForceId != o.taskForceId)
        return 0;
    if (t.shipId != -1 && t.shipId != o.shipId)
        return 0;
    if (t.starBaseId != -1 && t.starBaseId != o.starBaseId)
        return 0;
    if (t.pathList != 0 && t.pathList != o.pathList)
        return 0;
    if (t.oldPathList != 0 && t.oldPathList != o.oldPathList)
        return 0;
    return 1;
}

// The sense is the reverse of MilitaryOrderMatch: 0 for a match and 1 for a difference. An order
// of another type or with a short payload counts as different. The template's size is not tested,
// so it has to carry a full payload.
int32_t MilitaryOrderDiffers(const Order_t *templateOrder, const Order_t *order)
{
    if (order->typeId != ORDER_MILITARY || templateOrder->data == NULL || order->data == NULL ||
        order->size < ORDER_MILITARY_SIZE)
        return 1;
    return MilitaryOrderMatch(templateOrder->data, order->data) ? 0 : 1;
}

void MilitaryRegisterOrderTypes(void)
{
    OrderPayloadFuncs_t funcs;
    // Functions not set below stay null.
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = _MilitaryOrderInit;
    funcs.match = MilitaryOrderMatch;
    funcs.differs = MilitaryOrderDiffers;
    OrdersSetPayloadFuncs(ORDER_MILITARY, &funcs);
}

// ---------------------------------------------------------------------------
// Setters and queries

void MilitaryOrderSetMove(Order_t *order, int32_t taskForceId, int32_t row, int32_t col, int32_t startRow,
                          int32_t startCol, int32_t rangeClass, int32_t pathId, int32_t oldPathId)
{
    MilitaryOrder_t *data = MilitaryOrderGetData(order);
    if (data == NULL)
        return;
    // Mission, after-combat value and speed are not touched and keep what the order already held.
    data->typeId = MILITARY_ORDER_MOVE;
    data->taskForceId = (int16_t)taskForceId;
    data->sectorPos.row = row;
    data->sectorPos.col = col;
    data->startPos.row = startRow;
    data->startPos.col = startCol;
    data->param = rangeClass;
    data->pathList = pathId;
    data->oldPathList = oldPathId;
}

void MilitaryOrderSetScrapBase(Order_t *order, int32_t starBaseId)
{
    MilitaryOrder_t *data = MilitaryOrderGetData(order);
    if (data == NULL)
        return;
    data->typeId = MILITARY_ORDER_SCRAP_BASE;
    data->starBaseId = (int16_t)starBaseId;
}

// Searches the orders of every empire. A base id of -1 would leave the base open and find any
// scrap order.
int32_t MilitaryScrapBaseOrdered(int32_t starBaseId)
{
    MilitaryOrderTemplate_t templ;
    MilitaryOrderTemplateInit(&templ, ORDER_EMPIRE_ANY, MILITARY_ORDER_SCRAP_BASE, -1);
    templ.data.starBaseId = (int16_t)starBaseId;
    return OrdersFind(&templ.order) != NULL;
}

// A callback for walking a list of orders. It returns 0 on every path, whether or not a path was
// released. The order's own pathList field is not cleared.
int MilitaryOrderReleasePath(void *item, void *userData)
{
    const Order_t *order = (const Order_t *)item;
    if (order == NULL || order->typeId != ORDER_MILITARY)
        return 0;
    const MilitaryOrder_t *data = MilitaryOrderGetData(order);
    if (data == NULL || data->pathList == 0)
        return 0;
    // The user data may point to a number; 1 selects the working copies, while null or another
    // value selects the real task forces.
    const int32_t working = userData != NULL && *(const int32_t *)userData == 1;
    const TaskForce_t *taskForce = ShipTaskForceFind(data->taskForceId, working);
    // Paths are released under an owner. When the task force no longer exists, the empire that
    // gave the order stands in for it.
    PathListRemove(taskForce != NULL ? (int32_t)taskForce->owner : (int32_t)order->empire, data->pathList);
    return 0;
}

// ---------------------------------------------------------------------------
// Working task forces to orders

// The after-combat value of a mission's order.
static int32_t _MilAfterCombat(int32_t mission)
{
    switch (mission) {
    case 2: case 3: case 7: case 8: case 9: case 10: case 12:
    case 1: case 14:
        return 1;
    default:
        return 0;
    }
}

// Every pending military order of the task force is removed (a move order
// stays when keepMove); in a multiplayer game a human owner's removals are
// told to the other machines first.
static void _MilKillTaskForceOrders(int32_t taskForceId, int32_t owner, int32_t keepMove)
{
    const int32_t tell = GCurrentGame.multiPlayer && _MilIsHuman(owner);
    // The template names one kind at a time, which lets the move orders be left out. A task force
    // id of -1 would match the orders of every task force.
    for (int32_t kind = MILITARY_ORDER_MOVE; kind < MILITARY_ORDER_LAST; kind++) {
        if (kind == MILITARY_ORDER_MOVE && keepMove)
            continue;
        MilitaryOrderTemplate_t templ;
        MilitaryOrderTemplateInit(&templ, ORDER_EMPIRE_ANY, kind, taskForceId);
        // Several orders of one kind may be pending, so the search is repeated until nothing is
        // found. The break ends it when an order is found but cannot be removed, which would
        // otherwise loop without end.
        while (OrdersFind(&templ.order) != NULL) {
            if (tell)
                OrdersSendKill(&templ.order);
            if (!OrdersKill(&templ.order, 0))
                break;
        }
    }
}

// The mission order (and for missions 5 and 6 of a human the move order) of
// the working task force; real is the real one, or the working one itself
// when it is new.
static void _MilIssueOrders(const TaskForce_t *working, const TaskForce_t *real)
{
    const int32_t owner = working->owner;
    const int32_t mission = working->mission;
    const int32_t standing = mission == TF_MISSION_STANDBY || mission == TF_MISSION_ENGAGE;
    // The old orders go before the new ones are submitted, or the new ones would be removed with
    // them. For a standing mission of a computer player no move order is made below, so the
    // pending one is kept.
    _MilKillTaskForceOrders(working->taskForceId, owner, standing && !_MilIsHuman(owner));

    MilitaryOrder_t order;
    MilitaryOrderAllocData(&order, MILITARY_ORDER_MISSION);
    // Just these two missions carry their mission data in the order; for the others param stays
    // -1.
    if (mission == 1 || mission == TF_MISSION_LAST)
        order.param = working->missionData;
    // A move needs a path and a target. The column count is tested because the target is divided
    // by it.
    if (standing && _MilIsHuman(owner) && working->path != 0 && working->missionData != -1 &&
        GalaxyGetNumCols() > 0) {
        MilitaryOrder_t move;
        MilitaryOrderAllocData(&move, MILITARY_ORDER_MOVE);
        move.taskForceId = working->taskForceId;
        // The target sector is one number, row times columns plus column. With 40 columns, 125
        // gives row 3 and column 5.
        move.sectorPos.row = working->missionData / GalaxyGetNumCols();
        move.sectorPos.col = working->missionData % GalaxyGetNumCols();
        move.startPos = working->sectorPos;
        move.param = (int32_t)working->range;
        move.speed = (int32_t)working->speed;
        move.pathList = working->path;
        // The former path is named only when it was replaced. For a new task force both arguments
        // are the same record, so this is 0.
        move.oldPathList = real->path != working->path ? real->path : 0;
        move.afterCombat = 0;
        _MilSubmit(owner, &move);
    }
    order.afterCombat = _MilAfterCombat(mission);
    order.taskForceId = working->taskForceId;
    order.mission = mission;
    order.sectorPos = working->sectorPos;
    _MilSubmit(owner, &order);
}

static int32_t _MilHasShip(const TaskForce_t *taskForce, int32_t shipId)
{
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++)
        if (taskForce->ships[i] == shipId)
            return 1;
    return 0;
}

// Issues the mission and move orders where the mission or its path changed;
// 1 when the working task force differs from the real one.
static int32_t _MilCompare(const TaskForce_t *working, const TaskForce_t *real)
{
    // Issuing orders is a side effect of the comparison, and the result only tells whether an
    // image has to be sent too. A changed mission alone is carried by its mission order and does
    // not count as a difference, while a changed path does.
    int32_t differs = 0;
    // For mission 1 the mission data is compared and the path is ignored; for the others it is the
    // path.
    if (working->mission != real->mission || (working->mission == 1 && working->missionData != real->missionData)) {
        _MilIssueOrders(working, real);
    } else if (working->mission != 1 && working->path != real->path) {
        _MilIssueOrders(working, real);
        differs = 1;
    }
    if (working->shipCount != real->shipCount || working->cloaked != real->cloaked)
        return 1;
    // The counts are equal by now, so finding each real ship in the working copy is enough to show
    // that the ships are the same. Their order in the slots does not matter.
    for (int32_t i = 0; i < real->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++)
        if (!_MilHasShip(working, real->ships[i]))
            return 1;
    return differs;
}

// Mode 0 picks the local player's task forces, and any other mode those of all owners who are not
// human.
static int32_t _MilSelected(int32_t mode, int32_t owner)
{
    if (mode == 0)
        return owner == GCurrentGame.playerEmpire;
    return !_MilIsHuman(owner);
}

static void _MilSubmitDissolve(int32_t owner, int32_t taskForceId)
{
    MilitaryOrder_t order;
    MilitaryOrderAllocData(&order, MILITARY_ORDER_DISSOLVE);
    order.taskForceId = (int16_t)taskForceId;
    _MilSubmit(owner, &order);
}

// Turns the edits made to the working copies into orders. The first pass compares each real task
// force with its working copy, and the second handles working copies that have no real one yet. In
// mode 0 the orders stay pending until MilitaryApplyTransfers runs; mode 1 applies them at once.
void MilitaryPreProcessTransferOrders(int32_t mode)
{
    if (GTForceList == NULL || GWTForce == NULL)
        return;
    for (int32_t i = 0; i < GHeapGetSize(GTForceList); i++) {
        const TaskForce_t real = *(const TaskForce_t *)GHeapGetElement(GTForceList, i);
        if (!_MilSelected(mode, real.owner))
            continue;
        TaskForce_t *working = ShipTaskForceFind(real.taskForceId, 1);
        // A real task force whose working copy is gone has been given up, just like one whose copy
        // has no ships left.
        if (working == NULL) {
            _MilSubmitDissolve(real.owner, real.taskForceId);
        } else if (working->shipCount == 0) {
            _MilSubmitDissolve(real.owner, real.taskForceId);
            // The emptied copy is dropped from the heap, and the pointer to it must not be used
            // after this.
            GHeapRemove(GWTForce, working);
        } else if (_MilCompare(working, &real)) {
            _MilSubmitImage(working);
        }
    }
    // The second pass then goes by task force id, so the orders of new task forces are submitted
    // in that order.
    GHeapSort(GWTForce, ShipTaskForceIdCompare);
    for (int32_t i = 0; i < GHeapGetSize(GWTForce); i++) {
        const TaskForce_t working = *(const TaskForce_t *)GHeapGetElement(GWTForce, i);
        // Working copies with a real counterpart were dealt with in the first pass, and an empty
        // new one has nothing to create.
        if (!_MilSelected(mode, working.owner) || working.shipCount == 0 ||
            ShipTaskForceFind(working.taskForceId, 0) != NULL)
            continue;
        // Nothing exists to compare with, so the orders are issued in any case. Like the image
        // they carry the planned id, which _MilApplyImage later replaces in the pending orders.
        _MilIssueOrders(&working, &working);
        _MilSubmitImage(&working);
    }
    if (mode == 1)
        MilitaryApplyTransfers(1);
}

// ---------------------------------------------------------------------------
// Applying the transfers

const char *MilitaryImageRefusal(const TaskForce_t *image, int32_t issuer)
{
    // The result is NULL when the image may be applied and otherwise the reason for refusing it.
    // _MilApplyImage relies on these checks and does not repeat them.
    if (image->owner != issuer)
        return "the image is of another race's task force";
    const TaskForce_t *real = NULL;
    // An id of 0 or above must name an existing task force of the issuer. A negative one is a
    // planned id for a new task force and must lie in the issuer's own range.
    if (image->taskForceId >= 0) {
        real = ShipTaskForceFind(image->taskForceId, 0);
        if (real == NULL)
            return "no task force has its id";
        if (real->owner != issuer)
            return "the task force is another race's";
    } else if (!ShipWorkingTaskForceIdInRange(issuer, image->taskForceId)) {
        return "its planned id is outside the race's range";
    }
    // Only a human's image is held to the real position. In either case _MilApplyImage keeps the
    // real one for an existing task force.
    if (real != NULL && _MilIsHuman(issuer) && !_MilSamePos(real->sectorPos, image->sectorPos))
        return "its position is not the task force's";
    // Tested before the loops, which use the count to index the ship slots.
    if (image->shipCount < 0 || image->shipCount > MAX_SHIPS_PER_TASKFORCE)
        return "its ship count is outside 0-9";
    int32_t present = 0;
    // A ship that no longer exists is passed over and not a reason to refuse; _MilApplyImage drops
    // it from the list.
    for (int32_t i = 0; i < image->shipCount; i++) {
        const Ship_t *ship = ShipGet(image->ships[i]);
        if (ship == NULL)
            continue;
        present++;
        if (ship->owner != issuer)
            return "it holds a ship of another race";
        for (int32_t j = 0; j < i; j++)
            if (image->ships[j] == image->ships[i])
                return "it holds a ship twice";
        if (_MilIsHuman(issuer)) {
            // A ship without a task force has no position to compare and is accepted. Otherwise a
            // human may only take over ships whose present task force is in the image's sector.
            const TaskForce_t *holder = ShipTaskForceFind(ship->taskForce, 0);
            if (holder != NULL && !_MilSamePos(holder->sectorPos, image->sectorPos))
                return "it holds a ship from another sector";
        }
    }
    // An existing task force may end up empty, for instance when all its ships went to another
    // one. A new one needs at least one ship that still exists.
    if (real == NULL && present == 0)
        return "a new task force without ships";
    return NULL;
}

const char *MilitaryDissolveRefusal(int32_t taskForceId, int32_t issuer)
{
    const TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    if (taskForce == NULL)
        return "no task force has its id";
    if (taskForce->owner != issuer)
        return "the task force is another race's";
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        // The ship's own task force decides, not the list. After a transfer the old list may still
        // name ships that already belong elsewhere, and those do not block the dissolving.
        if (ship != NULL && ship->taskForce == taskForceId)
            return "a ship still belongs to it";
    }
    return NULL;
}

// The races lie in three ranges: the empires first, then the minor races up to RACE_NONE, and
// monsters from there on.
static int32_t _MilOwnerKind(int32_t owner)
{
    if (owner < MAX_EMPIRES)
        return TASKFORCE_OWNER_EMPIRE;
    return owner < RACE_NONE ? TASKFORCE_OWNER_MINOR : TASKFORCE_OWNER_MONSTER;
}

// The issuer's pending move and mission orders naming the planned id name
// the real one.
static void _MilRenameOrders(int32_t issuer, int32_t plannedId, int32_t realId)
{
    MilitaryOrderTemplate_t templ;
    MilitaryOrderTemplateInit(&templ, issuer, MILITARY_ORDER_ANY, plannedId);
    // The list holds references to the pending orders themselves, so writing through them changes
    // the orders.
    GdlList_t *refs = OrdersQueryRefs(&templ.order);
    for (Order_t **ref = (Order_t **)GdlListGetFirst(refs); ref != NULL; ref = (Order_t **)GdlListGetNext(ref)) {
        MilitaryOrder_t *data = MilitaryOrderGetData(*ref);
        // The template leaves the kind open, so other kinds naming the planned id turn up too and
        // are left as they are.
        if (data != NULL && (data->typeId == MILITARY_ORDER_MOVE || data->typeId == MILITARY_ORDER_MISSION))
            data->taskForceId = (int16_t)realId;
    }
    GdlListDestroy(refs);
}

// Applies a checked image.
static void _MilApplyImage(const TaskForce_t *checked)
{
    // The changes go into a copy, because the planned id in the checked image is still needed for
    // renaming the orders.
    TaskForce_t image = *checked;
    // Closes the gaps left by ships that no longer exist. Ships 12, 40 and 7 with 40 gone become
    // 12, 7 and then -1 in every other slot, with a count of 2. The write position never passes
    // the read position, so no unread slot is overwritten.
    int32_t kept = 0;
    for (int32_t i = 0; i < image.shipCount; i++)
        if (ShipGet(image.ships[i]) != NULL)
            image.ships[kept++] = image.ships[i];
    for (int32_t i = kept; i < MAX_SHIPS_PER_TASKFORCE; i++)
        image.ships[i] = -1;
    image.shipCount = kept;

    int32_t id = image.taskForceId;
    if (id < 0) {
        // The path comes from this machine's own working copy. Where there is no such copy the new
        // task force starts without a path.
        const TaskForce_t *planned = ShipTaskForceFind(id, 1);
        image.path = planned != NULL ? planned->path : 0;
        image.ownerKind = _MilOwnerKind(image.owner);
        // Comes after the ship list and owner kind are final, since the record is created from the
        // result.
        ShipTaskForceRecalculate(&image);
        id = ShipTaskForceCreate(&image);
        // Without an id nothing was created, and the ships stay with the task force they had.
        if (id < 0)
            return;
        // Only a new task force is entered in its sector's list; an existing one is already there
        // and does not move.
        ShipTaskForceAddToSector(ShipTaskForceGet(id, 0));
        _MilRenameOrders(image.owner, checked->taskForceId, id);
    } else {
        TaskForce_t *real = ShipTaskForceGet(id, 0);
        // The path is this machine's own, and the lists of the sectors hold
        // the real position: an image moves nothing.
        image.path = real->path;
        image.sectorPos = real->sectorPos;
        image.ownerKind = real->ownerKind;
        ShipTaskForceRecalculate(&image);
        *real = image;
    }
    const TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    for (int32_t i = 0; i < taskForce->shipCount; i++) {
        // The ship's reference now follows the list. Ships that left this task force are not
        // touched here; they change when the image that takes them in is applied.
        Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship != NULL)
            ship->taskForce = (int16_t)id;
    }
}

static void _MilApplyImages(int32_t race)
{
    Order_t templ;
    std::memset(&templ, 0, sizeof(templ));
    templ.typeId = ORDER_MP_SHIP_UPDATE;
    templ.empire = (uint16_t)race;
    GdlList_t *images = OrdersQuery(&templ);
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(images); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        // The size must be exact, because the decoder reads one full file image from the data.
        if (order->data == NULL || order->size != TASKFORCE_FILE_SIZE) {
            MilitaryReportRefusedOrder("ship update", order, "its image is not a task force");
            continue;
        }
        TaskForce_t image{};
        FieldTableDecode(&GTaskForceTable, (const uint8_t *)order->data, &image);
        // Each image is checked just before its turn, so the check sees what the earlier images of
        // the race have already changed.
        const char *reason = MilitaryImageRefusal(&image, race);
        if (reason != NULL)
            MilitaryReportRefusedOrder("ship update", order, reason);
        else
            _MilApplyImage(&image);
    }
    OrdersFreeQuery(images);
    // The template names only type and race, so refused orders are cleared along with the applied
    // ones.
    OrdersKill(&templ, 1);
}

static void _MilApplyDissolves(int32_t race)
{
    MilitaryOrderTemplate_t templ;
    MilitaryOrderTemplateInit(&templ, race, MILITARY_ORDER_DISSOLVE, -1);
    GdlList_t *dissolves = OrdersQuery(&templ.order);
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(dissolves); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        const MilitaryOrder_t *data = MilitaryOrderGetData(order);
        if (data == NULL)
            continue;
        // Checked one by one against the present state, after the images of the race have moved
        // their ships.
        const char *reason = MilitaryDissolveRefusal(data->taskForceId, race);
        if (reason != NULL) {
            MilitaryReportRefusedOrder("dissolve", order, reason);
            continue;
        }
        // The list may still name ships that now belong to other task forces, so it is emptied
        // before the record is deleted.
        ShipTaskForceGet(data->taskForceId, 0)->shipCount = 0;
        ShipTaskForceDelete(data->taskForceId);
    }
    OrdersFreeQuery(dissolves);
    OrdersKill(&templ.order, 1);
}

void MilitaryApplyTransfers(int32_t mode)
{
    // Mode 0 covers the human empires alone. Any other mode goes through races 0 to 43 and takes
    // those that have started and are not human.
    const int32_t races = mode == 0 ? MAX_EMPIRES : MILITARY_TRANSFER_RACES;
    for (int32_t race = 0; race < races; race++) {
        if (mode == 0 ? !_MilIsHuman(race)
                      : !RaceSetHas(&GCurrentGame.racesStarted, race) || _MilIsHuman(race))
            continue;
        // Images must come before dissolves. When the ships of task force 5 join task force 8, the
        // image of 8 moves their references, and only then does the dissolve of 5 pass its check.
        // The other way round it would be refused because a ship still belongs to it.
        _MilApplyImages(race);
        _MilApplyDissolves(race);
    }
}
