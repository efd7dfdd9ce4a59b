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
    if (error || mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "test: cannot make a scratch folder under the temporary folder\n");
        std::abort();
    }
    setenv("HV_TEST_WORK", pattern.c_str(), 1);
    return pattern;
}

std::string TestWorkPath(const std::string &name) { return TestWorkFolder() + "/" + name; }
