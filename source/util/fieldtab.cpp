// Field tables: the encoder, the decoder and the table check.
#include "source/util/fieldtab.h"

#include <bit>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "file images are little-endian like the machine");

// An integer of width bytes at p, sign- or zero-extended.
static uint64_t _FieldReadInt(const uint8_t *p, size_t width, int32_t isSigned)
{
    uint64_t value = 0;
    std::memcpy(&value, p, width);
    if (isSigned && width < 8 && (value >> (width * 8 - 1)) & 1u)
        value |= ~(uint64_t)0 << (width * 8);
    return value;
}

static void _FieldEncodeOne(const FieldDesc_t *field, const uint8_t *member, uint8_t *out)
{
    switch (field->kind) {
    case FIELD_INT:
    case FIELD_UINT: {
        const uint64_t value = _FieldReadInt(member, field->memWidth, field->kind == FIELD_INT);
        std::memcpy(out, &value, field->width);
        break;
    }
    case FIELD_FLOAT:
    case FIELD_DOUBLE:
    case FIELD_BYTES:
        std::memcpy(out, member, field->width);
        break;
    case FIELD_RECORD:
        FieldTableEncode(field->sub, member, out);
        break;
    case FIELD_PAD:
    case FIELD_POINTER:
        break;
    }
}

static void _FieldDecodeOne(const FieldDesc_t *field, const uint8_t *in, uint8_t *member)
{
    switch (field->kind) {
    case FIELD_INT:
    case FIELD_UINT: {
        const uint64_t value = _FieldReadInt(in, field->width, field->kind == FIELD_INT);
        std::memcpy(member, &value, field->memWidth);
        break;
    }
    case FIELD_FLOAT:
    case FIELD_DOUBLE:
    case FIELD_BYTES:
        std::memcpy(member, in, field->width);
        break;
    case FIELD_RECORD:
        FieldTableDecode(field->sub, in, member);
        break;
    case FIELD_PAD:
    case FIELD_POINTER:
        break;
    }
}

void FieldTableEncode(const FieldTable_t *table, const void *record, uint8_t *out)
{
    const uint8_t *base = (const uint8_t *)record;
    for (size_t f = 0; f < table->fieldCount; f++) {
        const FieldDesc_t *field = &table->fields[f];
        uint8_t *at = out + field->fileOffset;
        if (field->kind == FIELD_PAD) {
            std::memset(at, 0, (size_t)field->width * field->count);
            continue;
        }
        if (field->kind == FIELD_POINTER) {
            std::memcpy(at, &field->fileValue, 4);
            continue;
        }
        for (uint32_t i = 0; i < field->count; i++)
            _FieldEncodeOne(field, base + field->memOffset + i * field->memWidth, at + (size_t)i * field->width);
    }
}

void FieldTableDecode(const FieldTable_t *table, const uint8_t *in, void *record)
{
    uint8_t *base = (uint8_t *)record;
    for (size_t f = 0; f < table->fieldCount; f++) {
        const FieldDesc_t *field = &table->fields[f];
        if (field->kind == FIELD_PAD || field->kind == FIELD_POINTER)
            continue;
        for (uint32_t i = 0; i < field->count; i++)
            _FieldDecodeOne(field, in + field->fileOffset + (size_t)i * field->width,
                            base + field->memOffset + i * field->memWidth);
    }
}

void FieldTableEncodeArray(const FieldTable_t *table, const void *records, size_t count, uint8_t *out)
{
    for (size_t i = 0; i < count; i++)
        FieldTableEncode(table, (const uint8_t *)records + i * table->memSize, out + i * table->fileSize);
}

void FieldTableDecodeArray(const FieldTable_t *table, const uint8_t *in, size_t count, void *records)
{
    for (size_t i = 0; i < count; i++)
        FieldTableDecode(table, in + i * table->fileSize, (uint8_t *)records + i * table->memSize);
}

static int32_t _FieldFault(char *reason, size_t reasonSize, const FieldTable_t *table, const FieldDesc_t *field,
                           const char *what)
{
    if (reason != NULL && reasonSize > 0)
        std::snprintf(reason, reasonSize, "%s.%s: %s", table->name, field != NULL ? field->name : "", what);
    return 0;
}

int32_t FieldTableCheck(const FieldTable_t *table, char *reason, size_t reasonSize)
{
    uint32_t at = 0;
    for (size_t f = 0; f < table->fieldCount; f++) {
        const FieldDesc_t *field = &table->fields[f];
        if (field->fileOffset != at)
            return _FieldFault(reason, reasonSize, table, field, "does not start where the field before it ends");
        if (field->count == 0 || field->width == 0)
            return _FieldFault(reason, reasonSize, table, field, "is empty");
        switch (field->kind) {
        case FIELD_INT:
        case FIELD_UINT:
            if (field->width != 1 && field->width != 2 && field->width != 4 && field->width != 8)
                return _FieldFault(reason, reasonSize, table, field, "integer width is not 1, 2, 4 or 8");
            if (field->memWidth != 1 && field->memWidth != 2 && field->memWidth != 4 && field->memWidth != 8)
                return _FieldFault(reason, reasonSize, table, field, "native integer width is not 1, 2, 4 or 8");
            break;
        case FIELD_FLOAT:
        case FIELD_DOUBLE:
        case FIELD_BYTES:
            if (field->memWidth != field->width)
                return _FieldFault(reason, reasonSize, table, field, "native width differs from the file's");
            break;
        case FIELD_RECORD:
            if (field->sub == NULL || field->sub->fileSize != field->width || field->sub->memSize != field->memWidth)
                return _FieldFault(reason, reasonSize, table, field, "nested table does not match");
            if (!FieldTableCheck(field->sub, reason, reasonSize))
                return 0;
            break;
        case FIELD_POINTER:
            if (field->width != 4 || field->count != 1)
                return _FieldFault(reason, reasonSize, table, field, "pointer slot is not one 32-bit word");
            break;
        case FIELD_PAD:
            break;
        }
        if (field->kind != FIELD_PAD && field->kind != FIELD_POINTER &&
            field->memOffset + (size_t)field->count * field->memWidth > table->memSize)
            return _FieldFault(reason, reasonSize, table, field, "lies outside the native record");
        at += field->width * field->count;
    }
    if (at != table->fileSize)
        return _FieldFault(reason, reasonSize, table, NULL, "fields do not add up to the file size");
    return 1;
}

const FieldDesc_t *FieldTableFind(const FieldTable_t *table, const char *name)
{
    for (size_t f = 0; f < table->fieldCount; f++)
        if (std::strcmp(table->fields[f].name, name) == 0)
            return &table->fields[f];
    return NULL;
}
