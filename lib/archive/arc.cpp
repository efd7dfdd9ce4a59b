#include "lib/archive/arc.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "lib/archive/crc16.h"
#include "lib/archive/lzss.h"
#include "platform/heap/heap.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "platform/os/ospath.h"

namespace {

enum {
    ARC_MODE_NONE = 0,
    ARC_MODE_READ = 1,
    ARC_MODE_WRITE = 2,
};

// The most bytes an LZSS stream can stand for per stream byte (a group of a
// flag byte and eight matches of 17: 136 bytes from 17).
constexpr int64_t ARC_LZSS_MAX_RATIO = 8;
constexpr int64_t ARC_OFFSET_LIMIT = 0x7FFFFFFF;
// The longest path of a file to be written, with its terminator; it holds
// "archive.tmp" in the same folder too.
constexpr size_t ARC_TEMP_PATH_SIZE = 4096;

// The block being written or read in parts.
struct ArcBlockState_t {
    int32_t blockFileId;   // its id, -1 when no block is under way
    int32_t entryIndex;    // its directory index
    int32_t partIndex;     // the next part
    int32_t partPos;       // reading: offset of the next part header from the block start
};

int _arcMode;
int _arcWriteFailed;           // the archive being written was abandoned after a failure
FILE *_readArcFp;              // the file read, or the old file while writing
FILE *_writeArcFp;             // "archive.tmp" while writing
ArcHeader_t _arcHeaderData;
ArcHeader_t *_arc_header;      // &_arcHeaderData while an archive is open
ArcDirEntry_t *_file;          // the directory, _arcHeaderData.entryCount entries
uint8_t *_carryOver;           // per entry: 1 while an old block is still to be copied at close
char _arcTempPath[ARC_TEMP_PATH_SIZE];
uint8_t _writeBuffer[ARC_WRITE_BUFFER_SIZE];
int32_t _writeFill;
int64_t _writeFilePos;         // bytes already in "archive.tmp"
ArcBlockState_t _currentBlockData = {-1, -1, 0, 0};
ArcLookupObserver_t _lookupObserver;

// --- little-endian images -------------------------------------------------

void _ArcHeaderEncode(const ArcHeader_t *h, uint8_t *raw)
{
    std::memcpy(raw, h->name, ARC_NAME_SIZE);
    LeWrite32(raw + 16, (uint32_t)h->directoryOffset);
    LeWrite32(raw + 20, (uint32_t)h->entryCount);
}

void _ArcHeaderDecode(const uint8_t *raw, ArcHeader_t *h)
{
    std::memcpy(h->name, raw, ARC_NAME_SIZE);
    h->directoryOffset = LeReadI32(raw + 16);
    h->entryCount = LeReadI32(raw + 20);
}

void _ArcEntryEncode(const ArcDirEntry_t *e, uint8_t *raw)
{
    std::memcpy(raw, e->name, ARC_NAME_SIZE);
    LeWrite32(raw + 16, (uint32_t)e->offset);
    LeWrite32(raw + 20, (uint32_t)e->blockId);
    LeWrite32(raw + 24, (uint32_t)e->size);
    LeWrite32(raw + 28, (uint32_t)e->storedSize);
    LeWrite32(raw + 32, (uint32_t)e->partCount);
    LeWrite32(raw + 36, (uint32_t)e->checkValue);
}

void _ArcEntryDecode(const uint8_t *raw, ArcDirEntry_t *e)
{
    std::memcpy(e->name, raw, ARC_NAME_SIZE);
    e->offset = LeReadI32(raw + 16);
    e->blockId = LeReadI32(raw + 20);
    e->size = LeReadI32(raw + 24);
    e->storedSize = LeReadI32(raw + 28);
    e->partCount = LeReadI32(raw + 32);
    e->checkValue = LeReadI32(raw + 36);
}

void _ArcPartEncode(const ArcPartHeader_t *p, uint8_t *raw)
{
    LeWrite32(raw + 0, (uint32_t)p->dataOffset);
    LeWrite32(raw + 4, (uint32_t)p->size);
    LeWrite32(raw + 8, (uint32_t)p->storedSize);
}

void _ArcPartDecode(const uint8_t *raw, ArcPartHeader_t *p)
{
    p->dataOffset = LeReadI32(raw + 0);
    p->size = LeReadI32(raw + 4);
    p->storedSize = LeReadI32(raw + 8);
}

// --- small helpers --------------------------------------------------------

// 1 when the name fits a name field (at most ARC_NAME_MAX characters).
int _ArcNameFits(const char *name)
{
    if (name == nullptr)
        return 0;
    for (int32_t i = 0; i < ARC_NAME_SIZE; i++) {
        if (name[i] == 0)
            return 1;
    }
    return 0;
}

// 1 when two texts are equal without regard to ASCII letter case.
int _ArcSameTextIgnoringCase(const char *a, const char *b)
{
    for (;; a++, b++) {
        unsigned char x = (unsigned char)*a;
        unsigned char y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y)
            return 0;
        if (x == 0)
            return 1;
    }
}

