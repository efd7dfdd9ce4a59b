// The block archive: the container of the saved games and of "alt.res".
//
// One file holds named blocks, each compressed with the LZSS coder
// (lib/archive/lzss.h) and listed in a directory at the end of the file:
//
//   offset 0   ArcHeader_t (24 bytes)
//   offset 24  the block data, in the order written, then the blocks carried
//              over from the old file; then the directory (ArcDirEntry_t,
//              40 bytes each); then zero bytes up to the end of the last
//              16,384-byte chunk.
//
// A whole block's stored data is one LZSS stream. A block in parts is a
// sequence of parts written back to back, each an ArcPartHeader_t followed by
// its LZSS stream. All fields are little-endian and read and written at their
// byte offsets.
//
// One archive is open at a time, for reading or for writing. Writing always
// builds a new file, "archive.tmp" in the folder of the path given to
// ArcOpen; blocks of the old file that were not rewritten are carried over
// when the archive is closed, and only a complete new file replaces the
// target, in one step (rename). A write that fails leaves the target as it
// was and removes "archive.tmp".
//
// A file being read that is damaged, or no archive of this kind, is refused
// with an error, never an assertion: ArcOpen checks the header and every
// directory entry against the file and returns -1 (nothing is open then);
// part headers and LZSS streams are checked when they are read, and a read
// that fails returns -1 (0 bytes for ArcReadBlockRange) and leaves its
// destination unchanged. Assertions are kept for programming errors and an
// exhausted machine: a second archive opened while one is open, writing with
// no archive open for writing, parts of another block, a failed write or seek
// of the archive being written, no memory.
//
// Block names hold at most ARC_NAME_MAX (15) characters; longer ones are
// refused: the write functions return -1 and write nothing, and a read finds
// no such block. A path to be written may be of any length (up to the
// system's limit): the header's 16-byte name field holds the path when it
// fits, else the path's last component cut to 15 characters.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define ARC_NAME_SIZE 16            // bytes of a name field
#define ARC_NAME_MAX 15             // characters of a name
#define ARC_HEADER_SIZE 24
#define ARC_DIR_ENTRY_SIZE 40
#define ARC_PART_HEADER_SIZE 12
#define ARC_WRITE_BUFFER_SIZE 0x4000  // the write buffer, and the file's chunk size
#define ARC_TEMP_FILE_NAME "archive.tmp"
// The largest block ArcWriteBlock and ArcWriteBlockPart take.
#define ARC_MAX_BLOCK_SIZE 0x70000000

#define ARC_FILE_NOT_FOUND (-1)     // what the read functions return for a missing block

#pragma pack(push, 4)

// The file header.
typedef struct ArcHeader_t {
    char name[ARC_NAME_SIZE];   // the path given when the file was created, NUL-terminated, rest zero
    int32_t directoryOffset;    // file offset of the directory
    int32_t entryCount;         // number of directory entries
} ArcHeader_t;

// One directory entry.
typedef struct ArcDirEntry_t {
    char name[ARC_NAME_SIZE];   // block name, NUL-terminated, rest zero
    int32_t offset;             // file offset of the block's stored data
    int32_t blockId;            // the entry's index when it was created
    int32_t size;               // uncompressed size (sum of the parts' sizes)
    int32_t storedSize;         // compressed size (for parts: sum of compressed size + 12)
    int32_t partCount;          // number of parts (1 for a whole block)
    int32_t checkValue;         // Crc16 of the compressed bytes (for parts: the sum over the parts)
} ArcDirEntry_t;

// The header in front of each part of a block in parts.
typedef struct ArcPartHeader_t {
    int32_t dataOffset;         // offset of the part's compressed data from the block start
                                // (this header's own offset + 12); a part without data holds
                                // this header's own offset
    int32_t size;               // uncompressed size of the part
    int32_t storedSize;         // compressed size of the part
} ArcPartHeader_t;

#pragma pack(pop)

static_assert(sizeof(ArcHeader_t) == ARC_HEADER_SIZE, "ArcHeader_t is 24 bytes");
static_assert(offsetof(ArcHeader_t, name) == 0, "ArcHeader_t.name");
static_assert(offsetof(ArcHeader_t, directoryOffset) == 16, "ArcHeader_t.directoryOffset");
static_assert(offsetof(ArcHeader_t, entryCount) == 20, "ArcHeader_t.entryCount");

static_assert(sizeof(ArcDirEntry_t) == ARC_DIR_ENTRY_SIZE, "ArcDirEntry_t is 40 bytes");
static_assert(offsetof(ArcDirEntry_t, name) == 0, "ArcDirEntry_t.name");
static_assert(offsetof(ArcDirEntry_t, offset) == 16, "ArcDirEntry_t.offset");
static_assert(offsetof(ArcDirEntry_t, blockId) == 20, "ArcDirEntry_t.blockId");
static_assert(offsetof(ArcDirEntry_t, size) == 24, "ArcDirEntry_t.size");
static_assert(offsetof(ArcDirEntry_t, storedSize) == 28, "ArcDirEntry_t.storedSize");
static_assert(offsetof(ArcDirEntry_t, partCount) == 32, "ArcDirEntry_t.partCount");
static_assert(offsetof(ArcDirEntry_t, checkValue) == 36, "ArcDirEntry_t.checkValue");

