// The AI's build-requirement database on arbitrary files: the input becomes
// the member "aibldreq.bin" of the resource archive and is loaded. A
// refused file leaves the database unloaded; an accepted one holds size / 24
// records, and every structure id answers the first record it has, within
// the ranges the loader promises. Any crash, sanitizer report or failed
// assertion is a finding (a damaged file is refused without one).
#include "source/ai/buildreq.h"
#include "source/system/memory.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("buildreq");
    FuzzInstallAssertHandler(nullptr, 0);
    MemoryInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BuildReqDBFree();
    if (!FuzzOpenArchive({}, BUILDREQ_FILE, data, size))
        return 0;
    int32_t count;
    {
        FuzzQuiet_t quiet;
        count = BuildReqDBLoad(BUILDREQ_FILE);
    }
    FuzzCheck(count == BuildReqDBGetCount(), "the count is the one held");
    if (!BuildReqDBIsLoaded()) {
        FuzzCheck(count == 0, "an unloaded database holds nothing");
        return 0;
    }
    FuzzCheck((size_t)count == size / BUILDREQ_RECORD_SIZE, "every whole record is held");
    int32_t found = 0;
    for (int32_t id = -1; id <= BUILDREQ_MAX_STRUCTURE + 1; id++) {
        BuildReqRecord_t record;
        if (!BuildReqDBGet(id, &record))
            continue;
        found++;
        FuzzCheck(record.structureId == id, "the record is the structure's");
        FuzzCheck(record.minFillPercent >= 0 && record.minFillPercent <= BUILDREQ_MAX_FILL, "the fill is a percentage");
    }
    FuzzCheck(found >= 1 && found <= count, "the structures found have records");
    BuildReqDBFree();
    return 0;
}
