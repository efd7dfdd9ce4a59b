// Test archives: ZIP files of the members a test names, written with the
// resource builder's writer into the suite's work folder and, when asked,
// opened as the resource archive.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testwork.h"

#include "tools/resbuild/resbuilder.h"

// One member: its 8.3 name, its bytes and how it is stored.
struct TestArchiveMember_t {
    std::string name;
    std::vector<uint8_t> data;
    int32_t deflate;   // 1 deflated (kept stored when that is not smaller), 0 stored

    TestArchiveMember_t(std::string memberName, std::vector<uint8_t> memberData, int32_t memberDeflate = 1)
        : name(std::move(memberName)), data(std::move(memberData)), deflate(memberDeflate)
    {
    }
    // The members the compilers make, and name-and-bytes pairs: deflated.
    TestArchiveMember_t(const ResMember_t &member) : TestArchiveMember_t(member.name, member.data) {}
    TestArchiveMember_t(const std::pair<std::string, std::vector<uint8_t>> &member)
        : TestArchiveMember_t(member.first, member.second)
    {
    }
};

// Writes the members, in their order, into a new archive at path: 1, or 0
// with the reason added to the running test as a failure (no file is left).
int TestArchiveWrite(const std::string &path, const std::vector<TestArchiveMember_t> &members);

// TestArchiveWrite into the work folder under name, then the archive is
// opened as the resource archive (the one open before must have been
// closed): its path, or "" with the failure added to the running test.
std::string TestArchiveOpen(const std::string &name, const std::vector<TestArchiveMember_t> &members);

// The same for a list of any member type that converts (ResMember_t, pairs).
template <class Member>
int TestArchiveWrite(const std::string &path, const std::vector<Member> &members)
{
    return TestArchiveWrite(path, std::vector<TestArchiveMember_t>(members.begin(), members.end()));
}
template <class Member>
std::string TestArchiveOpen(const std::string &name, const std::vector<Member> &members)
{
    return TestArchiveOpen(name, std::vector<TestArchiveMember_t>(members.begin(), members.end()));
}
