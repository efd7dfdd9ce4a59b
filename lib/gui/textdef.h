// Text definitions and the text layout: a block of text with its rectangle,
// alignment, font and colour, drawn with word wrap, newlines and styled runs.
//
// A styled run is "{flags colour fontName $text}" (dduiTextDefSprintf makes
// them): the run's text is drawn with the run's flags, with its colour when
// the flags hold 0x40, and in the named font. The head is read as
//   "{" number blanks number blanks [name blanks] "$"
// with at most DDUI_FONT_NAME_MAX characters of name (blanks: any space
// characters, also none before "$"). A "{" that does not start such a head,
// a head whose name is too long or names a font the archive does not have,
// is no run: the "{" and what follows are drawn as plain text in the font of
// the definition, so that any text a player types (a name, a chat line)
// shows as typed. A "}" outside a run is plain text as well.
//
// Layout rules, shared by drawing, the line table and drawing into a scratch
// surface: a line is broken at its last space while the width so far is
// still below the block's width (the space itself is not drawn); a line
// without such a space draws nothing, moves to the next line and skips one
// character; text already drawn at a run marker is never drawn again, so a
// break that would reach back before it moves on to the next line at the
// marker instead.
//
// Main thread only. Colours are RGB 0x00BBGGRR.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/font.h"

struct DduiGdc_t;
struct ScratchSurface_t;

// flags of DduiTextDef_t, DduiTextStyle_t and run heads.
#define DDUI_TEXT_RIGHT 0x01        // right-aligned
#define DDUI_TEXT_CENTRE 0x02       // centred
#define DDUI_TEXT_FIRST_LINE 0x04   // the line table starts with the text's first line
#define DDUI_TEXT_SINGLE_LINE 0x08  // no wrapping
#define DDUI_TEXT_BOX 0x20          // a box behind the text
#define DDUI_TEXT_COLOUR 0x40       // the colour is given

#define DDUI_TEXT_FONT_NAME_SIZE 13        // DduiTextDef_t.fontName
#define DDUI_TEXT_STYLE_FONT_NAME_SIZE 16  // DduiTextStyle_t.fontName
#define DDUI_TEXT_LINE_TABLE_STEP 8        // the line table grows by this many entries
#define DDUI_TEXT_MAX_VIEWABLE_LINES 1000

typedef struct DduiTextDef_t {
    int32_t colour;            // RGB (plain font in box mode: the box's display pixel)
    int32_t flags;             // DDUI_TEXT_*
    char fontName[DDUI_TEXT_FONT_NAME_SIZE];
    DduiFont_t *font;          // bound from fontName
    DduiRect_t rect;           // the block, in the drawing context's coordinates
    int32_t lineCount;
    int32_t viewableLines;     // lines of the block, 1 to 999
    int32_t width;             // rect right - left
    int32_t x;                 // the pen start: the first line's origin
    int32_t y;
    char *text;                // the text a widget keeps with the definition (not owned here)
    const char **linePtrs;     // line starts into the text (owned), from dduiTextDefWrap
} DduiTextDef_t;

// A text style, passed by value.
typedef struct DduiTextStyle_t {
    char fontName[DDUI_TEXT_STYLE_FONT_NAME_SIZE];
    int32_t flags;
    int32_t colour;
} DduiTextStyle_t;
static_assert(sizeof(DduiTextStyle_t) == 24, "DduiTextStyle_t is 24 bytes");

// Binds the font and lays the block out: width = right - left,
// viewableLines = (bottom - top) / height (1 when that is below 2; asserted
// "(def->viewableLines > 0) && (def->viewableLines < 1000)"), lineCount 0,
// linePtrs NULL (a table held before is forgotten, not freed). 1, or 0 when
// no font of that name can be had.
int32_t dduiTextDefSetup(DduiTextDef_t *textDef);
// The viewableLines dduiTextDefSetup gives a block of rect in font: below
// DDUI_TEXT_MAX_VIEWABLE_LINES for every block it accepts (screen
// descriptions are checked against it when they are read).
int32_t dduiTextDefViewableLines(DduiFont_t *font, DduiRect_t rect);
// Binds the font by name (dduiFontMgrGet). 1 when it is bound.
int32_t dduiTextDefBindFont(DduiTextDef_t *textDef);
int32_t dduiTextDefGetWidth(const DduiTextDef_t *textDef);
int32_t dduiTextDefGetHeight(const DduiTextDef_t *textDef);

// The size of a text in a font (asserts "font != NULL"): lines separated by
// newline; outRect = {0, 0, widest line + 2, lines x height + (lines - 1) x
// line gap}.
void dduiTextDefMeasure(const char *fontName, const char *text, DduiRect_t *outRect);

// Formats into one static buffer of DDUI_FONT_LARGE_STRING_BUFFER characters
// (terminator included; a longer text is cut there) and returns a new run
// (dduiTextDefMakeRun) that the caller frees with MemoryFree.
char *dduiTextDefSprintf(DduiTextStyle_t style, const char *format, ...) __attribute__((format(printf, 2, 3)));
// "{flags colour fontName $" + text + "}", made with "{%d %d %s $" and
// "%s%s}"; the colour is written as 0 unless the flags hold 0x40. A new
// string from the UI pool (asserts "ptr != NULL").
char *dduiTextDefMakeRun(const DduiTextStyle_t *style, const char *text);

// Reads the run head at run (which starts with "{") into def: its flags
// become the run's, its colour the run's when the run's flags hold 0x40, its
// font the named one when a name was read. A centred run puts *penX at
// left + (right - left) / 2 - fit width / 2, a right-aligned one at
// right - fit width (the fit width of the run's text in the block's width).
// Returns the start of the run's text (after "$"), or NULL - def and *penX
// untouched - when the head is malformed, its name too long or its font not
// to be had.
const char *dduiTextDefParseRun(const char *run, DduiTextDef_t *def, int32_t *penX);

// Fills the line table (the line starts of a scrolling text) and returns the
// line count. A single-line definition, a NULL or an empty text give one line
// at the text. Flag 4 records the text's start first; every break records the
// start of the next line; a pending non-empty last line records the position
// after the terminator. Lines break when the width exceeds the block's
// (a line exactly as wide stays). Asserts "defaultDef->linePtrs != NULL".
int32_t dduiTextDefWrap(const char *text, DduiTextDef_t *textDef);
// Appends a line start; the table grows by 8 entries when lineCount + 1
// reaches *capacity (asserts "textDef->linePtrs != NULL"). Returns 1.
int32_t dduiTextDefAddLine(DduiTextDef_t *textDef, const char *lineStart, int32_t *capacity);
// Frees the line table; 1, 0 for a NULL definition.
int32_t dduiTextDefFreeLines(DduiTextDef_t *textDef);

// Draws the text into the block through a drawing context and returns the
// height used (final pen y - rect top). Lines break when the width reaches
// the block's (a line exactly as wide is broken); newline and carriage
// return end a line. A single-line definition draws the whole text with
// dduiGdcDrawString.
int32_t dduiTextDefDraw(const char *text, DduiTextDef_t *textDef, DduiGdc_t *gdc);
// The same scan as the line table (only newline ends a line, carriage return
// counts as a space) drawn straight into a scratch surface, at most
// viewableLines - 1 lines. Returns the height used.
int32_t dduiTextDefDrawToSurface(const char *text, DduiTextDef_t *textDef, ScratchSurface_t *scratch);
