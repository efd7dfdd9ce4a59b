// The resource archive reader on arbitrary files: the input becomes the
// archive, and every member its directory lists is loaded and released.
// Any crash, sanitizer report or failed assertion is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/archive/unzip.h"

static char _fuzzPath[64];

static int _fuzzWriteInput(const uint8_t *data, size_t size)
{
    if (_fuzzPath[0] == '\0') {
        std::snprintf(_fuzzPath, sizeof(_fuzzPath), "/tmp/fuzz_unzip_%ld.res", (long)getpid());
        std::atexit([] { std::remove(_fuzzPath); });
    }
    FILE *f = std::fopen(_fuzzPath, "wb");
    if (f == nullptr)
        return 0;
    int ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!_fuzzWriteInput(data, size))
        return 0;
    if (UnzipOpenArchiveChecked(_fuzzPath) != 0)
        return 0;
    int count = UnzipGetMemberCount();
    for (int i = 0; i < count; i++) {
        const char *name = UnzipGetMemberName(i);
        if (name == nullptr)
            std::abort();
        // A stored name with a doubled backslash cannot be asked for as it
        // stands (the request makes it single); every other one is found.
        int plain = std::strstr(name, "\\\\") == nullptr;
        if (plain && !UnzipFileExists(name))
            std::abort();
        void *buffer = nullptr;
        int32_t length = -1;
        int result = UnzipLoadFile(name, &buffer, &length);
        if (result == 0) {
            // The name follows the data.
            if (buffer == nullptr || length < 0 || (plain && std::strcmp((const char *)buffer + length, name) != 0))
                std::abort();
            UnzipFreeFile(buffer);
        } else if (buffer != nullptr) {
            std::abort();
        }
    }
    if (UnzipPoolBuffersInUse() != 0)
        std::abort();
    UnzipCloseArchive();
    return 0;
}
