// The check of a saved game before it is loaded.
#include "source/archive/loadcheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/crc16.h"
#include "lib/containers/gheap.h"
#include "platform/os/osbytes.h"
#include "platform/os/ospath.h"
#include "source/archive/galsave.h"
#include "source/archive/loadsave.h"
#include "source/archive/seedtail.h"
#include "source/game/alien.h"
#include "source/game/building/edifformat.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/morale.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/attack.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/military/shipname.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/trade.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/fieldtab.h"
#include "source/util/random.h"

// Race ids a record may name as its owner: the empires, the minor races,
// "no empire" (35) and the monster kinds (36-44).
constexpr int32_t LOADCHECK_OWNER_LIMIT = 45;

// What the check learns of the saved game as it goes.
struct LoadCheck_t {
    // The caller's buffer for the failure text, borrowed for the length of one LoadCheckFile call.
    // reasonSize limits every write to it, so a long message is cut short rather than running
    // over.
    char *reason;
    size_t reasonSize;
    // Set by LoadCheckRecord and read by LoadCheckFleets, which asks for the working task force
    // heap only when this is 0.
    int32_t multiPlayer;
    // Filled by LoadCheckGalaxy. Until then the grid is 0 by 0 and _LoadCheckSector refuses each
    // position, so checks that look at positions have to run after it.
    int32_t rows, cols;                  // the saved sector grid
    int32_t cellCols, cellRows;          // the saved map in cells
    // Taken from the galaxy record before the blocks they describe are read. They are the upper
    // bounds for the system ids and stellar indexes that later blocks name.
    int32_t systemCount, stellarCount, sectorCount;
    // Sized by _LoadCheckSystems to systemCount, so an id must be tested against systemCount
    // before it is used as an index here.
    std::vector<uint8_t> systemOwner;    // by system id
    // Filled from the ship heap before any task force is looked at, because a task force may name
    // only ships found in this set.
    std::set<int32_t> shipIds;
    // Holds ids from the main task force heap only. Ids in the stasis and working heaps are not
    // entered, so a race's list cannot be satisfied by one of those.
    std::set<int32_t> taskForceIds;
};

