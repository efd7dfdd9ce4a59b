// The battle event file reader on arbitrary files: the input becomes the
// file of combat turn 1 of the local player's battle (its header's game turn
// and battle number are taken as the battle's, so the input reaches the
// checks behind them) and is read into an event block of three steps. Any
// assertion is a finding, since a damaged file must be refused, not end the
// program. Promises checked:
//   - the read gives what TcEventFileCheck gives for the same bytes;
//   - a refused file leaves the whole block as it was;
//   - an accepted one gives a list that every reader and replay walks
//     without an assertion or a read outside the block: way-points, control
//     data and every payload read whole, indices in range, times strictly
//     increasing; it loads as a combat turn, and written again as turn 2 and
//     read back gives the same list.
#include <cstring>
#include <vector>

#include "lib/tactical/tcutil/tcfile.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osbytes.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

#define FUZZ_ENTITIES 16
#define FUZZ_GROUPS 4

int32_t _fuzzActive[FUZZ_ENTITIES];

void _FuzzCheckEntity(int32_t entity, int32_t noneAllowed)
{
    FuzzCheck((noneAllowed && entity == -1) || (entity >= 0 && entity < FUZZ_ENTITIES), "entity index in range");
}

int32_t _FuzzReadI32(const uint8_t *payload, uint32_t offset)
{
    int32_t value;
    TcEventReadData(&value, payload + offset, 4);
    return value;
}

void _FuzzReadWayPoints(uint32_t offset)
{
    TcWayPointInfo_t info;
    TcEventGetWayPoints(offset, &info);
    for (uint32_t i = 0; i < info.numWayPoints; i++) {
        TCWayPoint_t point;
        TcEventReadData(&point, info.wayPoints + i * sizeof(TCWayPoint_t), sizeof(point));
    }
}

// What the combat records would do with the event: read all of it.
void _FuzzApply(const TcEvent_t *event, const uint8_t *payload)
{
    FuzzCheck(event->type <= TC_EVENT_NOEVENT, "a known code reaches the replay");
    std::vector<uint8_t> copy(512);
    switch (event->type) {
    case TC_EVENT_SPLINE: {
        _FuzzCheckEntity(_FuzzReadI32(payload, 0), 0);
        _FuzzReadWayPoints(event->data + 4);
        uint32_t n = (uint32_t)_FuzzReadI32(payload, 4);
        TcControlInfo_t control;
        TcEventGetControlData(event->data + 8 + n * (uint32_t)sizeof(TCWayPoint_t), &control);
        uint32_t table = control.numControlPoints * (uint32_t)sizeof(TcVector_t);
        std::vector<uint8_t> points(table + 8);
        TcEventReadData(points.data(), control.p0, table);
        TcEventReadData(points.data(), control.c1, table);
        TcEventReadData(points.data(), control.c2, table);
        if (control.numControlPoints > 1) {
            uint32_t arcs = (control.numControlPoints - 1) * TC_ARC_PIECES * (uint32_t)sizeof(double);
            std::vector<uint8_t> lengths(arcs);
            TcEventReadData(lengths.data(), control.arcLengths, arcs);
        }
        break;
    }
    case TC_EVENT_LINE:
    case TC_EVENT_PIVOT:
        _FuzzCheckEntity(_FuzzReadI32(payload, 0), 0);
        _FuzzReadWayPoints(event->data + 4);
        break;
    case TC_EVENT_NOEVENT:
        FuzzCheck(0, "a cancelled event is never applied");
        break;
    case TC_EVENT_GROUP_TACTIC:
    case TC_EVENT_GROUP_LEADER: {
        int32_t group = _FuzzReadI32(payload, 0);
        FuzzCheck(group >= 0 && group < FUZZ_GROUPS, "group index in range");
        if (event->type == TC_EVENT_GROUP_LEADER)
            _FuzzCheckEntity(_FuzzReadI32(payload, 4), 1);
        break;
    }
    case TC_EVENT_END_OF_TURN:
    case TC_EVENT_TURNINITEND:
        break;
    default: {
        uint32_t size = TcEventPayloadSize(event->type, 0, 0);
        TcEventReadData(copy.data(), payload, size);
        int32_t first = _FuzzReadI32(payload, 0);
        _FuzzCheckEntity(first, 0);
        if (event->type == TC_EVENT_DESTROYED || event->type == TC_EVENT_RETREATS)
            _fuzzActive[first] = 0;
        if (event->type == TC_EVENT_PROJ_FIRED)
            _FuzzCheckEntity(_FuzzReadI32(payload, 4), 1);
        break;
    }
    }
}