// The length of an open file, -1 when it cannot be found.
int64_t _ArcFileLength(FILE *fp)
{
    if (std::fseek(fp, 0, SEEK_END) != 0)
        return -1;
    long length = std::ftell(fp);
    if (length < 0)
        return -1;
    return (int64_t)length;
}

void _ArcResetBlockState(void)
{
    _currentBlockData.blockFileId = -1;
    _currentBlockData.entryIndex = -1;
    _currentBlockData.partIndex = 0;
    _currentBlockData.partPos = 0;
}

int64_t _ArcWritePosition(void)
{
    return _writeFilePos + _writeFill;
}

int32_t _ArcFindEntry(const char *name)
{
    if (_arcMode == ARC_MODE_READ && _lookupObserver != nullptr)
        _lookupObserver(name);
    if (!_ArcNameFits(name) || _arc_header == nullptr)
        return -1;
    size_t length = std::strlen(name);
    for (int32_t i = 0; i < _arcHeaderData.entryCount; i++) {
        if (std::memcmp(_file[i].name, name, length + 1) == 0)
            return i;
    }
    return -1;
}

// Closes "archive.tmp" and removes it, and closes the old file: the target
// stays as it was. The archive stays open (failed) until ArcClose.
void _ArcAbandonWrite(void)
{
    if (_writeArcFp != nullptr) {
        std::fclose(_writeArcFp);
        _writeArcFp = nullptr;
        OsRemoveFile(_arcTempPath);
    }
    if (_readArcFp != nullptr) {
        std::fclose(_readArcFp);
        _readArcFp = nullptr;
    }
    _arcWriteFailed = 1;
}

// Forgets the open archive: no archive is open afterwards.
void _ArcResetState(void)
{
    if (_writeArcFp != nullptr)
        _ArcAbandonWrite();
    if (_readArcFp != nullptr) {
        std::fclose(_readArcFp);
        _readArcFp = nullptr;
    }
    if (_file != nullptr)
        HeapGeneralFree(_file);
    if (_carryOver != nullptr)
        HeapGeneralFree(_carryOver);
    _file = nullptr;
    _carryOver = nullptr;
    std::memset(&_arcHeaderData, 0, sizeof(_arcHeaderData));
    _arc_header = nullptr;
    _arcMode = ARC_MODE_NONE;
    _arcWriteFailed = 0;
    _writeFill = 0;
    _writeFilePos = 0;
    _ArcResetBlockState();
}

// --- the write buffer -----------------------------------------------------

// Writes the whole buffer as one chunk and clears it. 0 when the write
// failed (the archive is abandoned then).
int _ArcBufferFlush(void)
{
    if (_writeArcFp == nullptr)
        return 0;
    size_t n = std::fwrite(_writeBuffer, ARC_WRITE_BUFFER_SIZE, 1, _writeArcFp);
    if (n < 1)
        _ArcAbandonWrite();
    if (!GASSERT(n>=1))
        return 0;
    _writeFilePos += ARC_WRITE_BUFFER_SIZE;
    std::memset(_writeBuffer, 0, sizeof(_writeBuffer));
    _writeFill = 0;
    return 1;
}

// Adds bytes to the buffer, writing each chunk as it fills. 0 on failure
// (the archive is abandoned then).
int _ArcBufferPut(const void *bytes, int64_t count)
{
    if (_writeArcFp == nullptr)
        return 0;
    if (_ArcWritePosition() + count > ARC_OFFSET_LIMIT) {
        // The offsets of the file are 32-bit.
        _ArcAbandonWrite();
        return 0;
    }
    const uint8_t *src = (const uint8_t *)bytes;
    while (count > 0) {
        int64_t room = ARC_WRITE_BUFFER_SIZE - _writeFill;
        int64_t take = count < room ? count : room;
        std::memcpy(_writeBuffer + _writeFill, src, (size_t)take);
        _writeFill += (int32_t)take;
        src += take;
        count -= take;
        if (_writeFill == ARC_WRITE_BUFFER_SIZE && !_ArcBufferFlush())
            return 0;
    }
    return 1;
}

