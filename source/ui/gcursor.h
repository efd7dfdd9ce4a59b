// The game cursors: a fixed table of nine mouse cursors. The five shared
// ones are loaded at program start; the four drawn in the player's empire
// style are loaded (again) whenever the player's empire is known. Screens
// pick one by its id.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/guifile.h"
#include "source/game/viewids.h"  // the cursor ids (GC_...)

#define GC_FIRST_EMPIRE_CURSOR GC_EMPIRE_TACT
#define GC_FILE_NAME_SIZE 20

// Empties the table and loads slots 0 to 4 (a missing file ends the program
// with its name).
void GCursorInitialize(void);
// Makes slot 0 current, then (re)loads slots 5 to 8 from the empire's files
// ("<letter>tact.cur", "<letter>target.cur", "<letter>empire.cur",
// "<letter>wait.cur") and selects GC_EMPIRE.
void GCursorLoadEmpireCursors(int32_t empireId);
// Makes slot cid the mouse cursor; the slot must be loaded.
void GCursorSet(int32_t cid);
// No cursor, every slot released, the table emptied.
void GCursorShutdown(void);

// The slot's record (NULL for an id out of range), for the screens and tests.
DduiMouseCursor_t *GCursorGet(int32_t cid);
// The one-letter code of an empire's files (K, V, P, D, S for 0 to 4; '?' for
// any other id).
char GCursorEmpireLetter(int32_t empireId);