namespace {

// Formats the message into the caller's buffer and returns 0, so a check can report and fail in
// one return statement. The first failure ends the load check, since each caller passes the 0
// straight up.
int32_t _LoadCheckFail(LoadCheck_t *c, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(c->reason, c->reasonSize, format, args);
    va_end(args);
    return 0;
}

// A whole block; an absent block is empty and gives 0 when required.
int32_t _LoadCheckRead(LoadCheck_t *c, const char *name, std::vector<uint8_t> *out, int32_t required)
{
    const int32_t size = ArcGetBlockSize(name);
    out->assign((size_t)(size > 0 ? size : 0), 0);
    if (size > 0 && ArcReadBlock(out->data(), name) < 0)
        return _LoadCheckFail(c, "block \"%s\" cannot be read", name);
    // A size of 0 or less does not tell an empty block from an absent one. The read with a NULL
    // destination settles it by its result: a required block may be empty but has to exist.
    if (size <= 0 && required && ArcReadBlock(NULL, name) < 0)
        return _LoadCheckFail(c, "block \"%s\" is missing", name);
    return 1;
}

// Reads a required block and insists on its exact size, so callers can decode fixed offsets from
// it without further bounds tests. An expected size of 0 still needs the block to be present. The
// size is 64 bits wide so that a count times a record size does not wrap before the comparison.
int32_t _LoadCheckExact(LoadCheck_t *c, const char *name, std::vector<uint8_t> *out, uint64_t size)
{
    if (!_LoadCheckRead(c, name, out, 1))
        return 0;
    if (out->size() != size)
        return _LoadCheckFail(c, "block \"%s\" holds %u bytes, not %llu", name, (unsigned)out->size(),
                              (unsigned long long)size);
    return 1;
}

// Both bounds are half-open: in a grid of 10 rows, row 9 passes and row 10 fails. A position that
// passes can be turned into a sector index.
int32_t _LoadCheckSector(const LoadCheck_t *c, SectorPos_t position)
{
    return position.row >= 0 && position.row < c->rows && position.col >= 0 && position.col < c->cols;
}

// ---------------------------------------------------------------------------
// The stored check values

// The check value of an entry's stored bytes: Crc16 of a whole block's
// stream, or the sum over the parts of a block in parts.
int32_t _LoadCheckValueMatches(const std::vector<uint8_t> &file, const ArcDirEntry_t &e)
{
    if (e.storedSize == 0)
        return 1;
    const uint8_t *block = file.data() + e.offset;
    // The whole-block reading is tried first. Only when it does not match are the bytes walked as
    // a chain of parts, so the entry itself need not say which form it has.
    if ((int32_t)(Crc16(block, e.storedSize) & 0xFFFF) == e.checkValue)
        return 1;
    int64_t sum = 0;
    int64_t at = 0;
    // Each part begins with a header whose word at byte 0 is the offset of its data from the
    // block's start, and whose word at byte 8 is the packed length. The walk keeps at on the next
    // header and must find the data directly behind it, so a damaged offset cannot send the walk
    // backwards or past the stored bytes.
    for (int32_t k = 0; k < e.partCount; k++) {
        if (at + ARC_PART_HEADER_SIZE > e.storedSize)
            return 0;
        const int32_t dataOffset = LeReadI32(block + at);
        const int32_t packed = LeReadI32(block + at + 8);
        // A part whose data offset equals its own header's position carries no data. It still adds
        // the check value of zero bytes to the sum, and the next header follows immediately.
        if (dataOffset == at) {
            at += ARC_PART_HEADER_SIZE;
            sum += Crc16(block, 0) & 0xFFFF;
            continue;
        }
        if (dataOffset != at + ARC_PART_HEADER_SIZE || packed < 0 || dataOffset + (int64_t)packed > e.storedSize)
            return 0;
        // Each part's value is cut to 16 bits before adding, but the sum itself is not. Two parts
        // of 0xFFFF give 0x1FFFE, and that is what the directory entry must hold.
        sum += Crc16(block + dataOffset, packed) & 0xFFFF;
        at = dataOffset + (int64_t)packed;
    }
    return (int32_t)sum == e.checkValue;
}

// Reads the file from disk in one piece and tests each directory entry's bounds before its check
// value, because _LoadCheckValueMatches indexes the bytes without testing where the entry lies. It
// works from the raw file and not through the Arc calls that the later checks use.
int32_t _LoadCheckValues(LoadCheck_t *c, const char *path)
{
    FILE *fp = OsFileOpen(path, "rb");
    if (fp == NULL)
        return _LoadCheckFail(c, "the file cannot be read");
    std::vector<uint8_t> file;
    uint8_t chunk[ARC_WRITE_BUFFER_SIZE];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), fp)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(fp);
    if (file.size() < ARC_HEADER_SIZE)
        return _LoadCheckFail(c, "the file is truncated");
    const int64_t directory = LeReadI32(file.data() + 16);
    const int64_t count = LeReadI32(file.data() + 20);
    // The counts are held in 64 bits, so a huge entry count cannot wrap the product to a small
    // number and slip under the file size.
    if (directory < ARC_HEADER_SIZE || count < 0 || directory + count * ARC_DIR_ENTRY_SIZE > (int64_t)file.size())
        return _LoadCheckFail(c, "the directory lies outside the file");
    for (int64_t i = 0; i < count; i++) {
        const uint8_t *raw = file.data() + directory + i * ARC_DIR_ENTRY_SIZE;
        ArcDirEntry_t e;
        std::memcpy(e.name, raw, ARC_NAME_SIZE);
        // The name goes into messages as a C string, so its last byte is forced to 0 in case the
        // stored name fills the whole field.
        e.name[ARC_NAME_SIZE - 1] = 0;
        e.offset = LeReadI32(raw + 16);
        e.storedSize = LeReadI32(raw + 28);
        e.partCount = LeReadI32(raw + 32);
        e.checkValue = LeReadI32(raw + 36);
        if (e.offset < 0 || e.storedSize < 0 || (int64_t)e.offset + e.storedSize > (int64_t)file.size())
            return _LoadCheckFail(c, "block \"%s\" lies outside the file", e.name);
        if (!_LoadCheckValueMatches(file, e))
            return _LoadCheckFail(c, "block \"%s\" has a bad check value", e.name);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The game record and the generator

}  // namespace

// Checks the generator state first, then the monster and event state packed in its tail, then the
// game record. It also notes whether the game is multiplayer, so it has to run before
// LoadCheckFleets.
int32_t LoadCheckRecord(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckExact(c, RANDOM_STATE_BLOCK, &bytes, RANDOM_STATE_SIZE))
        return 0;
    SeedInfo_t seeds{};
    FieldTableDecode(&GSeedInfoTable, bytes.data(), &seeds);
    if (!RandomStateIsValid(&seeds))
        return _LoadCheckFail(c, "the generator state is damaged");
    SeedTail_t tail;
    if (!SeedTailDecode(seeds.tail, &tail))
        return _LoadCheckFail(c, "the monster and event state in \"%s\" is damaged", RANDOM_STATE_BLOCK);
    if (!_LoadCheckExact(c, GAME_INFO_BLOCK_NAME, &bytes, GAME_INFO_SIZE))
        return 0;
    GameInfo_t record{};
    FieldTableDecode(&GGameInfoTable, bytes.data(), &record);
    // A player empire outside the empire range is accepted in one case only: a multiplayer game
    // that stores the "none" value.
    if (record.playerEmpire >= MAX_EMPIRES && !(record.multiPlayer && record.playerEmpire == GAME_EMPIRE_NONE))
        return _LoadCheckFail(c, "player empire %d", (int)record.playerEmpire);
    c->multiPlayer = record.multiPlayer != 0;
    return 1;
}

