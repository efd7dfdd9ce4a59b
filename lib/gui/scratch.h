// Scratch surfaces: every off-screen surface of the GUI, kept in one list so
// that all of them can be restored and refilled after the display was lost.
//
// A scratch record owns one off-screen surface in the display's format and,
// optionally, a refill function that puts its pixels back (a picture reads its
// file again). The display creates the list when it starts
// (dduiScratchInitialize, from DisplayCreateSurfaces), calls
// dduiScratchRestoreAll from DisplayRestoreSurfaces and releases everything
// when it shuts down (dduiScratchReleaseAll).
//
// Main thread only (the mouse thread blits from its own scratch surfaces under
// the cursor lock, but never creates or releases them).
#pragma once

#include <cstdint>

#include "platform/krx/krx.h"

struct ScratchSurface_t;

// Puts the pixels of a scratch surface back after a loss.
typedef void (*ScratchRefillFunc_t)(struct ScratchSurface_t *scratch, void *refillData);

typedef struct ScratchSurface_t {
    KRXSurface_t *surface;        // an off-screen surface in the display format
    ScratchRefillFunc_t refill;   // NULL: nothing is put back
    void *refillData;
    int32_t valid;                // 1: refill is called; set at creation
    int32_t height;
    int32_t width;
} ScratchSurface_t;

// Creates the (empty) scratch list; a list that exists is kept.
void dduiScratchInitialize(void);

// A new scratch record at the end of the list, its surface
// KRXCreateSurface(GDisplayDevice, width, height, 0, 4, NULL, 0, 0). Asserts
// "surface != NULL" when the record cannot be allocated (and that the list
// exists); returns NULL, with nothing kept, when the library refuses the
// surface.
ScratchSurface_t *dduiScratchCreate(int32_t width, int32_t height, ScratchRefillFunc_t refill, void *refillData);

// Releases the surface and removes the record from the list. NULL is ignored.
void dduiScratchRelease(ScratchSurface_t *scratch);

// For every record in creation order: KRXRestoreSurface, then its refill
// function with its data when it has one and valid is set.
void dduiScratchRestoreAll(void);

// Releases every surface and destroys the list.
void dduiScratchReleaseAll(void);
// The records the last dduiScratchReleaseAll found still in the list (0
// before any). The display releases its own scratch surfaces before it, so
// after DisplayShutdown these are the ones nobody released (the tests' leak
// check).
int32_t dduiScratchGetLeftAtReleaseAll(void);

KRXSurface_t *dduiScratchGetSurface(ScratchSurface_t *scratch);
int32_t dduiScratchGetWidth(ScratchSurface_t *scratch);
int32_t dduiScratchGetHeight(ScratchSurface_t *scratch);

// The number of records in the list (0 without a list).
int32_t dduiScratchGetCount(void);
