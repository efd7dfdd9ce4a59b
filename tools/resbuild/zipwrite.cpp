/*
 * Builds a ZIP archive front to back in one pass, without ever seeking. Opening creates the file
 * and a writer that counts the bytes written. Each added member is checked, optionally deflated,
 * then written as local header, name and payload, while its sizes, CRC and offset are kept in
 * memory. Closing turns those kept entries into the central directory and end record, so an
 * archive is readable only after the close. The first write failure latches in the writer: later
 * writes do nothing, and the close reports it and deletes the file.
 */
#include "tools/resbuild/zipwrite.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "lib/archive/zipformat.h"
#include "platform/os/osbytes.h"

// Every member carries the same time stamp, 1998-01-01 00:00, so that the
// same sources always build the same archive.
#define ZIP_WRITE_DOS_TIME 0
// DOS date layout: years since 1980 from bit 9, month from bit 5, day in the low bits. Here 18 <<
// 9 is 9216, plus 32 for January, plus 1 for the day, which gives 9249.
#define ZIP_WRITE_DOS_DATE (((1998 - 1980) << 9) | (1 << 5) | 1)

// Versions needed to extract: 1.0 for stored, 2.0 for deflated members.
#define ZIP_WRITE_VERSION_STORED 10
#define ZIP_WRITE_VERSION_DEFLATED 20
#define ZIP_WRITE_VERSION_MADE 20

// The reader keeps sizes and offsets as signed 32-bit values.
#define ZIP_WRITE_MAX_OFFSET 0x7FFFFFFFull

// What the central directory must repeat about a member already written. The payload is not kept,
// so memory use does not grow with the size of the archive.
typedef struct ZipWriterMember_t {
    std::string name;
    uint32_t crc;
    uint16_t method;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    // Position of the member's local header, counted from the start of the file.
    uint32_t headerOffset;
} ZipWriterMember_t;

// State from open to close. The writer owns the file handle, and only ZipWriterClose releases
// both.
struct ZipWriter_t {
    FILE *file;
    std::string path;
    std::vector<ZipWriterMember_t> members;
    std::set<std::string> keys;   // the members' names as the reader keys them
    uint64_t offset;    // bytes written so far
    int failed;         // a write failed; the archive is lost
    // Text of the first failure. Later ones do not overwrite it, so the caller sees the original
    // cause.
    std::string failure;
};

static void _zipWriterSetError(std::string *error, const std::string &text)
{
    if (error != nullptr)
        *error = text;
}

static int _zipWriterWrite(ZipWriter_t *zip, const void *data, size_t size)
{
    if (zip->failed)
        return 0;
    // A size of 0 skips fwrite, because an empty member may come with a null data pointer.
    if (size > 0 && std::fwrite(data, 1, size, zip->file) != size) {
        zip->failed = 1;
        zip->failure = "cannot write " + zip->path + ": " + std::strerror(errno);
        return 0;
    }
    zip->offset += size;
    return 1;
}

// Name as the reader keys it: slashes as backslashes, letters in upper case.
static std::string _zipWriterKey(const char *name)
{
    // Example: "gfx/a.tga" becomes "GFX\A.TGA". Only a to z are folded, so the result does not
    // depend on the locale.
    std::string key;
    for (const char *p = name; *p != '\0'; p++) {
        char c = *p;
        if (c == '/')
            c = '\\';
        else if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        key += c;
    }
    return key;
}

// Raw deflate at the best level into out; 0 when zlib fails.
static int _zipWriterDeflate(const void *data, size_t size, std::vector<unsigned char> *out)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // The negative window size makes zlib leave out its own header and trailer, as ZIP members
    // require.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    // deflateBound gives the worst-case output size, so the single Z_FINISH call below has room to
    // complete.
    out->resize(deflateBound(&stream, (uLong)size));
    stream.next_in = (Bytef *)data;
    stream.avail_in = (uInt)size;
    stream.next_out = out->data();
    stream.avail_out = (uInt)out->size();
    int z = deflate(&stream, Z_FINISH);
    // total_out has to be read before deflateEnd releases the stream.
    out->resize(stream.total_out);
    deflateEnd(&stream);
    return z == Z_STREAM_END;
}

ZipWriter_t *ZipWriterOpen(const char *path, std::string *error)
{
    if (path == nullptr || *path == '\0') {
        _zipWriterSetError(error, "no archive path");
        return nullptr;
    }
    // "wb" empties a file that already exists at this path, even if the build fails later.
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr) {
        _zipWriterSetError(error, std::string("cannot create ") + path + ": " + std::strerror(errno));
        return nullptr;
    }
    ZipWriter_t *zip = new ZipWriter_t;
    zip->file = file;
    zip->path = path;
    zip->offset = 0;
    zip->failed = 0;
    return zip;
}