// --- the directory --------------------------------------------------------

// A directory entry read from a file is sound when its name is terminated,
// its sizes can be true and its stored data lies between the header and the
// directory.
int _ArcEntryIsSound(const ArcDirEntry_t *e, int64_t dataEnd)
{
    if (std::memchr(e->name, 0, ARC_NAME_SIZE) == nullptr)
        return 0;
    if (e->blockId < 0 || e->size < 0 || e->storedSize < 0 || e->partCount < 1)
        return 0;
    if (e->storedSize > 0 &&
        (e->offset < ARC_HEADER_SIZE || (int64_t)e->offset + e->storedSize > dataEnd))
        return 0;
    if ((int64_t)e->size > ARC_LZSS_MAX_RATIO * e->storedSize)
        return 0;
    if (e->partCount > 1 && (int64_t)e->partCount * ARC_PART_HEADER_SIZE > e->storedSize)
        return 0;
    return 1;
}

// Reads and checks the header and directory of a file of the given length
// into the module state. 0 when the file is damaged or no archive.
int _ArcReadDirectory(FILE *fp, int64_t length)
{
    uint8_t raw[ARC_DIR_ENTRY_SIZE];
    if (length < ARC_HEADER_SIZE || std::fseek(fp, 0, SEEK_SET) != 0 ||
        std::fread(raw, ARC_HEADER_SIZE, 1, fp) != 1)
        return 0;
    _ArcHeaderDecode(raw, &_arcHeaderData);
    int64_t dirOffset = _arcHeaderData.directoryOffset;
    int64_t count = _arcHeaderData.entryCount;
    if (dirOffset < ARC_HEADER_SIZE || dirOffset > length || count < 0 ||
        dirOffset + count * ARC_DIR_ENTRY_SIZE > length)
        return 0;
    _file = nullptr;
    _carryOver = nullptr;
    if (count == 0)
        return 1;
    _file = (ArcDirEntry_t *)HeapGeneralAlloc((size_t)count * sizeof(ArcDirEntry_t));
    if (!GASSERT(_file!=NULL))
        return 0;
    _carryOver = (uint8_t *)HeapGeneralAlloc((size_t)count);
    if (!GASSERT_MSG(_carryOver != NULL, "_file!=NULL"))
        return 0;
    if (std::fseek(fp, (long)dirOffset, SEEK_SET) != 0)
        return 0;
    for (int64_t i = 0; i < count; i++) {
        if (std::fread(raw, ARC_DIR_ENTRY_SIZE, 1, fp) != 1)
            return 0;
        _ArcEntryDecode(raw, &_file[i]);
        if (!_ArcEntryIsSound(&_file[i], dirOffset))
            return 0;
        _carryOver[i] = 1;
    }
    return 1;
}

// Adds an entry for a new block name (sizes 0, 1 part, id = its index).
// Returns its index, -1 without memory.
int32_t _ArcAddEntry(const char *name)
{
    int32_t count = _arcHeaderData.entryCount;
    ArcDirEntry_t *grown =
        (ArcDirEntry_t *)HeapGeneralRealloc(_file, (size_t)(count + 1) * sizeof(ArcDirEntry_t));
    if (!GASSERT_MSG(grown != NULL, "_file!=NULL"))
        return -1;
    _file = grown;
    uint8_t *flags = (uint8_t *)HeapGeneralRealloc(_carryOver, (size_t)(count + 1));
    if (!GASSERT_MSG(flags != NULL, "_file!=NULL"))
        return -1;
    _carryOver = flags;
    ArcDirEntry_t *e = &_file[count];
    std::memset(e, 0, sizeof(*e));
    std::memcpy(e->name, name, std::strlen(name));
    e->blockId = count;
    e->partCount = 1;
    _carryOver[count] = 0;
    _arcHeaderData.entryCount = count + 1;
    return count;
}

int32_t _ArcFindOrAddEntry(const char *name)
{
    int32_t index = _ArcFindEntry(name);
    return index >= 0 ? index : _ArcAddEntry(name);
}

// Compresses size bytes into a new zero-filled buffer of 2 x size bytes.
// Returns the buffer (NULL for nothing to compress) and the packed size.
uint8_t *_ArcCompress(const void *data, int32_t size, int32_t *packedSize)
{
    *packedSize = 0;
    if (data == nullptr || size <= 0)
        return nullptr;
    void *memory = HeapGeneralAlloc((size_t)size * 2);
    if (!GASSERT(memory != NULL))
        return nullptr;
    std::memset(memory, 0, (size_t)size * 2);
    *packedSize = LzssEncode(data, memory, size);
    return (uint8_t *)memory;
}

