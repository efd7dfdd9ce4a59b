/*
 * Writes the given members into a ZIP file and, on request, opens it as the resource archive.
 * Failures are added to the running test where they happen, so callers need only check for 0 or an
 * empty path.
 */
#include "tests/support/testarchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "lib/archive/unzip.h"
#include "tools/resbuild/zipwrite.h"

int TestArchiveWrite(const std::string &path, const std::vector<TestArchiveMember_t> &members)
{
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen(path.c_str(), &error);
    if (zip == nullptr) {
        ADD_FAILURE() << path << ": " << error;
        return 0;
    }
    for (const TestArchiveMember_t &m : members) {
        if (ZipWriterAdd(zip, m.name.c_str(), m.data.data(), m.data.size(), m.deflate, &error) != 1) {
            ADD_FAILURE() << path << ": " << m.name << ": " << error;
            // The close gets its own string so that it cannot overwrite the error of the failed
            // add. Closing comes before the partial file is removed.
            std::string ignored;
            ZipWriterClose(zip, &ignored);
            std::remove(path.c_str());
            return 0;
        }
    }
    if (ZipWriterClose(zip, &error) != 1) {
        ADD_FAILURE() << path << ": " << error;
        return 0;
    }
    return 1;
}

std::string TestArchiveOpen(const std::string &name, const std::vector<TestArchiveMember_t> &members)
{
    const std::string path = TestWorkPath(name);
    if (!TestArchiveWrite(path, members))
        return "";
    // Here 0 means success, unlike the writer calls, which return 1.
    const int opened = UnzipOpenArchiveChecked(path.c_str());
    if (opened != 0) {
        ADD_FAILURE() << path << ": the archive does not open (" << opened << ")";
        return "";
    }
    return path;
}
