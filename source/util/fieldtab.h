// Field tables: the one description of a record's file image.
//
// A record that reaches a file or a peer is a plain native struct (real
// pointers and containers where the model needs them). Beside it stands one
// FieldTable_t: its fields in file order, each with its name, its offset and
// width in the file, its kind, and where it lives in the native struct. The
// encoder, the decoder and the load checks walk the table; nothing else
// knows the file image, and no buffer is ever cast to a record.
//
// The file image is little-endian, packed as the table says: every byte of
// it belongs to exactly one field (padding and reserved words are fields of
// kind FIELD_PAD, written as 0). A pointer slot (FIELD_POINTER) writes the
// value the table gives (0, or a flag value) and is never read back: the
// native record keeps its real pointer, which the owner of the record sets.
//
// Define a table with the FT_ macros below, for example
//
//   static const FieldDesc_t _sectorFields[] = {
//       FT_INT(Sector_t, starBaseId, 8),
//       FT_INTS(Sector_t, claim, 16),          // int32_t claim[5]
//       FT_POINTER("taskForces", 56, 0),
//       FT_PAD("pad15", 15, 1),
//   };
//   const FieldTable_t GSectorTable = FT_TABLE(Sector_t, "Sector_t", 104, _sectorFields);
//
// FieldTableCheck proves a table whole (its fields contiguous from 0 to the
// file size, each inside its native record); the tests run it on every table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

typedef enum FieldKind_t {
    FIELD_INT,      // signed integer; the native member may be wider or narrower (sign-extended on read)
    FIELD_UINT,     // unsigned integer; zero-extended on read
    FIELD_FLOAT,    // IEEE single, a float member
    FIELD_DOUBLE,   // IEEE double, a double member
    FIELD_BYTES,    // raw bytes copied as they stand (texts, bit sets)
    FIELD_PAD,      // padding or a reserved word: 0 in the file, not read, no native member
    FIELD_POINTER,  // a pointer slot: the file holds fileValue, not read, no native member
    FIELD_RECORD,   // nested records of another table
} FieldKind_t;

struct FieldTable_t;

typedef struct FieldDesc_t {
    const char *name;
    uint32_t fileOffset;       // offset of the first element in the file image
    uint32_t width;            // bytes of one element in the file
    FieldKind_t kind;
    uint32_t count;            // elements (1 for a single value)
    size_t memOffset;          // offset of the first element in the native record
    size_t memWidth;           // bytes of one element in the native record (its stride)
    uint32_t fileValue;        // FIELD_POINTER: what the file holds
    const FieldTable_t *sub;   // FIELD_RECORD: the elements' table
} FieldDesc_t;

typedef struct FieldTable_t {
    const char *name;          // the record's name, for messages
    uint32_t fileSize;         // bytes of the file image
    size_t memSize;            // sizeof the native record
    const FieldDesc_t *fields; // in file order
    size_t fieldCount;
} FieldTable_t;

// An array member of several dimensions counts as one flat array of its
// innermost elements, in memory order (int16_t history[5][10]: 50 int16s).
namespace fieldtab_detail {
template <typename M> constexpr size_t Elements()
{
    return sizeof(M) / sizeof(std::remove_all_extents_t<M>);
}
template <typename M> constexpr size_t ElementSize()
{
    return sizeof(std::remove_all_extents_t<M>);
}
}  // namespace fieldtab_detail

#define FT_MEMBER_TYPE_(T, m) std::remove_reference_t<decltype(((T *)nullptr)->m)>
#define FT_ONE_(T, m, off, kind, width)                                                                  \
    FieldDesc_t { #m, (uint32_t)(off), (uint32_t)(width), kind, 1u, offsetof(T, m),                        \
                  sizeof(FT_MEMBER_TYPE_(T, m)), 0u, nullptr }
#define FT_MANY_(T, m, off, kind, width)                                                                 \
    FieldDesc_t { #m, (uint32_t)(off), (uint32_t)(width), kind,                                          \
                  (uint32_t)fieldtab_detail::Elements<FT_MEMBER_TYPE_(T, m)>(), offsetof(T, m),            \
                  fieldtab_detail::ElementSize<FT_MEMBER_TYPE_(T, m)>(), 0u, nullptr }