namespace {

// ---------------------------------------------------------------------------
// The galaxy

int32_t _LoadCheckSystems(LoadCheck_t *c)
{
    // The records have variable length, so the block is walked from system to system. Each step
    // first tests the fixed record, then the length its counts call for, and the walk must end
    // exactly at the block's end. An empty galaxy may leave the block out.
    std::vector<uint8_t> block;
    if (!_LoadCheckRead(c, GAL_SYSTEM_BLOCK, &block, c->systemCount > 0))
        return 0;
    size_t at = 0;
    c->systemOwner.assign((size_t)c->systemCount, SOLAR_OWNER_NONE);
    for (int32_t id = 0; id < c->systemCount; id++) {
        if (block.size() - at < SOLAR_SYSTEM_FILE_SIZE)
            return _LoadCheckFail(c, "system %d is cut off", (int)id);
        SolarSystem_t s = {};
        FieldTableDecode(&GSolarSystemTable, block.data() + at, &s);
        at += SOLAR_SYSTEM_FILE_SIZE;
        // Systems are stored in id order without gaps, so the stored id must equal the loop index.
        // This also rules out duplicates and lets systemOwner be indexed by id.
        if (s.id != id)
            return _LoadCheckFail(c, "system %d holds id %d", (int)id, (int)s.id);
        if (s.owner >= MAX_EMPIRES && s.owner != SOLAR_OWNER_NONE)
            return _LoadCheckFail(c, "system %d: owner %d", (int)id, (int)s.owner);
        if (s.controlKind < SOLAR_CONTROL_NONE || s.controlKind > SOLAR_CONTROL_HUMAN)
            return _LoadCheckFail(c, "system %d: controller kind %d", (int)id, (int)s.controlKind);
        if (s.mapX < 0 || s.mapX >= c->cellCols || s.mapY < 0 || s.mapY >= c->cellRows)
            return _LoadCheckFail(c, "system %d lies outside the map", (int)id);
        // Morale is tested only for systems that belong to an empire; for an unowned system any
        // value passes.
        const int32_t morale = s.output[SOLAR_MODE_ACTUAL].morale;
        if (s.owner < MAX_EMPIRES && (morale < MORALE_MIN || morale > MORALE_MAX))
            return _LoadCheckFail(c, "system %d: morale %d", (int)id, (int)morale);
        // The bytes that follow the record. For a human-controlled system with no planets, one
        // 64-byte extra entry, two incoming routes and one outgoing route this is 64 + 3 * 4 + 108
        // = 184, so with the 808-byte record the next system starts 992 bytes after this one.
        const uint64_t rest = (uint64_t)s.planetCount * (PLANET_RECORD_SIZE + SOLAR_PLANET_WORD_SIZE) +
                              (uint64_t)s.extraCount * SOLAR_EXTRA_SIZE +
                              ((uint64_t)s.inRouteCount + s.outRouteCount) * 4 +
                              (s.controlKind == SOLAR_CONTROL_HUMAN ? GAL_SYSTEM_QUEUE_SIZE : 0);
        // Comparing with what is left, instead of adding rest to at, avoids overflow. The
        // subtraction cannot go below 0 because at never passes the block's end.
        if (block.size() - at < rest)
            return _LoadCheckFail(c, "system %d: its counts run past the block", (int)id);
        at += (size_t)rest;
        c->systemOwner[(size_t)id] = s.owner;
    }
    if (at != block.size())
        return _LoadCheckFail(c, "block \"%s\" holds %u bytes more than its systems", GAL_SYSTEM_BLOCK,
                              (unsigned)(block.size() - at));
    return 1;
}

}  // namespace

