#include "lib/archive/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "lib/archive/zipformat.h"
#include "platform/heap/heap.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "platform/os/ospath.h"

// The end record is searched in pages of this size, each reaching a few bytes
// into the page after it so that a signature across a page edge is found.
#define UNZIP_END_PAGE 2048
#define UNZIP_END_OVERLAP 3

// A deflate stream cannot expand one input byte into more than this many
// output bytes; a stated size beyond it is damage, found before allocating.
#define UNZIP_MAX_INFLATE_RATIO 1032

// Largest size or offset an entry can hold.
#define UNZIP_MAX_FIELD 0x7FFFFFFFu

// One directory entry. The name is the stored name with slashes made
// backslashes; the member's data is found at load through its local header.
typedef struct UnzipEntry_t {
    char name[ZIP_MAX_NAME_LENGTH + 1];
    int16_t method;
    int32_t headerOffset;
    int32_t uncompressedSize;
    int32_t compressedSize;
    uint32_t crc;                // CRC-32 of the uncompressed bytes, from the central directory
    int16_t damaged;             // 1: sizes or offset unusable; loading reports the damage
    struct UnzipEntry_t *next;   // next entry of the same bucket, NULL at the end
} UnzipEntry_t;

// One lent-out run of pool buffers.
typedef struct UnzipSlot_t {
    uint8_t inUse;
    uint8_t first;
    uint8_t count;
} UnzipSlot_t;

// The directory block: one allocation holding this record, then the entry
// array (room for UNZIP_ENTRIES_IN_BLOCK entries, or for exactly the member
// count of a larger archive).
typedef struct UnzipInfo_t {
    FILE *file;
    int64_t fileSize;
    UnzipEntry_t *buckets[UNZIP_HASH_BUCKETS];
    int32_t entryCount;
    uint16_t memberCount;
    UnzipSlot_t slots[UNZIP_POOL_BUFFERS];
    uint8_t bufferMask;   // bit i set: buffer i is lent out
    alignas(16) uint8_t buffers[UNZIP_POOL_BUFFERS][UNZIP_POOL_BUFFER_SIZE];
    UnzipEntry_t *entries;
} UnzipInfo_t;

static_assert(sizeof(UnzipInfo_t) % alignof(UnzipEntry_t) == 0, "the entry array follows the record");

static UnzipInfo_t *_unzipInfo;

// Input window of the inflater, refilled from the file.
static unsigned char _unzipInputWindow[UNZIP_INPUT_WINDOW];

// The reason of the last failure, for a person ("" after a success).
static char _unzipLastError[UNZIP_ERROR_TEXT_SIZE];

static void _unzipSetError(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void _unzipSetError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(_unzipLastError, sizeof(_unzipLastError), format, args);
    va_end(args);
}

// A failed read: the system's reason when the stream has one, else what
// happened (the file ended early).
static void _unzipSetReadError(FILE *file, int error, const char *what)
{
    if (std::ferror(file) && error != 0)
        _unzipSetError("cannot read %s: %s", what, std::strerror(error));
    else
        _unzipSetError("%s runs past the end of the file", what);
}

static unsigned char _unzipUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

static uint32_t _unzipHash(const char *name)
{
    uint32_t h = 0;
    for (const unsigned char *p = (const unsigned char *)name; *p != '\0'; p++)
        h = (h << 3) | _unzipUpper(*p);
    return (h & 0xFFFFFFu) % UNZIP_HASH_BUCKETS;
}

static int _unzipSameName(const char *a, const char *b)
{
    while (*a != '\0' && _unzipUpper((unsigned char)*a) == _unzipUpper((unsigned char)*b)) {
        a++;
        b++;
    }
    return *a == '\0' && *b == '\0';
}

