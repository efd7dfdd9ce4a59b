// UTF-8 source text to the game's 8-bit code page.
//
// The game's texts are single bytes of a Western code page: ASCII, the
// Latin-1 letters and signs at 0xA0-0xFF, and at 0x80-0x9F the typographic
// punctuation (curly quotes, dashes, the ellipsis, the euro sign and a few
// letters). The authored sources are UTF-8; every character is turned into
// its byte, and a character the code page cannot hold is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code page byte of a Unicode code point, or -1 when the code page has no
// byte for it. U+0000 has none (texts are zero-terminated), nor have the C1
// controls U+0080-U+009F (those bytes hold the punctuation).
int CodePageByteOf(uint32_t codePoint);

// The code point that a code page byte stands for; 0 for byte 0 and for the
// five unused bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
uint32_t CodePageCodePointOf(uint8_t byte);

// Decodes one UTF-8 sequence at text (available bytes from there): its length
// (1 to 4) with the code point in *codePoint, or 0 for a malformed sequence
// (a stray continuation byte, a lead byte 0xC0, 0xC1 or 0xF5-0xFF, a missing
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF).
int CodePageDecodeUtf8(const unsigned char *text, size_t available, uint32_t *codePoint);

// Converts UTF-8 text to code page bytes, appended to *out. Returns 1, or 0
// with *out unchanged, the reason in *error (naming the character or the bad
// byte) and, when errorColumn is not NULL, the column of the offending
// character in *errorColumn (counted in characters from 1).
int CodePageConvertUtf8(const char *text, size_t length, std::string *out, std::string *error,
                        int *errorColumn = NULL);
int CodePageConvertUtf8(const std::string &text, std::string *out, std::string *error,
                        int *errorColumn = NULL);