// Checks the galaxy record first, because the grid and the counts it yields decide how large the
// other galaxy blocks must be and which ids they may name. The results stay in the LoadCheck_t for
// the empire, structure, fleet and AI checks.
int32_t LoadCheckGalaxy(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckExact(c, GAL_INFO_BLOCK, &bytes, GALAXY_INFO_FILE_SIZE))
        return 0;
    GalaxyInfo_t g = {};
    FieldTableDecode(&GGalaxyInfoTable, bytes.data(), &g);
    if (g.size < GALAXY_SIZE_SMALL || g.size > GALAXY_SIZE_LARGE || g.shape < GALAXY_SHAPE_IRREGULAR ||
        g.shape > GALAXY_SHAPE_SPIRAL)
        return _LoadCheckFail(c, "galaxy size %d, shape %d", (int)g.size, (int)g.shape);
    // The grid of the saved size; the running game's size is put back.
    const int32_t keptSize = GGalaxy.size;
    // GalaxyGetNumRows and GalaxyGetNumCols take no size and answer for GGalaxy, so the saved size
    // is put there for the two calls. It was range-checked above, and no return may be added
    // between here and the restore, or the running game would keep the wrong size.
    GGalaxy.size = g.size;
    c->rows = GalaxyGetNumRows();
    c->cols = GalaxyGetNumCols();
    GGalaxy.size = keptSize;
    c->cellCols = c->cols * SECTOR_CELLS;
    c->cellRows = c->rows * SECTOR_CELLS;
    c->systemCount = g.systemCount;
    c->stellarCount = g.stellarCount;
    c->sectorCount = g.sectorCount;
    if (g.sectorCount != c->rows * c->cols)
        return _LoadCheckFail(c, "%d sectors in a grid of %d", (int)g.sectorCount, (int)(c->rows * c->cols));
    if (!_LoadCheckSystems(c))
        return 0;
    if (!_LoadCheckExact(c, GAL_STELLAR_BLOCK, &bytes, (uint64_t)STELLAR_OBJECT_FILE_SIZE * g.stellarCount))
        return 0;

    if (!_LoadCheckExact(c, GAL_SECTOR_BLOCK, &bytes, (uint64_t)SECTOR_FILE_SIZE * g.sectorCount))
        return 0;
    for (int32_t i = 0; i < g.sectorCount; i++) {
        Sector_t s = {};
        FieldTableDecode(&GSectorTable, bytes.data() + (size_t)i * SECTOR_FILE_SIZE, &s);
        // Sectors are stored row by row. With 10 columns, sector 13 must hold row 1, column 3. The
        // division is reached only with a matching grid, as sectorCount has to equal rows times
        // columns.
        if (s.sectorPos.row != i / c->cols || s.sectorPos.col != i % c->cols)
            return _LoadCheckFail(c, "sector %d holds the position %d, %d", (int)i, (int)s.sectorPos.row,
                                  (int)s.sectorPos.col);
        // The value -1 means that the sector has no system or no stellar object, so it passes;
        // other values must index the saved systems or objects.
        if (s.systemId < -1 || s.systemId >= c->systemCount || s.stellarIndex < -1 || s.stellarIndex >= c->stellarCount)
            return _LoadCheckFail(c, "sector %d names system %d, object %d", (int)i, (int)s.systemId,
                                  (int)s.stellarIndex);
    }

    if (!_LoadCheckRead(c, GAL_MONSTER_BLOCK, &bytes, 0))
        return 0;
    // Three ids make a block of 4 + 3 * 2 = 10 bytes. The count is widened before doubling: in 32
    // bits a count of 0x80000000 would double to 0 and fit a 4-byte block.
    if (!bytes.empty() && (bytes.size() < 4 || (uint64_t)LeRead32(bytes.data()) * 2 + 4 != bytes.size()))
        return _LoadCheckFail(c, "block \"%s\": its count does not fit its size", GAL_MONSTER_BLOCK);

    if (!_LoadCheckExact(c, GAL_STARBASE_BLOCK, &bytes, (uint64_t)STARBASE_FILE_SIZE * g.starBaseCount))
        return 0;
    for (int32_t i = 0; i < g.starBaseCount; i++) {
        StarBase_t b = {};
        FieldTableDecode(&GStarBaseTable, bytes.data() + (size_t)i * STARBASE_FILE_SIZE, &b);
        if (!_LoadCheckSector(c, b.sectorPos))
            return _LoadCheckFail(c, "starbase %d lies outside the grid", (int)i);
        if (b.owner >= LOADCHECK_OWNER_LIMIT)
            return _LoadCheckFail(c, "starbase %d: owner %d", (int)i, (int)b.owner);
    }

    if (!_LoadCheckExact(c, GAL_HOME_BLOCK, &bytes, sizeof(int16_t) * GALAXY_RACE_HOME_COUNT))
        return 0;
    for (int32_t race = 0; race < GALAXY_RACE_HOME_COUNT; race++) {
        // The word is read as signed, so the special marks compare correctly and other negative
        // values are refused.
        const int32_t home = (int16_t)LeRead16(bytes.data() + race * 2);
        // A fallen empire's home that took its one-time morale blow is marked
        // so (the attack on a system writes the mark).
        if (home != GALAXY_NO_HOME && home != ATTACK_HOME_DONE && (home < 0 || home >= c->systemCount))
            return _LoadCheckFail(c, "race %d has home system %d", (int)race, (int)home);
    }
    return 1;
}

