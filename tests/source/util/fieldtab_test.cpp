// The field-table codec: exact bytes out, the same record back, broken tables refused.
#include "source/util/fieldtab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Inner {
    int16_t a;
    uint8_t b;
};

// The native record. Its padding and pointer size are up to the compiler, so the tables below
// place each field by its own file offset.
struct Sample {
    int32_t value;
    int32_t narrow;        // 16 bits in the file
    uint8_t flags;
    void *list;            // a pointer slot in the file
    float ratio;
    double amount;
    char text[3];
    int16_t claims[2];
    Inner inner[2];
};

const FieldDesc_t kInnerFields[] = {
    FT_INT(Inner, a, 0),
    FT_INT(Inner, b, 2),
    FT_PAD("pad3", 3, 1),
};
const FieldTable_t kInnerTable = FT_TABLE(Inner, "Inner", 4, kInnerFields);

// Entries must cover the 40 file bytes without a hole, so gaps get an explicit pad. narrow is 4
// bytes in memory but 2 in the file, the pointer slot takes 4 bytes, and the two inner records
// take 4 bytes each from offset 32.
const FieldDesc_t kSampleFields[] = {
    FT_INT(Sample, value, 0),
    FT_INT_W(Sample, narrow, 4, 2),
    FT_INT(Sample, flags, 6),
    FT_PAD("pad7", 7, 1),
    FT_POINTER("list", 8, 0xFFFFFFFFu),
    FT_FLOAT(Sample, ratio, 12),
    FT_DOUBLE(Sample, amount, 16),
    FT_BYTES(Sample, text, 24),
    FT_PAD("pad27", 27, 1),
    FT_INTS(Sample, claims, 28),
    FT_RECORD(Sample, inner, 32, kInnerTable),
};
const FieldTable_t kSampleTable = FT_TABLE(Sample, "Sample", 40, kSampleFields);

Sample MakeSample()
{
    Sample s;
    std::memset(&s, 0x5A, sizeof(s));  // padding of the native record is never read
    s.value = -2;
    s.narrow = -3;
    s.flags = 0x81;
    s.list = &s;
    s.ratio = 0.5f;
    s.amount = 1.25;
    // Three bytes take in the terminator, which the decoding test relies on when it compares text
    // as a string.
    std::memcpy(s.text, "ab", 3);
    s.claims[0] = 7;
    s.claims[1] = -1;
    s.inner[0] = {0x1234, 9};
    s.inner[1] = {-5, 200};
    return s;
}

TEST(FieldTable, EncodesTheFileImageByteForByte)
{
    char reason[128];
    ASSERT_TRUE(FieldTableCheck(&kSampleTable, reason, sizeof(reason))) << reason;
    const Sample s = MakeSample();
    uint8_t out[40];
    // The 0xEE fill exposes any byte the encoder skips, pads included, since those must come out
    // as 0.
    std::memset(out, 0xEE, sizeof(out));
    FieldTableEncode(&kSampleTable, &s, out);
    const float ratio = 0.5f;
    const double amount = 1.25;
    // Integers are little-endian two's complement: -2 gives FE FF FF FF, and -3 cut to 16 bits
    // gives FD FF. The pointer slot holds its fill value, not the address in s.list.
    uint8_t expected[40] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0x81, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(expected + 12, &ratio, 4);
    std::memcpy(expected + 16, &amount, 8);
    // From the fifth byte on: claims 7 and -1, then inner[0] as 34 12 09 00 and inner[1], with -5
    // and 200, as FB FF C8 00. The last byte of each inner record is its pad.
    const uint8_t tail[16] = {'a', 'b', 0, 0, 7, 0, 0xFF, 0xFF, 0x34, 0x12, 9, 0, 0xFB, 0xFF, 200, 0};
    std::memcpy(expected + 24, tail, sizeof(tail));
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof(out)));
}