// The requested name with each doubled backslash made one, into out (room
// for ZIP_MAX_NAME_LENGTH characters and the zero). 0 when it is longer, so
// that no member can have it.
static int _unzipRequestName(const char *name, char *out)
{
    int n = 0;
    for (const char *p = name; *p != '\0'; p++) {
        if (p[0] == '\\' && p[1] == '\\')
            p++;
        if (n == ZIP_MAX_NAME_LENGTH)
            return 0;
        out[n++] = *p;
    }
    out[n] = '\0';
    return 1;
}

static UnzipEntry_t *_unzipFind(const char *name)
{
    for (UnzipEntry_t *e = _unzipInfo->buckets[_unzipHash(name)]; e != NULL; e = e->next) {
        if (_unzipSameName(e->name, name))
            return e;
    }
    return NULL;
}

static int _unzipSeek(FILE *file, int64_t offset)
{
    return fseeko(file, (off_t)offset, SEEK_SET) == 0;
}

static int _unzipRead(FILE *file, void *out, size_t size)
{
    return std::fread(out, 1, size, file) == size;
}

// ---------------------------------------------------------------------------
// Member buffer pool

// k consecutive free buffers for n bytes, NULL when there is no such run.
static uint8_t *_unzipPoolTake(size_t n)
{
    UnzipInfo_t *info = _unzipInfo;
    size_t k = (n + UNZIP_POOL_BUFFER_SIZE - 1) / UNZIP_POOL_BUFFER_SIZE;
    if (k == 0 || k > UNZIP_POOL_BUFFERS)
        return NULL;
    int i = 0;
    while (i < UNZIP_POOL_BUFFERS) {
        if (info->bufferMask & (1u << i)) {
            i++;
            continue;
        }
        if (i + (int)k > UNZIP_POOL_BUFFERS)
            break;
        int j = i;
        while (j < i + (int)k && !(info->bufferMask & (1u << j)))
            j++;
        if (j == i + (int)k) {
            for (int s = 0; s < UNZIP_POOL_BUFFERS; s++) {
                UnzipSlot_t *slot = &info->slots[s];
                if (slot->inUse)
                    continue;
                slot->inUse = 1;
                slot->first = (uint8_t)i;
                slot->count = (uint8_t)k;
                for (j = i; j < i + (int)k; j++)
                    info->bufferMask = (uint8_t)(info->bufferMask | (1u << j));
                return info->buffers[i];
            }
            return NULL;
        }
        i = j + 1;
    }
    return NULL;
}

// 1 when p lies in the pool's buffer area (it is then released), else 0.
static int _unzipPoolRelease(void *p)
{
    UnzipInfo_t *info = _unzipInfo;
    if (info == NULL)
        return 0;
    uintptr_t base = (uintptr_t)info->buffers[0];
    uintptr_t at = (uintptr_t)p;
    if (at < base || at >= base + sizeof(info->buffers))
        return 0;
    uintptr_t offset = at - base;
    UnzipSlot_t *slot = NULL;
    if (offset % UNZIP_POOL_BUFFER_SIZE == 0) {
        int first = (int)(offset / UNZIP_POOL_BUFFER_SIZE);
        for (int s = 0; s < UNZIP_POOL_BUFFERS; s++) {
            if (info->slots[s].inUse && info->slots[s].first == first)
                slot = &info->slots[s];
        }
    }
    if (!GASSERT(slot != NULL))
        return 1;
    for (int j = slot->first; j < slot->first + slot->count; j++)
        info->bufferMask = (uint8_t)(info->bufferMask & ~(1u << j));
    slot->inUse = 0;
    slot->first = 0;
    slot->count = 0;
    return 1;
}

static void _unzipRelease(void *p)
{
    if (!_unzipPoolRelease(p))
        HeapGeneralFree(p);
}

// ---------------------------------------------------------------------------
// Opening

