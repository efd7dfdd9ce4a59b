// The galaxy blocks, the structure block and the generic list and hash blocks.
#include "source/archive/galsave.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameinfo.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"

// ---------------------------------------------------------------------------
// Generic blocks

int32_t GdlLoadSaveWrite(const GdlListHead_t *list, const char *name, GdlLoadSaveCopy_t copy, int32_t itemSize,
                         void *userValue)
{
    // A NULL list is saved like an empty one: a block of just the four count bytes, all zero.
    const int32_t count = list != NULL ? GdlListGetCount(list) : 0;
    std::vector<uint8_t> block(4 + (size_t)count * (size_t)itemSize, 0);
    LeWrite32(block.data(), (uint32_t)count);
    size_t at = 4;
    for (const void *item = count > 0 ? GdlListGetFirst(list) : NULL; item != NULL; item = GdlListGetNext(item)) {
        // The block was sized for itemSize bytes per item, so a callback that reports another
        // length ends the save before the block is written.
        const int32_t n = copy(item, block.data() + at, userValue);
        if (!GASSERT(n == itemSize))
            return 0;
        at += (size_t)n;
    }
    return ArcWriteBlock(block.data(), name, (int32_t)block.size()) >= 0;
}

int32_t GdlLoadSaveRead(GdlList_t *list, const char *name, GdlLoadSaveRead_t read, void *userData)
{
    // A size of zero or less counts as success and leaves the list as it was; a block too short
    // for its count fails.
    const int32_t size = ArcGetBlockSize(name);
    if (size <= 0)
        return 1;
    if (size < 4)
        return 0;
    std::vector<uint8_t> block((size_t)size);
    if (ArcReadBlock(block.data(), name) < 0)
        return 0;
    // The saved count is stepped over, not used: items are read until the block is used up.
    int32_t at = 4;
    while (at < size) {
        const int32_t n = read(list, block.data() + at, size - at, userData);
        // The callback must report at least one byte, or the loop would not advance, and no more
        // than it was offered, or at would pass the end of the block.
        if (n <= 0 || n > size - at)
            return 0;
        at += n;
    }
    return 1;
}

int32_t HashLoadSaveWrite(const HashTable_t *table, const char *name, int32_t itemSize)
{
    char countName[ARC_NAME_SIZE + 8];
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    const int32_t count = table != NULL ? HashTableGetSize(table) : 0;
    // HashTableGetSize sizes this buffer, so the walk below must yield exactly that many items.
    std::vector<uint8_t> items((size_t)count * (size_t)itemSize);
    size_t at = 0;
    for (const void *item = count > 0 ? HashTableGetFirst(table) : NULL; item != NULL;
         item = HashTableGetNext(table, item)) {
        // Items go out as raw memory, without a field table. Their size and layout are therefore
        // part of the file format, and a pointer inside an item means nothing after loading until
        // the fixUp callback of HashLoadSaveRead replaces it.
        std::memcpy(items.data() + at, item, (size_t)itemSize);
        at += (size_t)itemSize;
    }
    uint8_t countBytes[4];
    LeWrite32(countBytes, (uint32_t)count);
    return ArcWriteBlock(countBytes, countName, 4) >= 0 &&
           ArcWriteBlock(items.empty() ? NULL : items.data(), name, (int32_t)items.size()) >= 0;
}

