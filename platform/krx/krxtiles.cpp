// The worker pool of the rendering library: see krxtiles.h.
#include "platform/krx/krxtiles.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One job at a time. A worker waits for the job number to change, takes
// tiles from the shared counter until none is left, and reports when it
// has finished; the caller of a run takes tiles as well, then waits for
// the others, and the caller of a start goes on at once.
struct Pool_t {
    std::mutex lock;
    std::condition_variable start;
    std::condition_variable done;
    std::vector<std::thread> threads;
    uint64_t jobNumber = 0;      // under lock
    int32_t wanted = 0;          // workers of the job besides the caller, under lock
    int32_t finished = 0;        // of those, under lock
    int quit = 0;                // under lock
    KRXTileJob_t job = nullptr;  // set under lock before the job number changes
    void *data = nullptr;
    int32_t tiles = 0;
    std::atomic<int32_t> next{0};

    ~Pool_t() { Stop(); }

    void Take()
    {
        for (;;) {
            int32_t tile = next.fetch_add(1, std::memory_order_relaxed);
            if (tile >= tiles)
                return;
            job(data, tile);
        }
    }

    void Work(int32_t index)
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            start.wait(hold, [&] { return quit || (jobNumber != seen && index < wanted); });
            if (quit)
                return;
            seen = jobNumber;
            hold.unlock();
            Take();
            hold.lock();
            finished++;
            if (finished == wanted)
                done.notify_one();
        }
    }

    // Hands the job to helpers of the pool's threads, starting those it
    // lacks.
    void Launch(int32_t helpers, int32_t count, KRXTileJob_t f, void *d)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            while ((int32_t)threads.size() < helpers) {
                int32_t index = (int32_t)threads.size();
                threads.emplace_back([this, index] { Work(index); });
            }
            job = f;
            data = d;
            tiles = count;
            next.store(0, std::memory_order_relaxed);
            wanted = helpers;
            finished = 0;
            jobNumber++;
        }
        start.notify_all();
    }

    int Idle()
    {
        std::lock_guard<std::mutex> hold(lock);
        return finished == wanted;
    }

    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [&] { return finished == wanted; });
    }

    // A job without helpers, on the caller.
    static void RunHere(int32_t count, KRXTileJob_t f, void *d)
    {
        for (int32_t t = 0; t < count; t++)
            f(d, t);
    }

    void Run(int32_t workers, int32_t count, KRXTileJob_t f, void *d)
    {
        Wait();
        int32_t helpers = std::min(workers - 1, count - 1);
        if (helpers <= 0)
            return RunHere(count, f, d);
        Launch(helpers, count, f, d);
        Take();
        Wait();
    }

    void Start(int32_t helpers, int32_t count, KRXTileJob_t f, void *d)
    {
        Wait();
        helpers = std::min(helpers, count);
        if (helpers <= 0)
            return RunHere(count, f, d);
        Launch(helpers, count, f, d);
    }

    void Stop()
    {
        Wait();
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = 1;
        }
        start.notify_all();
        for (std::thread &t : threads)
            t.join();
        threads.clear();
        std::lock_guard<std::mutex> hold(lock);
        quit = 0;
    }
};

// Made on first use, so that it ends before whatever was made before it
// (the drawings a started job reads among them): its end waits for the
// job and joins the threads.
Pool_t &TilePool()
{
    static Pool_t pool;
    return pool;
}

}  // namespace

void KRXTilesRun(int32_t workers, int32_t tiles, KRXTileJob_t job, void *data)
{
    if (job == nullptr || tiles <= 0)
        return;
    TilePool().Run(workers, tiles, job, data);
}

void KRXTilesStart(int32_t threads, int32_t tiles, KRXTileJob_t job, void *data)
{
    if (job == nullptr || tiles <= 0)
        return;
    TilePool().Start(threads, tiles, job, data);
}

int KRXTilesIdle(void)
{
    return TilePool().Idle();
}

void KRXTilesWait(void)
{
    TilePool().Wait();
}

void KRXTilesStop(void)
{
    TilePool().Stop();
}

int32_t KRXTilesGetThreadCount(void)
{
    std::lock_guard<std::mutex> hold(TilePool().lock);
    return (int32_t)TilePool().threads.size();
}
