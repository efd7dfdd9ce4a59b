// The file image of records through their field table, for tests that
// compare or hash records as the saved game holds them (their pointers out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/util/fieldtab.h"

inline std::vector<uint8_t> RecordImage(const FieldTable_t *table, const void *records, size_t count = 1)
{
    std::vector<uint8_t> image(table->fileSize * count);
    if (records != nullptr)
        FieldTableEncodeArray(table, records, count, image.data());
    return image;
}