// Offset of the end record: the last signature within the searched tail that
// leaves room for the whole record. -1 when there is none, -2 on a read error
// (the reason set).
static int64_t _unzipFindEndRecord(FILE *file, int64_t fileSize)
{
    unsigned char page[UNZIP_END_PAGE + UNZIP_END_OVERLAP];
    int64_t back = fileSize < UNZIP_END_SEARCH ? fileSize : UNZIP_END_SEARCH;
    int64_t low = fileSize - back;
    int64_t end = fileSize;
    while (end > low) {
        int64_t start = end - UNZIP_END_PAGE > low ? end - UNZIP_END_PAGE : low;
        int64_t readEnd = end + UNZIP_END_OVERLAP < fileSize ? end + UNZIP_END_OVERLAP : fileSize;
        size_t length = (size_t)(readEnd - start);
        errno = 0;
        if (!_unzipSeek(file, start) || !_unzipRead(file, page, length)) {
            _unzipSetReadError(file, errno, "the end of the archive");
            return -2;
        }
        for (int64_t i = end - 1 - start; i >= 0; i--) {
            if ((size_t)i + 4 > length || start + i + ZIP_END_SIZE > fileSize)
                continue;
            if (LeRead32(page + i) == ZIP_END_SIGNATURE)
                return start + i;
        }
        end = start;
    }
    return -1;
}

// Adds one central directory record's entry at the end of its bucket's chain;
// a damaged one keeps its name only.
static void _unzipAddEntry(UnzipInfo_t *info, const unsigned char *record, const char *name, int nameLength,
                           int damaged)
{
    UnzipEntry_t *e = &info->entries[info->entryCount];
    std::memset(e, 0, sizeof(*e));
    for (int i = 0; i < nameLength; i++)
        e->name[i] = name[i] == '/' ? '\\' : name[i];
    e->name[nameLength] = '\0';
    e->method = (int16_t)LeRead16(record + ZIP_CENTRAL_METHOD);
    e->headerOffset = (int32_t)LeRead32(record + ZIP_CENTRAL_LOCAL_OFFSET);
    e->compressedSize = (int32_t)LeRead32(record + ZIP_CENTRAL_COMPRESSED);
    e->uncompressedSize = (int32_t)LeRead32(record + ZIP_CENTRAL_UNCOMPRESSED);
    e->crc = LeRead32(record + ZIP_CENTRAL_CRC);
    if (damaged) {
        e->headerOffset = e->compressedSize = e->uncompressedSize = 0;
        e->crc = 0;
        e->damaged = 1;
    }
    e->next = NULL;
    UnzipEntry_t **link = &info->buckets[_unzipHash(e->name)];
    while (*link != NULL)
        link = &(*link)->next;
    *link = e;
    info->entryCount++;
}

// The end of a directory that cannot be read on at record index: the first
// record makes the directory unreadable (0); a later one ends it there, the
// rest lost (1, with *lost the records not read).
static int _unzipDirectoryEnds(int index, int remaining, int *lost)
{
    if (index == 0)
        return 0;
    *lost = remaining;
    return 1;
}

