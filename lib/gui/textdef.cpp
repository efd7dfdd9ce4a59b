// Text definitions and the text layout.
#include "lib/gui/textdef.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/scratch.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// The work buffer of dduiTextDefSprintf, overwritten by every call.
static char _textDefSprintfBuffer[DDUI_FONT_LARGE_STRING_BUFFER];

// ---------------------------------------------------------------------------
// Definitions

int32_t dduiTextDefBindFont(DduiTextDef_t *textDef)
{
    if (textDef == NULL)
        return 0;
    char name[DDUI_TEXT_FONT_NAME_SIZE + 1];
    std::memcpy(name, textDef->fontName, DDUI_TEXT_FONT_NAME_SIZE);
    name[DDUI_TEXT_FONT_NAME_SIZE] = '\0';
    textDef->font = dduiFontMgrGet(name);
    return textDef->font != NULL ? 1 : 0;
}

int32_t dduiTextDefViewableLines(DduiFont_t *font, DduiRect_t rect)
{
    const int32_t height = dduiFontGetHeight(font);
    // The block's height as the int32 arithmetic of the layout has it.
    const int32_t blockHeight = (int32_t)((int64_t)rect.bottom - (int64_t)rect.top);
    const int32_t lines = height > 0 ? blockHeight / height : 1;
    return lines < 2 ? 1 : lines;
}

int32_t dduiTextDefSetup(DduiTextDef_t *textDef)
{
    DduiTextDef_t *def = textDef;
    if (def == NULL || !dduiTextDefBindFont(def))
        return 0;
    def->width = def->rect.right - def->rect.left;
    def->viewableLines = dduiTextDefViewableLines(def->font, def->rect);
    GASSERT((def->viewableLines > 0) && (def->viewableLines < 1000));
    def->lineCount = 0;
    def->linePtrs = NULL;
    return 1;
}

int32_t dduiTextDefGetWidth(const DduiTextDef_t *textDef)
{
    return textDef != NULL ? textDef->rect.right - textDef->rect.left : 0;
}

int32_t dduiTextDefGetHeight(const DduiTextDef_t *textDef)
{
    return textDef != NULL ? textDef->rect.bottom - textDef->rect.top : 0;
}

void dduiTextDefMeasure(const char *fontName, const char *text, DduiRect_t *outRect)
{
    DduiFont_t *font = dduiFontMgrGet(fontName);
    if (outRect != NULL)
        *outRect = DduiRect_t{0, 0, 0, 0};
    if (!GASSERT(font != NULL) || outRect == NULL)
        return;
    if (text == NULL)
        text = "";
    int32_t lines = 1;
    int32_t widest = 0;
    const char *line = text;
    for (const char *p = text;; p++) {
        if (*p == '\n' || *p == '\0') {
            const int32_t w = dduiFontMeasureN(font, line, (int32_t)(p - line));
            if (w > widest)
                widest = w;
            if (*p == '\0')
                break;
            lines++;
            line = p + 1;
        }
    }
    const int32_t height = dduiFontGetHeight(font);
    outRect->right = widest + 2;
    outRect->bottom = lines * height + (lines - 1) * dduiFontGetLineGap(font);
}

// ---------------------------------------------------------------------------
// Runs

char *dduiTextDefMakeRun(const DduiTextStyle_t *style, const char *text)
{
    if (style == NULL)
        return NULL;
    if (text == NULL)
        text = "";
    char name[DDUI_TEXT_STYLE_FONT_NAME_SIZE + 1];
    size_t nameLength = strnlen(style->fontName, DDUI_TEXT_STYLE_FONT_NAME_SIZE);
    std::memcpy(name, style->fontName, nameLength);
    name[nameLength] = '\0';
    const int32_t colour = (style->flags & DDUI_TEXT_COLOUR) ? style->colour : 0;
    char head[64];
    std::snprintf(head, sizeof(head), "{%d %d %s $", (int)style->flags, (int)colour, name);
    const size_t size = std::strlen(head) + std::strlen(text) + 2;
    char *ptr = (char *)MemoryAllocUI(size);
    if (!GASSERT(ptr != NULL))
        return NULL;
    std::snprintf(ptr, size, "%s%s}", head, text);
    return ptr;
}

char *dduiTextDefSprintf(DduiTextStyle_t style, const char *format, ...)
{
    _textDefSprintfBuffer[0] = '\0';
    if (format != NULL) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(_textDefSprintfBuffer, sizeof(_textDefSprintfBuffer), format, args);
        va_end(args);
    }
    return dduiTextDefMakeRun(&style, _textDefSprintfBuffer);
}