// An integer member, as wide in the file as in the record.
#define FT_INT(T, m, off) FT_ONE_(T, m, off, std::is_signed_v<FT_MEMBER_TYPE_(T, m)> ? FIELD_INT : FIELD_UINT, \
                                  sizeof(FT_MEMBER_TYPE_(T, m)))
// An integer member held in the file in width bytes.
#define FT_INT_W(T, m, off, width) \
    FT_ONE_(T, m, off, std::is_signed_v<FT_MEMBER_TYPE_(T, m)> ? FIELD_INT : FIELD_UINT, width)
// An array of integers, each as wide in the file as in the record.
#define FT_INTS(T, m, off)                                                                                \
    FT_MANY_(T, m, off, std::is_signed_v<std::remove_all_extents_t<FT_MEMBER_TYPE_(T, m)>> ? FIELD_INT : FIELD_UINT, \
             fieldtab_detail::ElementSize<FT_MEMBER_TYPE_(T, m)>())
#define FT_FLOAT(T, m, off) FT_ONE_(T, m, off, FIELD_FLOAT, 4)
#define FT_FLOATS(T, m, off) FT_MANY_(T, m, off, FIELD_FLOAT, 4)
#define FT_DOUBLE(T, m, off) FT_ONE_(T, m, off, FIELD_DOUBLE, 8)
#define FT_DOUBLES(T, m, off) FT_MANY_(T, m, off, FIELD_DOUBLE, 8)
// A member copied byte for byte (a text, a bit set, an array of bytes).
#define FT_BYTES(T, m, off)                                                                              \
    FieldDesc_t { #m, (uint32_t)(off), (uint32_t)sizeof(FT_MEMBER_TYPE_(T, m)), FIELD_BYTES, 1u,          \
                  offsetof(T, m), sizeof(FT_MEMBER_TYPE_(T, m)), 0u, nullptr }
#define FT_PAD(name, off, width) FieldDesc_t{name, (uint32_t)(off), (uint32_t)(width), FIELD_PAD, 1u, 0, 0, 0u, nullptr}
#define FT_POINTER(name, off, value) FieldDesc_t{name, (uint32_t)(off), 4u, FIELD_POINTER, 1u, 0, 0, (uint32_t)(value), nullptr}
// A nested record or an array of them, described by table.
#define FT_RECORD(T, m, off, table)                                                                      \
    FieldDesc_t { #m, (uint32_t)(off), (table).fileSize, FIELD_RECORD,                                     \
                  (uint32_t)fieldtab_detail::Elements<FT_MEMBER_TYPE_(T, m)>(), offsetof(T, m),            \
                  fieldtab_detail::ElementSize<FT_MEMBER_TYPE_(T, m)>(), 0u, &(table) }

#define FT_TABLE(T, name, fileSize, fields) \
    FieldTable_t { name, (uint32_t)(fileSize), sizeof(T), fields, sizeof(fields) / sizeof((fields)[0]) }

// Writes the table's fileSize bytes of record into out.
void FieldTableEncode(const FieldTable_t *table, const void *record, uint8_t *out);
// Reads the fields of in back into record. Pointer slots and padding are not
// read: the record's other members are left as they were.
void FieldTableDecode(const FieldTable_t *table, const uint8_t *in, void *record);
// count records lying memSize apart, one file image after the other.
void FieldTableEncodeArray(const FieldTable_t *table, const void *records, size_t count, uint8_t *out);
void FieldTableDecodeArray(const FieldTable_t *table, const uint8_t *in, size_t count, void *records);

// 1 when the table is whole: its fields in file order, each starting where
// the one before it ends, the last ending at fileSize; widths that fit their
// kinds; every native element inside memSize. Otherwise 0, with the first
// fault in reason.
int32_t FieldTableCheck(const FieldTable_t *table, char *reason, size_t reasonSize);
// The field of that name, NULL when none.
const FieldDesc_t *FieldTableFind(const FieldTable_t *table, const char *name);
