/*
 * Builds, formats and copies 8-bit texts. The positional formatter and the list expander write
 * into a caller's buffer through one bounded writer, DCharOut_t, which drops what does not fit and
 * adds the zero at the end. The printf, concatenation and upper-case functions instead return a
 * newly allocated block that the caller owns. d_charPrintf goes through a static work buffer
 * first, so two calls must not overlap.
 */
#include "source/lexicon/dchar.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/os/osassert.h"

// The work buffer of d_charPrintf.
static char workDCharBuffer[LARGE_STRING_BUFFER];

static inline char _dcharUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

static inline char _dcharLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// A bounded output: at most limit characters, then the terminating zero.
struct DCharOut_t {
    char *dest;
    size_t limit;   // destination size less one for the zero
    // Stays at or below limit, so dest[length] is a valid place for the zero at any moment.
    size_t length;  // characters written
};

// Characters past the limit are dropped without an error, so callers loop over whole texts and
// need no size checks. With a destination of 4 bytes limit is 3: "ABCDE" leaves "ABC", and the
// length returned is 3, not 5.
static inline void _dcharPut(DCharOut_t *out, char c)
{
    if (out->length < out->limit)
        out->dest[out->length++] = c;
}

// Must run on each path that set up a DCharOut_t, since _dcharPut never writes the zero itself.
static int32_t _dcharFinish(DCharOut_t *out)
{
    out->dest[out->length] = 0;
    return (int32_t)out->length;
}

// The modifiers of a placeholder.
static int _dcharIsModifier(char c)
{
    // The letter is later handed to _dcharPutArgument as it was typed, so a new modifier needs
    // both cases here and in the switch there.
    switch (c) {
    case 'u': case 'U': case 't': case 'T': case 's': case 'S':
    case 'l': case 'L': case 'd': case 'D':
        return 1;
    default:
        return 0;
    }
}

// Writes one argument under its modifier (0 for none).
static void _dcharPutArgument(DCharOut_t *out, const DCharArg_t *arg, char modifier)
{
    // The longest number, -2147483648, takes 11 characters and the zero, so 16 bytes hold any
    // 32-bit value.
    char number[16];
    const char *text = arg->text;
    if (arg->kind == DCharArg_t::DCHAR_ARG_NUMBER) {
        snprintf(number, sizeof(number), "%d", arg->number);
        text = number;
    }
    if (text == NULL)
        return;
    switch (modifier) {
    case 'u': case 'U':
        for (const char *p = text; *p; p++)
            _dcharPut(out, _dcharUpper(*p));
        break;
    case 't': case 'T':
        for (const char *p = text; *p; p++) {
            // The test looks at the source text, not at the output, and p[-1] is read only once p
            // is past the first character. Only a blank or a tab starts a word: "new home-world"
            // gives "New Home-world".
            int wordStart = (p == text) || p[-1] == ' ' || p[-1] == '\t';
            _dcharPut(out, wordStart ? _dcharUpper(*p) : *p);
        }
        break;
    case 's': case 'S':
        for (const char *p = text; *p; p++)
            _dcharPut(out, p == text ? _dcharUpper(*p) : *p);
        break;
    case 'l': case 'L':
        for (const char *p = text; *p; p++)
            _dcharPut(out, _dcharLower(*p));
        break;
    default:   // none, and "d" (a number is already in decimal)
        for (const char *p = text; *p; p++)
            _dcharPut(out, *p);
        break;
    }
}

int32_t d_charFormatArgs(char *dest, size_t destSize, const char *templ, const DCharArg_t *args,
                         int32_t argCount)
{
    // Comes before destSize - 1, which would wrap round to a huge limit for size 0. With no room
    // even for the zero, nothing is written.
    if (dest == NULL || destSize == 0)
        return 0;
    DCharOut_t out = {dest, destSize - 1, 0};
    if (templ == NULL)
        return _dcharFinish(&out);
    // Without an array every index counts as missing, so placeholders are copied as they stand and
    // args is never read.
    if (args == NULL)
        argCount = 0;

    const char *p = templ;
    while (*p) {
        if (*p != '%') {
            _dcharPut(&out, *p++);
            continue;
        }
        // Reading one character ahead stays inside the template, because *p is not the zero here.
        // p + 2 is looked at only when c1 is a modifier, thus not the zero either.
        char c1 = p[1];
        if (c1 == 0) {            // a "%" that ends the template
            _dcharPut(&out, '%');
            p++;
            continue;
        }
        if (c1 == '%') {
            _dcharPut(&out, '%');
            p += 2;
            continue;
        }
        char modifier = 0;
        const char *digit = p + 1;
        if (_dcharIsModifier(c1)) {
            modifier = c1;
            digit = p + 2;
        }
        // With a modifier only the "%" and the letter are consumed, so what follows is read
        // afresh: "%u%1" writes "%u" and then argument 1. In "%u" at the very end, digit points at
        // the zero, which fails this test, and p += 2 stops on it.
        if (*digit < '1' || *digit > '8') {
            // Not a placeholder: the "%" and the character after it.
            _dcharPut(&out, '%');
            _dcharPut(&out, c1);
            p += 2;
            continue;
        }
        // "%1" gives index 0. With two arguments "%u3" gives index 2, which is not below 2, so its
        // three characters are copied.
        int32_t index = *digit - '1';
        if (index >= argCount) {
            // No such argument: the placeholder as it stands.
            for (const char *q = p; q <= digit; q++)
                _dcharPut(&out, *q);
        } else {
            _dcharPutArgument(&out, &args[index], modifier);
        }
        p = digit + 1;
    }
    return _dcharFinish(&out);
}

