// A small pool of worker threads of the rendering library: a job is run
// over a number of tiles, each tile by one worker, the calling thread
// working too. Workers are started on first use and kept; the pool
// belongs to the thread that runs jobs (the 3D half's main thread).
#pragma once

#include <cstdint>

// Runs job(data, tile) once for every tile 0 .. tiles - 1 on at most
// workers threads (the caller among them) and returns when all are done.
// Tiles are taken in increasing order, as workers come free.
typedef void (*KRXTileJob_t)(void *data, int32_t tile);
void KRXTilesRun(int32_t workers, int32_t tiles, KRXTileJob_t job, void *data);

// Ends and joins the pool's threads (they start again with the next job).
void KRXTilesStop(void);

// Threads the pool holds now.
int32_t KRXTilesGetThreadCount(void);