// Reads memberCount central directory records from offset. 0 when the first
// record cannot be read, else 1 with *lost the records after the last one
// read that could not be (0 when all were); the reason is set for both.
static int _unzipReadDirectory(UnzipInfo_t *info, int64_t offset, int *lost)
{
    FILE *file = info->file;
    *lost = 0;
    if (info->memberCount == 0)
        return 1;
    if (offset > info->fileSize) {
        _unzipSetError("central directory offset %lld past the end of the file (%lld bytes)", (long long)offset,
                       (long long)info->fileSize);
        return 0;
    }
    errno = 0;
    if (!_unzipSeek(file, offset)) {
        _unzipSetError("cannot seek to the central directory: %s", std::strerror(errno));
        return 0;
    }
    for (int members_remaining = info->memberCount, index = 0; members_remaining > 0;
         members_remaining--, index++) {
        char what[64];
        std::snprintf(what, sizeof(what), "central directory record %d of %d", index + 1, (int)info->memberCount);
        unsigned char record[ZIP_CENTRAL_SIZE];
        errno = 0;
        if (!_unzipRead(file, record, sizeof(record))) {
            _unzipSetReadError(file, errno, what);
            return _unzipDirectoryEnds(index, members_remaining, lost);
        }
        if (LeRead32(record) != ZIP_CENTRAL_SIGNATURE) {
            _unzipSetError("no %s at offset %lld", what, (long long)ftello(file) - ZIP_CENTRAL_SIZE);
            return _unzipDirectoryEnds(index, members_remaining, lost);
        }
        int nameLength = LeRead16(record + ZIP_CENTRAL_NAME_LENGTH);
        int extraLength = LeRead16(record + ZIP_CENTRAL_EXTRA_LENGTH);
        int commentLength = LeRead16(record + ZIP_CENTRAL_COMMENT_LENGTH);
        uint32_t compressed = LeRead32(record + ZIP_CENTRAL_COMPRESSED);
        uint32_t uncompressed = LeRead32(record + ZIP_CENTRAL_UNCOMPRESSED);
        uint32_t localOffset = LeRead32(record + ZIP_CENTRAL_LOCAL_OFFSET);
        int method = LeRead16(record + ZIP_CENTRAL_METHOD);

        char name[ZIP_MAX_NAME_LENGTH];
        // A name the reader can hold makes an entry; sizes or an offset it
        // cannot use make it a damaged one.
        int accepted = nameLength >= 1 && nameLength <= ZIP_MAX_NAME_LENGTH;
        int damaged = !(compressed <= UNZIP_MAX_FIELD && uncompressed <= UNZIP_MAX_FIELD &&
                        localOffset <= UNZIP_MAX_FIELD && !(method == ZIP_METHOD_STORED && compressed != uncompressed));
        int64_t skip = (int64_t)extraLength + commentLength;
        if (accepted) {
            errno = 0;
            if (!_unzipRead(file, name, (size_t)nameLength)) {
                _unzipSetReadError(file, errno, what);
                return _unzipDirectoryEnds(index, members_remaining, lost);
            }
        } else {
            skip += nameLength;
        }
        errno = 0;
        if (skip > 0 && fseeko(file, (off_t)skip, SEEK_CUR) != 0) {
            _unzipSetError("cannot seek past %s: %s", what, std::strerror(errno));
            return _unzipDirectoryEnds(index, members_remaining, lost);
        }
        if (accepted)
            _unzipAddEntry(info, record, name, nameLength, damaged);
    }
    return 1;
}

static void *_unzipAllocBlock(int32_t capacity)
{
    return HeapGeneralAlloc(sizeof(UnzipInfo_t) + (size_t)capacity * sizeof(UnzipEntry_t));
}

static UnzipEntry_t *_unzipBlockEntries(void *block)
{
    return (UnzipEntry_t *)((unsigned char *)block + sizeof(UnzipInfo_t));
}

// Appends the two lines of a failed or damaged opening, the headline with the
// path and the reason, to "resmgr.err", and writes them to the standard error.
static void _unzipReportOpen(const char *headline, const char *path)
{
    const char *reason = _unzipLastError[0] != '\0' ? _unzipLastError : "unknown reason";
    FILE *log = OsFileOpen("resmgr.err", "a+");
    if (log != NULL) {
        std::fprintf(log, "%s %s\n", headline, path);
        std::fprintf(log, "Error: %s\n", reason);
        std::fclose(log);
    }
    std::fprintf(stderr, "%s %s\nError: %s\n", headline, path, reason);
    std::fflush(stderr);
}

static const char *_unzipFileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown kind";
}