int32_t HashLoadSaveRead(HashTable_t *table, const char *name, int32_t itemSize, HashLoadSaveFixUp_t fixUp)
{
    char countName[ARC_NAME_SIZE + 8];
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    uint8_t countBytes[4];
    // Unlike the list reader, an empty block is no success here: the count block must hold exactly
    // 4 bytes, even for a table without items.
    if (ArcGetBlockSize(countName) != 4 || ArcReadBlock(countBytes, countName) < 0)
        return 0;
    const uint32_t count = LeRead32(countBytes);
    const int32_t size = ArcGetBlockSize(name);
    // The product is taken in 64 bits so that it cannot wrap: a count of 0x80000000 with 2-byte
    // items would come out as 0 in 32 bits and match an empty block. A negative size turns into a
    // huge number and matches nothing.
    if ((uint64_t)size != (uint64_t)count * (uint64_t)itemSize)
        return 0;
    std::vector<uint8_t> items((size_t)size);
    if (size > 0 && ArcReadBlock(items.data(), name) < 0)
        return 0;
    // Every item goes to the head of its bucket: linked last to first, each
    // bucket comes back in the order it was walked.
    for (uint32_t k = count; k-- > 0;) {
        void *item = HashTableAllocItem(table, (size_t)itemSize);
        if (!GASSERT(item != NULL))
            return 0;
        std::memcpy(item, items.data() + (size_t)k * (size_t)itemSize, (size_t)itemSize);
        // The callback runs before the item is linked, so whatever it repairs is in place when
        // HashTableInsert looks at the item.
        if (fixUp != NULL)
            fixUp(item, table);
        HashTableInsert(table, item);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Galaxy blocks: writing

// The bytes of one system's part of "systInfo".
static size_t _GalSystemSize(const SolarSystem_t *system)
{
    // Has to count the same parts under the same conditions as _GalWriteSystems writes them; that
    // function compares its end position with the sum of these sizes.
    size_t size = SOLAR_SYSTEM_FILE_SIZE + (size_t)system->planetCount * (PLANET_RECORD_SIZE + SOLAR_PLANET_WORD_SIZE) +
                  (size_t)system->extraCount * SOLAR_EXTRA_SIZE +
                  ((size_t)system->inRouteCount + system->outRouteCount) * 4;
    if (system->productionQueue != NULL && system->controlKind == SOLAR_CONTROL_HUMAN)
        size += GAL_SYSTEM_QUEUE_SIZE;
    return size;
}

// count 32-bit words at at; none when words is NULL (the file keeps zeros).
static uint8_t *_GalPutWords(uint8_t *at, const void *words, size_t count)
{
    for (size_t i = 0; words != NULL && i < count; i++)
        LeWrite32(at + i * 4, ((const uint32_t *)words)[i]);
    // The position moves on even when nothing was written, so the layout always follows the
    // counts: 3 words take 12 bytes whether or not the array exists.
    return at + count * 4;
}

// count records of the table at at; none when records is NULL.
static uint8_t *_GalPutRecords(uint8_t *at, const FieldTable_t *table, const void *records, size_t count)
{
    if (records != NULL)
        FieldTableEncodeArray(table, records, count, at);
    return at + count * table->fileSize;
}

static int32_t _GalWriteSystems(void)
{
    // The first pass adds up the sizes, the second fills the block. For each system come its
    // record, planets, planet words, extras, incoming routes, outgoing routes and, for human
    // control, the queue. Nothing marks where one part ends; the counts in the record tell, so
    // _GalReadSystems must take the parts in this same order.
    size_t total = 0;
    for (int32_t id = 0; id < GGalaxy.systemCount; id++)
        total += _GalSystemSize(GalaxyGetSystem(id));
    std::vector<uint8_t> block(total, 0);
    uint8_t *at = block.data();
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        // The projection stays out of the file.
        SolarSystem_t image = *system;
        // Cleared in a local copy, so the running game keeps its projection. The copy is shallow,
        // which is enough because the arrays are written from the system itself.
        std::memset(&image.benefits[SOLAR_MODE_PROJECTION], 0, sizeof(image.benefits[0]));
        std::memset(&image.output[SOLAR_MODE_PROJECTION], 0, sizeof(image.output[0]));
        at = _GalPutRecords(at, &GSolarSystemTable, &image, 1);
        at = _GalPutRecords(at, &GPlanetTable, system->planets, system->planetCount);
        at = _GalPutWords(at, system->planetWords, system->planetCount);
        if (system->extras != NULL && system->extraCount > 0)
            std::memcpy(at, system->extras, (size_t)system->extraCount * SOLAR_EXTRA_SIZE);
        at += (size_t)system->extraCount * SOLAR_EXTRA_SIZE;
        at = _GalPutWords(at, system->inRoutes, system->inRouteCount);
        at = _GalPutWords(at, system->outRoutes, system->outRouteCount);
        if (system->productionQueue != NULL && system->controlKind == SOLAR_CONTROL_HUMAN)
            at = _GalPutRecords(at, &GProductionQueueTable, system->productionQueue, 1);
    }
    // A difference means that _GalSystemSize and the loop above no longer agree on the layout; the
    // block is then not written.
    if (!GASSERT((size_t)(at - block.data()) == total))
        return 0;
    return ArcWriteBlock(total > 0 ? block.data() : NULL, GAL_SYSTEM_BLOCK, (int32_t)total) >= 0;
}

// A block of count records of the table; zeros when records is NULL.
static int32_t _GalWriteRecords(const char *name, const FieldTable_t *table, const void *records, size_t count)
{
    std::vector<uint8_t> block(count * table->fileSize, 0);
    _GalPutRecords(block.data(), table, records, count);
    return ArcWriteBlock(block.empty() ? NULL : block.data(), name, (int32_t)block.size()) >= 0;
}

static int32_t _GalCopyMonster(const void *item, uint8_t *destination, void *userValue)
{
    (void)userValue;
    // An item is saved as its leading 16-bit value alone, the counterpart of what _GalReadMonster
    // reads back.
    std::memcpy(destination, item, 2);
    return 2;
}

int32_t GalLoadSaveWrite(void)
{
    // The info record carries the counts against which GalLoadSaveRead later checks the sizes of
    // the other blocks. Once ok is 0, the && chain skips every later block and the caller gets 0.
    int32_t ok = _GalWriteRecords(GAL_INFO_BLOCK, &GGalaxyInfoTable, &GGalaxy, 1);
    ok = ok && _GalWriteSystems();
    ok = ok && _GalWriteRecords(GAL_STELLAR_BLOCK, &GStellarObjectTable, GGalaxy.stellarObjects, GGalaxy.stellarCount);
    ok = ok && _GalWriteRecords(GAL_SECTOR_BLOCK, &GSectorTable, GGalaxy.sectors, GGalaxy.sectorCount);
    ok = ok && GdlLoadSaveWrite(GGalaxy.monsters, GAL_MONSTER_BLOCK, _GalCopyMonster, 2, NULL);
    const int32_t starBases = GGalaxy.starBases != NULL ? GGalaxy.starBaseCount : 0;
    ok = ok && _GalWriteRecords(GAL_STARBASE_BLOCK, &GStarBaseTable, GGalaxy.starBases, (size_t)starBases);
    // Written as raw memory: the reader accepts only a block of exactly sizeof(GRaceHomeSystem),
    // so changing the array's size makes older saves fail to load.
    ok = ok && ArcWriteBlock(GRaceHomeSystem, GAL_HOME_BLOCK, (int32_t)sizeof(GRaceHomeSystem)) >= 0;
    return ok;
}

// ---------------------------------------------------------------------------
// Galaxy blocks: reading

// Reads a block of exactly size bytes into a new buffer; empty on a mismatch.
static int32_t _GalReadExact(const char *name, size_t size, std::vector<uint8_t> *out)
{
    // Compared as signed 64-bit numbers, so a negative block size never equals an expected size.
    // An expected size of 0 needs a block size of 0 and then succeeds without a read.
    if ((int64_t)ArcGetBlockSize(name) != (int64_t)size)
        return 0;
    out->assign(size, 0);
    return size == 0 || ArcReadBlock(out->data(), name) >= 0;
}

// count records of the table read from from into a new zeroed array of
// memSize records (and one spare byte); NULL when memory runs out.
static void *_GalNewRecords(const FieldTable_t *table, const uint8_t *from, size_t count)
{
    // The spare byte keeps the request above zero when count is 0, so a NULL result means failure
    // and not an empty array. GalLoadSaveRead relies on this for a galaxy with no sectors.
    void *records = MemoryAllocStrategicZeroed(table->memSize * count + 1);
    if (GASSERT(records != NULL))
        FieldTableDecodeArray(table, from, count, records);
    return records;
}

// count 32-bit words read from from into a new array.
static uint32_t *_GalNewWords(const uint8_t *from, size_t count)
{
    uint32_t *words = (uint32_t *)MemoryAllocStrategicZeroed(count * 4);
    // The check stands in the loop condition, so without memory nothing is decoded and NULL is
    // returned.
    for (size_t i = 0; GASSERT(words != NULL) && i < count; i++)
        words[i] = LeRead32(from + i * 4);
    return words;
}

static int32_t _GalReadSystems(void)
{
    const int32_t size = ArcGetBlockSize(GAL_SYSTEM_BLOCK);
    std::vector<uint8_t> block((size_t)(size > 0 ? size : 0));
    if (size > 0 && ArcReadBlock(block.data(), GAL_SYSTEM_BLOCK) < 0)
        return 0;
    // At this point the count comes from the decoded info record, not from systems set up for it.
    // It is kept aside and zeroed so that GalaxySetSystemCount starts from none.
    const uint16_t count = GGalaxy.systemCount;
    GGalaxy.systemCount = 0;
    if (!GalaxySetSystemCount(count))
        return 0;
    size_t at = 0;
    for (int32_t id = 0; id < count; id++) {
        // at never passes the end of the block, so this unsigned subtraction cannot wrap; the
        // checks here and on need keep it that way.
        if (block.size() - at < SOLAR_SYSTEM_FILE_SIZE)
            return 0;
        // Initialising comes before the decode; the other way round it could overwrite loaded
        // fields.
        SolarInit((int16_t)id);
        SolarSystem_t *system = GalaxyGetSystem(id);
        FieldTableDecode(&GSolarSystemTable, block.data() + at, system);
        at += SOLAR_SYSTEM_FILE_SIZE;
        const size_t planets = (size_t)system->planetCount;
        // The counts just decoded give the length of everything that follows for this system.
        // Checking the whole length once, before any array is allocated, lets the steps below copy
        // without bounds checks of their own.
        const size_t need = planets * (PLANET_RECORD_SIZE + SOLAR_PLANET_WORD_SIZE) +
                            (size_t)system->extraCount * SOLAR_EXTRA_SIZE +
                            ((size_t)system->inRouteCount + system->outRouteCount) * 4 +
                            (system->controlKind == SOLAR_CONTROL_HUMAN ? GAL_SYSTEM_QUEUE_SIZE : 0);
        if (block.size() - at < need) {
            // The counts came from the file but their arrays do not exist yet. Zeroing them keeps
            // later code from walking arrays that were never allocated.
            system->planetCount = system->extraCount = 0;
            system->inRouteCount = system->outRouteCount = 0;
            return 0;
        }
        // A fresh structure table (and for controller kind 2 a fresh queue).
        SolarCreateStructureTable((int16_t)id);
        if (planets > 0) {
            system->planets = (Planet_t *)MemoryAllocStrategicZeroed(planets * sizeof(Planet_t));
            if (GASSERT(system->planets != NULL))
                FieldTableDecodeArray(&GPlanetTable, block.data() + at, planets, system->planets);
            // The position advances by the size in the file, not by sizeof(Planet_t), and does so
            // even if the allocation failed, so the following parts are still found.
            at += planets * PLANET_RECORD_SIZE;
            system->planetWords = _GalNewWords(block.data() + at, planets);
            at += planets * SOLAR_PLANET_WORD_SIZE;
        }
        if (system->extraCount > 0) {
            const size_t bytes = (size_t)system->extraCount * SOLAR_EXTRA_SIZE;
            system->extras = (uint8_t *)MemoryAllocStrategicZeroed(bytes);
            if (GASSERT(system->extras != NULL))
                std::memcpy(system->extras, block.data() + at, bytes);
            at += bytes;
        }
        if (system->inRouteCount > 0) {
            system->inRoutes = (int32_t *)_GalNewWords(block.data() + at, system->inRouteCount);
            at += (size_t)system->inRouteCount * 4;
        }
        if (system->outRouteCount > 0) {
            system->outRoutes = (int32_t *)_GalNewWords(block.data() + at, system->outRouteCount);
            at += (size_t)system->outRouteCount * 4;
        }
        // need included these bytes for every system under human control, so they are stepped over
        // even when there is no queue object to fill.
        if (system->controlKind == SOLAR_CONTROL_HUMAN) {
            if (system->productionQueue != NULL)
                FieldTableDecode(&GProductionQueueTable, block.data() + at, system->productionQueue);
            at += GAL_SYSTEM_QUEUE_SIZE;
        }
        // A labour order of the saved turn is sent again by its player.
        if (GCurrentGame.multiPlayer)
            system->laborPending = 0;
    }
    // Bytes left over after the last system mean that the block does not fit the system count, and
    // the load fails.
    return at == block.size();
}

static int32_t _GalReadMonster(GdlList_t *list, const uint8_t *at, int32_t left, void *userData)
{
    (void)userData;
    // A single byte left at the end of the block cannot hold an item and fails the load.
    if (left < 2)
        return 0;
    int16_t *item = (int16_t *)GdlListAllocItem(list, sizeof(int16_t));
    if (!GASSERT(item != NULL))
        return 0;
    *item = (int16_t)LeRead16(at);
    // Appending keeps the saved order. The 2 returned below tells GdlLoadSaveRead how far to move
    // on.
    GdlListAppend(list, item);
    return 2;
}

int32_t GalLoadSaveRead(void)
{
    // The info block has to come first, since its counts give the expected sizes of the systems,
    // stellar objects, sectors and star bases. A failure returns 0 at once and leaves in place
    // what was loaded up to then, so the caller must not go on with the galaxy.
    std::vector<uint8_t> bytes;
    if (!_GalReadExact(GAL_INFO_BLOCK, GALAXY_INFO_FILE_SIZE, &bytes))
        return 0;
    GalaxyInfo_t record = {};
    // The record is decoded twice: here into a local, because GalaxyInit needs seed, shape and
    // size, and again into GGalaxy afterwards, because the initialisation would overwrite fields
    // loaded earlier. The buffer must not be reused between the two.
    FieldTableDecode(&GGalaxyInfoTable, bytes.data(), &record);
    GalaxyInit(record.seed, record.shape, record.size);
    GalaxySetParameters(record.size, record.shape);
    // The arrays stay as GalaxyInit left them.
    FieldTableDecode(&GGalaxyInfoTable, bytes.data(), &GGalaxy);
    const uint16_t stellarCount = GGalaxy.stellarCount;
    const uint16_t sectorCount = GGalaxy.sectorCount;
    const uint16_t starBaseCount = GGalaxy.starBaseCount;
    // These arrays are not loaded yet, so their counts stay 0 until each one is ready; code run by
    // the steps in between then finds no entries. The system count is left for _GalReadSystems to
    // pick up.
    GGalaxy.stellarCount = GGalaxy.sectorCount = GGalaxy.starBaseCount = 0;
    if (!_GalReadSystems())
        return 0;

    // The size is checked before GalaxySetStellarCount runs, so a block that does not fit the
    // saved count is refused before the array is set up for it.
    if (!_GalReadExact(GAL_STELLAR_BLOCK, (size_t)STELLAR_OBJECT_FILE_SIZE * stellarCount, &bytes) ||
        !GalaxySetStellarCount(stellarCount))
        return 0;
    if (stellarCount > 0)
        FieldTableDecodeArray(&GStellarObjectTable, bytes.data(), stellarCount, GGalaxy.stellarObjects);

    if (!_GalReadExact(GAL_HOME_BLOCK, sizeof(GRaceHomeSystem), &bytes))
        return 0;
    std::memcpy(GRaceHomeSystem, bytes.data(), sizeof(GRaceHomeSystem));

    if (!_GalReadExact(GAL_SECTOR_BLOCK, (size_t)SECTOR_FILE_SIZE * sectorCount, &bytes))
        return 0;
    GGalaxy.sectors = (Sector_t *)_GalNewRecords(&GSectorTable, bytes.data(), sectorCount);
    if (GGalaxy.sectors == NULL)
        return 0;
    // Set only now that the array exists, so the count never promises sectors that are not there.
    GGalaxy.sectorCount = sectorCount;

    if (!GdlLoadSaveRead(GGalaxy.monsters, GAL_MONSTER_BLOCK, _GalReadMonster, NULL))
        return 0;

    if (!_GalReadExact(GAL_STARBASE_BLOCK, (size_t)STARBASE_FILE_SIZE * starBaseCount, &bytes))
        return 0;
    // With no star bases the pointer is left alone, whereas the sectors get an allocation even for
    // a count of 0.
    if (starBaseCount > 0) {
        GGalaxy.starBases = (StarBase_t *)_GalNewRecords(&GStarBaseTable, bytes.data(), starBaseCount);
        if (GGalaxy.starBases == NULL)
            return 0;
    }
    GGalaxy.starBaseCount = starBaseCount;
    return 1;
}

// ---------------------------------------------------------------------------
// Structure block

int32_t StructLoadSaveWrite(void)
{
    std::vector<uint8_t> block;
    // Each system with a structure table adds a section: its id and its structure count, 16 bits
    // each, then that many records. System 5 with 3 structures starts with the bytes 5, 0, 3, 0. A
    // system without a table is left out; one with an empty table still gets its 4-byte header.
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const HashTable_t *table = GalaxyGetSystem((int16_t)id)->structures;
        if (table == NULL)
            continue;
        const int32_t n = HashTableGetSize(table);
        const size_t at = block.size();
        // Growing the vector may move its memory, so positions are held as offsets and not as
        // pointers.
        block.resize(at + 4 + (size_t)n * SOLAR_STRUCTURE_FILE_SIZE);
        LeWrite16(&block[at], (uint16_t)id);
        LeWrite16(&block[at + 2], (uint16_t)n);
        size_t put = at + 4;
        for (const void *item = HashTableGetFirst(table); item != NULL; item = HashTableGetNext(table, item)) {
            // Stops a walk that yields more items than the table's size promised before it writes
            // past the section; the check after the loop catches one that yields fewer.
            if (!GASSERT(put + SOLAR_STRUCTURE_FILE_SIZE <= block.size()))
                return 0;
            FieldTableEncode(&GSolarStructureTable, item, &block[put]);
            put += SOLAR_STRUCTURE_FILE_SIZE;
        }
        if (!GASSERT(put == block.size()))
            return 0;
    }
    return ArcWriteBlock(block.empty() ? NULL : block.data(), STRUCT_BLOCK, (int32_t)block.size()) >= 0;
}

