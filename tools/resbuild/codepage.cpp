/*
 * Translates between Unicode and the game's single-byte code page, with one 32-entry table for the
 * range where the two differ. Conversion walks the text one UTF-8 sequence at a time: the decoder
 * validates it and gives its length, then the code point is looked up as a byte. The first
 * malformed sequence or character without a byte ends the conversion, and the caller's output is
 * then left untouched.
 */
#include "tools/resbuild/codepage.h"

#include <cstdio>

// The code points of bytes 0x80 to 0x9F; 0 marks a byte the code page leaves
// unused.
static const uint16_t _codePageHigh[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,  // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,  // 0x98
};

int CodePageByteOf(uint32_t codePoint)
{
    // Must come before the ASCII test, which would otherwise accept zero as an ordinary byte.
    if (codePoint == 0)
        return -1;
    if (codePoint < 0x80)
        return (int)codePoint;
    if (codePoint >= 0xA0 && codePoint <= 0xFF)
        return (int)codePoint;
    if (codePoint < 0xA0)
        return -1;  // C1 controls
    // The zero test keeps the table's unused slots from ever matching. The index gives the byte:
    // 0x20AC is in slot 0 and becomes 0x80, 0x2122 is in slot 25 and becomes 0x99.
    for (int i = 0; i < 32; i++)
        if (_codePageHigh[i] != 0 && _codePageHigh[i] == codePoint)
            return 0x80 + i;
    return -1;
}

uint32_t CodePageCodePointOf(uint8_t byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return _codePageHigh[byte - 0x80];
    return byte;
}

int CodePageDecodeUtf8(const unsigned char *text, size_t available, uint32_t *codePoint)
{
    if (available == 0)
        return 0;
    unsigned char lead = text[0];
    int length;
    uint32_t value;
    uint32_t smallest;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // The mask strips the length marker from the lead byte, and smallest is the lowest value
        // that needs this many bytes.
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;  // a continuation byte, 0xC0, 0xC1 or 0xF5-0xFF
    }
    // Tested before the loop so that a sequence cut off by the end of the text is not read past
    // it.
    if (available < (size_t)length)
        return 0;
    for (int i = 1; i < length; i++) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then
        // 0x20AC.
        value = (value << 6) | (text[i] & 0x3F);
    }
    // Overlong forms get through the lead byte test and are caught here: E0 80 80 decodes to 0,
    // below 0x800. ED A0 80 gives the surrogate 0xD800.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

int CodePageConvertUtf8(const char *text, size_t length, std::string *out, std::string *error,
                        int *errorColumn)
{
    const unsigned char *p = (const unsigned char *)text;
    // Collected apart from *out, which is appended to only after the whole text has been
    // converted.
    std::string bytes;
    bytes.reserve(length);
    size_t at = 0;
    int column = 1;
    char message[160];
    while (at < length) {
        uint32_t codePoint = 0;
        int used = CodePageDecodeUtf8(p + at, length - at, &codePoint);
        if (used == 0) {
            std::snprintf(message, sizeof(message), "malformed UTF-8 (byte 0x%02X)", (unsigned)p[at]);
            *error = message;
            if (errorColumn != NULL)
                *errorColumn = column;
            return 0;
        }
        int byte = CodePageByteOf(codePoint);
        if (byte < 0) {
            if (codePoint == 0)
                std::snprintf(message, sizeof(message), "a zero character cannot be part of a text");
            else
                std::snprintf(message, sizeof(message), "character U+%04X has no form in the game's code page",
                              (unsigned)codePoint);
            *error = message;
            if (errorColumn != NULL)
                *errorColumn = column;
            return 0;
        }
        bytes.push_back((char)(unsigned char)byte);
        at += (size_t)used;
        // Advances by one per character while at advances by its bytes, so a column after an
        // accented letter is not shifted.
        column++;
    }
    out->append(bytes);
    return 1;
}

int CodePageConvertUtf8(const std::string &text, std::string *out, std::string *error, int *errorColumn)
{
    return CodePageConvertUtf8(text.data(), text.size(), out, error, errorColumn);
}