// The checks every write makes: an archive open for writing that has not
// failed, a name that fits, a size in range. 0 to refuse the write.
int _ArcWriteAllowed(const char *name, int32_t size)
{
    if (_arcMode == ARC_MODE_WRITE && _arcWriteFailed)
        return 0;
    if (!GASSERT(_writeArcFp!=NULL))
        return 0;
    if (!GASSERT(_arc_header!=NULL))
        return 0;
    if (!_ArcNameFits(name) || size < 0 || size > ARC_MAX_BLOCK_SIZE)
        return 0;
    return 1;
}

// 1 when bytes more still fit the file's 32-bit offsets.
int _ArcRoomFor(int64_t bytes)
{
    return _ArcWritePosition() + bytes <= ARC_OFFSET_LIMIT;
}

// --- reading --------------------------------------------------------------

// Reads count bytes at offset from the start of the block.
int _ArcReadStored(const ArcDirEntry_t *e, int64_t offset, int32_t count, void *dst)
{
    if (count <= 0)
        return 1;
    if (std::fseek(_readArcFp, (long)(e->offset + offset), SEEK_SET) != 0)
        return 0;
    size_t n = std::fread(dst, 1, (size_t)count, _readArcFp);
    return n == (size_t)count;
}

// Reads count stored bytes at offset into a new buffer; NULL when they
// cannot be read.
uint8_t *_ArcLoadStored(const ArcDirEntry_t *e, int64_t offset, int32_t count)
{
    void *memory = HeapGeneralAlloc(count > 0 ? (size_t)count : 1);
    if (!GASSERT(memory != NULL))
        return nullptr;
    if (!_ArcReadStored(e, offset, count, memory)) {
        HeapGeneralFree(memory);
        return nullptr;
    }
    return (uint8_t *)memory;
}

// 1 when a stream of streamSize bytes stands for exactly size bytes.
int _ArcStreamFits(const uint8_t *stream, int32_t streamSize, int32_t size)
{
    int32_t limit = size < 0x7FFFFFFF ? size + 1 : size;
    return LzssMeasureOutput(stream, streamSize, limit) == size;
}

// The entry of a block of the archive open for reading; -1 when absent.
int32_t _ArcFindReadable(const char *name)
{
    if (_arcMode != ARC_MODE_READ || _readArcFp == nullptr)
        return -1;
    return _ArcFindEntry(name);
}

// The whole disk file of that name, for ArcLoadBlock with no archive open.
int32_t _ArcLoadDiskFile(const char *name, void **buffer, int32_t *size)
{
    if (name == nullptr)
        return -1;
    FILE *fp = OsFileOpen(name, "rb");
    if (fp == nullptr)
        return -1;
    int64_t length = _ArcFileLength(fp);
    if (length <= 0 || length >= 0x7FFFFFFF || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return -1;
    }
    void *memory = HeapGeneralAlloc((size_t)length);
    if (!GASSERT(memory != NULL)) {
        std::fclose(fp);
        return -1;
    }
    size_t n = std::fread(memory, 1, (size_t)length, fp);
    std::fclose(fp);
    if (n != (size_t)length) {
        HeapGeneralFree(memory);
        return -1;
    }
    *buffer = memory;
    *size = (int32_t)length;
    return 0;
}

// --- opening and closing --------------------------------------------------

// 1 for a mode that writes, 0 for one that reads, -1 for any other.
int _ArcModeKind(const char *mode)
{
    static const char *const writeModes[] = {"w", "wb", "w+", "wb+", "a", "a+", "ab", "ab+"};
    static const char *const readModes[] = {"r", "r+", "rb", "rb+"};
    if (mode == nullptr)
        return -1;
    for (const char *m : writeModes) {
        if (std::strcmp(mode, m) == 0)
            return 1;
    }
    for (const char *m : readModes) {
        if (std::strcmp(mode, m) == 0)
            return 0;
    }
    return -1;
}

int32_t _ArcOpenRead(const char *path)
{
    FILE *fp = OsFileOpen(path, "rb");
    if (fp == nullptr)
        return -1;
    int64_t length = _ArcFileLength(fp);
    if (length <= 0 || !_ArcReadDirectory(fp, length)) {
        std::fclose(fp);
        _ArcResetState();
        return -1;
    }
    _readArcFp = fp;
    _arc_header = &_arcHeaderData;
    _arcMode = ARC_MODE_READ;
    return 1;
}