// Opens the archive file for reading, with its size: a regular file only,
// found without waiting on anything else (a FIFO with no writer would block a
// plain open). NULL with the UNZIP_OPEN_ code in *result and the reason set.
static FILE *_unzipOpenFile(const char *path, int64_t *size, int *result)
{
    *result = UNZIP_OPEN_NO_FILE;
    // The resolver takes a run of separators (a doubled backslash) as one.
    char real[PATH_MAX];
    if (!OsResolvePath(path, real, sizeof(real))) {
        _unzipSetError("the path is too long");
        return NULL;
    }
    int fd = open(real, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        _unzipSetError("%s", std::strerror(errno));
        return NULL;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        _unzipSetError("%s", std::strerror(errno));
        close(fd);
        return NULL;
    }
    if (!S_ISREG(st.st_mode)) {
        _unzipSetError("not a regular file (%s)", _unzipFileKind(st.st_mode));
        close(fd);
        *result = UNZIP_OPEN_NOT_REGULAR;
        return NULL;
    }
    int flags = fcntl(fd, F_GETFL);
    FILE *file = NULL;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || (file = fdopen(fd, "rb")) == NULL) {
        _unzipSetError("%s", std::strerror(errno));
        close(fd);
        return NULL;
    }
    *size = (int64_t)st.st_size;
    return file;
}

// Releases a directory block that is not (yet) the open archive, with its file.
static void _unzipDiscard(UnzipInfo_t *unzipInfo)
{
    std::fclose(unzipInfo->file);
    HeapGeneralFree(unzipInfo);
}

// Reads the directory of the file opened into unzipInfo: 0 with the block
// (perhaps a larger one) in *opened, or the UNZIP_OPEN_ code with the block
// released and the reason set. *lost counts the records of a directory that
// ended early.
static int _unzipOpenDirectory(UnzipInfo_t *unzipInfo, UnzipInfo_t **opened, int *lost)
{
    int64_t endOffset = _unzipFindEndRecord(unzipInfo->file, unzipInfo->fileSize);
    unsigned char end[ZIP_END_SIZE];
    if (endOffset == -1) {
        _unzipSetError("no end-of-central-directory record in the last %lld bytes",
                       (long long)(unzipInfo->fileSize < UNZIP_END_SEARCH ? unzipInfo->fileSize : UNZIP_END_SEARCH));
        _unzipDiscard(unzipInfo);
        return UNZIP_OPEN_NO_END_RECORD;
    }
    errno = 0;
    if (endOffset < 0 || !_unzipSeek(unzipInfo->file, endOffset) || !_unzipRead(unzipInfo->file, end, sizeof(end))) {
        if (endOffset >= 0)
            _unzipSetReadError(unzipInfo->file, errno, "the end-of-central-directory record");
        _unzipDiscard(unzipInfo);
        return UNZIP_OPEN_BAD_DIRECTORY;
    }
    int members_remaining = LeRead16(end + ZIP_END_TOTAL_ENTRIES);
    if (members_remaining > INSANE_FILE_THRESH_HOLD) {
        _unzipSetError("%d members, more than the %d an archive may hold", members_remaining,
                       INSANE_FILE_THRESH_HOLD);
        _unzipDiscard(unzipInfo);
        return UNZIP_OPEN_TOO_MANY;
    }
    unzipInfo->memberCount = (uint16_t)members_remaining;
    if (members_remaining >= UNZIP_ENTRIES_IN_BLOCK) {
        void *memblock = _unzipAllocBlock(members_remaining);
        if (memblock == NULL) {
            _unzipSetError("no memory for the directory of %d members", members_remaining);
            _unzipDiscard(unzipInfo);
            return UNZIP_OPEN_NO_MEMORY;
        }
        // No buffer is lent yet: the record up to the pool buffers is all.
        std::memcpy(memblock, unzipInfo, offsetof(UnzipInfo_t, buffers));
        HeapGeneralFree(unzipInfo);
        unzipInfo = (UnzipInfo_t *)memblock;
        unzipInfo->entries = _unzipBlockEntries(unzipInfo);
    }
    if (!_unzipReadDirectory(unzipInfo, LeRead32(end + ZIP_END_DIRECTORY_OFFSET), lost)) {
        _unzipDiscard(unzipInfo);
        return UNZIP_OPEN_BAD_DIRECTORY;
    }
    *opened = unzipInfo;
    return 0;
}