int32_t StructLoadSaveRead(void)
{
    // Needs GalLoadSaveRead to have run, which sets the system count and creates the structure
    // tables filled here. A size of zero or less adds no structures and succeeds.
    const int32_t size = ArcGetBlockSize(STRUCT_BLOCK);
    std::vector<uint8_t> block((size_t)(size > 0 ? size : 0));
    if (size > 0 && ArcReadBlock(block.data(), STRUCT_BLOCK) < 0)
        return 0;
    size_t at = 0;
    while (at < block.size()) {
        if (block.size() - at < 4)
            return 0;
        const int16_t id = (int16_t)LeRead16(&block[at]);
        const size_t n = LeRead16(&block[at + 2]);
        at += 4;
        // Ids of 0x8000 and above turn negative in the cast and are refused here, before
        // GalaxyGetSystem sees them. n is at most 65535, and the check covers all of the section's
        // records, so the loop below can start at the last one.
        if (id < 0 || id >= GGalaxy.systemCount || block.size() - at < n * SOLAR_STRUCTURE_FILE_SIZE)
            return 0;
        HashTable_t *table = GalaxyGetSystem(id)->structures;
        if (table == NULL)
            return 0;
        // Linked last to first at the heads of their buckets: every bucket
        // walks as it did when saved.
        for (size_t k = n; k-- > 0;) {
            SolarStructure_t *entry = (SolarStructure_t *)HashTableAllocItem(table, sizeof(SolarStructure_t));
            if (!GASSERT(entry != NULL))
                return 0;
            // Decoded before it is linked, so the entry's fields are filled in when
            // HashTableInsert places it.
            FieldTableDecode(&GSolarStructureTable, &block[at + k * SOLAR_STRUCTURE_FILE_SIZE], entry);
            HashTableInsert(table, entry);
        }
        // at stays at the first record during the loop, which counts k from there, and moves past
        // the whole section only once.
        at += n * SOLAR_STRUCTURE_FILE_SIZE;
    }
    return 1;
}
