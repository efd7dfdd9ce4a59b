/*
 * Keeps one static table of cursor records, filled in two passes: shared slots from fixed file
 * names, then empire slots from names built with the player's empire letter. GCursorInitialize
 * must come first, because it zeroes the table, and a null curFile is how the later code
 * recognises an empty slot.
 */
#include "source/ui/gcursor.h"

#include <cstdio>
#include <cstring>

#include "lib/gui/mouse.h"
#include "platform/os/osassert.h"
#include "source/game/empireids.h"

static DduiMouseCursor_t _cursor[GC_NUM_CURSORS];

// The file of each slot; "%c" is the empire letter.
static const char *const _cursorFile[GC_NUM_CURSORS] = {
    "generic.cur", "shipmove.cur", "buildq.cur",    "tactical.cur", "starget.cur",
    "%ctact.cur",  "%ctarget.cur", "%cempire.cur",  "%cwait.cur",
};

// Empire ids 0 to 4 in order.

char GCursorEmpireLetter(int32_t empireId)
{
    if (empireId < 0 || empireId >= (int32_t)MAX_EMPIRES)
        return '?';
    return EMPIRE_LETTERS[empireId];
}

void GCursorInitialize(void)
{
    std::memset(_cursor, 0, sizeof(_cursor));
    for (int32_t i = 0; i < GC_FIRST_EMPIRE_CURSOR; i++)
        dduiMouseCursorLoad(_cursorFile[i], &_cursor[i]);
}

void GCursorLoadEmpireCursors(int32_t empireId)
{
    // No empire cursor may be in use while it is replaced.
    dduiMouseSetCursor(&_cursor[GC_GENERIC]);
    const char letter = GCursorEmpireLetter(empireId);
    for (int32_t i = GC_FIRST_EMPIRE_CURSOR; i < GC_NUM_CURSORS; i++) {
        char fileName[GC_FILE_NAME_SIZE];
        // For empire 0 the letter is K, so slot 5 turns "%ctact.cur" into "Ktact.cur". An id
        // outside the range gives a name starting with '?'.
        std::snprintf(fileName, sizeof(fileName), _cursorFile[i], letter);
        if (_cursor[i].curFile != NULL)
            dduiMouseCursorFree(&_cursor[i]);
        dduiMouseCursorLoad(fileName, &_cursor[i]);
    }
    GCursorSet(GC_EMPIRE);
}

void GCursorSet(int32_t cid)
{
    if (!GASSERT(cid >= 0 && cid < GC_NUM_CURSORS))
        return;
    if (!GASSERT(_cursor[ cid].curFile != 0))
        return;
    dduiMouseSetCursor(&_cursor[cid]);
}

void GCursorShutdown(void)
{
    // The mouse must let go of its current record before the loop frees the slots it may point to.
    dduiMouseSetCursor(NULL);
    for (int32_t i = 0; i < GC_NUM_CURSORS; i++)
        dduiMouseCursorFree(&_cursor[i]);
    std::memset(_cursor, 0, sizeof(_cursor));
}

DduiMouseCursor_t *GCursorGet(int32_t cid)
{
    if (cid < 0 || cid >= GC_NUM_CURSORS)
        return NULL;
    return &_cursor[cid];
}
