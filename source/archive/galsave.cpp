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

static_assert(sizeof(ProductionQueue_t) == GAL_SYSTEM_QUEUE_SIZE, "the saved queue is the whole record");

// ---------------------------------------------------------------------------
// Generic blocks

int32_t GdlLoadSaveWrite(const GdlListHead_t *list, const char *name, GdlLoadSaveCopy_t copy, int32_t itemSize,
                         void *userValue)
{
    const int32_t count = list != NULL ? GdlListGetCount(list) : 0;
    std::vector<uint8_t> block(4 + (size_t)count * (size_t)itemSize, 0);
    LeWrite32(block.data(), (uint32_t)count);
    size_t at = 4;
    for (const void *item = count > 0 ? GdlListGetFirst(list) : NULL; item != NULL; item = GdlListGetNext(item)) {
        const int32_t n = copy(item, block.data() + at, userValue);
        if (!GASSERT(n == itemSize))
            return 0;
        at += (size_t)n;
    }
    return ArcWriteBlock(block.data(), name, (int32_t)block.size()) >= 0;
}

int32_t GdlLoadSaveRead(GdlList_t *list, const char *name, GdlLoadSaveRead_t read, void *userData)
{
    const int32_t size = ArcGetBlockSize(name);
    if (size <= 0)
        return 1;
    if (size < 4)
        return 0;
    std::vector<uint8_t> block((size_t)size);
    if (ArcReadBlock(block.data(), name) < 0)
        return 0;
    int32_t at = 4;
    while (at < size) {
        const int32_t n = read(list, block.data() + at, size - at, userData);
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
    std::vector<uint8_t> items((size_t)count * (size_t)itemSize);
    size_t at = 0;
    for (const void *item = count > 0 ? HashTableGetFirst(table) : NULL; item != NULL;
         item = HashTableGetNext(table, item)) {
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
    if (ArcGetBlockSize(countName) != 4 || ArcReadBlock(countBytes, countName) < 0)
        return 0;
    const uint32_t count = LeRead32(countBytes);
    const int32_t size = ArcGetBlockSize(name);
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
        if (fixUp != NULL)
            fixUp(item, table);
        HashTableInsert(table, item);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Galaxy blocks: writing

// The bytes of one system's part of "systInfo".
static size_t _GalSystemSize(const SolarSystem_t *system, const SolarSystemExt_t *ext)
{
    size_t size = sizeof(SolarSystem_t) + (size_t)system->planetCount * (SOLAR_PLANET_SIZE + SOLAR_PLANET_WORD_SIZE) +
                  (size_t)system->extraCount * SOLAR_EXTRA_SIZE +
                  ((size_t)system->inRouteCount + system->outRouteCount) * 4;
    if (ext->productionQueue != NULL && system->controlKind == SOLAR_CONTROL_HUMAN)
        size += GAL_SYSTEM_QUEUE_SIZE;
    return size;
}

static uint8_t *_GalPut(uint8_t *at, const void *data, size_t size)
{
    if (size > 0 && data != NULL)
        std::memcpy(at, data, size);
    return at + size;
}

static int32_t _GalWriteSystems(void)
{
    size_t total = 0;
    for (int32_t id = 0; id < GGalaxy.systemCount; id++)
        total += _GalSystemSize(GalaxyGetSystem(id), SolarGetExt((int16_t)id));
    std::vector<uint8_t> block(total, 0);
    uint8_t *at = block.data();
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        SolarSystem_t image = *GalaxyGetSystem(id);
        const SolarSystemExt_t *ext = SolarGetExt((int16_t)id);
        // Pointer words and the projection stay out of the file.
        image.productionQueue = image.structures = image.planets = image.planetWords = image.extras = 0;
        image.inRoutes = image.outRoutes = 0;
        std::memset(&image.benefits[SOLAR_MODE_PROJECTION], 0, sizeof(image.benefits[0]));
        std::memset(&image.output[SOLAR_MODE_PROJECTION], 0, sizeof(image.output[0]));
        at = _GalPut(at, &image, sizeof(image));
        at = _GalPut(at, ext->planets, (size_t)image.planetCount * SOLAR_PLANET_SIZE);
        at = _GalPut(at, ext->planetWords, (size_t)image.planetCount * SOLAR_PLANET_WORD_SIZE);
        at = _GalPut(at, ext->extras, (size_t)image.extraCount * SOLAR_EXTRA_SIZE);
        at = _GalPut(at, ext->inRoutes, (size_t)image.inRouteCount * 4);
        at = _GalPut(at, ext->outRoutes, (size_t)image.outRouteCount * 4);
        if (ext->productionQueue != NULL && image.controlKind == SOLAR_CONTROL_HUMAN)
            at = _GalPut(at, ext->productionQueue, GAL_SYSTEM_QUEUE_SIZE);
    }
    if (!GASSERT((size_t)(at - block.data()) == total))
        return 0;
    return ArcWriteBlock(total > 0 ? block.data() : NULL, GAL_SYSTEM_BLOCK, (int32_t)total) >= 0;
}

static int32_t _GalWriteSectors(void)
{
    std::vector<Sector_t> sectors(GGalaxy.sectorCount);
    if (GGalaxy.sectorCount > 0 && GGalaxyExt.sectors != NULL)
        std::memcpy(sectors.data(), GGalaxyExt.sectors, sizeof(Sector_t) * GGalaxy.sectorCount);
    for (Sector_t &sector : sectors)
        sector.taskForces = sector.workingTaskForces = 0;
    return ArcWriteBlock(sectors.empty() ? NULL : sectors.data(), GAL_SECTOR_BLOCK,
                         (int32_t)(sizeof(Sector_t) * sectors.size())) >= 0;
}

static int32_t _GalCopyMonster(const void *item, uint8_t *destination, void *userValue)
{
    (void)userValue;
    std::memcpy(destination, item, 2);
    return 2;
}

int32_t GalLoadSaveWrite(void)
{
    GalaxyInfo_t record = GGalaxy;
    record.systems = record.stellarObjects = record.starBases = record.monsters = record.sectors = 0;
    int32_t ok = ArcWriteBlock(&record, GAL_INFO_BLOCK, (int32_t)sizeof(record)) >= 0;
    ok = ok && _GalWriteSystems();
    ok = ok && ArcWriteBlock(GGalaxyExt.stellarObjects, GAL_STELLAR_BLOCK,
                             (int32_t)(sizeof(StellarObject_t) * GGalaxy.stellarCount)) >= 0;
    ok = ok && _GalWriteSectors();
    ok = ok && GdlLoadSaveWrite(GGalaxyExt.monsters, GAL_MONSTER_BLOCK, _GalCopyMonster, 2, NULL);
    const int32_t starBases = GGalaxyExt.starBases != NULL ? GGalaxy.starBaseCount : 0;
    ok = ok && ArcWriteBlock(GGalaxyExt.starBases, GAL_STARBASE_BLOCK, (int32_t)(sizeof(StarBase_t) * starBases)) >= 0;
    ok = ok && ArcWriteBlock(GRaceHomeSystem, GAL_HOME_BLOCK, (int32_t)sizeof(GRaceHomeSystem)) >= 0;
    return ok;
}

// ---------------------------------------------------------------------------
// Galaxy blocks: reading

// Reads a block of exactly size bytes into a new buffer; empty on a mismatch.
static int32_t _GalReadExact(const char *name, size_t size, std::vector<uint8_t> *out)
{
    if ((int64_t)ArcGetBlockSize(name) != (int64_t)size)
        return 0;
    out->assign(size, 0);
    return size == 0 || ArcReadBlock(out->data(), name) >= 0;
}

static void *_GalAllocCopy(const uint8_t *from, size_t size)
{
    void *block = MemoryAllocStrategicZeroed(size);
    if (GASSERT(block != NULL))
        std::memcpy(block, from, size);
    return block;
}

static int32_t _GalReadSystems(void)
{
    const int32_t size = ArcGetBlockSize(GAL_SYSTEM_BLOCK);
    std::vector<uint8_t> block((size_t)(size > 0 ? size : 0));
    if (size > 0 && ArcReadBlock(block.data(), GAL_SYSTEM_BLOCK) < 0)
        return 0;
    const uint16_t count = GGalaxy.systemCount;
    GGalaxy.systemCount = 0;
    if (!GalaxySetSystemCount(count))
        return 0;
    size_t at = 0;
    for (int32_t id = 0; id < count; id++) {
        if (block.size() - at < sizeof(SolarSystem_t))
            return 0;
        SolarInit((int16_t)id);
        SolarSystem_t *system = GalaxyGetSystem(id);
        std::memcpy(system, block.data() + at, sizeof(SolarSystem_t));
        at += sizeof(SolarSystem_t);
        SolarSystemExt_t *ext = SolarGetExt((int16_t)id);
        const size_t planets = (size_t)system->planetCount;
        const size_t need = planets * (SOLAR_PLANET_SIZE + SOLAR_PLANET_WORD_SIZE) +
                            (size_t)system->extraCount * SOLAR_EXTRA_SIZE +
                            ((size_t)system->inRouteCount + system->outRouteCount) * 4 +
                            (system->controlKind == SOLAR_CONTROL_HUMAN ? GAL_SYSTEM_QUEUE_SIZE : 0);
        if (block.size() - at < need) {
            system->planetCount = system->extraCount = 0;
            system->inRouteCount = system->outRouteCount = 0;
            return 0;
        }
        // A fresh structure table (and for controller kind 2 a fresh queue).
        SolarCreateStructureTable((int16_t)id);
        if (planets > 0) {
            ext->planets = (Planet_t *)_GalAllocCopy(block.data() + at, planets * SOLAR_PLANET_SIZE);
            at += planets * SOLAR_PLANET_SIZE;
            ext->planetWords = (uint32_t *)_GalAllocCopy(block.data() + at, planets * SOLAR_PLANET_WORD_SIZE);
            at += planets * SOLAR_PLANET_WORD_SIZE;
        }
        if (system->extraCount > 0) {
            ext->extras = (uint8_t *)_GalAllocCopy(block.data() + at, (size_t)system->extraCount * SOLAR_EXTRA_SIZE);
            at += (size_t)system->extraCount * SOLAR_EXTRA_SIZE;
        }
        if (system->inRouteCount > 0) {
            ext->inRoutes = (int32_t *)_GalAllocCopy(block.data() + at, (size_t)system->inRouteCount * 4);
            at += (size_t)system->inRouteCount * 4;
        }
        if (system->outRouteCount > 0) {
            ext->outRoutes = (int32_t *)_GalAllocCopy(block.data() + at, (size_t)system->outRouteCount * 4);
            at += (size_t)system->outRouteCount * 4;
        }
        if (system->controlKind == SOLAR_CONTROL_HUMAN) {
            if (ext->productionQueue != NULL)
                std::memcpy(ext->productionQueue, block.data() + at, GAL_SYSTEM_QUEUE_SIZE);
            at += GAL_SYSTEM_QUEUE_SIZE;
        }
        // A labour order of the saved turn is sent again by its player.
        if (GCurrentGame.multiPlayer)
            system->laborPending = 0;
    }
    return at == block.size();
}

static int32_t _GalReadMonster(GdlList_t *list, const uint8_t *at, int32_t left, void *userData)
{
    (void)userData;
    if (left < 2)
        return 0;
    int16_t *item = (int16_t *)GdlListAllocItem(list, sizeof(int16_t));
    if (!GASSERT(item != NULL))
        return 0;
    *item = (int16_t)LeRead16(at);
    GdlListAppend(list, item);
    return 2;
}

int32_t GalLoadSaveRead(void)
{
    std::vector<uint8_t> bytes;
    if (!_GalReadExact(GAL_INFO_BLOCK, sizeof(GalaxyInfo_t), &bytes))
        return 0;
    GalaxyInfo_t record;
    std::memcpy(&record, bytes.data(), sizeof(record));
    GalaxyInit(record.seed, record.shape, record.size);
    GalaxySetParameters(record.size, record.shape);
    GGalaxy = record;
    GGalaxy.systems = GGalaxy.stellarObjects = GGalaxy.starBases = GGalaxy.monsters = GGalaxy.sectors = 0;
    const uint16_t stellarCount = GGalaxy.stellarCount;
    const uint16_t sectorCount = GGalaxy.sectorCount;
    const uint16_t starBaseCount = GGalaxy.starBaseCount;
    GGalaxy.stellarCount = GGalaxy.sectorCount = GGalaxy.starBaseCount = 0;
    if (!_GalReadSystems())
        return 0;

    if (!_GalReadExact(GAL_STELLAR_BLOCK, sizeof(StellarObject_t) * stellarCount, &bytes) ||
        !GalaxySetStellarCount(stellarCount))
        return 0;
    if (stellarCount > 0)
        std::memcpy(GGalaxyExt.stellarObjects, bytes.data(), bytes.size());

    if (!_GalReadExact(GAL_HOME_BLOCK, sizeof(GRaceHomeSystem), &bytes))
        return 0;
    std::memcpy(GRaceHomeSystem, bytes.data(), sizeof(GRaceHomeSystem));

    if (!_GalReadExact(GAL_SECTOR_BLOCK, sizeof(Sector_t) * sectorCount, &bytes))
        return 0;
    GGalaxyExt.sectors = (Sector_t *)MemoryAllocStrategicZeroed(sizeof(Sector_t) * sectorCount + 1);
    GGalaxyExt.sectorExt = (SectorExt_t *)MemoryAllocStrategicZeroed(sizeof(SectorExt_t) * sectorCount + 1);
    if (!GASSERT(GGalaxyExt.sectors != NULL && GGalaxyExt.sectorExt != NULL))
        return 0;
    GGalaxy.sectorCount = sectorCount;
    if (sectorCount > 0)
        std::memcpy(GGalaxyExt.sectors, bytes.data(), bytes.size());
    for (int32_t i = 0; i < sectorCount; i++)
        GGalaxyExt.sectors[i].taskForces = GGalaxyExt.sectors[i].workingTaskForces = 0;

    if (!GdlLoadSaveRead(GGalaxyExt.monsters, GAL_MONSTER_BLOCK, _GalReadMonster, NULL))
        return 0;

    if (!_GalReadExact(GAL_STARBASE_BLOCK, sizeof(StarBase_t) * starBaseCount, &bytes))
        return 0;
    if (starBaseCount > 0) {
        GGalaxyExt.starBases = (StarBase_t *)_GalAllocCopy(bytes.data(), bytes.size());
        if (GGalaxyExt.starBases == NULL)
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
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const HashTable_t *table = SolarGetExt((int16_t)id)->structures;
        if (table == NULL)
            continue;
        const int32_t n = HashTableGetSize(table);
        const size_t at = block.size();
        block.resize(at + 4 + (size_t)n * sizeof(SolarStructure_t));
        LeWrite16(&block[at], (uint16_t)id);
        LeWrite16(&block[at + 2], (uint16_t)n);
        size_t put = at + 4;
        for (const void *item = HashTableGetFirst(table); item != NULL; item = HashTableGetNext(table, item)) {
            if (!GASSERT(put + sizeof(SolarStructure_t) <= block.size()))
                return 0;
            std::memcpy(&block[put], item, sizeof(SolarStructure_t));
            put += sizeof(SolarStructure_t);
        }
        if (!GASSERT(put == block.size()))
            return 0;
    }
    return ArcWriteBlock(block.empty() ? NULL : block.data(), STRUCT_BLOCK, (int32_t)block.size()) >= 0;
}

int32_t StructLoadSaveRead(void)
{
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
        if (id < 0 || id >= GGalaxy.systemCount || block.size() - at < n * sizeof(SolarStructure_t))
            return 0;
        HashTable_t *table = SolarGetExt(id)->structures;
        if (table == NULL)
            return 0;
        // Linked last to first at the heads of their buckets: every bucket
        // walks as it did when saved.
        for (size_t k = n; k-- > 0;) {
            SolarStructure_t *entry = (SolarStructure_t *)HashTableAllocItem(table, sizeof(SolarStructure_t));
            if (!GASSERT(entry != NULL))
                return 0;
            std::memcpy(entry, &block[at + k * sizeof(SolarStructure_t)], sizeof(SolarStructure_t));
            HashTableInsert(table, entry);
        }
        at += n * sizeof(SolarStructure_t);
    }
    return 1;
}
