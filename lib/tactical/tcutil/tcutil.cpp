// The event list: recording, reading and replaying the events of a combat
// turn in one block of payloads and headers.
#include "lib/tactical/tcutil/tcutil.h"

#include <cstdlib>
#include <cstring>

#include "lib/detmath/detmath.h"
#include "lib/tactical/tcutil/tcfile.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"

// One block serves two stacks that grow towards each other: payloads upwards from its start,
// 12-byte headers downwards from its end. Growing the block may move it, so a pointer into it
// holds only until the next event is recorded; offsets stay good.
uint8_t *GEventList;
uint32_t GEventMax;
// Number of events in the list, and so the index the next header slot gets.
uint32_t GEventIndex;
// Payload bytes in use, which is also the offset where the next payload starts. TcEventAllocate
// adds sizes rounded up to 4, and the byte at this offset has to hold the guard before a payload
// is written.
uint32_t GEventData;
// The time TcEventRecord stamps on new events; TcEventRecordAt takes its own instead.
uint32_t GTcTick;
// The turn's bounds in seconds, while event headers hold ticks. Every replay target is clamped to
// them.
double GTcTurnStart;
double GTcTurnEnd;
// The time the entities were last moved to. TcEventListPlayTo does nothing when asked for this
// same time again.
double GTcViewTime;
const double GTcTurnLength = 6.0;
// Source of the way points and control points for SPLINE, LINE and PIVOT events; it must be set
// before one of these is recorded.
TcSpline_t *GSpline;

// Only the pointer is kept, so the hook table must outlive its use here. The table and each hook
// in it are tested for null before a call.
static const TcReplayHooks_t *_tcHooks;
static int32_t _tcEntityCount;
static int32_t _tcGroupCount;

// Indexed by event code, so the order of the names must follow the values of the codes.
static const char *const _tcCodeNames[TC_EVENT_NOEVENT + 1] = {
    "SPLINE",      "PFS",          "LINE",    "BEAM FIRED",   "PROJ FIRED",     "PROJ HITS",
    "IS IN COMBAT", "SHIP STATUS", "DESTROYED", "GROUP TACTIC", "TACTIC",        "RAM",
    "RETREATS",    "CLOAK",        "END OF TURN", "PIVOT",     "NILPATH",        "TURNINITEND",
    "GROUP LEADER", "THRENNEL PULSE", "THRENNEL HITS", "NOEVENT"};

const char *TcEventCodeName(uint32_t code)
{
    return code <= TC_EVENT_NOEVENT ? _tcCodeNames[code] : "?";
}

// ---------------------------------------------------------------------------
// The block

static uint32_t _TcHeaderOffset(uint32_t index)
{
    // Headers count back from the end: with GEventMax 1200, event 0 sits at 1188 and event 1 at
    // 1176. Any change of GEventMax therefore moves every header's place.
    return GEventMax - TC_EVENT_HEADER_SIZE * (index + 1);
}

static void _TcReadHeader(uint32_t index, TcEvent_t *out)
{
    const uint8_t *at = GEventList + _TcHeaderOffset(index);
    out->time = LeRead32(at);
    out->type = LeRead32(at + 4);
    out->data = LeRead32(at + 8);
}

static void _TcWriteHeader(uint32_t index, const TcEvent_t *event)
{
    uint8_t *at = GEventList + _TcHeaderOffset(index);
    LeWrite32(at, event->time);
    LeWrite32(at + 4, event->type);
    LeWrite32(at + 8, event->data);
}

// The first byte of the headers: where the payloads must end.
static uint32_t _TcPayloadLimit(void)
{
    // TcEventAllocate counts the new header before its payload is written, so this limit already
    // leaves that header out.
    return GEventMax - TC_EVENT_HEADER_SIZE * GEventIndex;
}