// The header's name of a new file: the path when it fits the 16-byte field,
// else the path's last component, cut to 15 characters.
void _ArcSetHeaderName(const char *path, size_t length, size_t folder)
{
    const char *name = length <= ARC_NAME_MAX ? path : path + folder;
    size_t take = std::strlen(name);
    if (take > ARC_NAME_MAX)
        take = ARC_NAME_MAX;
    std::memcpy(_arcHeaderData.name, name, take);
}

int32_t _ArcOpenWrite(const char *path, int carryOver)
{
    size_t length = std::strlen(path);
    // "archive.tmp" goes into the folder of the path.
    size_t folder = length;
    while (folder > 0 && path[folder - 1] != '/' && path[folder - 1] != '\\')
        folder--;
    if (folder + sizeof(ARC_TEMP_FILE_NAME) > ARC_TEMP_PATH_SIZE || length >= ARC_TEMP_PATH_SIZE)
        return -1;
    if (_ArcSameTextIgnoringCase(path + folder, ARC_TEMP_FILE_NAME))
        return -1;
    std::memcpy(_arcTempPath, path, folder);
    std::memcpy(_arcTempPath + folder, ARC_TEMP_FILE_NAME, sizeof(ARC_TEMP_FILE_NAME));

    FILE *old = carryOver ? OsFileOpen(path, "rb") : nullptr;
    if (old != nullptr) {
        int64_t oldLength = _ArcFileLength(old);
        if (oldLength == 0) {
            std::fclose(old);
            old = nullptr;
        } else if (oldLength < 0 || !_ArcReadDirectory(old, oldLength)) {
            std::fclose(old);
            _ArcResetState();
            return -1;
        }
    }
    if (old == nullptr) {
        std::memset(&_arcHeaderData, 0, sizeof(_arcHeaderData));
        _ArcSetHeaderName(path, length, folder);
    }
    _readArcFp = old;
    _writeArcFp = OsFileOpen(_arcTempPath, "wb");
    if (_writeArcFp == nullptr)
        _ArcResetState();
    if (!GASSERT(_writeArcFp!=NULL))
        return -1;
    _arc_header = &_arcHeaderData;
    _arcMode = ARC_MODE_WRITE;

    // The old header (or the new one) at offset 0; the buffer starts after it.
    uint8_t raw[ARC_HEADER_SIZE];
    _ArcHeaderEncode(&_arcHeaderData, raw);
    size_t n = std::fwrite(raw, ARC_HEADER_SIZE, 1, _writeArcFp);
    if (n < 1)
        _ArcAbandonWrite();
    if (!GASSERT(n>=1))
        return -1;
    _writeFilePos = ARC_HEADER_SIZE;
    _writeFill = 0;
    std::memset(_writeBuffer, 0, sizeof(_writeBuffer));
    // Every old block is carried over unless it is written again.
    for (int32_t i = 0; i < _arcHeaderData.entryCount; i++)
        _carryOver[i] = 1;
    return 1;
}

// Copies the old blocks still marked for carrying over to the end of the new
// file. 0 on failure (the archive is abandoned then).
int _ArcCarryOver(void)
{
    for (int32_t i = 0; i < _arcHeaderData.entryCount; i++) {
        if (!_carryOver[i])
            continue;
        ArcDirEntry_t *e = &_file[i];
        int64_t newOffset = _ArcWritePosition();
        if (e->storedSize > 0) {
            if (_readArcFp == nullptr || std::fseek(_readArcFp, e->offset, SEEK_SET) != 0) {
                _ArcAbandonWrite();
                return 0;
            }
            int32_t left = e->storedSize;
            while (left > 0) {
                int32_t room = ARC_WRITE_BUFFER_SIZE - _writeFill;
                int32_t take = left < room ? left : room;
                size_t n = std::fread(_writeBuffer + _writeFill, 1, (size_t)take, _readArcFp);
                if (n != (size_t)take) {
                    // The old file changed under us: nothing is replaced.
                    _ArcAbandonWrite();
                    return 0;
                }
                _writeFill += take;
                left -= take;
                if (_writeFill == ARC_WRITE_BUFFER_SIZE && !_ArcBufferFlush())
                    return 0;
            }
        }
        e->offset = (int32_t)newOffset;
        _carryOver[i] = 0;
    }
    return 1;
}

