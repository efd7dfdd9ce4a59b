/*
 * Finds or makes the scratch folder of the test run and reads files back as bytes. The environment
 * variable is the only place the choice is remembered.
 */
#include "tests/support/testwork.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

std::string TestWorkFolder(void)
{
    const char *work = std::getenv("HV_TEST_WORK");
    if (work != nullptr && work[0] != '\0')
        return work;
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "hvvkr-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (error || mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "test: cannot make a scratch folder under the temporary folder\n");
        std::abort();
    }
    // Later calls, and child processes, now take the early return above.
    setenv("HV_TEST_WORK", pattern.c_str(), 1);
    return pattern;
}

std::string TestWorkPath(const std::string &name) { return TestWorkFolder() + "/" + name; }

std::vector<uint8_t> TestReadBytes(const std::string &path)
{
    std::vector<uint8_t> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened looks the same as an empty one.
    if (f == nullptr)
        return out;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return out;
}