// Makes room for one more header and size bytes of payload with at least
// one free byte left for the guard.
static int32_t _TcEnsureRoom(uint32_t size)
{
    // The sum is taken in 64 bits so that it cannot wrap. The comparison below is strict, because
    // an exact fit would leave no byte for the guard.
    uint64_t need = (uint64_t)(GEventIndex + 1) * TC_EVENT_HEADER_SIZE + GEventData + size;
    if (GEventList != nullptr && need < GEventMax)
        return 1;
    uint32_t oldMax = GEventList != nullptr ? GEventMax : 0;
    uint64_t newMax = oldMax;
    // Growth goes in multiples of TC_EVENT_BLOCK_STEP, large enough for this one event. The mask
    // works only while that constant is a power of two.
    uint32_t step = (size + TC_EVENT_HEADER_SIZE + TC_EVENT_BLOCK_STEP - 1) & ~(uint32_t)(TC_EVENT_BLOCK_STEP - 1);
    while (need >= newMax)
        newMax += step;
    if (!GASSERT_MSG(newMax <= UINT32_MAX, "GEventMax <= UINT32_MAX"))
        return 0;
    // When realloc fails, the old block stays valid and GEventList still points to it, so the list
    // survives and only the new event is lost.
    uint8_t *block = (uint8_t *)std::realloc(GEventList, (size_t)newMax);
    if (!GASSERT_MSG(block != nullptr, "GEventList != 0"))
        return 0;
    uint32_t headers = TC_EVENT_HEADER_SIZE * GEventIndex;
    // realloc keeps the payloads at the start, but the headers must follow the new end. They have
    // to move before the fill below, which overwrites the place they came from. For a first block
    // both headers and oldMax are 0 and nothing moves.
    std::memmove(block + newMax - headers, block + oldMax - headers, headers);
    GEventList = block;
    GEventMax = (uint32_t)newMax;
    std::memset(block + GEventData, TC_EVENT_FILL, GEventMax - headers - GEventData);
    // The fill has just wiped the old guard, and the next _TcPutField would refuse to write
    // without it.
    block[GEventData] = TC_EVENT_GUARD;
    return 1;
}

// Inserts a header in time order and reserves the payload behind the earlier ones, so payloads lie
// in order of recording and headers in order of time. The caller must fill the whole payload
// through the _TcPut functions before the next event, since the last field leaves the guard where
// the next payload begins. Null means no room, with the list unchanged.
uint8_t *TcEventAllocate(uint32_t time, uint32_t code, uint32_t size, uint32_t *outIndex)
{
    uint32_t rounded = (size + 3u) & ~3u;
    if (!_TcEnsureRoom(rounded))
        return nullptr;
    uint32_t position = 0;
    TcEvent_t event;
    while (position < GEventIndex) {
        _TcReadHeader(position, &event);
        if (event.time > time)
            break;
        // Times stay strictly increasing: a taken tick pushes the new event on to the next free
        // one. With events at 10, 11 and 15, a new one at 10 becomes 11, then 12, and goes in at
        // position 2.
        if (event.time == time)
            time = event.time + 1;
        position++;
    }
    uint32_t later = GEventIndex - position;
    // Later events lie at lower addresses, so opening a slot moves them 12 bytes down. With 5
    // events and position 3, headers 4 and 3 move to slots 5 and 4. The ranges overlap, hence
    // memmove. Indices from the position onwards go up by one, so an index kept from an earlier
    // call may now name another event.
    if (later > 0)
        std::memmove(GEventList + _TcHeaderOffset(GEventIndex), GEventList + _TcHeaderOffset(GEventIndex - 1),
                     (size_t)later * TC_EVENT_HEADER_SIZE);
    uint8_t *payload = GEventList + GEventData;
    event.time = time;
    event.type = code;
    // An event without payload stores offset 0, which is not a payload of its own.
    event.data = rounded > 0 ? GEventData : 0;
    GEventIndex++;
    _TcWriteHeader(position, &event);
    GEventData += rounded;
    if (outIndex != nullptr)
        *outIndex = position;
    return payload;
}