namespace {

// A block of a count and as many 2-byte ids; absent is an empty list.
int32_t _LoadCheckIdList(LoadCheck_t *c, const char *name, std::vector<int16_t> *ids)
{
    std::vector<uint8_t> bytes;
    ids->clear();
    if (!_LoadCheckRead(c, name, &bytes, 0))
        return 0;
    if (bytes.empty())
        return 1;
    if (bytes.size() < 4 || (uint64_t)LeRead32(bytes.data()) * 2 + 4 != bytes.size())
        return _LoadCheckFail(c, "block \"%s\": its count does not fit its size", name);
    // Ids are sign-extended, so a stored 0xFFFF arrives as -1. Range checks are left to the
    // callers, which know whether the ids are systems or task forces.
    for (size_t at = 4; at < bytes.size(); at += 2)
        ids->push_back((int16_t)LeRead16(bytes.data() + at));
    return 1;
}

// ---------------------------------------------------------------------------
// Races, empires, structures

}  // namespace

// The race and empire records are tested for size only. Then, for each empire, its province list
// and trade routes are checked. This needs systemOwner from the galaxy check, since a listed
// system must exist and belong to an empire.
int32_t LoadCheckEmpires(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckExact(c, ALIEN_INFO_BLOCK, &bytes, (uint64_t)ALIEN_RECORD_COUNT * GAlienInfoTable.fileSize))
        return 0;
    if (!_LoadCheckExact(c, "empsInfo", &bytes, (uint64_t)MAX_EMPIRES * GEmpireInfoTable.fileSize))
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        char name[ARC_NAME_SIZE];
        std::snprintf(name, sizeof(name), "provInfo%d", (int)e);
        std::vector<int16_t> ids;
        if (!_LoadCheckIdList(c, name, &ids))
            return 0;
        for (int16_t id : ids) {
            if (id < 0 || id >= c->systemCount || c->systemOwner[(size_t)id] >= MAX_EMPIRES)
                return _LoadCheckFail(c, "empire %d holds system %d", (int)e, (int)id);
        }
        char countName[ARC_NAME_SIZE];
        std::snprintf(name, sizeof(name), "trdeInfo%d", (int)e);
        std::snprintf(countName, sizeof(countName), "trdeInfo%d.cnt", (int)e);
        if (!_LoadCheckExact(c, countName, &bytes, 4))
            return 0;
        // The routes use the two-block hash form, with the count in the ".cnt" block. The item
        // block must be exactly count times the record size, and an empire with no routes still
        // needs both blocks, the second one empty.
        const uint64_t routes = LeRead32(bytes.data());
        if (!_LoadCheckExact(c, name, &bytes, routes * GTradeRouteTable.fileSize))
            return 0;
    }
    return 1;
}

