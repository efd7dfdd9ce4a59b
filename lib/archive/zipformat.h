// The records of the resource archive's ZIP file, shared by the game's reader
// and the resource builder's writer. Every record is read and written at byte
// offsets through platform/os/osbytes.h; these are the signatures, sizes and
// field offsets.
#pragma once

#include <cstdint>

// Local file header: signature, then 26 bytes, then name and extra field.
#define ZIP_LOCAL_SIGNATURE 0x04034B50u
#define ZIP_LOCAL_SIZE 30
#define ZIP_LOCAL_VERSION 4
#define ZIP_LOCAL_FLAGS 6
#define ZIP_LOCAL_METHOD 8
#define ZIP_LOCAL_TIME 10
#define ZIP_LOCAL_DATE 12
#define ZIP_LOCAL_CRC 14
#define ZIP_LOCAL_COMPRESSED 18
#define ZIP_LOCAL_UNCOMPRESSED 22
#define ZIP_LOCAL_NAME_LENGTH 26
#define ZIP_LOCAL_EXTRA_LENGTH 28

// Central directory record: signature, then 42 bytes, then name, extra field
// and comment.
#define ZIP_CENTRAL_SIGNATURE 0x02014B50u
#define ZIP_CENTRAL_SIZE 46
#define ZIP_CENTRAL_VERSION_MADE 4
#define ZIP_CENTRAL_VERSION_NEEDED 6
#define ZIP_CENTRAL_FLAGS 8
#define ZIP_CENTRAL_METHOD 10
#define ZIP_CENTRAL_TIME 12
#define ZIP_CENTRAL_DATE 14
#define ZIP_CENTRAL_CRC 16
#define ZIP_CENTRAL_COMPRESSED 20
#define ZIP_CENTRAL_UNCOMPRESSED 24
#define ZIP_CENTRAL_NAME_LENGTH 28
#define ZIP_CENTRAL_EXTRA_LENGTH 30
#define ZIP_CENTRAL_COMMENT_LENGTH 32
#define ZIP_CENTRAL_DISK 34
#define ZIP_CENTRAL_INTERNAL_ATTR 36
#define ZIP_CENTRAL_EXTERNAL_ATTR 38
#define ZIP_CENTRAL_LOCAL_OFFSET 42

// End of central directory record.
#define ZIP_END_SIGNATURE 0x06054B50u
#define ZIP_END_SIZE 22
#define ZIP_END_DISK 4
#define ZIP_END_DIRECTORY_DISK 6
#define ZIP_END_DISK_ENTRIES 8
#define ZIP_END_TOTAL_ENTRIES 10
#define ZIP_END_DIRECTORY_SIZE 12
#define ZIP_END_DIRECTORY_OFFSET 16
#define ZIP_END_COMMENT_LENGTH 20

// Methods the archive holds.
#define ZIP_METHOD_STORED 0
#define ZIP_METHOD_DEFLATED 8

// The archive's own limits: 8.3 member names, at most 8,000 members.
#define ZIP_MAX_NAME_LENGTH 12
#define ZIP_MAX_MEMBERS 8000