int ZipWriterAdd(ZipWriter_t *zip, const char *name, const void *data, size_t size, int deflate,
                 std::string *error)
{
    if (zip == nullptr) {
        _zipWriterSetError(error, "no archive");
        return 0;
    }
    if (zip->failed) {
        _zipWriterSetError(error, zip->failure);
        return 0;
    }
    if (name == nullptr || *name == '\0') {
        _zipWriterSetError(error, "empty member name");
        return 0;
    }
    size_t nameLength = std::strlen(name);
    if (nameLength > ZIP_MAX_NAME_LENGTH) {
        _zipWriterSetError(error, std::string("member name longer than 12 characters: ") + name);
        return 0;
    }
    for (const char *p = name; *p != '\0'; p++) {
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise compare as
        // negative.
        if ((unsigned char)*p < 0x20 || (unsigned char)*p > 0x7E) {
            _zipWriterSetError(error, std::string("member name with a character that is not printable ASCII: ") +
                                          name);
            return 0;
        }
    }
    std::string key = _zipWriterKey(name);
    if (zip->keys.count(key) != 0) {
        _zipWriterSetError(error, std::string("duplicate member name: ") + name);
        return 0;
    }
    if (zip->members.size() >= ZIP_MAX_MEMBERS) {
        _zipWriterSetError(error, std::string("more than 8000 members: ") + name);
        return 0;
    }
    if (data == nullptr && size > 0) {
        _zipWriterSetError(error, std::string("no data for member ") + name);
        return 0;
    }
    // Must come before the casts below, which narrow size to 32 bits for zlib and the header
    // fields.
    if (size > ZIP_WRITE_MAX_OFFSET) {
        _zipWriterSetError(error, std::string("member too large: ") + name);
        return 0;
    }

    ZipWriterMember_t member;
    member.name = name;
    // The inner call yields zlib's starting value. An empty member ends up with CRC 0.
    member.crc = (uint32_t)crc32(crc32(0L, Z_NULL, 0), (const Bytef *)data, (uInt)size);
    member.uncompressedSize = (uint32_t)size;
    member.method = ZIP_METHOD_STORED;
    member.compressedSize = (uint32_t)size;
    const void *payload = data;
    // Declared outside the block because payload may point into it until the writes are done.
    std::vector<unsigned char> packed;
    if (deflate && size > 0) {
        if (!_zipWriterDeflate(data, size, &packed)) {
            _zipWriterSetError(error, std::string("deflate failed for member ") + name);
            return 0;
        }
        // Equal size counts as no gain: 100 bytes that pack to 100 stay stored.
        if (packed.size() < size) {
            member.method = ZIP_METHOD_DEFLATED;
            member.compressedSize = (uint32_t)packed.size();
            payload = packed.data();
        }
    }
    // offset is 64 bits wide, so the sum cannot wrap before it is compared. Checking before the
    // first write is what leaves the archive untouched on refusal.
    if (zip->offset + ZIP_LOCAL_SIZE + nameLength + member.compressedSize > ZIP_WRITE_MAX_OFFSET) {
        _zipWriterSetError(error, std::string("archive too large at member ") + name);
        return 0;
    }
    // Taken before the header is written. With a 30-byte local header, a first member "A.TXT" of
    // 10 stored bytes starts at 0 and the next one at 30 + 5 + 10 = 45.
    member.headerOffset = (uint32_t)zip->offset;

    unsigned char local[ZIP_LOCAL_SIZE];
    std::memset(local, 0, sizeof(local));
    LeWrite32(local, ZIP_LOCAL_SIGNATURE);
    LeWrite16(local + ZIP_LOCAL_VERSION,
              member.method == ZIP_METHOD_DEFLATED ? ZIP_WRITE_VERSION_DEFLATED : ZIP_WRITE_VERSION_STORED);
    LeWrite16(local + ZIP_LOCAL_FLAGS, 0);
    LeWrite16(local + ZIP_LOCAL_METHOD, member.method);
    LeWrite16(local + ZIP_LOCAL_TIME, ZIP_WRITE_DOS_TIME);
    LeWrite16(local + ZIP_LOCAL_DATE, ZIP_WRITE_DOS_DATE);
    LeWrite32(local + ZIP_LOCAL_CRC, member.crc);
    LeWrite32(local + ZIP_LOCAL_COMPRESSED, member.compressedSize);
    LeWrite32(local + ZIP_LOCAL_UNCOMPRESSED, member.uncompressedSize);
    LeWrite16(local + ZIP_LOCAL_NAME_LENGTH, (uint16_t)nameLength);
    LeWrite16(local + ZIP_LOCAL_EXTRA_LENGTH, 0);
    if (!_zipWriterWrite(zip, local, sizeof(local)) || !_zipWriterWrite(zip, name, nameLength) ||
        !_zipWriterWrite(zip, payload, member.compressedSize)) {
        _zipWriterSetError(error, zip->failure);
        return 0;
    }
    // Recorded only once all three writes have succeeded, so the directory never lists a member
    // whose write failed.
    zip->members.push_back(member);
    zip->keys.insert(key);
    return 1;
}

