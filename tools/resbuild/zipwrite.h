// The resource builder's ZIP writer: stored and raw-deflated members with 8.3
// names and no extra fields, exactly as the game's archive reader takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ZipWriter_t;

// Creates the archive file; NULL (with the reason in *error) when it cannot.
ZipWriter_t *ZipWriterOpen(const char *path, std::string *error);
// Adds one member; members are written in the order they are added, each with
// its CRC-32 and the same fixed time stamp, so that the same input always
// makes the same file. deflate: 1 to deflate (raw, best level; kept stored
// when that is not smaller), 0 to store. Refuses (0, reason in *error) a name
// that is empty, longer than 12 characters, holds anything but printable
// ASCII or is already present (letter case and slash against backslash do not
// count), a member past the 8,000th, and a member or archive beyond 2 GB.
// A refused member leaves the archive as it was.
int ZipWriterAdd(ZipWriter_t *zip, const char *name, const void *data, size_t size, int deflate,
                 std::string *error);
// Writes the central directory and the end record and closes the file;
// 0 with the reason in *error on a write failure (the partial file is then
// removed). Frees the writer either way.
int ZipWriterClose(ZipWriter_t *zip, std::string *error);
