/*
 * Keeps the GUI's off-screen surfaces in one list and restores or releases them together. A record
 * joins the list only once its surface exists, and it leaves through dduiScratchRelease or with
 * the whole list in dduiScratchReleaseAll. The list must be created by dduiScratchInitialize
 * before the first dduiScratchCreate. Refill functions run only from dduiScratchRestoreAll, not at
 * creation, so the creator draws the first pixels itself.
 */
#include "lib/gui/scratch.h"

#include "lib/containers/gdllist.h"
#include "lib/gui/display.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Every scratch record, in creation order (the UI pool).
static GdlList_t *_DduiScratchList;
// The records the last dduiScratchReleaseAll found.
static int32_t _DduiScratchLeftAtReleaseAll;

void dduiScratchInitialize(void)
{
    // A repeated call keeps the list and the records in it.
    if (_DduiScratchList == NULL)
        _DduiScratchList = GdlListCreate(MemoryAllocUI, MemoryFree);
}

ScratchSurface_t *dduiScratchCreate(int32_t width, int32_t height, ScratchRefillFunc_t refill, void *refillData)
{
    if (!GASSERT(_DduiScratchList != NULL))
        return NULL;
    ScratchSurface_t *surface = (ScratchSurface_t *)GdlListAllocItem(_DduiScratchList, sizeof(ScratchSurface_t));
    if (!GASSERT(surface != NULL))
        return NULL;
    surface->surface = KRXCreateSurface(GDisplayDevice, width, height, KRX_SURFACE_OFFSCREEN,
                                        KRX_CAPS_SYSTEMMEMORY, NULL, 0, 0);
    if (surface->surface == NULL) {
        // The record is not linked yet, so it is freed without being removed first.
        GdlListFreeItem(_DduiScratchList, surface);
        return NULL;
    }
    surface->refill = refill;
    surface->refillData = refillData;
    surface->valid = 1;
    surface->height = height;
    surface->width = width;
    // Appended last, so that dduiScratchRestoreAll cannot meet a record without a surface.
    GdlListAppend(_DduiScratchList, surface);
    return surface;
}

void dduiScratchRelease(ScratchSurface_t *scratch)
{
    if (scratch == NULL)
        return;
    KRXReleaseSurface(scratch->surface);
    scratch->surface = NULL;
    if (_DduiScratchList != NULL) {
        // Unlinked before it is freed, because the walks find the next record through the record
        // itself.
        GdlListRemove(_DduiScratchList, scratch);
        GdlListFreeItem(_DduiScratchList, scratch);
    }
}

void dduiScratchRestoreAll(void)
{
    if (_DduiScratchList == NULL)
        return;
    // The next record is taken before the refill runs: a refill touches only
    // its own record.
    ScratchSurface_t *next = NULL;
    for (ScratchSurface_t *s = (ScratchSurface_t *)GdlListGetFirst(_DduiScratchList); s != NULL; s = next) {
        next = (ScratchSurface_t *)GdlListGetNext(s);
        KRXRestoreSurface(s->surface);
        // With valid at 0 the surface is still restored, but its pixels are not put back.
        if (s->refill != NULL && s->valid)
            s->refill(s, s->refillData);
    }
}

void dduiScratchReleaseAll(void)
{
    // Counted before the list goes; a second call in a row finds no list and stores 0.
    _DduiScratchLeftAtReleaseAll = dduiScratchGetCount();
    if (_DduiScratchList == NULL)
        return;
    for (ScratchSurface_t *s = (ScratchSurface_t *)GdlListGetFirst(_DduiScratchList); s != NULL;
         s = (ScratchSurface_t *)GdlListGetNext(s)) {
        KRXReleaseSurface(s->surface);
        s->surface = NULL;
    }
    GdlListDestroy(_DduiScratchList);
    // NULL lets dduiScratchInitialize build a new list when the display starts again.
    _DduiScratchList = NULL;
}

KRXSurface_t *dduiScratchGetSurface(ScratchSurface_t *scratch)
{
    return scratch != NULL ? scratch->surface : NULL;
}

int32_t dduiScratchGetWidth(ScratchSurface_t *scratch)
{
    return scratch != NULL ? scratch->width : 0;
}

int32_t dduiScratchGetHeight(ScratchSurface_t *scratch)
{
    return scratch != NULL ? scratch->height : 0;
}

int32_t dduiScratchGetLeftAtReleaseAll(void)
{
    return _DduiScratchLeftAtReleaseAll;
}

int32_t dduiScratchGetCount(void)
{
    return _DduiScratchList != NULL ? GdlListGetCount(_DduiScratchList) : 0;
}