int ZipWriterClose(ZipWriter_t *zip, std::string *error)
{
    if (zip == nullptr) {
        _zipWriterSetError(error, "no archive");
        return 0;
    }
    // Taken before the first record is written; the directory size is later the distance from
    // here.
    uint64_t directoryOffset = zip->offset;
    for (const ZipWriterMember_t &member : zip->members) {
        unsigned char record[ZIP_CENTRAL_SIZE];
        std::memset(record, 0, sizeof(record));
        LeWrite32(record, ZIP_CENTRAL_SIGNATURE);
        LeWrite16(record + ZIP_CENTRAL_VERSION_MADE, ZIP_WRITE_VERSION_MADE);
        LeWrite16(record + ZIP_CENTRAL_VERSION_NEEDED,
                  member.method == ZIP_METHOD_DEFLATED ? ZIP_WRITE_VERSION_DEFLATED : ZIP_WRITE_VERSION_STORED);
        LeWrite16(record + ZIP_CENTRAL_FLAGS, 0);
        LeWrite16(record + ZIP_CENTRAL_METHOD, member.method);
        LeWrite16(record + ZIP_CENTRAL_TIME, ZIP_WRITE_DOS_TIME);
        LeWrite16(record + ZIP_CENTRAL_DATE, ZIP_WRITE_DOS_DATE);
        LeWrite32(record + ZIP_CENTRAL_CRC, member.crc);
        LeWrite32(record + ZIP_CENTRAL_COMPRESSED, member.compressedSize);
        LeWrite32(record + ZIP_CENTRAL_UNCOMPRESSED, member.uncompressedSize);
        LeWrite16(record + ZIP_CENTRAL_NAME_LENGTH, (uint16_t)member.name.size());
        LeWrite16(record + ZIP_CENTRAL_EXTRA_LENGTH, 0);
        LeWrite16(record + ZIP_CENTRAL_COMMENT_LENGTH, 0);
        LeWrite16(record + ZIP_CENTRAL_DISK, 0);
        LeWrite16(record + ZIP_CENTRAL_INTERNAL_ATTR, 0);
        LeWrite32(record + ZIP_CENTRAL_EXTERNAL_ATTR, 0);
        LeWrite32(record + ZIP_CENTRAL_LOCAL_OFFSET, member.headerOffset);
        // Results are ignored here because a failure latches in the writer and is examined after
        // the file is closed.
        _zipWriterWrite(zip, record, sizeof(record));
        _zipWriterWrite(zip, member.name.data(), member.name.size());
    }
    uint64_t directorySize = zip->offset - directoryOffset;
    // The end record stores directory size and offset in 32 bits, so the total is tested in 64
    // bits before they are narrowed.
    if (!zip->failed && zip->offset + ZIP_END_SIZE > 0xFFFFFFFFull) {
        zip->failed = 1;
        zip->failure = "archive too large: " + zip->path;
    }

    unsigned char end[ZIP_END_SIZE];
    std::memset(end, 0, sizeof(end));
    LeWrite32(end, ZIP_END_SIGNATURE);
    LeWrite16(end + ZIP_END_DISK, 0);
    LeWrite16(end + ZIP_END_DIRECTORY_DISK, 0);
    LeWrite16(end + ZIP_END_DISK_ENTRIES, (uint16_t)zip->members.size());
    LeWrite16(end + ZIP_END_TOTAL_ENTRIES, (uint16_t)zip->members.size());
    LeWrite32(end + ZIP_END_DIRECTORY_SIZE, (uint32_t)directorySize);
    LeWrite32(end + ZIP_END_DIRECTORY_OFFSET, (uint32_t)directoryOffset);
    LeWrite16(end + ZIP_END_COMMENT_LENGTH, 0);
    _zipWriterWrite(zip, end, sizeof(end));

    // Buffered data may reach the disk only now, so a full disk can first show up here or in
    // fclose.
    if (std::fflush(zip->file) != 0 && !zip->failed) {
        zip->failed = 1;
        zip->failure = "cannot write " + zip->path + ": " + std::strerror(errno);
    }
    // fclose stands first in the condition so that the handle is released even after an earlier
    // failure.
    if (std::fclose(zip->file) != 0 && !zip->failed) {
        zip->failed = 1;
        zip->failure = "cannot close " + zip->path + ": " + std::strerror(errno);
    }
    int ok = !zip->failed;
    if (!ok) {
        _zipWriterSetError(error, zip->failure);
        // A half-written archive must not pass for a built one (but a device
        // or the like named as the output is left alone).
        struct stat st;
        if (stat(zip->path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            std::remove(zip->path.c_str());
    }
    // Comes last, since the error text and the path are still read from the writer above.
    delete zip;
    return ok;
}
