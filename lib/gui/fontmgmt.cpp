// The font registry.
#include "lib/gui/fontmgmt.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// One slot of a fixed-size registry that loads fonts on first request and hands out pointers into
// its own table. A set name marks a loaded font, so lookups skip slots without one. The table
// never grows or moves, so a returned DduiFont_t pointer holds until dduiFontMgrShutdown, which
// dduiFontMgrInit also runs.
typedef struct DduiFontEntry_t {
    char *name;       // NULL: a free entry
    DduiFont_t font;
} DduiFontEntry_t;

static DduiFontEntry_t *_fontMgrEntries = NULL;
static int16_t _fontMgrCount = 0;

// ASCII letters compared without case.
static int _fontMgrSameName(const char *a, const char *b)
{
    for (;; a++, b++) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = (char)(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = (char)(cb - 'A' + 'a');
        if (ca != cb)
            return 0;
        if (ca == '\0')
            return 1;
    }
}

void dduiFontMgrInit(int16_t numFonts)
{
    if (!GASSERT(numFonts < 100))
        return;
    // A second init drops every loaded font first, even when numFonts is 0 or negative and no new
    // table follows.
    dduiFontMgrShutdown();
    if (numFonts <= 0)
        return;
    const size_t bytes = (size_t)numFonts * sizeof(DduiFontEntry_t);
    _fontMgrEntries = (DduiFontEntry_t *)MemoryAllocUI(bytes);
    if (!GASSERT(_fontMgrEntries != NULL))
        return;
    // Zeroing makes every name NULL, which marks all slots free.
    std::memset(_fontMgrEntries, 0, bytes);
    _fontMgrCount = numFonts;
}

void dduiFontMgrShutdown(void)
{
    if (_fontMgrEntries != NULL) {
        for (int32_t i = 0; i < _fontMgrCount; i++) {
            DduiFontEntry_t *e = &_fontMgrEntries[i];
            if (e->name != NULL) {
                // The font owns a separate copy of its name, so the slot's own name is freed in
                // addition.
                dduiFontRelease(&e->font);
                MemoryFree(e->name);
            }
        }
        MemoryFree(_fontMgrEntries);
    }
    _fontMgrEntries = NULL;
    _fontMgrCount = 0;
    dduiFontReleaseGlyphScratch();
}

static DduiFontEntry_t *_fontMgrFind(const char *name, int exact)
{
    for (int32_t i = 0; i < _fontMgrCount; i++) {
        DduiFontEntry_t *e = &_fontMgrEntries[i];
        if (e->name != NULL && (exact ? std::strcmp(e->name, name) == 0 : _fontMgrSameName(e->name, name)))
            return e;
    }
    return NULL;
}

// Finds the font without regard to case, or loads it into the first free slot. Gives NULL when the
// table is full or the load fails.
DduiFont_t *dduiFontMgrGet(const char *name)
{
    if (name == NULL || _fontMgrEntries == NULL)
        return NULL;
    DduiFontEntry_t *e = _fontMgrFind(name, 0);
    if (e != NULL)
        return &e->font;
    for (int32_t i = 0; i < _fontMgrCount; i++) {
        e = &_fontMgrEntries[i];
        if (e->name != NULL)
            continue;
        const size_t length = std::strlen(name);
        char *copy = (char *)MemoryAllocUI(length + 1);
        if (!GASSERT(copy != NULL))
            return NULL;
        std::memcpy(copy, name, length + 1);
        std::memset(&e->font, 0, sizeof(e->font));
        if (!dduiGuiFileLoadFont(name, &e->font)) {
            dduiFontRelease(&e->font);
            MemoryFree(copy);
            return NULL;
        }
        // Set only after the load succeeds, so a failed load leaves the slot free and a later
        // request tries again.
        e->name = copy;
        return &e->font;
    }
    return NULL;
}

// The names of missing fonts already reported.
#define FONT_MGR_REPORTED_MAX 16
static char _fontMgrReported[FONT_MGR_REPORTED_MAX][DDUI_FONT_NAME_MAX + 1];
static int32_t _fontMgrReportedCount = 0;

// Says once per name that a font a text asks for is missing.
static void _fontMgrReportMissing(const char *name)
{
    for (int32_t i = 0; i < _fontMgrReportedCount; i++)
        if (_fontMgrSameName(_fontMgrReported[i], name))
            return;
    // The caller has limited name to DDUI_FONT_NAME_MAX characters, which the row holds with its
    // terminator. Once 16 names are stored, a 17th is not remembered and is printed at every
    // request.
    if (_fontMgrReportedCount < FONT_MGR_REPORTED_MAX)
        std::memcpy(_fontMgrReported[_fontMgrReportedCount++], name, std::strlen(name) + 1);
    std::fprintf(stderr, "HV:VKR: %s: missing font file: not in the resource archive; text that asks for it is not "
                 "drawn in it\n", name);
}

DduiFont_t *dduiFontMgrTryGet(const char *name)
{
    if (name == NULL || name[0] == '\0' || std::strlen(name) > DDUI_FONT_NAME_MAX || _fontMgrEntries == NULL)
        return NULL;
    DduiFontEntry_t *e = _fontMgrFind(name, 0);
    if (e != NULL)
        return &e->font;
    // dduiFontMgrGet would end the program on a missing member, so the archive is asked first and
    // the miss is only reported.
    if (!UnzipFileExists(name)) {
        _fontMgrReportMissing(name);
        return NULL;
    }
    return dduiFontMgrGet(name);
}

int32_t dduiFontMgrSetColor(const char *name, int32_t rgb)
{
    if (name == NULL)
        return 0;
    // An exact match is tried first; a name differing in case still reaches the same slot through
    // dduiFontMgrGet, which loads the font if needed.
    DduiFontEntry_t *e = _fontMgrEntries != NULL ? _fontMgrFind(name, 1) : NULL;
    DduiFont_t *font = e != NULL ? &e->font : dduiFontMgrGet(name);
    if (font == NULL || !dduiFontIsColourable(font))
        return 0;
    return dduiFontSetCurrentColour(font, rgb);
}

int32_t dduiFontMgrGetLoadedCount(void)
{
    int32_t n = 0;
    for (int32_t i = 0; i < _fontMgrCount; i++)
        if (_fontMgrEntries[i].name != NULL)
            n++;
    return n;
}

int32_t dduiFontMgrGetSize(void)
{
    return _fontMgrCount;
}