int32_t d_charFormat(char *dest, size_t destSize, const char *templ, std::initializer_list<DCharArg_t> args)
{
    // The list's array lives until the call is over, so passing its address on is enough.
    return d_charFormatArgs(dest, destSize, templ, args.begin(), (int32_t)args.size());
}

char *d_charPrintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int written = vsnprintf(workDCharBuffer, LARGE_STRING_BUFFER, format, ap);
    va_end(ap);
    if (written < 0) {
        workDCharBuffer[0] = 0;
        written = 0;
    }
    // vsnprintf returns the length the whole output would have had, so a value of 2048 or more
    // shows that the buffer holds only the first 2047 characters.
    GASSERT_MSG(written < LARGE_STRING_BUFFER, "d_charStrLen(workDCharBuffer) < LARGE_STRING_BUFFER");

    // Measured in the buffer rather than taken from written, which is larger than the stored text
    // when the output was cut short.
    size_t length = std::strlen(workDCharBuffer);
    char *string = (char *)HeapGeneralAlloc(length + 1);
    if (!GASSERT(string != NULL))
        return NULL;
    std::memcpy(string, workDCharBuffer, length + 1);
    return string;
}

char *d_charStrCat(const char *str1, const char *str2)
{
    if (!GASSERT(str1 != NULL))
        return NULL;
    if (!GASSERT(str2 != NULL))
        return NULL;
    size_t length1 = std::strlen(str1);
    size_t length2 = std::strlen(str2);
    size_t length = length1 + length2 + 1;   // with the terminating zero
    // length includes the zero, so the longest result has 65,533 characters (length 65,534).
    if (!GASSERT(length < USHRT_MAX))
        return NULL;
    char *string = (char *)HeapGeneralAlloc(length);
    if (!GASSERT(string != NULL))
        return NULL;
    std::memcpy(string, str1, length1);
    // The extra byte carries over the zero of str2, which terminates the joined text.
    std::memcpy(string + length1, str2, length2 + 1);
    return string;
}

char *d_charStrDupUpper(const char *str)
{
    if (str == NULL)
        return NULL;
    size_t length = std::strlen(str);
    char *string = (char *)HeapGeneralAlloc(length + 1);
    if (!GASSERT(string != NULL))
        return NULL;
    // Runs through i == length so that the zero is copied too; _dcharUpper leaves it unchanged.
    for (size_t i = 0; i <= length; i++)
        string[i] = _dcharUpper(str[i]);
    return string;
}

// n counts from zero, so 3 gives "IV". If a failed assertion returns, the caller gets an empty
// static text, not NULL.
const char *d_charRomanNumeral(int32_t n)
{
    static const char *const numerals[10] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    if (!GASSERT(n < 10))
        return "";
    if (!GASSERT(n >= 0))
        return "";
    return numerals[n];
}

// One part of an expanded list: its place in the tree, the run of template
// text it covers and the text its "%s" stands for. Links are indices, -1 for
// none.
struct DCharListPiece_t {
    int32_t parent;
    int32_t child;
    int32_t next;
    int32_t spanStart;    // -1 until the part's first ordinary character
    int32_t spanLength;
    // Filled in during output; NULL until then, and for a part left without a text.
    const char *text;
};

// Returns an index and not a pointer, because push_back may move the vector's storage. References
// to pieces must not be held across a call.
static int32_t _dcharListNewPiece(std::vector<DCharListPiece_t> *pieces, int32_t parent)
{
    pieces->push_back(DCharListPiece_t{parent, -1, -1, -1, 0, NULL});
    return (int32_t)pieces->size() - 1;
}

// Links piece as the next sibling of after.
static void _dcharListLinkAfter(std::vector<DCharListPiece_t> *pieces, int32_t after, int32_t piece)
{
    (*pieces)[piece].next = (*pieces)[after].next;
    (*pieces)[after].next = piece;
}

