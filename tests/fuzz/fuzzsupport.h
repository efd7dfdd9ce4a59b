// What the fuzz targets share: a scratch folder of their own, the input
// written as a file or as a member of a resource archive (written with the
// resource builder's ZIP writer, as the game's own archive is), the
// assertion handler that tells a documented refusal from a finding, and the
// chunked inputs that carry several blocks or a selector with the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One member of a resource archive the harness writes.
struct FuzzMember_t {
    std::string name;
    std::vector<uint8_t> data;
};

// Makes a scratch folder of the target's own (under /dev/shm when there is
// one, else the temporary folder), enters it and removes it at exit. Every
// file the harness and the code under test write lands there.
void FuzzEnterScratch(const char *target);

// Writes data to the file name of the scratch folder: 1, or 0.
int FuzzWriteFile(const char *name, const void *data, size_t size);

// Closes any open resource archive, writes fixed and then the member (name,
// data) stored into "fuzz.res" and opens it as the resource archive: 1, or 0
// when the archive could not be written or opened (the harness then skips
// the input).
int FuzzOpenArchive(const std::vector<FuzzMember_t> &fixed, const char *name, const void *data, size_t size);
// The same without the input member.
int FuzzOpenFixedArchive(const std::vector<FuzzMember_t> &fixed);

// Silences the standard error while it lives: readers report every refusal
// there, and the harness's own reports must stay there, so only the call to
// the reader is silenced.
struct FuzzQuiet_t {
    int saved;
    FuzzQuiet_t();
    ~FuzzQuiet_t();
};

// ---------------------------------------------------------------------------
// Assertions

// How a tolerated assertion is told by its text.
enum FuzzMatch_t {
    FUZZ_TEXT_EXACT,       // text is the pattern
    FUZZ_TEXT_PREFIX,      // text begins with the pattern
    FUZZ_TEXT_CONTAINS,    // text holds the pattern
    FUZZ_TEXT_MEMBER_NAME, // text is a file name (the pattern is not used): a missing member
    // text is the pattern, and a tolerated assertion came before it since the
    // last FuzzTakeToleratedCount: the check of a caller that goes on after
    // the handler returned, where the game would have ended at the first.
    FUZZ_TEXT_AFTER_REFUSAL
};

// An assertion the module raises on a bad file on purpose (its header says
// so): the harness lets the handler return, which the module answers by
// refusing the file. file is the source file name as the assertion gives it.
struct FuzzTolerated_t {
    const char *file;
    FuzzMatch_t match;
    const char *pattern;
};

// Installs the handler: a failed assertion in the table is counted and
// returns 0; any other ends the run with its report (a finding).
void FuzzInstallAssertHandler(const FuzzTolerated_t *table, int count);
// Tolerated assertions since the last call (the counter restarts).
int FuzzTakeToleratedCount(void);

// Reads a text to its end (a sanitizer sees a text that runs off its
// buffer); NULL is passed over.
void FuzzReadText(const char *text);

// Ends the run with "broken promise: what" when ok is 0.
void FuzzCheck(int ok, const char *what);

// ---------------------------------------------------------------------------
// Chunked inputs: a series of chunks, each a little-endian uint16 length and
// that many bytes (a length past the end takes what is left). A chunk with
// no length bytes left is not there.

std::vector<std::vector<uint8_t>> FuzzSplitChunks(const uint8_t *data, size_t size);
std::vector<uint8_t> FuzzJoinChunks(const std::vector<std::vector<uint8_t>> &chunks);