// The opening, with the failure handling of the game (fatal) or without it.
static int _unzipOpen(const char *path, int fatal)
{
    _unzipLastError[0] = '\0';
    if (!GASSERT(path != NULL))
        return UNZIP_OPEN_NO_FILE;
    if (_unzipInfo != NULL) {
        _unzipSetError("an archive is open already");
        if (fatal)
            GASSERT_MSG(0, path);
        return UNZIP_OPEN_ALREADY_OPEN;
    }
    int result = 0;
    int64_t fileSize = 0;
    int lost = 0;
    UnzipInfo_t *opened = NULL;
    const char *failed = path;   // the assertion's text for a fatal failure
    FILE *file = _unzipOpenFile(path, &fileSize, &result);
    if (file != NULL) {
        UnzipInfo_t *unzipInfo = (UnzipInfo_t *)_unzipAllocBlock(UNZIP_ENTRIES_IN_BLOCK);
        if (unzipInfo == NULL) {
            std::fclose(file);
            _unzipSetError("no memory for the directory");
            result = UNZIP_OPEN_NO_MEMORY;
            failed = "unzipInfo != NULL";
        } else {
            // Everything but the pool buffers, which are written before they are lent.
            std::memset(unzipInfo, 0, offsetof(UnzipInfo_t, buffers));
            unzipInfo->file = file;
            unzipInfo->fileSize = fileSize;
            unzipInfo->entries = _unzipBlockEntries(unzipInfo);
            result = _unzipOpenDirectory(unzipInfo, &opened, &lost);
            if (result == UNZIP_OPEN_TOO_MANY)
                failed = "members_remaining <= INSANE_FILE_THRESH_HOLD";
            else if (result == UNZIP_OPEN_NO_MEMORY)
                failed = "memblock != NULL";
        }
    }
    if (result != 0) {
        if (fatal) {
            _unzipReportOpen("Cannot open res file", path);
            GASSERT_MSG(0, failed);
        }
        return result;
    }
    // A directory that ended early leaves the members before it usable; the
    // game goes on, and says so.
    if (lost > 0 && fatal)
        _unzipReportOpen("Damaged res file", path);
    _unzipInfo = opened;
    return 0;
}

int UnzipOpenArchive(const char *path)
{
    return _unzipOpen(path, 1);
}

int UnzipOpenArchiveChecked(const char *path)
{
    return _unzipOpen(path, 0);
}

const char *UnzipGetLastError(void)
{
    return _unzipLastError;
}

void UnzipCloseArchive(void)
{
    if (_unzipInfo == NULL)
        return;
    std::fclose(_unzipInfo->file);
    HeapGeneralFree(_unzipInfo);
    _unzipInfo = NULL;
}

// ---------------------------------------------------------------------------
// Loading

static voidpf _unzipZAlloc(voidpf opaque, uInt items, uInt size)
{
    return HeapGeneralAlloc((size_t)items * size);
}

static void _unzipZFree(voidpf opaque, voidpf address)
{
    HeapGeneralFree(address);
}