// Must agree byte for byte with what TcEventWriteData puts for the same code; with a smaller sum
// the guard ends up short of the next payload's start. The counts matter only for SPLINE and LINE.
uint32_t TcEventPayloadSize(uint32_t code, uint32_t numWayPoints, uint32_t numControlPoints)
{
    switch (code) {
    case TC_EVENT_SPLINE: {
        // Arc lengths belong to the stretches between control points: 4 points give 3 arcs, and 0
        // or 1 point gives none. The test for 0 keeps the subtraction from wrapping.
        uint32_t arcs = numControlPoints > 0 ? numControlPoints - 1 : 0;
        return 8 + (uint32_t)sizeof(TCWayPoint_t) * numWayPoints + 4 + 3 * (uint32_t)sizeof(TcVector_t) * numControlPoints +
               arcs * TC_ARC_PIECES * (uint32_t)sizeof(double);
    }
    case TC_EVENT_PFS:
        return (uint32_t)TC_PAYLOAD_PFS;
    case TC_EVENT_LINE:
        return 8 + (uint32_t)sizeof(TCWayPoint_t) * numWayPoints;
    case TC_EVENT_BEAM_FIRED:
        return (uint32_t)sizeof(TCBeamFired_t);
    case TC_EVENT_PROJ_FIRED:
        return (uint32_t)sizeof(TCProjFired_t);
    case TC_EVENT_PROJ_HITS:
        return (uint32_t)sizeof(TCProjHit_t);
    case TC_EVENT_THRENNEL_HITS:
        return (uint32_t)sizeof(TCThrennelHit_t);
    case TC_EVENT_RAM:
        return (uint32_t)sizeof(TCRam_t);
    case TC_EVENT_PIVOT:
        return (uint32_t)TC_PAYLOAD_PIVOT;
    case TC_EVENT_SHIP_STATUS:
        return 12;
    case TC_EVENT_DESTROYED:
    case TC_EVENT_RETREATS:
    case TC_EVENT_NILPATH:
    case TC_EVENT_THRENNEL_PULSE:
        return 4;
    case TC_EVENT_IS_IN_COMBAT:
    case TC_EVENT_GROUP_TACTIC:
    case TC_EVENT_TACTIC:
    case TC_EVENT_CLOAK:
    case TC_EVENT_GROUP_LEADER:
        return 8;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Writing payloads

// Copies one field to the write position, which must hold the guard and
// leave room for the next guard before the headers; writes that guard.
// Returns the next write position, null when a check failed.
static uint8_t *_TcPutField(uint8_t *at, const void *src, uint32_t size)
{
    // A failed write hands null on through the rest of a chain, so callers need not test each
    // step.
    if (at == nullptr)
        return nullptr;
    uint64_t offset = (uint64_t)(at - GEventList);
    // Strictly less, because the guard takes one byte after the field. A size of 0 passes too and
    // just puts the guard back in the same place.
    if (!GASSERT_MSG(at >= GEventList && offset + size < _TcPayloadLimit(), "eventData + size < the headers"))
        return nullptr;
    if (!GASSERT_MSG(*at == TC_EVENT_GUARD, "*eventData == (char)0xEE"))
        return nullptr;
    std::memcpy(at, src, size);
    at[size] = TC_EVENT_GUARD;
    return at + size;
}

static uint8_t *_TcPutI32(uint8_t *at, int32_t value)
{
    uint8_t bytes[4];
    LeWrite32(bytes, (uint32_t)value);
    return _TcPutField(at, bytes, 4);
}

static uint8_t *_TcPutWayPoints(uint8_t *at, int32_t entity, uint32_t count)
{
    at = _TcPutI32(at, entity);
    at = _TcPutI32(at, (int32_t)count);
    return _TcPutField(at, GSpline->wayPoints, count * (uint32_t)sizeof(TCWayPoint_t));
}

// The order here is the layout the readers expect: entity, way-point count, way points,
// control-point count, the three tables, then the arc lengths. TcEventGetControlData finds each
// table by this order alone.
static uint8_t *_TcPutSpline(uint8_t *at, int32_t entity)
{
    uint32_t n = GSpline->numWayPoints;
    uint32_t c = GSpline->numControlPoints;
    at = _TcPutWayPoints(at, entity, n);
    at = _TcPutI32(at, (int32_t)c);
    at = _TcPutField(at, GSpline->p0, c * (uint32_t)sizeof(TcVector_t));
    at = _TcPutField(at, GSpline->c1, c * (uint32_t)sizeof(TcVector_t));
    at = _TcPutField(at, GSpline->c2, c * (uint32_t)sizeof(TcVector_t));
    if (c > 1)
        at = _TcPutField(at, GSpline->arcLengths, (c - 1) * TC_ARC_PIECES * (uint32_t)sizeof(double));
    return at;
}

// Stands in for null args: entity and values 0 and no record, so codes that need a record are
// still refused.
static const TcEventArgs_t _tcNoArgs = {0, 0, 0, nullptr};

// Every check on the input comes before TcEventAllocate, because that call already puts the header
// into the list and a refusal after it would leave an event with an unwritten payload. Returns the
// event's index in time order, which need not be the last.
uint32_t TcEventWriteData(uint32_t time, uint32_t code, const TcEventArgs_t *args)
{
    if (!GASSERT_MSG(code <= TC_MAXIMUM_EVENT_CODE, "0"))
        return 0;
    if (args == nullptr)
        args = &_tcNoArgs;
    uint32_t n = 0;
    uint32_t c = 0;
    if (code == TC_EVENT_SPLINE || code == TC_EVENT_LINE || code == TC_EVENT_PIVOT) {
        if (!GASSERT(GSpline != nullptr))
            return 0;
        // A pivot stores the first two way points whatever the spline's own count, so GSpline must
        // hold at least two.
        n = code == TC_EVENT_PIVOT ? 2 : GSpline->numWayPoints;
        c = code == TC_EVENT_SPLINE ? GSpline->numControlPoints : 0;
        if (!GASSERT_MSG(n <= MAX_WAYPOINTS && c <= MAX_WAYPOINTS, "GSpline->numWayPoints <= MAX_WAYPOINTS"))
            return 0;
    }
    uint32_t size = TcEventPayloadSize(code, n, c);
    if (size > 0 && (code == TC_EVENT_PFS || code == TC_EVENT_BEAM_FIRED || code == TC_EVENT_PROJ_FIRED ||
                     code == TC_EVENT_PROJ_HITS || code == TC_EVENT_RAM || code == TC_EVENT_THRENNEL_HITS)) {
        if (!GASSERT(args->record != nullptr))
            return 0;
    }
    uint32_t index = 0;
    uint8_t *at = TcEventAllocate(time, code, size, &index);
    if (at == nullptr)
        return 0;
    switch (code) {
    case TC_EVENT_SPLINE:
        _TcPutSpline(at, args->entity);
        break;
    case TC_EVENT_LINE:
    case TC_EVENT_PIVOT:
        _TcPutWayPoints(at, args->entity, n);
        break;
    case TC_EVENT_PFS:
        at = _TcPutI32(at, args->entity);
        _TcPutField(at, args->record, (uint32_t)sizeof(TCPfs_t));
        break;
    case TC_EVENT_BEAM_FIRED:
    case TC_EVENT_PROJ_FIRED:
    case TC_EVENT_PROJ_HITS:
    case TC_EVENT_RAM:
    case TC_EVENT_THRENNEL_HITS:
        _TcPutField(at, args->record, size);
        break;
    case TC_EVENT_SHIP_STATUS:
        at = _TcPutI32(at, args->entity);
        at = _TcPutI32(at, args->value);
        _TcPutI32(at, args->hitPoints);
        break;
    case TC_EVENT_DESTROYED:
    case TC_EVENT_RETREATS:
    case TC_EVENT_NILPATH:
    case TC_EVENT_THRENNEL_PULSE:
        _TcPutI32(at, args->entity);
        break;
    case TC_EVENT_END_OF_TURN:
    case TC_EVENT_TURNINITEND:
        break;
    // The codes that take 8 bytes in TcEventPayloadSize end up here: the entity field, then the
    // value.
    default:
        at = _TcPutI32(at, args->entity);
        _TcPutI32(at, args->value);
        break;
    }
    return index;
}

uint32_t TcEventRecordAt(uint32_t time, uint32_t code, const TcEventArgs_t *args)
{
    return TcEventWriteData(time, code, args);
}

uint32_t TcEventRecord(uint32_t code, const TcEventArgs_t *args)
{
    return TcEventWriteData(GTcTick, code, args);
}

// Empties the list but keeps the block for the next turn. The guard goes back to offset 0, where
// the first payload will be written.
void TcEventListClear(void)
{
    GEventIndex = 0;
    GEventData = 0;
    if (GEventList != nullptr && GEventMax > 0) {
        std::memset(GEventList, TC_EVENT_FILL, GEventMax);
        GEventList[0] = TC_EVENT_GUARD;
    }
}

void TcEventListFree(void)
{
    std::free(GEventList);
    GEventList = nullptr;
    GEventMax = 0;
    GEventIndex = 0;
    GEventData = 0;
}

// ---------------------------------------------------------------------------
// Reading

void TcEventGet(uint32_t index, TcEvent_t *out, const uint8_t **payload)
{
    // A bad index gives a NOEVENT at time 0, which _TcApply ignores, and a payload pointer to the
    // block's start.
    if (!GASSERT(index < GEventIndex)) {
        *out = TcEvent_t{0, TC_EVENT_NOEVENT, 0};
        if (payload != nullptr)
            *payload = GEventList;
        return;
    }
    _TcReadHeader(index, out);
    if (payload != nullptr)
        *payload = GEventList + out->data;
}

uint32_t TcEventListLastTime(void)
{
    if (!GASSERT(GEventList != 0) || !GASSERT(GEventIndex != 0))
        return 0;
    TcEvent_t event;
    // Headers are in time order, so the last one holds the latest time.
    _TcReadHeader(GEventIndex - 1, &event);
    return event.time;
}

// 1 when size bytes from offset lie inside the payloads in use.
static int32_t _TcInData(uint32_t offset, uint64_t size)
{
    // Widened to 64 bits, since in 32 bits an offset of 0xFFFFFFF8 plus 16 would wrap to 8 and
    // pass.
    return (uint64_t)offset + size <= GEventData;
}

// The offset is that of the way-point count, not of the payload: for a SPLINE or LINE event it is
// event.data + 4, past the entity. The result points into the block and is empty when a check
// fails.
void TcEventGetWayPoints(uint32_t dataOffset, TcWayPointInfo_t *out)
{
    out->numWayPoints = 0;
    out->wayPoints = nullptr;
    if (!GASSERT_MSG(dataOffset < GEventData, "index < GEventData") || !GASSERT(_TcInData(dataOffset, 4)))
        return;
    uint32_t count = LeRead32(GEventList + dataOffset);
    if (!GASSERT_MSG(count <= MAX_WAYPOINTS, "winfo->numWayPoints <= MAX_WAYPOINTS") ||
        !GASSERT(_TcInData(dataOffset + 4, (uint64_t)count * sizeof(TCWayPoint_t))))
        return;
    out->numWayPoints = count;
    out->wayPoints = GEventList + dataOffset + 4;
}

// The offset is that of the control-point count, which in a SPLINE payload follows the last way
// point. On a failed check all of the result stays zero.
void TcEventGetControlData(uint32_t dataOffset, TcControlInfo_t *out)
{
    std::memset(out, 0, sizeof(*out));
    if (!GASSERT_MSG(dataOffset < GEventData, "index < GEventData") || !GASSERT(_TcInData(dataOffset, 4)))
        return;
    uint32_t count = LeRead32(GEventList + dataOffset);
    // These sizes are worked out before the count is checked, so they are 64-bit to hold even a
    // senseless count.
    uint64_t table = (uint64_t)count * sizeof(TcVector_t);
    uint64_t arcs = count > 0 ? (uint64_t)(count - 1) * TC_ARC_PIECES * sizeof(double) : 0;
    if (!GASSERT_MSG(count <= MAX_WAYPOINTS, "numControlPoints <= MAX_WAYPOINTS") ||
        !GASSERT(_TcInData(dataOffset + 4, 3 * table + arcs)))
        return;
    const uint8_t *at = GEventList + dataOffset + 4;
    out->numControlPoints = count;
    out->p0 = at;
    out->c1 = at + table;
    out->c2 = at + 2 * table;
    out->arcLengths = at + 3 * table;
}

// Returns the position after the field, so that reads can be chained. On a failed check nothing is
// copied and src comes back unmoved.
const uint8_t *TcEventReadData(void *dst, const uint8_t *src, uint32_t size)
{
    if (!GASSERT_MSG(GEventList != nullptr && src >= GEventList &&
                         (uint64_t)(src - GEventList) + size <= GEventMax,
                     "eventData + dataSize inside the event block"))
        return src;
    std::memcpy(dst, src, size);
    return src + size;
}

// ---------------------------------------------------------------------------
// Replay

void TcEventListSetReplayHooks(const TcReplayHooks_t *hooks)
{
    _tcHooks = hooks;
}

void TcEventListSetCounts(int32_t entityCount, int32_t groupCount)
{
    _tcEntityCount = entityCount > 0 ? entityCount : 0;
    _tcGroupCount = groupCount > 0 ? groupCount : 0;
}

int32_t TcEventListEntityCount(void)
{
    return _tcEntityCount;
}

int32_t TcEventListGroupCount(void)
{
    return _tcGroupCount;
}

static uint32_t _TcSecondsToTick(double seconds)
{
    // Adding 0.5 before the floor gives the nearest tick: 12.6 becomes 13.1 and then 13. Negative
    // results become 0.
    int32_t tick = DetDoubleToInt32Floor(seconds * TC_TICKS_PER_SECOND + 0.5);
    return tick > 0 ? (uint32_t)tick : 0;
}

static double _TcTickToSeconds(uint32_t tick)
{
    return tick * (1.0 / TC_TICKS_PER_SECOND);
}

static double _TcClampTime(double time)
{
    if (time < GTcTurnStart)
        return GTcTurnStart;
    if (time > GTcTurnEnd)
        return GTcTurnEnd;
    return time;
}

static void _TcResetAll(int32_t forValidation)
{
    if (_tcHooks == nullptr || _tcHooks->resetEntity == nullptr)
        return;
    for (int32_t entity = 0; entity < _tcEntityCount; entity++)
        _tcHooks->resetEntity(entity, forValidation);
}

// A cancelled event has no effect at all.
static void _TcApply(const TcEvent_t *event, const uint8_t *payload)
{
    if (event->type == TC_EVENT_NOEVENT)
        return;
    if (_tcHooks != nullptr && _tcHooks->applyEvent != nullptr)
        _tcHooks->applyEvent(event, payload);
}

void TcEventApply(const TcEvent_t *event, const uint8_t *payload)
{
    _TcApply(event, payload);
}

void TcEventListResetEntities(int32_t forValidation)
{
    _TcResetAll(forValidation);
}

// An index out of range counts as inactive. Without an isActive hook every valid entity counts as
// active.
static int32_t _TcIsActive(int32_t entity)
{
    if (!GASSERT_MSG(entity >= 0 && entity < _tcEntityCount, "entity < GTcEntityCount"))
        return 0;
    if (_tcHooks == nullptr || _tcHooks->isActive == nullptr)
        return 1;
    return _tcHooks->isActive(entity);
}

// Runs after the events are applied, so that isActive already reflects them and inactive entities
// are not moved.
static void _TcMoveActive(double time, uint32_t tick)
{
    if (_tcHooks == nullptr || _tcHooks->moveEntityTo == nullptr)
        return;
    for (int32_t entity = 0; entity < _tcEntityCount; entity++)
        if (_TcIsActive(entity))
            _tcHooks->moveEntityTo(entity, time, tick);
}

static int32_t _TcPayloadI32(const uint8_t *payload, uint32_t offset)
{
    int32_t value = 0;
    TcEventReadData(&value, payload + offset, 4);
    return value;
}

// Applies events from index start while their tick is not past *tick;
// callbacks may stop earlier, which moves *time and *tick to that event.
// Returns the number of the last applied event plus 1 (0: none).
static uint32_t _TcApplyRange(uint32_t start, double *time, uint32_t *tick, TcEventCallback_t before,
                              TcEventCallback_t after)
{
    uint32_t applied = 0;
    for (uint32_t index = start; index < GEventIndex; index++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(index, &event, &payload);
        if (event.time > *tick)
            break;
        if (!GASSERT_MSG(event.type <= TC_EVENT_NOEVENT, "eventType <= TC_MAXIMUM_EVENT_CODE"))
            break;
        // A stop in the before callback leaves the event unapplied; a stop in the after callback
        // comes when it has been applied and counted. Either way the view time becomes that of the
        // event.
        if (before != nullptr && !before(&event, payload)) {
            *time = _TcTickToSeconds(event.time);
            *tick = event.time;
            break;
        }
        _TcApply(&event, payload);
        applied = index + 1;
        if (after != nullptr && !after(&event, payload)) {
            *time = _TcTickToSeconds(event.time);
            *tick = event.time;
            break;
        }
    }
    return applied;
}

// Replays from the first event on each call. Returns 0 when the view is already at the clamped
// time, and then calls neither hooks nor callbacks.
int32_t TcEventListPlayTo(double time, TcEventCallback_t before, TcEventCallback_t after)
{
    time = _TcClampTime(time);
    if (time == GTcViewTime)
        return 0;
    _TcResetAll(0);
    // An event is applied while its time in seconds is not later than the
    // target: its tick is at most the largest tick whose seconds are not.
    uint32_t limit = UINT32_MAX;
    for (uint32_t index = 0; index < GEventIndex; index++) {
        TcEvent_t event;
        TcEventGet(index, &event, nullptr);
        if (_TcTickToSeconds(event.time) > time) {
            // With events at ticks 10 and 20 and a target between them, the limit is 19 and only
            // the first is applied. With no later event the limit stays at its maximum and all
            // are.
            limit = event.time - 1;
            break;
        }
    }
    _TcApplyRange(0, &time, &limit, before, after);
    // Stores the time as a callback may have shortened it, so that asking again for the first
    // target is not taken for already done.
    GTcViewTime = time;
    _TcMoveActive(time, _TcSecondsToTick(time));
    return 1;
}

// Moves the view on from fromIndex, the event last applied, and returns the index to pass next
// time. Going forward applies only the events after it; going back resets the entities and starts
// at event 0.
uint32_t TcEventListSeek(double time, uint32_t fromIndex, TcEventCallback_t before, TcEventCallback_t after)
{
    if (fromIndex == GEventIndex)
        return fromIndex;
    time = _TcClampTime(time);
    // The target is rounded to the nearest tick, unlike in TcEventListPlayTo: a time worth 10.6
    // ticks applies an event at tick 11 here, but not there.
    int32_t rounded = DetDoubleToInt32Trunc(time * TC_TICKS_PER_SECOND + 0.5);
    uint32_t tick = rounded > 0 ? (uint32_t)rounded : 0;
    if (!GASSERT_MSG(fromIndex < GEventIndex, "index < GEventIndex"))
        return fromIndex;
    uint32_t start = 0;
    TcEvent_t from;
    TcEventGet(fromIndex, &from, nullptr);
    // Index 0 may also mean that nothing has been applied yet, so it takes the path with the full
    // reset.
    if (fromIndex > 0 && tick >= from.time) {
        start = fromIndex + 1;
    } else {
        _TcResetAll(0);
    }
    uint32_t applied = _TcApplyRange(start, &time, &tick, before, after);
    GTcViewTime = time;
    _TcMoveActive(time, tick);
    return applied > 0 ? applied - 1 : fromIndex;
}

// For the codes listed, the payload begins with the entity's index, which lets
// TcEventConcernsEntity read it at offset 0.
int32_t TcEventIsOfOneEntity(uint32_t type)
{
    switch (type) {
    case TC_EVENT_SPLINE:
    case TC_EVENT_PFS:
    case TC_EVENT_LINE:
    case TC_EVENT_IS_IN_COMBAT:
    case TC_EVENT_SHIP_STATUS:
    case TC_EVENT_DESTROYED:
    case TC_EVENT_TACTIC:
    case TC_EVENT_RETREATS:
    case TC_EVENT_CLOAK:
    case TC_EVENT_PIVOT:
    case TC_EVENT_NILPATH:
        return 1;
    default:
        return 0;
    }
}

// Beam and THRENNEL_HITS events belong to the entity at offset 4, a ram to both of its entities.
// PROJ_FIRED, THRENNEL_PULSE and the group events concern no single entity here, so
// TcEventListReplayEntity passes over them.
int32_t TcEventConcernsEntity(uint32_t index, int32_t entity)
{
    TcEvent_t event;
    const uint8_t *payload;
    TcEventGet(index, &event, &payload);
    if (TcEventIsOfOneEntity(event.type))
        return _TcPayloadI32(payload, 0) == entity;
    switch (event.type) {
    case TC_EVENT_PROJ_HITS:
        return _TcPayloadI32(payload, 0) == entity;
    case TC_EVENT_BEAM_FIRED:
    case TC_EVENT_THRENNEL_HITS:
        return _TcPayloadI32(payload, 4) == entity;
    case TC_EVENT_RAM:
        return _TcPayloadI32(payload, 0) == entity || _TcPayloadI32(payload, 4) == entity;
    default:
        return 0;
    }
}

// Brings one entity to a tick without touching the others, the view time or any callback. It
// resets the entity and applies its own events from the start of the list.
void TcEventListReplayEntity(int32_t entity, uint32_t tick)
{
    if (!GASSERT_MSG(entity >= 0 && entity < _tcEntityCount, "entity < GTcEntityCount"))
        return;
    uint32_t first = _TcSecondsToTick(GTcTurnStart);
    uint32_t last = _TcSecondsToTick(GTcTurnEnd);
    if (tick < first)
        tick = first;
    if (tick > last)
        tick = last;
    if (_tcHooks == nullptr)
        return;
    // The tick is clamped first, so two requests beyond the turn's end compare equal and the
    // second is skipped.
    if (_tcHooks->getEventTick != nullptr && _tcHooks->getEventTick(entity) == tick)
        return;
    if (_tcHooks->resetEntity != nullptr)
        _tcHooks->resetEntity(entity, 0);
    for (uint32_t index = 0; index < GEventIndex; index++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(index, &event, &payload);
        if (event.time > tick)
            break;
        if (TcEventConcernsEntity(index, entity))
            _TcApply(&event, payload);
    }
    if (_tcHooks->setEventTick != nullptr)
        _tcHooks->setEventTick(entity, tick);
}

// 1 when the entity an event names at offset is active; a missing target
// (-1) of a launch stands for none and does not cancel it.
static int32_t _TcPartyActive(const uint8_t *payload, uint32_t offset, int32_t noneAllowed)
{
    int32_t entity = _TcPayloadI32(payload, offset);
    if (noneAllowed && entity == -1)
        return 1;
    return _TcIsActive(entity);
}

// 1 when the event may still happen after the events applied before it.
static int32_t _TcEventStillHappens(const TcEvent_t *event, const uint8_t *payload)
{
    switch (event->type) {
    case TC_EVENT_SPLINE:
    case TC_EVENT_PFS:
    case TC_EVENT_LINE:
    case TC_EVENT_PIVOT:
    case TC_EVENT_DESTROYED:
    case TC_EVENT_RETREATS:
    case TC_EVENT_CLOAK:
    case TC_EVENT_THRENNEL_PULSE:
        return _TcPartyActive(payload, 0, 0);
    case TC_EVENT_BEAM_FIRED:
        return _TcPartyActive(payload, 0, 0) && _TcPartyActive(payload, 4, 0);
    case TC_EVENT_PROJ_FIRED:
        return _TcPartyActive(payload, 0, 0) && _TcPartyActive(payload, 4, 1);
    case TC_EVENT_PROJ_HITS:
        return _TcPartyActive(payload, 0, 0);
    case TC_EVENT_THRENNEL_HITS:
        return _TcPartyActive(payload, 4, 0);
    case TC_EVENT_RAM:
        return _TcPartyActive(payload, 0, 0) && _TcPartyActive(payload, 4, 0);
    default:
        return 1;
    }
}

// Plays the list once in time order and cancels events whose entities are no longer active. Each
// decision rests on the events applied before it: once entity 3 is inactive, a later beam naming
// it is cancelled, and so has no effect on what follows.
void TcEventListValidate(void)
{
    _TcResetAll(1);
    for (uint32_t index = 0; index < GEventIndex; index++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(index, &event, &payload);
        switch (event.type) {
        case TC_EVENT_GROUP_TACTIC:
        case TC_EVENT_TACTIC:
        case TC_EVENT_END_OF_TURN:
        case TC_EVENT_TURNINITEND:
        case TC_EVENT_GROUP_LEADER:
        case TC_EVENT_NOEVENT:
            continue;
        // Applied without asking whether the entity is active.
        case TC_EVENT_IS_IN_COMBAT:
        case TC_EVENT_SHIP_STATUS:
        case TC_EVENT_NILPATH:
            _TcApply(&event, payload);
            continue;
        default:
            break;
        }
        if (_TcEventStillHappens(&event, payload)) {
            _TcApply(&event, payload);
        } else {
            // Only the type changes. The header keeps its slot, time and payload offset, so
            // indices and time order hold, but the old type is gone and a later pass cannot bring
            // the event back.
            event.type = TC_EVENT_NOEVENT;
            _TcWriteHeader(index, &event);
        }
    }
}

// Makes a stored turn the current list and sets the turn's bounds from it. Entities and view time
// are left alone, so the caller still has to play or seek. When the file is refused, 0 comes back
// with list and bounds unchanged.
int32_t TcLoadCombatTurn(int32_t n, uint32_t *outTick)
{
    if (TcEventFileRead(n) != TC_FILE_OK)
        return 0;
    uint32_t index = 0;
    TcEvent_t event = {0, 0, 0};
    while (index < GEventIndex) {
        TcEventGet(index, &event, nullptr);
        if (event.type == TC_EVENT_TURNINITEND)
            break;
        index++;
    }
    if (!GASSERT_MSG(index < GEventIndex, "event != 0"))
        return 0;
    GTcTurnStart = _TcTickToSeconds(event.time);
    GTcTurnEnd = _TcTickToSeconds(TcEventListLastTime());
    // The turn never ends before GTcTurnLength: a last event at 4.2 seconds still gives an end of
    // 6.0, while one at 6.5 gives 6.5.
    if (GTcTurnEnd < GTcTurnLength)
        GTcTurnEnd = GTcTurnLength;
    if (outTick != nullptr)
        *outTick = event.time;
    return 1;
}
