// The AI's build-requirement database ("aibldreq.bin"): records of 24 bytes
// keyed by a 16-bit structure id, read whole from the resource archive at
// start-up. The AI's economy reads it once the AI plans builds.
//
// For now the file is held whole; while the resource archive has no such
// member nothing is loaded and the database has 0 records.
//
// Main thread only.
#pragma once

#include <cstdint>

#define BUILDREQ_RECORD_SIZE 24

// Reads the database from the resource archive; returns the record count
// (0 when the archive does not hold the file). A second call keeps the first.
int32_t BuildReqDBLoad(const char *fileName);
// Frees the database when it is loaded (exit path).
void BuildReqDBFree(void);
// The number of records held (0 when not loaded).
int32_t BuildReqDBGetCount(void);