int32_t LoadCheckStructures(LoadCheck_t *c)
{
    std::vector<uint8_t> block;
    if (!_LoadCheckRead(c, STRUCT_BLOCK, &block, 1))
        return 0;
    // Remembers which systems have had an entry, because a system's structure table may appear
    // only once in the block.
    std::set<int32_t> seen;
    size_t at = 0;
    while (at < block.size()) {
        if (block.size() - at < 4)
            return _LoadCheckFail(c, "block \"%s\" is cut off", STRUCT_BLOCK);
        const int32_t id = (int16_t)LeRead16(&block[at]);
        // The count stays unsigned while the id above is signed. An entry with three structures
        // takes 4 + 3 * 8 = 28 bytes.
        const size_t n = LeRead16(&block[at + 2]);
        at += 4;
        if (id < 0 || id >= c->systemCount || !seen.insert(id).second)
            return _LoadCheckFail(c, "structures of system %d", (int)id);
        if (block.size() - at < n * SOLAR_STRUCTURE_FILE_SIZE)
            return _LoadCheckFail(c, "system %d: %u structures run past the block", (int)id, (unsigned)n);
        for (size_t k = 0; k < n; k++) {
            SolarStructure_t s = {};
            FieldTableDecode(&GSolarStructureTable, &block[at + k * SOLAR_STRUCTURE_FILE_SIZE], &s);
            // An entry stands for at least one structure, so a count of 0 is refused along with an
            // id above the highest one.
            if (s.structureId > MAX_STRUCTURE_ID || s.count == 0)
                return _LoadCheckFail(c, "system %d: structure %d (%d of them)", (int)id, (int)s.structureId,
                                      (int)s.count);
        }
        at += n * SOLAR_STRUCTURE_FILE_SIZE;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Orders, results, research, the pending events

int32_t LoadCheckOrders(LoadCheck_t *c)
{
    std::vector<uint8_t> block;
    if (!_LoadCheckRead(c, "ordInfo", &block, 0))
        return 0;
    // Orders lie back to back, each a header followed by header.size bytes. Even an order with
    // size 0 moves at on by the header, so the loop ends.
    size_t at = 0;
    while (at < block.size()) {
        if (block.size() - at < ORDER_HEADER_SIZE)
            return _LoadCheckFail(c, "an order is cut off");
        Order_t header;
        OrderDecodeHeader(block.data() + at, &header);
        if (header.size > block.size() - at - ORDER_HEADER_SIZE)
            return _LoadCheckFail(c, "an order runs past its block");
        // Only the header is given to OrdersValidate, and only a bad type or a bad size fails the
        // load. Its other results are let through here.
        const int32_t check = OrdersValidate(&header, -1);
        if (check == ORDER_BAD_TYPE || check == ORDER_BAD_SIZE)
            return _LoadCheckFail(c, "order type %d of %u bytes", (int)header.typeId, (unsigned)header.size);
        at += ORDER_HEADER_SIZE + header.size;
    }
    return 1;
}

int32_t LoadCheckResults(LoadCheck_t *c)
{
    // The results are a block in parts that starts with its 4-byte count.
    if (ArcGetBlockSize("result.lst") < 4)
        return _LoadCheckFail(c, "block \"result.lst\" is missing");
    return 1;
}

// The block's layout is known to the research code, which returns NULL when it accepts the bytes
// or a text naming the problem. That text becomes part of the reason shown.
int32_t LoadCheckResearch(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckRead(c, RESEARCH_BLOCK, &bytes, 1))
        return 0;
    const char *problem = ResearchCheckBlock(bytes.data(), (int32_t)bytes.size());
    if (problem != NULL)
        return _LoadCheckFail(c, "research: %s", problem);
    return 1;
}

int32_t LoadCheckIncidents(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    // The pending events: a list block of 24-byte items (it may be missing).
    if (!_LoadCheckRead(c, INCIDENT_BLOCK, &bytes, 0))
        return 0;
    // Same shape as the other list blocks: two pending events make 4 + 2 * 24 = 52 bytes. An empty
    // or absent block means no events.
    if (!bytes.empty() &&
        (bytes.size() < 4 || (uint64_t)LeRead32(bytes.data()) * INCIDENT_ITEM_SIZE + 4 != bytes.size()))
        return _LoadCheckFail(c, "block \"%s\": its count does not fit its size", INCIDENT_BLOCK);
    return 1;
}

namespace {

// ---------------------------------------------------------------------------
// Fleets

struct LoadCheckHeap_t {
    std::vector<uint8_t> nodes;
    // The nodes in use, which may be fewer than nodes holds. It starts at 0, so a heap that was
    // never read is walked as empty.
    int32_t count = 0;
};

// Reads a heap's node block and its header and checks that they agree. The node block may be
// absent, which fits only a count of 0; the header is required. The node size in the header (byte
// 16) must match the record size the caller decodes with.
int32_t _LoadCheckHeap(LoadCheck_t *c, const char *nodesName, const char *headName, uint32_t nodeSize,
                       LoadCheckHeap_t *out)
{
    if (!_LoadCheckRead(c, nodesName, &out->nodes, 0))
        return 0;
    if (out->nodes.size() % nodeSize != 0)
        return _LoadCheckFail(c, "block \"%s\" is no whole number of nodes", nodesName);
    std::vector<uint8_t> header;
    if (!_LoadCheckExact(c, headName, &header, GHEAP_HEADER_SIZE))
        return 0;
    out->count = LeReadI32(header.data() + 24);
    if (LeRead32(header.data() + 16) != nodeSize)
        return _LoadCheckFail(c, "block \"%s\": nodes of %u bytes", headName, (unsigned)LeRead32(header.data() + 16));
    // More nodes may be stored than the header counts, but not fewer. With five stored and a count
    // of 3, only the first three are checked by the callers.
    if (out->count < 0 || (uint64_t)out->count > out->nodes.size() / nodeSize)
        return _LoadCheckFail(c, "block \"%s\": %d nodes, %u stored", headName, (int)out->count,
                              (unsigned)(out->nodes.size() / nodeSize));
    return 1;
}

// Checks the task forces of one heap against the known ships and grid. With real set, ids must
// also be non-negative and unique, and they are collected in taskForceIds; for the stasis and
// working heaps the id is used only in messages.
int32_t _LoadCheckTaskForces(LoadCheck_t *c, const LoadCheckHeap_t *heap, const char *name, int32_t real)
{
    for (int32_t i = 0; i < heap->count; i++) {
        TaskForce_t t{};
        FieldTableDecode(&GTaskForceTable, heap->nodes.data() + (size_t)i * TASKFORCE_FILE_SIZE, &t);
        // The count is tested before the loop below uses it to index the fixed ships array.
        if (t.shipCount < 0 || t.shipCount > MAX_SHIPS_PER_TASKFORCE)
            return _LoadCheckFail(c, "%s %d: %d ships", name, (int)t.taskForceId, (int)t.shipCount);
        for (int32_t k = 0; k < t.shipCount; k++) {
            if (c->shipIds.count(t.ships[k]) == 0)
                return _LoadCheckFail(c, "%s %d names ship %d", name, (int)t.taskForceId, (int)t.ships[k]);
        }
        if (!_LoadCheckSector(c, t.sectorPos))
            return _LoadCheckFail(c, "%s %d lies outside the grid", name, (int)t.taskForceId);
        if (t.mission < 0 || t.mission > TF_MISSION_LAST)
            return _LoadCheckFail(c, "%s %d: mission %d", name, (int)t.taskForceId, (int)t.mission);
        if (t.owner >= LOADCHECK_OWNER_LIMIT)
            return _LoadCheckFail(c, "%s %d: owner %d", name, (int)t.taskForceId, (int)t.owner);
        if (real && (t.taskForceId < 0 || !c->taskForceIds.insert(t.taskForceId).second))
            return _LoadCheckFail(c, "%s id %d", name, (int)t.taskForceId);
    }
    return 1;
}

}  // namespace

// The order matters: ships are gathered before the task forces that name them, and task force ids
// before the counter test and the races' lists that refer to them. It also relies on the grid and
// the multiplayer flag from the earlier checks.
int32_t LoadCheckFleets(LoadCheck_t *c)
{
    LoadCheckHeap_t ships, taskForces, working, stasis;
    if (!_LoadCheckHeap(c, MILITARY_SHIP_NODES, MILITARY_SHIP_HEAD, SHIP_FILE_SIZE, &ships) ||
        !_LoadCheckHeap(c, MILITARY_TFORCE_NODES, MILITARY_TFORCE_HEAD, TASKFORCE_FILE_SIZE, &taskForces) ||
        !_LoadCheckHeap(c, MILITARY_STASIS_NODES, MILITARY_STASIS_HEAD, TASKFORCE_FILE_SIZE, &stasis))
        return 0;
    // A multiplayer game skips the working heap. Its node count then stays 0, and the call on it
    // further down passes without looking at anything.
    if (!c->multiPlayer &&
        !_LoadCheckHeap(c, MILITARY_WORKING_NODES, MILITARY_WORKING_HEAD, TASKFORCE_FILE_SIZE, &working))
        return 0;
    std::vector<uint8_t> bytes;
    int32_t counters[2];
    const char *counterNames[2] = {MILITARY_SHIP_COUNTER, MILITARY_TFORCE_COUNTER};
    for (int32_t i = 0; i < 2; i++) {
        if (!_LoadCheckExact(c, counterNames[i], &bytes, 4))
            return 0;
        counters[i] = LeReadI32(bytes.data());
        // A counter is one above the highest id allowed in its heap, so MILITARY_MAX_ID + 1 is
        // still valid. With a counter of 5, ids 0 to 4 pass and id 5 is refused.
        if (counters[i] < 0 || counters[i] > MILITARY_MAX_ID + 1)
            return _LoadCheckFail(c, "counter \"%s\" is %d", counterNames[i], (int)counters[i]);
    }
    for (int32_t i = 0; i < ships.count; i++) {
        Ship_t s{};
        FieldTableDecode(&GShipTable, ships.nodes.data() + (size_t)i * SHIP_FILE_SIZE, &s);
        if (s.shipId < 0 || s.shipId >= counters[0] || !c->shipIds.insert(s.shipId).second)
            return _LoadCheckFail(c, "ship id %d", (int)s.shipId);
        if (s.classId < 0 || s.classId >= SHIP_CLASS_COUNT)
            return _LoadCheckFail(c, "ship %d: class %d", (int)s.shipId, (int)s.classId);
        if (s.owner < 0 || s.owner >= LOADCHECK_OWNER_LIMIT)
            return _LoadCheckFail(c, "ship %d: owner %d", (int)s.shipId, (int)s.owner);
    }
    if (!_LoadCheckTaskForces(c, &taskForces, "task force", 1) ||
        !_LoadCheckTaskForces(c, &stasis, "task force in stasis", 0) ||
        !_LoadCheckTaskForces(c, &working, "working task force", 0))
        return 0;
    for (int32_t id : c->taskForceIds) {
        if (id >= counters[1])
            return _LoadCheckFail(c, "task force %d is above the counter %d", (int)id, (int)counters[1]);
    }
    // The races' task forces are task forces of the heap.
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
        char name[ARC_NAME_SIZE];
        std::snprintf(name, sizeof(name), "%s%d", ALIEN_TF_BLOCK, (int)race);
        std::vector<int16_t> ids;
        if (!_LoadCheckIdList(c, name, &ids))
            return 0;
        for (int16_t id : ids) {
            if (c->taskForceIds.count(id) == 0)
                return _LoadCheckFail(c, "race %d names task force %d", (int)race, (int)id);
        }
    }
    return 1;
}

