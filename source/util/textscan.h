// A scanf-like reader of text buffers and a keyword lookup, used to read the
// slide-show scripts.
#pragma once

#include <cstdint>

#define TEXTSCAN_KEYWORD_SIZE 32
// Longest %d or %f field.
#define TEXTSCAN_NUMBER_MAX 64

// One entry of a caller's keyword table; the table ends with an empty name.
typedef struct TextScanKeyword_t {
    char name[TEXTSCAN_KEYWORD_SIZE];   // NUL-terminated
    int32_t value;
} TextScanKeyword_t;

static_assert(sizeof(TextScanKeyword_t) == 36, "TextScanKeyword_t is 36 bytes");

// Reads fields from `length` characters of buffer (0: buffer is NUL-terminated)
// under format. Lines that begin with '!' are skipped first (each up to and
// including its CR LF). Format items:
//   %d %f %s  a field into the next int *, double * or char * destination.
//             The format character after the letter ends the field and is
//             consumed with it; when that is the end of the format or a line
//             feed, the field ends at the first blank, tab, CR or LF (or the
//             end of the input). A CR that ends a field takes its LF with it.
//             After a field ended by the end of the format the scan returns.
//             %d and %f fields may not be empty and hold at most 64 characters.
//   %t        a text in double quotes into the next char * (quotes dropped).
//   %%        a percent sign. '%' with any other character is ignored.
//   \n        input up to and including the next CR, and the LF after it.
//   blank/tab any run of blanks and tabs in the input (possibly none).
//   other     that very character.
// Returns the number of characters consumed when the whole format was
// satisfied; minus that number when the input ended first or a %d or %f field
// was empty; its one's complement (~count) on a mismatching character; 0 when
// a %d or %f field was longer than 64 characters.
int TextScan(const char *buffer, int length, const char *format, ...);

// The value of the first table entry whose name equals word, ignoring ASCII
// case; defaultValue when none does.
int32_t TextScanKeyword(const char *word, const TextScanKeyword_t *table, int32_t defaultValue);