// The bounds of a piece's span, kept inside the template.
static void _dcharListSpan(const DCharListPiece_t *piece, int32_t templLength, int32_t *start, int32_t *end)
{
    *start = piece->spanStart;
    *end = piece->spanStart;
    // A part that opens a group at once, like the outer group of "%s{{, %s} and %s}", may have no
    // characters of its own and writes nothing.
    if (piece->spanStart < 0) {
        *start = *end = 0;
        return;
    }
    int64_t last = (int64_t)piece->spanStart + piece->spanLength;
    *end = (int32_t)(last > templLength ? templLength : last);
}

int32_t d_charExpandList(char *dest, size_t destSize, const char *templ, int32_t count, const char *const *texts)
{
    if (dest == NULL || destSize == 0)
        return 0;
    DCharOut_t out = {dest, destSize - 1, 0};
    if (count <= 0 || templ == NULL)
        return _dcharFinish(&out);

    int32_t templLength = (int32_t)std::strlen(templ);
    std::vector<DCharListPiece_t> pieces;
    pieces.reserve(2 * (size_t)count);

    // 1. The tree of pieces.
    int32_t current = _dcharListNewPiece(&pieces, -1);
    // Counts the root, each opened group and each copy. The part made after a closing "}" is not
    // counted, as it carries on the text of the group around it.
    int32_t counted = 1;
    for (int32_t i = 0; i < templLength; i++) {
        char c = templ[i];
        if (c == '{' && pieces[current].child < 0) {
            if (counted < count) {
                int32_t child = _dcharListNewPiece(&pieces, current);
                pieces[current].child = child;
                current = child;
                counted++;
                continue;
            }
            if (counted == count) {
                // Skip the group up to its matching "}" (or the end).
                int32_t depth = 0;
                // Leaves i on the matching "}", which the outer loop then steps over. With two
                // texts, "%s{{, %s} and %s}" skips "{, %s}" and reads "A and B".
                for (; i < templLength; i++) {
                    if (templ[i] == '{') {
                        depth++;
                    } else if (templ[i] == '}') {
                        if (--depth == 0)
                            break;
                    }
                }
                continue;
            }
            // More than count: an ordinary character that starts no span.
            pieces[current].spanLength++;
            continue;
        }
        // A "}" outside any group has no parent to return to and is kept as ordinary text.
        if (c == '}' && pieces[current].parent >= 0) {
            // The innermost group closes first and so takes up all the repeats. With four texts
            // the example has counted 3 at its first "}", so ", %s" is copied once: "A, B, C and
            // D".
            while (counted < count) {
                int32_t copy = _dcharListNewPiece(&pieces, pieces[current].parent);
                pieces[copy].spanStart = pieces[current].spanStart;
                pieces[copy].spanLength = pieces[current].spanLength;
                _dcharListLinkAfter(&pieces, current, copy);
                current = copy;
                counted++;
            }
            int32_t parent = pieces[current].parent;
            // Text after the "}" belongs to the enclosing level but must be written after the
            // group, so it gets a new part behind the parent instead of extending the parent's
            // span.
            int32_t sibling = _dcharListNewPiece(&pieces, pieces[parent].parent);
            _dcharListLinkAfter(&pieces, parent, sibling);
            current = sibling;
            continue;
        }
        if (pieces[current].spanStart < 0)
            pieces[current].spanStart = i;
        pieces[current].spanLength++;
    }

    // 2. Output, depth first: each part with a "%s" takes the next text as
    // it is written, so the texts read in the order given.
    int32_t nextText = 0;
    int32_t p = 0;
    while (p >= 0) {
        int32_t start, end;
        _dcharListSpan(&pieces[p], templLength, &start, &end);
        for (int32_t j = start; j + 1 < end; j++) {
            if (templ[j] == '%' && templ[j + 1] == 's') {
                if (nextText < count && texts != NULL)
                    pieces[p].text = texts[nextText];
                // Advances even if there was no text to take, and the break keeps a part with
                // several "%s" to one text.
                nextText++;
                break;
            }
        }
        for (int32_t j = start; j < end; j++) {
            if (templ[j] == '%' && j + 1 < end && templ[j + 1] == 's') {
                for (const char *t = pieces[p].text; t != NULL && *t; t++)
                    _dcharPut(&out, *t);
                j++;
            } else {
                _dcharPut(&out, templ[j]);
            }
        }
        if (pieces[p].child >= 0) {
            p = pieces[p].child;
            continue;
        }
        // A part and its children are done here, so climb to the nearest ancestor with a next
        // sibling. The root's parent is -1, which ends the walk.
        while (p >= 0 && pieces[p].next < 0)
            p = pieces[p].parent;
        if (p >= 0)
            p = pieces[p].next;
    }
    return _dcharFinish(&out);
}