// Inflates the member's raw deflate stream (the file is at its first byte)
// into out, which has room for exactly size bytes.
static int _unzipInflate(FILE *file, int32_t compressed, unsigned char *out, int32_t size)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.zalloc = _unzipZAlloc;
    stream.zfree = _unzipZFree;
    int z = inflateInit2(&stream, -MAX_WBITS);
    if (z != Z_OK) {
        _unzipSetError("the inflater cannot start (zlib error %d)", z);
        return z == Z_MEM_ERROR ? UNZIP_ERR_INFLATE_MEMORY : UNZIP_ERR_DATA;
    }

    int32_t remaining = compressed;
    unsigned char spare;   // catches output beyond the stated size
    stream.next_out = out;
    stream.avail_out = (uInt)size;
    int result = UNZIP_OK;
    for (;;) {
        if (stream.avail_in == 0 && remaining > 0) {
            int32_t chunk = remaining < UNZIP_INPUT_WINDOW ? remaining : UNZIP_INPUT_WINDOW;
            errno = 0;
            if (!_unzipRead(file, _unzipInputWindow, (size_t)chunk)) {
                _unzipSetReadError(file, errno, "the deflated data");
                result = UNZIP_ERR_DATA;
                break;
            }
            remaining -= chunk;
            stream.next_in = _unzipInputWindow;
            stream.avail_in = (uInt)chunk;
        }
        if (stream.avail_out == 0) {
            stream.next_out = &spare;
            stream.avail_out = 1;
        }
        z = inflate(&stream, Z_NO_FLUSH);
        if (stream.next_out == &spare + 1) {   // more output than the stated size
            _unzipSetError("the deflated data holds more than the stated %ld bytes", (long)size);
            result = UNZIP_ERR_DATA;
            break;
        }
        if (z == Z_STREAM_END)
            break;
        if (z == Z_MEM_ERROR) {
            _unzipSetError("the inflater ran out of memory");
            result = UNZIP_ERR_INFLATE_MEMORY;
            break;
        }
        if (z != Z_OK) {
            if (z == Z_BUF_ERROR && remaining == 0 && stream.avail_in == 0)
                _unzipSetError("the deflated data ends before its stream does");
            else
                _unzipSetError("bad deflated data (%s)", stream.msg != NULL ? stream.msg : "zlib error");
            result = UNZIP_ERR_DATA;
            break;
        }
    }
    if (result == UNZIP_OK && stream.total_out != (uLong)size) {
        _unzipSetError("the deflated data holds %lu of the stated %ld bytes", (unsigned long)stream.total_out,
                       (long)size);
        result = UNZIP_ERR_DATA;   // the stream ended early
    }
    inflateEnd(&stream);
    return result;
}

// The checks of an entry and its local header before its data is read: 0,
// or the error with the reason set; *dataOffset where the data begins.
static int _unzipCheckEntry(const UnzipEntry_t *entry, int64_t *dataOffset)
{
    if (entry->damaged) {
        _unzipSetError("damaged directory entry (sizes or offset out of range)");
        return UNZIP_ERR_DATA;
    }
    if (entry->method != ZIP_METHOD_STORED && entry->method != ZIP_METHOD_DEFLATED) {
        _unzipSetError("method %d, neither stored nor deflated", (int)entry->method);
        return UNZIP_ERR_METHOD;
    }
    // The data follows the local header, its name and its extra field, and
    // must lie inside the file.
    FILE *file = _unzipInfo->file;
    unsigned char local[ZIP_LOCAL_SIZE];
    errno = 0;
    if (!_unzipSeek(file, entry->headerOffset) || !_unzipRead(file, local, sizeof(local))) {
        _unzipSetReadError(file, errno, "the local header");
        return UNZIP_ERR_DATA;
    }
    if (LeRead32(local) != ZIP_LOCAL_SIGNATURE) {
        _unzipSetError("no local header at offset %ld", (long)entry->headerOffset);
        return UNZIP_ERR_DATA;
    }
    *dataOffset = (int64_t)entry->headerOffset + ZIP_LOCAL_SIZE + LeRead16(local + ZIP_LOCAL_NAME_LENGTH) +
                  LeRead16(local + ZIP_LOCAL_EXTRA_LENGTH);
    if (*dataOffset + entry->compressedSize > _unzipInfo->fileSize) {
        _unzipSetError("the data runs past the end of the file (%ld bytes at offset %lld of %lld)",
                       (long)entry->compressedSize, (long long)*dataOffset, (long long)_unzipInfo->fileSize);
        return UNZIP_ERR_DATA;
    }
    if (entry->method == ZIP_METHOD_DEFLATED &&
        (int64_t)entry->uncompressedSize > ((int64_t)entry->compressedSize + 1) * UNZIP_MAX_INFLATE_RATIO) {
        _unzipSetError("a stated size of %ld bytes that %ld deflated bytes cannot hold", (long)entry->uncompressedSize,
                       (long)entry->compressedSize);
        return UNZIP_ERR_DATA;
    }
    return UNZIP_OK;
}

