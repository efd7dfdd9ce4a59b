// The blocks of a saved file as plain bytes.
#include "source/archive/saveblocks.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/lzss.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "platform/os/ospath.h"
#include "source/game/empire.h"
#include "source/game/incident.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/util/fieldtab.h"

namespace {

// Takes a saved archive apart from its raw file bytes and blanks chosen fields in the unpacked
// blocks. LoadSaveForEachBlock reads the whole file into memory, follows the directory named in
// its header, unpacks each entry and passes it to a callback. LoadSaveMaskLocalWords works on one
// unpacked block, picks the record layout by the block's name and zeroes fields in place. The two
// keep no state between calls, and lengths stored in the bytes decide how far each walk steps.
std::vector<uint8_t> _SaveBlocksReadFile(const char *path)
{
    std::vector<uint8_t> file;
    FILE *fp = OsFileOpen(path, "rb");
    // A file that cannot be opened comes back empty, which the caller's header size test turns
    // into a 0.
    if (fp == NULL)
        return file;
    uint8_t chunk[ARC_WRITE_BUFFER_SIZE];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), fp)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(fp);
    return file;
}

// Decodes the stored bytes of a block in parts; 0 when they are no parts
// that add up to the entry's sizes.
int32_t _SaveBlocksDecodeParts(const uint8_t *stored, int32_t storedSize, int32_t partCount, int32_t size,
                               std::vector<uint8_t> *out)
{
    out->clear();
    // Kept in 64 bits so that adding a stored 32-bit offset or size cannot overflow before it is
    // compared.
    int64_t at = 0;
    for (int32_t k = 0; k < partCount; k++) {
        if (at + ARC_PART_HEADER_SIZE > storedSize)
            return 0;
        const int32_t dataOffset = LeReadI32(stored + at);
        const int32_t partSize = LeReadI32(stored + at + 4);
        const int32_t packed = LeReadI32(stored + at + 8);
        // An empty part names its own header's position as its data offset, with both sizes 0;
        // only the header is stepped over.
        if (dataOffset == at && partSize == 0 && packed == 0) {
            at += ARC_PART_HEADER_SIZE;
            continue;
        }
        // Parts must lie back to back, each one's data right after its header. The sizes are
        // tested before the resize and the decode, since a negative one would become a huge
        // size_t.
        if (dataOffset != at + ARC_PART_HEADER_SIZE || partSize < 0 || packed < 0 ||
            dataOffset + (int64_t)packed > storedSize || (int64_t)out->size() + partSize > size)
            return 0;
        const size_t start = out->size();
        out->resize(start + (size_t)partSize);
        LzssDecode(stored + dataOffset, packed, out->data() + start, partSize);
        at = dataOffset + (int64_t)packed;
    }
    // Both totals must match exactly. With a part count of 0 the loop never runs, so only an entry
    // with no stored bytes and size 0 passes.
    return at == storedSize && (int64_t)out->size() == size;
}

// Zeroes a field of a record's image.
void _SaveBlocksZeroField(const FieldTable_t *table, const char *name, uint8_t *image)
{
    const FieldDesc_t *field = FieldTableFind(table, name);
    if (GASSERT(field != NULL))
        std::memset(image + field->fileOffset, 0, (size_t)field->width * field->count);
}

// The results: a count, then per result its record, its payload, and its
// order's header and payload when it has an order.
void _SaveBlocksMaskResults(uint8_t *data, int32_t size)
{
    // Starts after the 4-byte count; the block's size, not that count, ends the walk.
    int64_t at = 4;
    while (at + RESULT_RECORD_SIZE <= size) {
        uint8_t *record = data + at;
        Result_t result;
        ResultDecode(record, &result);
        const int32_t hasOrder = ResultImageHasOrder(record);
        _SaveBlocksZeroField(&GResultTable, "id", record);
        at += RESULT_RECORD_SIZE + (int64_t)result.size;
        if (hasOrder) {
            // The order's header follows the result's payload directly. If it is cut short the
            // walk ends, with the results before it already masked.
            if (at + ORDER_HEADER_SIZE > size)
                return;
            Order_t order;
            OrderDecodeHeader(data + at, &order);
            _SaveBlocksZeroField(&GOrderTable, "seqno", data + at);
            at += ORDER_HEADER_SIZE + (int64_t)order.size;
        }
    }
}