int32_t _ArcCloseWrite(const char *path)
{
    if (path == nullptr) {
        _ArcResetState();
        return -1;
    }
    // Everything still to come must fit the 32-bit offsets.
    int64_t pending = (int64_t)_arcHeaderData.entryCount * ARC_DIR_ENTRY_SIZE;
    for (int32_t i = 0; i < _arcHeaderData.entryCount; i++) {
        if (_carryOver[i])
            pending += _file[i].storedSize;
    }
    if (!_ArcRoomFor(pending) || !_ArcCarryOver()) {
        _ArcResetState();
        return -1;
    }
    _arcHeaderData.directoryOffset = (int32_t)_ArcWritePosition();
    for (int32_t i = 0; i < _arcHeaderData.entryCount; i++) {
        uint8_t raw[ARC_DIR_ENTRY_SIZE];
        _ArcEntryEncode(&_file[i], raw);
        if (!_ArcBufferPut(raw, ARC_DIR_ENTRY_SIZE)) {
            _ArcResetState();
            return -1;
        }
    }
    // The rest of the buffer is zero: the file ends with a whole chunk.
    if (!_ArcBufferFlush()) {
        _ArcResetState();
        return -1;
    }
    {
        int n = std::fseek(_writeArcFp, 0, SEEK_SET);
        if (n != 0)
            _ArcAbandonWrite();
        if (!GASSERT(n==0)) {
            _ArcResetState();
            return -1;
        }
    }
    {
        uint8_t raw[ARC_HEADER_SIZE];
        _ArcHeaderEncode(&_arcHeaderData, raw);
        size_t n = std::fwrite(raw, ARC_HEADER_SIZE, 1, _writeArcFp);
        if (n < 1)
            _ArcAbandonWrite();
        if (!GASSERT(n>=1)) {
            _ArcResetState();
            return -1;
        }
    }
    {
        // Buffered bytes reach the file and the file the disk before it
        // takes the target's name, so a late write error shows too and a
        // crash never leaves a renamed file without its contents.
        int n = std::fflush(_writeArcFp);
        if (n == 0)
            n = fsync(fileno(_writeArcFp));
        if (n != 0)
            _ArcAbandonWrite();
        if (!GASSERT(n==0)) {
            _ArcResetState();
            return -1;
        }
    }
    {
        int n = std::fclose(_writeArcFp);
        _writeArcFp = nullptr;
        if (n != 0) {
            OsRemoveFile(_arcTempPath);
            _ArcAbandonWrite();
        }
        if (!GASSERT(n==0)) {
            _ArcResetState();
            return -1;
        }
    }
    if (_readArcFp != nullptr) {
        std::fclose(_readArcFp);
        _readArcFp = nullptr;
    }
    // The finished file replaces the target in one step.
    int32_t result = 1;
    if (!OsRenameFile(_arcTempPath, path)) {
        OsRemoveFile(_arcTempPath);
        result = -1;
    }
    _ArcResetState();
    return result;
}

}  // namespace

int32_t ArcOpen(const char *path, const char *mode)
{
    int kind = _ArcModeKind(mode);
    if (kind < 0 || path == nullptr)
        return -1;
    if (!GASSERT(_readArcFp==NULL))
        return -1;
    if (!GASSERT(_writeArcFp==NULL))
        return -1;
    // Forgets what a failed write may have left.
    _ArcResetState();
    return kind == 1 ? _ArcOpenWrite(path, 1) : _ArcOpenRead(path);
}

int32_t ArcOpenNew(const char *path)
{
    if (path == nullptr)
        return -1;
    if (!GASSERT(_readArcFp==NULL))
        return -1;
    if (!GASSERT(_writeArcFp==NULL))
        return -1;
    _ArcResetState();
    return _ArcOpenWrite(path, 0);
}

int32_t ArcClose(const char *path)
{
    _ArcResetBlockState();
    if (_arcMode == ARC_MODE_WRITE) {
        if (_arcWriteFailed) {
            _ArcResetState();
            return -1;
        }
        if (!GASSERT(_writeArcFp!=NULL))
            return -1;
        return _ArcCloseWrite(path);
    }
    if (!GASSERT(_writeArcFp==NULL))
        return -1;
    if (!GASSERT(_readArcFp!=NULL))
        return -1;
    _ArcResetState();
    return 1;
}

