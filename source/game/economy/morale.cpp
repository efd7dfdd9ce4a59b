// The morale event table.
#include "source/game/economy/morale.h"

#include <cstdio>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/dbfile.h"
#include "source/game/empireids.h"

static int32_t _moraleTable[MORALE_MAX_ENTRIES][MAX_EMPIRES];

void MoraleLoad(void)
{
    if (!UnzipFileExists(MORALE_FILE))
        return;
    void *buffer = NULL;
    int32_t loadedSize = 0;
    if (UnzipLoadFile(MORALE_FILE, &buffer, &loadedSize) != 0 || buffer == NULL)
        return;
    const size_t size = (size_t)loadedSize;
    if (size != sizeof(_moraleTable)) {
        char reason[96];
        std::snprintf(reason, sizeof(reason), "%d bytes, the table of %d events by %d empires needs %d",
                      (int)loadedSize, MORALE_MAX_ENTRIES, MAX_EMPIRES, (int)sizeof(_moraleTable));
        DbFileRefuse("size == sizeof(_moraleTable)\n", MORALE_FILE, reason);
    } else {
        const uint8_t *bytes = (const uint8_t *)buffer;
        for (int32_t e = 0; e < MORALE_MAX_ENTRIES; e++)
            for (int32_t k = 0; k < MAX_EMPIRES; k++)
                _moraleTable[e][k] = LeReadI32(bytes + (e * MAX_EMPIRES + k) * 4);
    }
    UnzipFreeFile(buffer);
}

int32_t MoraleEventValue(int32_t id, int32_t moraleEvent)
{
    if (!GASSERT(id < MAX_EMPIRES))
        return 0;
    if (!GASSERT(moraleEvent < MORALE_MAX_ENTRIES))
        return 0;
    if (id < 0 || moraleEvent < 0)
        return 0;
    return _moraleTable[moraleEvent][id];
}
