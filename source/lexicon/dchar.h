// String functions of the game's texts (8-bit code page, NUL-terminated).
//
// The functions that return a new text allocate it through the general
// allocator (HeapGeneralAlloc); callers free it with MemoryFree. The ones
// that write into a caller's buffer are given the buffer's size, never write
// past it (a longer result is cut short), always terminate it, and return the
// number of characters written, the terminating zero not counted.
//
// Letter case: only the letters a to z and A to Z change case, whatever the
// code page holds above 127.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The size of d_charPrintf's work buffer.
#define LARGE_STRING_BUFFER 2048

// One argument of d_charFormat: a text or a 32-bit signed number. Made
// implicitly from either, so a call reads
//     d_charFormat(buf, sizeof(buf), LexiconGetWord(WORD_X), {empireName, count});
struct DCharArg_t {
    enum Kind_t : uint8_t { DCHAR_ARG_TEXT, DCHAR_ARG_NUMBER };

    Kind_t kind;
    const char *text;   // DCHAR_ARG_TEXT: the text (NULL writes nothing)
    int32_t number;     // DCHAR_ARG_NUMBER: the number

    DCharArg_t(const char *t) : kind(DCHAR_ARG_TEXT), text(t), number(0) {}
    DCharArg_t(int32_t n) : kind(DCHAR_ARG_NUMBER), text(nullptr), number(n) {}
};

// The positional formatter. A placeholder is "%", an optional modifier letter
// and a digit 1 to 8 naming the argument (args[0] is "%1"):
//   %n   the text unchanged          %un  every letter upper case
//   %tn  each word's first character upper case (a word begins at the start
//        and after each blank or tab), the rest unchanged
//   %sn  the first character upper case, the rest unchanged
//   %ln  every letter lower case     %dn  the number in decimal
// (modifiers in either case). "%%" writes "%". A "%" not followed (after an
// optional modifier) by a digit 1 to 8 writes the "%" and the character after
// it, and the template goes on after that character; a "%" that ends the
// template is written alone. A number under a text placeholder is written in
// decimal, a text under "%d" as it stands; a placeholder whose argument was
// not given is written as it stands in the template.
int32_t d_charFormat(char *dest, size_t destSize, const char *templ, std::initializer_list<DCharArg_t> args);
// The same with an array of argCount arguments.
int32_t d_charFormatArgs(char *dest, size_t destSize, const char *templ, const DCharArg_t *args,
                         int32_t argCount);
template <size_t N>
inline int32_t d_charFormat(char (&dest)[N], const char *templ, std::initializer_list<DCharArg_t> args)
{
    return d_charFormat(dest, N, templ, args);
}

// Formats with the printf rules into the shared work buffer and returns a new
// copy. Output of LARGE_STRING_BUFFER characters or more fails
// "d_charStrLen(workDCharBuffer) < LARGE_STRING_BUFFER" (should it return,
// the copy holds the output cut short). Not re-entrant.
char *d_charPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A new text: str1 followed by str2. Asserts "str1 != NULL", "str2 != NULL",
// "length < USHRT_MAX" (a combined length of 65,534 characters or more) and
// "string != NULL" (no memory).
char *d_charStrCat(const char *str1, const char *str2);

// A new copy of str with a to z in upper case ("string != NULL" when there is
// no memory). NULL gives NULL.
char *d_charStrDupUpper(const char *str);

// "I" to "X" for n = 0 to 9 (a static text). Asserts "n < 10" and "n >= 0".
const char *d_charRomanNumeral(int32_t n);

// Expands a list template for count texts (the game's list template is
// dictionary word WORD_LIST_TEMPLATE). The template is read as nested groups
// "{...}": a group opens a deeper level while fewer than count parts are
// made, is skipped whole once count are made, and on closing repeats its part
// until count parts exist. The texts are handed out in the order the parts
// are written, each part with a "%s" taking the next one (every "%s" of a
// part writes that part's text), so a list reads in the order given: with
// "%s{{, %s} and %s}" three texts read "A, B and C".
// Count 0 (or less) writes the empty text and returns 0. A NULL text writes
// nothing.
int32_t d_charExpandList(char *dest, size_t destSize, const char *templ, int32_t count, const char *const *texts);
template <size_t N>
inline int32_t d_charExpandList(char (&dest)[N], const char *templ, int32_t count, const char *const *texts)
{
    return d_charExpandList(dest, N, templ, count, texts);
}