static const char *_textSkipSpaces(const char *p)
{
    while (*p != '\0' && dduiFontIsSpaceChar((uint8_t)*p))
        p++;
    return p;
}

// A decimal int32 with an optional sign; NULL when there is none.
static const char *_textReadNumber(const char *p, int32_t *out)
{
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p++;
    }
    if (*p < '0' || *p > '9')
        return NULL;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (*p - '0');
        if (v > 2147483648LL)
            return NULL;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL || v < -2147483647LL - 1)
        return NULL;
    *out = (int32_t)v;
    return p;
}

const char *dduiTextDefParseRun(const char *run, DduiTextDef_t *def, int32_t *penX)
{
    if (run == NULL || def == NULL || *run != '{')
        return NULL;
    int32_t flags = 0;
    int32_t colour = 0;
    const char *p = _textReadNumber(_textSkipSpaces(run + 1), &flags);
    if (p == NULL)
        return NULL;
    p = _textReadNumber(_textSkipSpaces(p), &colour);
    if (p == NULL)
        return NULL;
    p = _textSkipSpaces(p);
    char name[DDUI_FONT_NAME_MAX + 1];
    size_t nameLength = 0;
    while (*p != '\0' && *p != '$' && *p != '{' && *p != '}' && !dduiFontIsSpaceChar((uint8_t)*p)) {
        if (nameLength >= DDUI_FONT_NAME_MAX)
            return NULL;  // longer than any font name
        name[nameLength++] = *p++;
    }
    name[nameLength] = '\0';
    p = _textSkipSpaces(p);
    if (*p != '$')
        return NULL;
    const char *text = p + 1;
    DduiFont_t *font = NULL;
    if (nameLength > 0) {
        font = dduiFontMgrTryGet(name);
        if (font == NULL)
            return NULL;
    }
    def->flags = flags;
    if (flags & DDUI_TEXT_COLOUR)
        def->colour = colour;
    if (font != NULL) {
        std::memset(def->fontName, 0, sizeof(def->fontName));
        std::memcpy(def->fontName, name, nameLength);
        def->font = font;
    }
    if (penX != NULL) {
        const int32_t width = def->rect.right - def->rect.left;
        if (def->flags & DDUI_TEXT_CENTRE)
            *penX = def->rect.left + width / 2 - dduiFontGetFitWidth(def->font, text, width) / 2;
        if (def->flags & DDUI_TEXT_RIGHT)
            *penX = def->rect.right - dduiFontGetFitWidth(def->font, text, width);
    }
    return text;
}

// ---------------------------------------------------------------------------
// Line tables

int32_t dduiTextDefAddLine(DduiTextDef_t *textDef, const char *lineStart, int32_t *capacity)
{
    if (textDef == NULL || capacity == NULL)
        return 0;
    if (textDef->lineCount + 1 >= *capacity || textDef->linePtrs == NULL) {
        if (textDef->lineCount + 1 >= *capacity)
            *capacity += DDUI_TEXT_LINE_TABLE_STEP;
        const size_t bytes = (size_t)*capacity * sizeof(const char *);
        textDef->linePtrs = (const char **)(textDef->linePtrs != NULL ? MemoryRealloc(textDef->linePtrs, bytes)
                                                                      : MemoryAllocUI(bytes));
        if (!GASSERT(textDef->linePtrs != NULL))
            return 0;
    }
    textDef->linePtrs[textDef->lineCount++] = lineStart;
    return 1;
}

