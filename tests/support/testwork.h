// The scratch folder of a test program: $HV_TEST_WORK when it is set (CTest
// runs every suite in a folder of its own), else a new folder made once per
// run under the system's temporary folder, so that two runs started by hand
// never share their files. The folder made is put into HV_TEST_WORK, so a
// death test's child process (which runs the program again) finds the same
// folder as its parent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder, without a trailing slash.
std::string TestWorkFolder(void);
// The path of name in that folder.
std::string TestWorkPath(const std::string &name);

// The whole of a file's bytes; empty when it cannot be read.
std::vector<uint8_t> TestReadBytes(const std::string &path);