// The orders: per order its header and its payload. A load numbers the
// rebuilt orders' issuers on from each order read, so the numbers are left
// out.
void _SaveBlocksMaskOrders(uint8_t *data, int32_t size)
{
    // Unlike the results, this block has no leading count, so the first header is at 0.
    int64_t at = 0;
    while (at + ORDER_HEADER_SIZE <= size) {
        Order_t order;
        OrderDecodeHeader(data + at, &order);
        _SaveBlocksZeroField(&GOrderTable, "seqno", data + at);
        const int64_t payloadSize = (int64_t)order.size;
        // A move order's stored-path ids, which a load hands out anew as it
        // does the task forces' path words.
        if (order.typeId == ORDER_MILITARY && payloadSize == GMilitaryOrderTable.fileSize &&
            at + ORDER_HEADER_SIZE + payloadSize <= size) {
            uint8_t *payload = data + at + ORDER_HEADER_SIZE;
            for (const char *name : {"pathList", "oldPathList"}) {
                const FieldDesc_t *path = FieldTableFind(&GMilitaryOrderTable, name);
                std::memset(payload + path->fileOffset, 0, path->width);
            }
        }
        // Steps by the size in the header, so payloads of other order types are passed over
        // unchanged.
        at += ORDER_HEADER_SIZE + payloadSize;
    }
}

}  // namespace

// Calls func in directory order. The data pointer holds only during the call, because the next
// block reuses the buffer. On a 0, func may already have been given the blocks before the bad one;
// a directory of 0 entries returns 1 without a call.
int32_t LoadSaveForEachBlock(const char *path, LoadSaveBlockFunc_t func, void *userData)
{
    const std::vector<uint8_t> file = _SaveBlocksReadFile(path);
    if (file.size() < ARC_HEADER_SIZE)
        return 0;
    const int64_t directory = LeReadI32(file.data() + 16);
    const int64_t count = LeReadI32(file.data() + 20);
    // The product is taken in 64 bits, as a large count times the entry size would not fit in 32.
    if (directory < ARC_HEADER_SIZE || count < 0 || directory + count * ARC_DIR_ENTRY_SIZE > (int64_t)file.size())
        return 0;
    std::vector<uint8_t> data;
    for (int64_t i = 0; i < count; i++) {
        const uint8_t *raw = file.data() + directory + i * ARC_DIR_ENTRY_SIZE;
        char name[ARC_NAME_SIZE];
        std::memcpy(name, raw, ARC_NAME_SIZE);
        // A name that fills the whole field still ends in a NUL, at the cost of its last byte.
        name[ARC_NAME_SIZE - 1] = 0;
        const int32_t offset = LeReadI32(raw + 16);
        const int32_t size = LeReadI32(raw + 24);
        const int32_t stored = LeReadI32(raw + 28);
        const int32_t parts = LeReadI32(raw + 32);
        if (offset < 0 || stored < 0 || size < 0 || (int64_t)offset + stored > (int64_t)file.size())
            return 0;
        // The layout is found by trying: parts first, then one stream. With parts 0, stored 40 and
        // size 100, the part walk ends at 0 instead of 40 and fails, so the 40 bytes are decoded
        // as one stream into 100. The assign also clears what a failed part walk left in data.
        if (!_SaveBlocksDecodeParts(file.data() + offset, stored, parts, size, &data)) {
            // A whole block: one stream.
            data.assign((size_t)size, 0);
            if (size > 0 && LzssDecode(file.data() + offset, stored, data.data(), size) < 0)
                return 0;
        }
        func(name, data.data(), size, userData);
    }
    return 1;
}

// Changes data in place. A block with any other name is left as it is, and so is an incomplete
// record at the end of a fixed-size list.
void LoadSaveMaskLocalWords(const char *name, uint8_t *data, int32_t size)
{
    // A std::string makes the comparisons below compare text rather than pointers.
    const std::string block(name);
    if (block == MILITARY_TFORCE_NODES || block == MILITARY_WORKING_NODES || block == MILITARY_STASIS_NODES) {
        // The three heaps share one record layout, so one lookup serves them all. The name must
        // match the field table's entry, so renaming the field there means changing it here too.
        const FieldDesc_t *path = FieldTableFind(&GTaskForceTable, "path");
        for (int64_t at = 0; at + TASKFORCE_FILE_SIZE <= size; at += TASKFORCE_FILE_SIZE)
            std::memset(data + at + path->fileOffset, 0, path->width);
    } else if (block == "empsInfo") {
        const FieldDesc_t *tally = FieldTableFind(&GEmpireInfoTable, "tally");
        // The array is looked up by the name of its first element; width times count then clears
        // all of it.
        const FieldDesc_t *bonusWords = FieldTableFind(&GEmpireInfoTable, "bonusWords[0]");
        for (int64_t at = 0; at + EMPIRE_INFO_SIZE <= size; at += EMPIRE_INFO_SIZE) {
            std::memset(data + at + tally->fileOffset, 0, tally->width);
            std::memset(data + at + bonusWords->fileOffset, 0, bonusWords->width * bonusWords->count);
        }
    } else if (block == "result.lst") {
        _SaveBlocksMaskResults(data, size);
    } else if (block == "ordInfo") {
        _SaveBlocksMaskOrders(data, size);
    } else if (block == INCIDENT_BLOCK) {
        // After the 4-byte count, the timer word of each pending event.
        for (int64_t at = 4; at + INCIDENT_ITEM_SIZE <= size; at += INCIDENT_ITEM_SIZE)
            _SaveBlocksZeroField(&GIncidentTable, "timerId", data + at);
    }
}