void _FuzzReset(int32_t entity, int32_t)
{
    FuzzCheck(entity >= 0 && entity < FUZZ_ENTITIES, "reset within the entities");
    _fuzzActive[entity] = 1;
}

int32_t _FuzzIsActive(int32_t entity)
{
    return _fuzzActive[entity];
}

const TcReplayHooks_t _fuzzHooks = {_FuzzReset, _FuzzApply, _FuzzIsActive, nullptr, nullptr, nullptr};

void _FuzzQuiet(const char *, const char *) {}

// The list as a file carries it.
std::vector<uint8_t> _FuzzListImage(void)
{
    std::vector<uint8_t> image(GEventList, GEventList + GEventData);
    image.insert(image.end(), GEventList + GEventMax - TC_EVENT_HEADER_SIZE * GEventIndex, GEventList + GEventMax);
    uint8_t counts[8];
    LeWrite32(counts, GEventIndex);
    LeWrite32(counts + 4, GEventData);
    image.insert(image.end(), counts, counts + sizeof(counts));
    return image;
}

// The block the input is read into: three steps, holding one event.
void _FuzzFreshList(void)
{
    TcEventListClear();
    TcEventArgs_t args = {3, 0, 0, nullptr};
    TcEventRecordAt(5, TC_EVENT_DESTROYED, &args);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("tacfile");
    FuzzInstallAssertHandler(nullptr, 0);
    TcEventFileSetReport(_FuzzQuiet);
    TcEventListSetCounts(FUZZ_ENTITIES, FUZZ_GROUPS);
    TcEventListSetReplayHooks(&_fuzzHooks);
    TcEventArgs_t args = {1, 2, 3, nullptr};
    while (GEventMax < 3 * TC_EVENT_BLOCK_STEP)
        TcEventRecordAt(GEventIndex, TC_EVENT_SHIP_STATUS, &args);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    _FuzzFreshList();
    uint32_t gameTurn = size >= 8 ? LeRead32(data + 4) : 0;
    uint32_t battle = size >= 12 ? LeRead32(data + 8) : 0;
    TcEventFileSetBattle('A', gameTurn, battle);
    if (!FuzzWriteFile("A0000001.tac", data, size))
        return 0;

    std::vector<uint8_t> before(GEventList, GEventList + GEventMax);
    int32_t result = TcEventFileRead(1);
    FuzzCheck(result == TcEventFileCheck(data, size, GEventMax), "the read and the check agree");
    if (result != TC_FILE_OK) {
        FuzzCheck(std::memcmp(before.data(), GEventList, GEventMax) == 0, "a refused file changes nothing");
        return 0;
    }

    uint32_t previous = 0;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        TcEventGet(i, &event, nullptr);
        FuzzCheck(i == 0 || event.time > previous, "times strictly increasing");
        previous = event.time;
    }
    uint32_t tick = 0;
    FuzzCheck(TcLoadCombatTurn(1, &tick) == 1, "an accepted file loads as a turn");
    GTcViewTime = -1;
    TcEventListPlayTo(GTcTurnEnd, nullptr, nullptr);
    TcEventListSeek(GTcTurnStart, 0, nullptr, nullptr);
    for (int32_t entity = 0; entity < FUZZ_ENTITIES; entity += 5)
        TcEventListReplayEntity(entity, previous);

    std::vector<uint8_t> loaded = _FuzzListImage();
    FuzzCheck(TcEventFileWrite(2) == 1, "the turn is written again");
    _FuzzFreshList();
    FuzzCheck(TcEventFileRead(2) == TC_FILE_OK, "the written turn reads back");
    FuzzCheck(_FuzzListImage() == loaded, "the written turn reads back the same");

    // The validation pass may cancel events; the list stays readable.
    TcEventListValidate();
    GTcViewTime = -1;
    TcEventListPlayTo(GTcTurnEnd, nullptr, nullptr);
    return 0;
}
