// A small pool of worker threads of the rendering library: a job is run
// over a number of tiles, each tile by one worker, the calling thread
// working too. Workers are started on first use and kept; the pool
// belongs to the thread that runs jobs (the 3D half's main thread).
#pragma once

#include <cstdint>

// Runs job(data, tile) once for every tile 0 .. tiles - 1 on at most
// workers threads (the caller among them) and returns when all are done.
// Tiles are taken in increasing order, as workers come free.
// A job started before is waited for first.
typedef void (*KRXTileJob_t)(void *data, int32_t tile);
void KRXTilesRun(int32_t workers, int32_t tiles, KRXTileJob_t job, void *data);

// Starts job(data, tile) for every tile on at most threads of the pool's
// own threads and returns at once, the caller being free for other work
// meanwhile (a job started before is waited for first); KRXTilesWait
// returns when it is done. With threads below 1 the job runs on the
// caller before this returns.
void KRXTilesStart(int32_t threads, int32_t tiles, KRXTileJob_t job, void *data);

// 1 when no started job is still running.
int KRXTilesIdle(void);

// Returns when no started job is running.
void KRXTilesWait(void);

// Ends and joins the pool's threads (they start again with the next job),
// after a started job is done.
void KRXTilesStop(void);

// Threads the pool holds now.
int32_t KRXTilesGetThreadCount(void);