int32_t ArcWriteBlock(const void *data, const char *name, int32_t size)
{
    _ArcResetBlockState();
    if (!_ArcWriteAllowed(name, size))
        return -1;
    if (data == nullptr)
        size = 0;
    if (!_ArcRoomFor((int64_t)size + (size + 7) / 8))
        return -1;
    int32_t index = _ArcFindOrAddEntry(name);
    if (index < 0)
        return -1;
    int32_t packedSize;
    uint8_t *packed = _ArcCompress(data, size, &packedSize);
    if (size > 0 && packed == nullptr)
        return -1;
    ArcDirEntry_t *e = &_file[index];
    e->partCount = 1;
    e->size = size;
    e->storedSize = packedSize;
    e->checkValue = (int32_t)(Crc16(packed, packedSize) & 0xFFFF);
    _carryOver[index] = 0;
    e->offset = (int32_t)_ArcWritePosition();
    int ok = _ArcBufferPut(packed, packedSize);
    if (packed != nullptr)
        HeapGeneralFree(packed);
    return ok ? packedSize : -1;
}

int32_t ArcWriteBlockPart(const void *data, const char *name, int32_t size)
{
    if (!_ArcWriteAllowed(name, size))
        return -1;
    if (data == nullptr)
        size = 0;
    int32_t index;
    if (_currentBlockData.blockFileId == -1) {
        index = _ArcFindOrAddEntry(name);
        if (index < 0)
            return -1;
        _currentBlockData.blockFileId = _file[index].blockId;
        _currentBlockData.entryIndex = index;
        _currentBlockData.partIndex = 0;
    } else {
        index = _ArcFindEntry(name);
        int32_t id = index >= 0 ? _file[index].blockId : -1;
        if (!GASSERT(id==_currentBlockData.blockFileId))
            return -1;
        index = _currentBlockData.entryIndex;
    }
    ArcDirEntry_t *e = &_file[index];
    int64_t worst = ARC_PART_HEADER_SIZE + (int64_t)size + (size + 7) / 8;
    if (!_ArcRoomFor(worst) ||
        (_currentBlockData.partIndex > 0 &&
         ((int64_t)e->size + size > ARC_OFFSET_LIMIT ||
          (int64_t)e->storedSize + worst > ARC_OFFSET_LIMIT)))
        return -1;
    int32_t packedSize;
    uint8_t *packed = _ArcCompress(data, size, &packedSize);
    if (size > 0 && packed == nullptr)
        return -1;
    int32_t check = (int32_t)(Crc16(packed, packedSize) & 0xFFFF);
    int32_t position = (int32_t)_ArcWritePosition();
    int32_t relative;
    if (_currentBlockData.partIndex == 0) {
        e->partCount = 1;
        e->size = size;
        e->storedSize = packedSize + ARC_PART_HEADER_SIZE;
        e->checkValue = check;
        e->offset = position;
        _carryOver[index] = 0;
        relative = 0;
    } else {
        e->size += size;
        e->storedSize += packedSize + ARC_PART_HEADER_SIZE;
        e->partCount += 1;
        e->checkValue += check;
        relative = position - e->offset;
    }
    ArcPartHeader_t part;
    part.dataOffset = packedSize > 0 ? relative + ARC_PART_HEADER_SIZE : relative;
    part.size = size;
    part.storedSize = packedSize;
    uint8_t raw[ARC_PART_HEADER_SIZE];
    _ArcPartEncode(&part, raw);
    int ok = _ArcBufferPut(raw, ARC_PART_HEADER_SIZE) && _ArcBufferPut(packed, packedSize);
    if (packed != nullptr)
        HeapGeneralFree(packed);
    _currentBlockData.partIndex++;
    return ok ? packedSize : -1;
}

int32_t ArcReadBlock(void *destination, const char *name)
{
    _ArcResetBlockState();
    int32_t index = _ArcFindReadable(name);
    if (index < 0)
        return ARC_FILE_NOT_FOUND;
    const ArcDirEntry_t *e = &_file[index];
    if (e->size == 0)
        return e->blockId;
    if (destination == nullptr)
        return -1;
    uint8_t *stream = _ArcLoadStored(e, 0, e->storedSize);
    if (stream == nullptr)
        return -1;
    int32_t result = -1;
    if (_ArcStreamFits(stream, e->storedSize, e->size) &&
        LzssDecode(stream, e->storedSize, destination, e->size) >= 0)
        result = e->blockId;
    HeapGeneralFree(stream);
    return result;
}