int UnzipLoadFile(const char *name, void **buffer, int32_t *size)
{
    _unzipLastError[0] = '\0';
    if (!GASSERT(name != NULL) || !GASSERT(buffer != NULL))
        return UNZIP_ERR_NOT_FOUND;
    *buffer = NULL;
    if (_unzipInfo == NULL) {
        _unzipSetError("no archive is open");
        GASSERT_MSG(0, name);
        return UNZIP_ERR_NOT_FOUND;
    }
    char request[ZIP_MAX_NAME_LENGTH + 1];
    UnzipEntry_t *entry = _unzipRequestName(name, request) ? _unzipFind(request) : NULL;
    if (entry == NULL) {
        _unzipSetError("no such member");
        return UNZIP_ERR_NOT_FOUND;
    }
    int64_t dataOffset = 0;
    int result = _unzipCheckEntry(entry, &dataOffset);
    if (result != UNZIP_OK)
        return result;

    size_t nameLength = std::strlen(request);
    size_t n = nameLength + (size_t)entry->uncompressedSize + 1;
    unsigned char *outbuf = _unzipPoolTake(n);
    if (outbuf == NULL)
        outbuf = (unsigned char *)HeapGeneralAlloc(n);
    if (outbuf == NULL)
        _unzipSetError("no memory for %zu bytes", n);
    if (!GASSERT(outbuf != NULL))
        return UNZIP_ERR_NO_MEMORY;

    FILE *file = _unzipInfo->file;
    errno = 0;
    if (!_unzipSeek(file, dataOffset)) {
        _unzipSetError("cannot seek to the data: %s", std::strerror(errno));
        result = UNZIP_ERR_DATA;
    } else if (entry->method == ZIP_METHOD_STORED) {
        if (!_unzipRead(file, outbuf, (size_t)entry->compressedSize)) {
            _unzipSetReadError(file, errno, "the stored data");
            result = UNZIP_ERR_DATA;
        }
    } else if (entry->uncompressedSize != 0 || entry->compressedSize != 0) {
        result = _unzipInflate(file, entry->compressedSize, outbuf, entry->uncompressedSize);
    }
    // Stored and deflated alike, the bytes must be the ones the archive was
    // made from.
    if (result == UNZIP_OK) {
        uint32_t crc = (uint32_t)crc32(crc32(0L, Z_NULL, 0), outbuf, (uInt)entry->uncompressedSize);
        if (crc != entry->crc) {
            _unzipSetError("CRC-32 mismatch: %08X in the directory, %08X of the data", (unsigned)entry->crc,
                           (unsigned)crc);
            result = UNZIP_ERR_DATA;
        }
    }
    if (result != UNZIP_OK) {
        _unzipRelease(outbuf);
        return result;
    }
    std::memcpy(outbuf + entry->uncompressedSize, request, nameLength + 1);
    *buffer = outbuf;
    if (size != NULL)
        *size = entry->uncompressedSize;
    return UNZIP_OK;
}

void UnzipFreeFile(void *buf)
{
    if (!GASSERT(buf != NULL))
        return;
    _unzipRelease(buf);
}

int UnzipFileExists(const char *name)
{
    if (_unzipInfo == NULL || name == NULL)
        return 0;
    char request[ZIP_MAX_NAME_LENGTH + 1];
    if (!_unzipRequestName(name, request))
        return 0;
    return _unzipFind(request) != NULL ? 1 : 0;
}

int UnzipGetMemberCount(void)
{
    return _unzipInfo != NULL ? _unzipInfo->entryCount : 0;
}

const char *UnzipGetMemberName(int index)
{
    if (_unzipInfo == NULL || index < 0 || index >= _unzipInfo->entryCount)
        return NULL;
    return _unzipInfo->entries[index].name;
}

int UnzipPoolBuffersInUse(void)
{
    if (_unzipInfo == NULL)
        return 0;
    int count = 0;
    for (int i = 0; i < UNZIP_POOL_BUFFERS; i++)
        count += (_unzipInfo->bufferMask >> i) & 1;
    return count;
}