int32_t dduiTextDefFreeLines(DduiTextDef_t *textDef)
{
    if (textDef == NULL)
        return 0;
    if (textDef->linePtrs != NULL)
        MemoryFree((void *)textDef->linePtrs);
    textDef->linePtrs = NULL;
    textDef->lineCount = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// The layout scan, shared by drawing, the line table and drawing into a
// scratch surface.

namespace {

enum TextScanKind_t { TEXT_SCAN_DRAW, TEXT_SCAN_WRAP, TEXT_SCAN_SURFACE };

struct TextScan_t {
    TextScanKind_t kind;
    DduiTextDef_t *base;   // the definition passed in
    DduiTextDef_t run;     // the run copy, changed by every run head
    DduiTextDef_t *cur;    // base or &run
    int32_t penX;
    int32_t penY;
    DduiGdc_t *gdc;          // TEXT_SCAN_DRAW
    KRXSurface_t *surface;   // TEXT_SCAN_SURFACE
    int32_t line;            // TEXT_SCAN_SURFACE: index of the line being laid out
    int32_t capacity;        // TEXT_SCAN_WRAP: entries of the line table
    bool stopped;
};

}  // namespace

// The x of a line of the current definition's alignment (centre, then right).
static int32_t _textLineX(const DduiTextDef_t *def, const char *text, int32_t x)
{
    const int32_t width = def->rect.right - def->rect.left;
    if (def->flags & DDUI_TEXT_CENTRE)
        x = def->rect.left + width / 2 - dduiFontGetFitWidth(def->font, text, width) / 2;
    if (def->flags & DDUI_TEXT_RIGHT)
        x = def->rect.right - dduiFontGetFitWidth(def->font, text, width);
    return x;
}

// Draws length characters of text at the pen in the current definition (in
// pieces the font renderer takes, each at most its buffer less one).
static void _textDrawPiece(TextScan_t *s, const char *text, int32_t length)
{
    if (s->kind == TEXT_SCAN_WRAP || s->stopped || length <= 0)
        return;
    DduiFont_t *font = s->cur->font;
    int32_t x = s->penX;
    while (length > 0) {
        int32_t n = length < DDUI_FONT_LARGE_STRING_BUFFER - 1 ? length : DDUI_FONT_LARGE_STRING_BUFFER - 1;
        if (s->kind == TEXT_SCAN_DRAW)
            dduiGdcDrawTextDef(s->gdc, s->cur, text, x, s->penY, n + 1);
        else
            dduiFontDrawStringN(font, x, s->penY, text, dduiFontGetDrawMode(s->cur->flags), s->cur->colour,
                                s->surface, n + 1);
        // A character that should have a glyph but has none ends the drawing.
        for (int32_t i = 0; i < n; i++)
            if (dduiFontIsGlyphChar((uint8_t)text[i]) && !dduiFontHasGlyph(font, (uint8_t)text[i]))
                return;
        x += dduiFontMeasureN(font, text, n);
        text += n;
        length -= n;
    }
}

// Moves the pen to the next line, whose text starts at next.
static void _textNextLine(TextScan_t *s, const char *next)
{
    s->penY += dduiFontGetHeight(s->cur->font) + dduiFontGetLineGap(s->cur->font);
    s->penX = _textLineX(s->cur, next, s->cur->x);
    if (s->kind == TEXT_SCAN_WRAP)
        dduiTextDefAddLine(s->base, next, &s->capacity);
    if (s->kind == TEXT_SCAN_SURFACE && ++s->line >= s->base->viewableLines - 1)
        s->stopped = true;
}

static void _textScan(TextScan_t *s, const char *text)
{
    // A line break when the width reaches the block's (drawing) or passes it.
    const bool breakAtWidth = s->kind == TEXT_SCAN_DRAW;
    // Carriage return ends a line, except when drawing into a scratch surface.
    const bool returnEndsLine = s->kind != TEXT_SCAN_SURFACE;
    const int32_t width = s->base->width;

    const char *segment = text;    // text not yet drawn
    const char *lineStart = text;  // where the current line's scan began
    const char *lastBreak = NULL;  // the last space at which the line still fitted
    int32_t total = 0;
    bool inRun = false;
    const char *p = text;
    if (s->kind == TEXT_SCAN_SURFACE && s->base->viewableLines - 1 <= 0)
        s->stopped = true;
    while (!s->stopped) {
        const uint8_t c = (uint8_t)*p;
        if (c == '\0') {
            if (total > 0)
                _textDrawPiece(s, segment, (int32_t)(p - segment));
            if (s->kind == TEXT_SCAN_WRAP && p > lineStart)
                dduiTextDefAddLine(s->base, p + 1, &s->capacity);
            break;
        }
        if (c == '\n' || (c == '\r' && returnEndsLine)) {
            _textDrawPiece(s, segment, (int32_t)(p - segment));
            p++;
            _textNextLine(s, p);
            total = 0;
            segment = lineStart = p;
            lastBreak = NULL;
            continue;
        }
        if (c == '{') {
            int32_t x = s->penX + dduiFontMeasureN(s->cur->font, segment, (int32_t)(p - segment));
            const char *runText = dduiTextDefParseRun(p, &s->run, &x);
            if (runText != NULL) {
                _textDrawPiece(s, segment, (int32_t)(p - segment));
                s->penX = x;
                if (s->kind != TEXT_SCAN_DRAW && s->penX < 0)
                    s->penX = 0;
                s->cur = &s->run;
                inRun = true;
                segment = p = runText;
                continue;
            }
            // Not a run head: an ordinary character.
        } else if (c == '}' && inRun) {
            _textDrawPiece(s, segment, (int32_t)(p - segment));
            s->penX += dduiFontMeasureN(s->cur->font, segment, (int32_t)(p - segment) + 1);
            s->cur = s->base;
            inRun = false;
            segment = ++p;
            continue;
        }
        if (dduiFontIsSpaceChar(c)) {
            total += dduiFontGetSpaceWidth(s->cur->font);
            if (total < width)
                lastBreak = p;
        } else {
            const int32_t w = dduiFontGetCharWidth(s->cur->font, c);
            if (w > 0)
                total += w;
        }
        if (breakAtWidth ? total >= width : total > width) {
            const char *next;
            if (lastBreak != NULL && lastBreak >= segment) {
                // Up to the last break; the space itself is not drawn.
                _textDrawPiece(s, segment, (int32_t)(lastBreak - segment));
                next = lastBreak + 1;
            } else if (segment > lineStart) {
                // What lies before the segment was drawn at a run marker:
                // the line ends there.
                next = segment;
            } else {
                // No space on the line: nothing is drawn and one character
                // is skipped.
                next = lineStart + 1;
            }
            _textNextLine(s, next);
            total = 0;
            segment = lineStart = p = next;
            lastBreak = NULL;
            continue;
        }
        p++;
    }
}

static void _textScanInit(TextScan_t *s, TextScanKind_t kind, DduiTextDef_t *def)
{
    s->kind = kind;
    s->base = def;
    s->run = *def;
    s->cur = def;
    s->penX = def->x;
    s->penY = def->y;
    s->gdc = NULL;
    s->surface = NULL;
    s->line = 0;
    s->capacity = 0;
    s->stopped = false;
}

int32_t dduiTextDefWrap(const char *text, DduiTextDef_t *textDef)
{
    DduiTextDef_t *defaultDef = textDef;
    if (defaultDef == NULL)
        return 0;
    defaultDef->lineCount = 0;
    TextScan_t s;
    _textScanInit(&s, TEXT_SCAN_WRAP, defaultDef);
    if (defaultDef->linePtrs == NULL)
        defaultDef->linePtrs =
            (const char **)MemoryAllocUI(DDUI_TEXT_LINE_TABLE_STEP * sizeof(const char *));
    if (!GASSERT(defaultDef->linePtrs != NULL))
        return 0;
    s.capacity = DDUI_TEXT_LINE_TABLE_STEP;
    if ((defaultDef->flags & DDUI_TEXT_SINGLE_LINE) || text == NULL || text[0] == '\0' ||
        defaultDef->font == NULL) {
        dduiTextDefAddLine(defaultDef, text, &s.capacity);
        return defaultDef->lineCount;
    }
    if (defaultDef->flags & DDUI_TEXT_FIRST_LINE)
        dduiTextDefAddLine(defaultDef, text, &s.capacity);
    _textScan(&s, text);
    return defaultDef->lineCount;
}

int32_t dduiTextDefDraw(const char *text, DduiTextDef_t *textDef, DduiGdc_t *gdc)
{
    if (text == NULL || textDef == NULL || textDef->font == NULL || gdc == NULL)
        return 0;
    TextScan_t s;
    _textScanInit(&s, TEXT_SCAN_DRAW, textDef);
    s.gdc = gdc;
    s.penX = _textLineX(textDef, text, textDef->x);
    if (textDef->flags & DDUI_TEXT_SINGLE_LINE) {
        dduiGdcDrawString(gdc, textDef, text, s.penX, s.penY);
        return s.penY - textDef->rect.top;
    }
    _textScan(&s, text);
    return s.penY - textDef->rect.top;
}

int32_t dduiTextDefDrawToSurface(const char *text, DduiTextDef_t *textDef, ScratchSurface_t *scratch)
{
    KRXSurface_t *surface = dduiScratchGetSurface(scratch);
    if (text == NULL || textDef == NULL || textDef->font == NULL || surface == NULL)
        return 0;
    TextScan_t s;
    _textScanInit(&s, TEXT_SCAN_SURFACE, textDef);
    s.surface = surface;
    s.penX = _textLineX(textDef, text, textDef->x);
    if (textDef->flags & DDUI_TEXT_SINGLE_LINE) {
        dduiFontDrawString(textDef->font, s.penX, s.penY, text, dduiFontGetDrawMode(textDef->flags),
                           textDef->colour, surface);
        return s.penY - textDef->rect.top;
    }
    _textScan(&s, text);
    return s.penY - textDef->rect.top;
}
