// Checks shared by the tests of the records' field tables: a table is whole,
// its file size and key offsets are the format's, and a record filled byte by
// byte gives the same image after a trip through a fresh record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "source/util/fieldtab.h"

// A field of a table and the file offset the format gives it.
struct FieldTabOffset_t {
    const char *field;
    uint32_t offset;
};

// The table is whole and of fileSize bytes, and each named field starts at
// its offset.
inline void FieldTabExpectLayout(const FieldTable_t &table, uint32_t fileSize,
                                 std::initializer_list<FieldTabOffset_t> offsets)
{
    SCOPED_TRACE(table.name);
    char reason[160] = "";
    EXPECT_TRUE(FieldTableCheck(&table, reason, sizeof(reason))) << reason;
    EXPECT_EQ(table.fileSize, fileSize);
    for (const FieldTabOffset_t &o : offsets) {
        const FieldDesc_t *field = FieldTableFind(&table, o.field);
        ASSERT_NE(field, nullptr) << o.field;
        EXPECT_EQ(field->fileOffset, o.offset) << o.field;
    }
}

// Encodes a record whose bytes all differ in turn, decodes the image into a
// zeroed record and encodes that again: the two images must be the same. The
// image of the filled record is returned for further checks.
inline std::vector<uint8_t> FieldTabExpectRoundTrip(const FieldTable_t &table)
{
    SCOPED_TRACE(table.name);
    std::vector<uint8_t> filled(table.memSize), fresh(table.memSize, 0);
    for (size_t i = 0; i < filled.size(); i++)
        filled[i] = (uint8_t)(i * 7 + 1);
    std::vector<uint8_t> first(table.fileSize), second(table.fileSize, 0xEE);
    FieldTableEncode(&table, filled.data(), first.data());
    FieldTableDecode(&table, first.data(), fresh.data());
    FieldTableEncode(&table, fresh.data(), second.data());
    EXPECT_EQ(first, second);
    return first;
}

// A payload the order and result lists keep as it stands in memory: its
// native record is exactly its file image.
inline void FieldTabExpectOwnImage(const FieldTable_t &table, const void *record)
{
    SCOPED_TRACE(table.name);
    ASSERT_EQ(table.memSize, table.fileSize);
    std::vector<uint8_t> image(table.fileSize);
    FieldTableEncode(&table, record, image.data());
    EXPECT_EQ(std::memcmp(image.data(), record, image.size()), 0);
}