int32_t LoadCheckShipNames(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckRead(c, SHIP_NAME_BLOCK, &bytes, 1))
        return 0;
    const char *problem = ShipNameCheckBlock(bytes.data(), (int32_t)bytes.size());
    if (problem != NULL)
        return _LoadCheckFail(c, "ship names: %s", problem);
    return 1;
}

int32_t LoadCheckIntel(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckRead(c, INTEL_BLOCK, &bytes, 1))
        return 0;
    const char *problem = IntelCheckBlock(bytes.data(), (int32_t)bytes.size());
    if (problem != NULL)
        return _LoadCheckFail(c, "intelligence: %s", problem);
    return 1;
}

int32_t LoadCheckTreaties(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    if (!_LoadCheckRead(c, TREATY_BLOCK, &bytes, 1))
        return 0;
    if (!DiploCheckTreaties(bytes.data(), (int32_t)bytes.size()))
        return _LoadCheckFail(c, "the treaties are damaged");
    return 1;
}

namespace {

// The AI checks its blocks on the saved game's grid and system count (it
// compares ids only); the running game's are put back.
int32_t _LoadCheckAI(LoadCheck_t *c, int32_t size)
{
    // GameAILoadCheck takes no arguments, so the saved size and system count reach it through
    // GGalaxy. Both are put back before the result is looked at, so a failed check also leaves the
    // running game's values in place.
    const int32_t keptSize = GGalaxy.size;
    const uint16_t keptSystems = GGalaxy.systemCount;
    GGalaxy.size = size;
    GGalaxy.systemCount = (uint16_t)c->systemCount;
    const int32_t ok = GameAILoadCheck();
    GGalaxy.size = keptSize;
    GGalaxy.systemCount = keptSystems;
    return ok ? 1 : _LoadCheckFail(c, "the computer players' blocks are damaged");
}

}  // namespace

