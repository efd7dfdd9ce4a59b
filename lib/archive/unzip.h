// The resource archive reader: one ZIP file of stored and deflated members,
// opened once, its central directory held in memory in a name-hashed table,
// and members loaded by name, whole, into buffers the caller releases.
//
// Member names are 8.3 names compared without regard to ASCII letter case;
// slashes of the stored names become backslashes, and a doubled backslash in a
// requested name counts as one. Main thread only: the file position and the
// member buffer pool are shared state.
#pragma once

#include <cstdint>

// Results of UnzipLoadFile.
#define UNZIP_OK 0
#define UNZIP_ERR_NOT_FOUND (-1)      // the archive holds no member of that name
#define UNZIP_ERR_NO_MEMORY (-5)      // no buffer for the member (after an assertion)
#define UNZIP_ERR_METHOD 1            // a method other than stored (0) and deflated (8)
#define UNZIP_ERR_DATA 2              // damaged data: a damaged directory entry, bad local
                                      // header, data past the end of the file, short read,
                                      // bad deflate stream, output longer or shorter than
                                      // the stated size, or bytes whose CRC-32 is not the
                                      // one of the central directory
#define UNZIP_ERR_INFLATE_MEMORY 5    // the inflater ran out of memory

// Results of UnzipOpenArchiveChecked (0 on success).
#define UNZIP_OPEN_ALREADY_OPEN (-2)  // an archive is open already
#define UNZIP_OPEN_NO_FILE (-3)       // the file cannot be opened
#define UNZIP_OPEN_NO_MEMORY (-4)     // the directory block cannot be allocated
#define UNZIP_OPEN_NO_END_RECORD (-6) // no end-of-central-directory record
#define UNZIP_OPEN_TOO_MANY (-7)      // more members than the archive may hold
#define UNZIP_OPEN_BAD_DIRECTORY (-8) // the central directory cannot be read
#define UNZIP_OPEN_NOT_REGULAR (-9)   // a folder, FIFO, device or socket, not a regular file

// Room for the text of UnzipGetLastError, with its terminating zero.
#define UNZIP_ERROR_TEXT_SIZE 160

// The archive's own limits.
#define INSANE_FILE_THRESH_HOLD 8000
#define UNZIP_HASH_BUCKETS 16979
#define UNZIP_POOL_BUFFERS 5
#define UNZIP_POOL_BUFFER_SIZE 81920
#define UNZIP_INPUT_WINDOW 0x28000
#define UNZIP_END_SEARCH 66000
#define UNZIP_ENTRIES_IN_BLOCK 3000

// Opens the archive and reads its directory; returns 0. Every failure ends the
// program through an assertion. A second open (while one is open) asserts
// with the path. Any other failure first appends the lines "Cannot open res
// file <path>" and "Error: <reason>" (the text of UnzipGetLastError) to
// "resmgr.err" and writes them to the standard error; then more than 8,000
// members fail "members_remaining <= INSANE_FILE_THRESH_HOLD", no memory for
// the directory fails "unzipInfo != NULL" or "memblock != NULL", and
// everything else (no such file, not a regular file, no end record, an
// unreadable directory) asserts with the path. A directory that ends early
// (below) is not fatal: the same two lines with "Damaged res file <path>"
// are written and the archive opens. The returned value is the error of
// UnzipOpenArchiveChecked only when an assertion handler returns.
int UnzipOpenArchive(const char *path);

// The same without any assertion or message: 0, or one of the UNZIP_OPEN_
// codes above (nothing stays open then), its reason in UnzipGetLastError. For
// tools, tests and damaged-file checks.
//
// Only a regular file is opened; anything else is refused without waiting on
// it (a FIFO with no writer does not block the open).
//
// Directory records whose name the reader cannot hold (empty, or of more
// than 12 characters) are skipped: no member of that name can be asked for.
// A record with a usable name whose member is damaged (a stored member whose
// compressed and uncompressed sizes differ, sizes or offsets beyond
// 2^31 - 1) stays in the directory as a damaged member: it exists, and
// loading it gives UNZIP_ERR_DATA, so a loader names the damage, not a
// missing file; the rest of the archive stays usable. A directory whose
// first record cannot be read (offset past the end of the file, another
// signature there, a short read) is unreadable; a later record that cannot
// be read ends the directory early: the members before it stay, and
// UnzipGetLastError holds the reason although the open succeeded.
int UnzipOpenArchiveChecked(const char *path);

// The reason of the last failure of an open or a load, for a person: the
// system's text when a system call failed ("No such file or directory"),
// else the reader's own ("not a regular file (a FIFO)", "CRC-32 mismatch:
// ..."). Set by every open and load: "" after a success (but for an open
// whose directory ended early, above).
const char *UnzipGetLastError(void);

// Closes the file and frees the directory and its buffer pool. Buffers still
// held from UnzipLoadFile must be released before. Nothing when closed.
void UnzipCloseArchive(void);

// Loads a member whole. On success (0) *buffer holds the uncompressed bytes
// followed by the requested name (doubled backslashes made single) and its
// terminating zero, and *size (when size is not NULL) the uncompressed size,
// without the name. Every member, stored or deflated, is checked against the
// CRC-32 of its central directory record. Errors: the UNZIP_ codes above;
// *buffer is then NULL and the reason in UnzipGetLastError.
// Loading while no archive is open fails an assertion whose text is the name.
int UnzipLoadFile(const char *name, void **buffer, int32_t *size);

// Releases a buffer of UnzipLoadFile (assertion "buf != NULL").
void UnzipFreeFile(void *buf);

// 1 when the open archive holds a member of that name, else 0.
int UnzipFileExists(const char *name);

// The directory in archive order (skipped records are not in it): the number
// of entries (0 when closed), and the stored name of entry index (slashes as
// backslashes), NULL when index is out of range.
int UnzipGetMemberCount(void);
const char *UnzipGetMemberName(int index);

// Member pool buffers currently lent out (0 to 5), for tests.
int UnzipPoolBuffersInUse(void);