static_assert(sizeof(ArcPartHeader_t) == ARC_PART_HEADER_SIZE, "ArcPartHeader_t is 12 bytes");
static_assert(offsetof(ArcPartHeader_t, dataOffset) == 0, "ArcPartHeader_t.dataOffset");
static_assert(offsetof(ArcPartHeader_t, size) == 4, "ArcPartHeader_t.size");
static_assert(offsetof(ArcPartHeader_t, storedSize) == 8, "ArcPartHeader_t.storedSize");

// Opens an archive. Modes "w", "wb", "w+", "wb+", "a", "a+", "ab", "ab+" open
// for writing, "r", "r+", "rb", "rb+" for reading. Returns 1, or -1 for any
// other mode, for a file to be read that is missing, empty or damaged, for an
// existing file to be written over that is damaged (its blocks could not be
// carried over; the file is left alone), and for a path to be written that is
// named "archive.tmp" itself. After -1 no
// archive is open. Writing over a missing or empty file starts an empty
// archive whose header is named after the path. Asserts "_readArcFp==NULL" /
// "_writeArcFp==NULL" when an archive is open already, and "_writeArcFp!=NULL"
// when "archive.tmp" cannot be made.
int32_t ArcOpen(const char *path, const char *mode);

// Opens a new archive for writing that replaces path when it is closed,
// carrying nothing over: the file at path is neither read nor touched until
// ArcClose moves the finished "archive.tmp" onto it. Returns 1, or -1 as
// ArcOpen for writing.
int32_t ArcOpenNew(const char *path);

// Closes the archive. For writing: carries the old blocks that were not
// rewritten over, writes the directory and the last chunk, rewrites the
// header, makes sure the file is on the disk and moves "archive.tmp" onto
// path in one step. Returns 1, or -1 when
// the new file could not be completed or moved (the file at path is then as
// it was, and "archive.tmp" is removed). For reading the file is closed.
// Asserts "_readArcFp!=NULL" when no archive is open.
int32_t ArcClose(const char *path);

// Writes a whole block (a block of the name written before is replaced; its
// entry keeps its place and id). NULL data (or size 0) writes an empty block
// with sizes 0. Returns the compressed size, or -1 for a name longer than 15
// characters or a size outside 0..ARC_MAX_BLOCK_SIZE, or when the archive
// already failed to write.
int32_t ArcWriteBlock(const void *data, const char *name, int32_t size);

// Writes the next part of a block in parts: the first call after ArcOpen,
// ArcClose, ArcWriteBlock, ArcReadBlock or ArcReadBlockRange names the block,
// later calls must name the same block ("id==_currentBlockData.blockFileId").
// NULL data (or size 0) writes a part without data. Returns the part's
// compressed size, or -1 as ArcWriteBlock.
int32_t ArcWriteBlockPart(const void *data, const char *name, int32_t size);

// Reads a whole block into destination, which holds ArcGetBlockSize(name)
// bytes. Returns the block's id, or -1 when there is no such block, the
// archive is not open for reading, or the block is damaged.
int32_t ArcReadBlock(void *destination, const char *name);

// Reads the next part of a block in parts into destination, which holds
// destinationSize bytes; a part larger than that is refused. Calls for one
// block take its parts in order; naming another block starts at its part 0,
// and so does the first call after ArcOpen, ArcClose, ArcWriteBlock,
// ArcReadBlock or ArcReadBlockRange. A part without data changes nothing in
// destination. Returns the block's id, or -1 when there is no such block or
// part, or it is damaged (the part index then stays).
int32_t ArcReadBlockPart(void *destination, const char *name, int32_t destinationSize);

// Decodes min(count, size - offset) bytes of a whole block, starting at the
// uncompressed offset, into destination. Returns that number; 0 (destination
// unchanged) for a missing or damaged block or an empty range.
int32_t ArcReadBlockRange(void *destination, const char *name, int32_t offset, int32_t count);

// The block's uncompressed size; 0 when there is no such block.
int32_t ArcGetBlockSize(const char *name);

// Tests only: observer is called with the name of every block looked up
// (read or sized) in the archive open for reading; NULL: none.
typedef void (*ArcLookupObserver_t)(const char *name);
void ArcSetLookupObserver(ArcLookupObserver_t observer);

// 1 when the file can be opened for reading, else 0.
int32_t ArcFileExists(const char *path);
// 1 when the file cannot be opened or has length 0, else 0.
int32_t ArcFileIsEmpty(const char *path);

// Allocates a buffer (HeapGeneralAlloc) that holds the whole named block of
// the archive open for reading, or the whole file of that name on disk when
// no archive is open, and sets *buffer and *size. Returns 0, or -1 (outputs
// unchanged) when the block or file is missing, damaged, has size 0 or a size
// of 2,147,483,647 or more. Asserts "memory != NULL" without memory.
int32_t ArcLoadBlock(const char *name, void **buffer, int32_t *size);
// Releases a buffer of ArcLoadBlock ("retbuf != NULL").
void ArcFreeBuffer(void *retbuf);