// The LoadCheck_t keeps the rows and columns but not the size number they came from, so the galaxy
// record is decoded again to get it.
int32_t LoadCheckAI(LoadCheck_t *c)
{
    std::vector<uint8_t> bytes;
    _LoadCheckRead(c, GAL_INFO_BLOCK, &bytes, 1);
    GalaxyInfo_t g = {};
    FieldTableDecode(&GGalaxyInfoTable, bytes.data(), &g);
    return _LoadCheckAI(c, g.size);
}

// Returns 1 when the file passes, or 0 with the cause in reason. The stored check values come
// first, so damaged bytes are reported as such before any block's content is interpreted. One
// LoadCheck_t is then passed through all the groups.
int32_t LoadCheckFile(const char *path, char *reason, size_t size)
{
    LoadCheck_t check;
    check.reason = reason;
    check.reasonSize = size;
    check.multiPlayer = 0;
    check.rows = check.cols = check.cellCols = check.cellRows = 0;
    check.systemCount = check.stellarCount = check.sectorCount = 0;
    // Clears the text so that it is empty after a pass; a buffer of size 0 is not touched.
    if (size > 0)
        reason[0] = 0;
    if (!_LoadCheckValues(&check, path))
        return 0;
    // The groups run in table order, and that order carries the dependencies: the game record and
    // the galaxy have to come before the groups that use their results. A group without a check is
    // skipped.
    for (const LoadSaveBlock_t &group : GLoadSaveBlocks) {
        if (group.check != NULL && !group.check(&check))
            return 0;
    }
    return 1;
}
