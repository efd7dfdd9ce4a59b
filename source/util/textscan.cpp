/*
 * Walks a format string and an input buffer side by side, storing fields through the caller's
 * pointers, and separately looks words up in keyword tables. TextScan skips leading comment lines,
 * then handles one format item per turn of its loop; _textScanField reads the %d, %f and %s fields
 * and moves the shared input position. The sign of the result tells success from failure, and
 * destinations filled before a failure keep their new values.
 */
#include "source/util/textscan.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

static int _textIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static char _textFold(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

// A decimal integer with an optional sign; reading stops at the first
// character that is not a digit. Values beyond 32 bits saturate.
static int _textParseInt(const char *s)
{
    int negative = 0;
    if (*s == '+' || *s == '-') {
        negative = (*s == '-');
        s++;
    }
    int64_t v = 0;
    while (*s >= '0' && *s <= '9') {
        // Once v passes 2^31 further digits are read but not added, so v stays below 2^35. 2^31
        // itself is let through because -2147483648 needs it. Text without digits gives 0.
        if (v <= (int64_t)INT32_MAX + 1)
            v = v * 10 + (*s - '0');
        s++;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (int)v;
}

// Reads one %d, %f or %s field at *pos. Returns 1 when the scan goes on, 2 when
// it is complete (the field ended the format), or stores the scan's result in
// *result and returns 0.
static int _textScanField(const char *buf, int len, int *pos, char conv, char term, va_list *ap,
                          int *result)
{
    int wsTerm = (term == '\0' || term == '\n');
    char number[TEXTSCAN_NUMBER_MAX + 1];
    char *text = NULL;
    int n = 0;
    int ended = 0;

    // Characters go straight into the caller's buffer, which needs room for the longest possible
    // field and its NUL. Number destinations are fetched only after the field proves good, so a
    // failed number leaves its destination untouched.
    if (conv == 's')
        text = va_arg(*ap, char *);
    while (*pos < len) {
        char c = buf[*pos];
        // Leading blanks are not skipped: " 12" under "%d" ends at once as an empty field. A blank
        // in the format before the field takes care of them.
        if (wsTerm ? _textIsBlank(c) : c == term) {
            (*pos)++;
            // Without this, "12\r\n34" under "%d\n%d" would meet the LF first and find the second
            // field empty.
            if (c == '\r' && *pos < len && buf[*pos] == '\n')
                (*pos)++;
            ended = 1;
            break;
        }
        if (conv == 's') {
            text[n++] = c;
        } else {
            // The 65th character fails the scan; number keeps its last byte for the NUL.
            if (n == TEXTSCAN_NUMBER_MAX) {
                *result = 0;
                return 0;
            }
            number[n++] = c;
        }
        (*pos)++;
    }
    if (conv == 's')
        text[n] = '\0';
    // The end of input may close a field that ends at blanks, but not one that waits for a given
    // character: "12" under "%d," gives -2.
    if (!ended && !wsTerm) {
        *result = -*pos;
        return 0;
    }
    if (conv != 's') {
        if (n == 0) {
            *result = -*pos;
            return 0;
        }
        number[n] = '\0';
        // %f stores a double, unlike scanf, where it stores a float.
        if (conv == 'd')
            *va_arg(*ap, int *) = _textParseInt(number);
        else
            *va_arg(*ap, double *) = std::strtod(number, NULL);
    }
    return term == '\0' ? 2 : 1;
}

int TextScan(const char *buffer, int length, const char *format, ...)
{
    if (buffer == NULL || format == NULL)
        return 0;
    int len = length;
    // Length 0 does not mean empty input; a negative length does.
    if (length == 0)
        len = (int)std::strlen(buffer);
    else if (length < 0)
        len = 0;
    int pos = 0;

    // Comment lines.
    while (pos < len && buffer[pos] == '!') {
        while (pos < len && buffer[pos] != '\r')
            pos++;
        if (pos >= len)
            break;
        pos++;
        // Another comment line is looked for only after a full CR LF.
        if (pos < len && buffer[pos] == '\n')
            pos++;
        else
            break;
    }

    va_list ap;
    va_start(ap, format);
    const char *f = format;
    int result;
    for (;;) {
        char fc = *f;
        if (fc == '\0') {
            result = pos;
            break;
        }
        if (fc == '%') {
            char conv = f[1];
            if (conv == 'd' || conv == 'f' || conv == 's') {
                char term = f[2];
                // ap is passed by address so that the arguments taken inside also advance it here.
                int state = _textScanField(buffer, len, &pos, conv, term, &ap, &result);
                if (state == 0)
                    break;
                // The field's terminator was the format's own NUL, so f += 3 would step past the
                // end of the format.
                if (state == 2) {
                    result = pos;
                    break;
                }
                // The terminator was consumed with the field. Under "%d\n" only the blank after
                // the number is taken, not the rest of its line.
                f += 3;
                continue;
            }
            if (conv == 't') {
                char *text = va_arg(ap, char *);
                if (pos >= len) {
                    result = -pos;
                    break;
                }
                if (buffer[pos] != '"') {
                    // ~pos equals -pos - 1, so a mismatch on the very first character gives -1
                    // rather than 0.
                    result = ~pos;
                    break;
                }
                pos++;
                int n = 0;
                while (pos < len && buffer[pos] != '"')
                    text[n++] = buffer[pos++];
                // The text is terminated before the closing quote is checked, so an unclosed quote
                // still leaves a usable string.
                text[n] = '\0';
                if (pos >= len) {
                    result = -pos;
                    break;
                }
                pos++;
                f += 2;
                continue;
            }
            if (conv == '%') {
                if (pos >= len) {
                    result = -pos;
                    break;
                }
                if (buffer[pos] != '%') {
                    result = ~pos;
                    break;
                }
                pos++;
                f += 2;
                continue;
            }
            // '%' with anything else is ignored; a lone '%' ends the format.
            f += (conv == '\0') ? 1 : 2;
            continue;
        }
        if (fc == '\n') {
            while (pos < len && buffer[pos] != '\r')
                pos++;
            // A last line without a CR fails here, even if it ends in LF.
            if (pos >= len) {
                result = -pos;
                break;
            }
            pos++;
            if (pos < len && buffer[pos] == '\n')
                pos++;
            f++;
            continue;
        }
        if (fc == ' ' || fc == '\t') {
            while (pos < len && (buffer[pos] == ' ' || buffer[pos] == '\t'))
                pos++;
            f++;
            continue;
        }
        // The end is tested first because a buffer given with a length need not have a NUL.
        if (pos >= len) {
            result = -pos;
            break;
        }
        if (buffer[pos] != fc) {
            result = ~pos;
            break;
        }
        pos++;
        f++;
    }
    va_end(ap);
    return result;
}

int32_t TextScanKeyword(const char *word, const TextScanKeyword_t *table, int32_t defaultValue)
{
    if (word == NULL || table == NULL)
        return defaultValue;
    for (const TextScanKeyword_t *e = table; e->name[0] != '\0'; e++) {
        int i = 0;
        // The word's NUL differs from any name character still to match, so the loop does not run
        // past the end of word.
        while (i < TEXTSCAN_KEYWORD_SIZE && e->name[i] != '\0' &&
               _textFold(e->name[i]) == _textFold(word[i]))
            i++;
        // Both must end together: name "FADE" does not match word "fadein". The first of several
        // equal names wins.
        int nameEnd = (i == TEXTSCAN_KEYWORD_SIZE) || e->name[i] == '\0';
        if (nameEnd && word[i] == '\0')
            return e->value;
    }
    return defaultValue;
}
