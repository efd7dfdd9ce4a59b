// The font registry: every font the GUI draws with, loaded once by name on
// first use and kept until the registry shuts down.
//
// Names are the members' names in the resource archive ("generic9.fnt");
// they are compared without regard to ASCII letter case. Start-up makes a
// registry of 25 entries. Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/font.h"

// The most entries a registry may have, plus one.
#define DDUI_FONT_MGR_LIMIT 100
// The longest font name (an 8.3 member name).
#define DDUI_FONT_NAME_MAX 12

// Allocates the registry with numFonts free entries (asserts
// "numFonts < 100"). A registry that exists is shut down first.
void dduiFontMgrInit(int16_t numFonts);
// Releases every font and the registry.
void dduiFontMgrShutdown(void);

// The font of that name, loaded into the first free entry on first use
// (dduiGuiFileLoadFont: a missing member ends the program with "<name>:
// missing font file: not in the resource archive", as a damaged one does
// with "<name>: damaged font file: ..."). NULL when the name is not
// registered and no entry is free, or the load failed.
DduiFont_t *dduiFontMgrGet(const char *name);
// The same for names that come from texts (styled runs, which a player may
// type): NULL, without any assertion, for a NULL or empty name, a name
// longer than DDUI_FONT_NAME_MAX characters and a name the resource archive
// has no member of. A missing member is still said, once per name, on the
// standard error ("<name>: missing font file: ..."): nothing is drawn
// without its font silently.
DduiFont_t *dduiFontMgrTryGet(const char *name);
// Finds the font by exact name, else through dduiFontMgrGet; a colourable
// font gets the colour variant of rgb (0x00BBGGRR) as its current colour and
// 1 is returned; a plain font (or none) returns 0.
int32_t dduiFontMgrSetColor(const char *name, int32_t rgb);

// Entries in use and entries in all (0 without a registry).
int32_t dduiFontMgrGetLoadedCount(void);
int32_t dduiFontMgrGetSize(void);