int32_t ArcReadBlockPart(void *destination, const char *name, int32_t destinationSize)
{
    int32_t index = _ArcFindReadable(name);
    if (index < 0)
        return ARC_FILE_NOT_FOUND;
    const ArcDirEntry_t *e = &_file[index];
    if (_currentBlockData.entryIndex != index) {
        _currentBlockData.blockFileId = e->blockId;
        _currentBlockData.entryIndex = index;
        _currentBlockData.partIndex = 0;
        _currentBlockData.partPos = 0;
    }
    if (_currentBlockData.partIndex >= e->partCount)
        return -1;
    int64_t position = _currentBlockData.partPos;
    if (position + ARC_PART_HEADER_SIZE > e->storedSize)
        return -1;
    uint8_t raw[ARC_PART_HEADER_SIZE];
    if (!_ArcReadStored(e, position, ARC_PART_HEADER_SIZE, raw))
        return -1;
    ArcPartHeader_t part;
    _ArcPartDecode(raw, &part);
    int64_t next;
    if (part.dataOffset == position) {
        // A part without data: nothing is read.
        next = position + ARC_PART_HEADER_SIZE;
    } else if (part.dataOffset == position + ARC_PART_HEADER_SIZE) {
        if (part.size < 0 || part.storedSize < 0 ||
            (int64_t)part.dataOffset + part.storedSize > e->storedSize ||
            part.size > destinationSize || (part.size > 0 && destination == nullptr))
            return -1;
        if (part.size > 0) {
            uint8_t *stream = _ArcLoadStored(e, part.dataOffset, part.storedSize);
            if (stream == nullptr)
                return -1;
            int ok = _ArcStreamFits(stream, part.storedSize, part.size) &&
                     LzssDecode(stream, part.storedSize, destination, part.size) >= 0;
            HeapGeneralFree(stream);
            if (!ok)
                return -1;
        }
        next = (int64_t)part.dataOffset + part.storedSize;
    } else {
        return -1;
    }
    _currentBlockData.partIndex++;
    _currentBlockData.partPos = (int32_t)next;
    return e->blockId;
}

int32_t ArcReadBlockRange(void *destination, const char *name, int32_t offset, int32_t count)
{
    _ArcResetBlockState();
    int32_t index = _ArcFindReadable(name);
    if (index < 0)
        return 0;
    const ArcDirEntry_t *e = &_file[index];
    if (offset < 0 || count <= 0 || offset >= e->size || destination == nullptr)
        return 0;
    int32_t n = count < e->size - offset ? count : e->size - offset;
    uint8_t *stream = _ArcLoadStored(e, 0, e->storedSize);
    if (stream == nullptr)
        return 0;
    int32_t result = 0;
    if (_ArcStreamFits(stream, e->storedSize, e->size)) {
        int32_t position = 0;
        if (offset > 0)
            position = LzssSkip(stream, e->storedSize, offset);
        if (position >= 0 &&
            LzssDecode(stream + position, e->storedSize - position, destination, n) >= 0)
            result = n;
    }
    HeapGeneralFree(stream);
    return result;
}

void ArcSetLookupObserver(ArcLookupObserver_t observer) { _lookupObserver = observer; }

int32_t ArcGetBlockSize(const char *name)
{
    int32_t index = _ArcFindEntry(name);
    return index >= 0 ? _file[index].size : 0;
}

int32_t ArcFileExists(const char *path)
{
    if (path == nullptr)
        return 0;
    FILE *fp = OsFileOpen(path, "rb");
    if (fp == nullptr)
        return 0;
    std::fclose(fp);
    return 1;
}

int32_t ArcFileIsEmpty(const char *path)
{
    if (path == nullptr)
        return 1;
    FILE *fp = OsFileOpen(path, "rb");
    if (fp == nullptr)
        return 1;
    int64_t length = _ArcFileLength(fp);
    std::fclose(fp);
    return length > 0 ? 0 : 1;
}

int32_t ArcLoadBlock(const char *name, void **buffer, int32_t *size)
{
    if (!GASSERT(buffer != NULL) || !GASSERT(size != NULL))
        return -1;
    if (_arcMode == ARC_MODE_NONE)
        return _ArcLoadDiskFile(name, buffer, size);
    int32_t index = _ArcFindReadable(name);
    if (index < 0)
        return -1;
    int32_t blockSize = _file[index].size;
    if (blockSize <= 0 || blockSize >= 0x7FFFFFFF)
        return -1;
    void *memory = HeapGeneralAlloc((size_t)blockSize);
    if (!GASSERT(memory != NULL))
        return -1;
    if (ArcReadBlock(memory, name) < 0) {
        HeapGeneralFree(memory);
        return -1;
    }
    *buffer = memory;
    *size = blockSize;
    return 0;
}

void ArcFreeBuffer(void *retbuf)
{
    if (!GASSERT(retbuf != NULL))
        return;
    HeapGeneralFree(retbuf);
}