TEST(FieldTable, DecodesWhatItEncodedAndLeavesPointersAlone)
{
    const Sample s = MakeSample();
    std::vector<uint8_t> image(2 * kSampleTable.fileSize);
    Sample pair[2] = {s, s};
    // Different values in the two records show that the array calls step by 40 bytes in the image
    // and by the native size in memory.
    pair[1].value = 99;
    FieldTableEncodeArray(&kSampleTable, pair, 2, image.data());

    Sample back[2];
    std::memset(back, 0, sizeof(back));
    // Decoding must leave pointer fields as they were, so both start at a known address.
    int marker = 0;
    back[0].list = back[1].list = &marker;
    FieldTableDecodeArray(&kSampleTable, image.data(), 2, back);
    EXPECT_EQ(-2, back[0].value);
    EXPECT_EQ(99, back[1].value);
    EXPECT_EQ(-3, back[0].narrow);  // sign-extended from 16 bits
    EXPECT_EQ(0x81, back[0].flags);
    EXPECT_EQ(&marker, back[0].list);
    EXPECT_EQ(0.5f, back[0].ratio);
    EXPECT_EQ(1.25, back[0].amount);
    EXPECT_STREQ("ab", back[0].text);
    EXPECT_EQ(-1, back[1].claims[1]);
    EXPECT_EQ(-5, back[1].inner[1].a);
    EXPECT_EQ(200, back[1].inner[1].b);
}

TEST(FieldTable, ArraysOfSeveralDimensionsAreFlat)
{
    struct Grid {
        int16_t cells[2][3];
        uint8_t rows[2][2];
    };
    const FieldDesc_t fields[] = {FT_INTS(Grid, cells, 0), FT_INTS(Grid, rows, 12)};
    const FieldTable_t table = FT_TABLE(Grid, "Grid", 16, fields);
    char reason[128];
    ASSERT_TRUE(FieldTableCheck(&table, reason, sizeof(reason))) << reason;
    // The count is the product of the dimensions, 2 * 3 = 6, and the width is that of one element;
    // the signedness of the element type picks the kind.
    EXPECT_EQ(6u, fields[0].count);
    EXPECT_EQ(2u, fields[0].width);
    EXPECT_EQ(FIELD_INT, fields[0].kind);
    EXPECT_EQ(FIELD_UINT, fields[1].kind);

    const Grid grid = {{{1, -2, 3}, {-4, 5, -6}}, {{7, 8}, {9, 250}}};
    uint8_t out[16];
    FieldTableEncode(&table, &grid, out);
    const uint8_t expected[16] = {1, 0, 0xFE, 0xFF, 3, 0, 0xFC, 0xFF, 5, 0, 0xFA, 0xFF, 7, 8, 9, 250};
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof(out)));
    Grid back{};
    FieldTableDecode(&table, out, &back);
    EXPECT_EQ(-6, back.cells[1][2]);
    EXPECT_EQ(250, back.rows[1][1]);
}

TEST(FieldTable, RefusesTablesThatAreNotWhole)
{
    struct Case {
        const char *what;
        std::vector<FieldDesc_t> fields;
        uint32_t fileSize;
    };
    // In the gap case value fills bytes 0 to 3 and flags sits at 5, so byte 4 is unclaimed; at 3
    // flags overlaps the last byte of value. The last case points its native offset just past the
    // end of Sample.
    const Case cases[] = {
        {"gap", {FT_INT(Sample, value, 0), FT_INT(Sample, flags, 5)}, 6},
        {"overlap", {FT_INT(Sample, value, 0), FT_INT(Sample, flags, 3)}, 4},
        {"short of the size", {FT_INT(Sample, value, 0)}, 8},
        {"odd integer width", {FT_INT_W(Sample, value, 0, 3)}, 3},
        {"float as wide as a double", {FieldDesc_t{"ratio", 0, 8, FIELD_FLOAT, 1, offsetof(Sample, ratio), 4, 0, nullptr}}, 8},
        {"outside the record", {FieldDesc_t{"far", 0, 4, FIELD_INT, 1, sizeof(Sample), 4, 0, nullptr}}, 4},
    };
    for (const Case &c : cases) {
        const FieldTable_t table{"Broken", c.fileSize, sizeof(Sample), c.fields.data(), c.fields.size()};
        // Starting empty, reason can contain the table name only if the failed check wrote it.
        char reason[128] = "";
        EXPECT_FALSE(FieldTableCheck(&table, reason, sizeof(reason))) << c.what;
        EXPECT_NE(nullptr, std::strstr(reason, "Broken")) << c.what;
    }
    // The lookup returns a pointer into the table itself, so addresses are compared.
    EXPECT_EQ(&kSampleFields[5], FieldTableFind(&kSampleTable, "ratio"));
    EXPECT_EQ(nullptr, FieldTableFind(&kSampleTable, "missing"));
}

}  // namespace
