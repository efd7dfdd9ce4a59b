// Speed of the containers: the timer queue's heap, name-keyed hash tables,
// sorted list insertion and the project sort.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "lib/containers/gsort.h"
#include "lib/containers/hashtab.h"

namespace {

// Times the container library with one benchmark per operation: heap, hash table, string hash,
// sorted list and sort. Input comes from a fixed-seed generator or from numbered names, so each
// run works on the same data. The compare and hash functions are the callbacks through which the
// containers read these records. Work that should not count is done before the state loop or with
// the timer paused, and the benchmarks share no container.
struct Timer {
    uint32_t due;
    int32_t id;
    void *callback;
    void *userData;
};

// Compares instead of subtracting, because an unsigned difference read as int can get the wrong
// sign: 0 - 3000000000 wraps to 1294967296, which would put 0 after it.
int CompareDue(const void *a, const void *b)
{
    uint32_t x = ((const Timer *)a)->due, y = ((const Timer *)b)->due;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A linear congruential generator whose state wraps modulo 2^32. The shift drops the low bits,
// which repeat with short periods, and leaves results below 2^24. From state 1 the first call
// stores 1103527590 and returns 4310654.
struct Rng {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    }
};

// Fill a queue of n timers, then drain it.
void BM_HeapInsertPop(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::vector<Timer> timers(n);
    Rng rng{1};
    for (int i = 0; i < n; i++)
        timers[i] = Timer{rng.Next() % 100000, i, nullptr, nullptr};
    // Created once outside the loop, so neither creation nor destruction is timed.
    GHeap_t *heap = GHeapCreate(CompareDue, nullptr, nullptr, nullptr, sizeof(Timer), 16,
                                GHEAP_GROWABLE);
    for (auto _ : state) {
        for (const Timer &t : timers)
            GHeapInsert(heap, &t);
        Timer out;
        // Popping until the call returns 0 empties the heap, so the next iteration starts from an
        // empty queue again.
        while (GHeapPop(heap, &out))
            benchmark::DoNotOptimize(out.due);
    }
    GHeapDestroy(heap);
    // One item is a timer's insert and its pop together.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HeapInsertPop)->Arg(64)->Arg(4096)->Arg(65536);

// A steady queue: pop the due timer and re-arm it later.
void BM_HeapSteadyRearm(benchmark::State &state)
{
    const int n = (int)state.range(0);
    // Made without the growable flag. The loop pops before it inserts, so the queue never holds
    // more than n timers.
    GHeap_t *heap = GHeapCreate(CompareDue, nullptr, nullptr, nullptr, sizeof(Timer), (uint32_t)n,
                                0);
    Rng rng{2};
    for (int i = 0; i < n; i++) {
        Timer t{rng.Next() % 1000, i, nullptr, nullptr};
        GHeapInsert(heap, &t);
    }
    for (auto _ : state) {
        Timer t;
        GHeapPop(heap, &t);
        // Adds 1 to 1000, so the timer goes back in behind its old time and the queue keeps its
        // length.
        t.due += 1 + rng.Next() % 1000;
        GHeapInsert(heap, &t);
    }
    GHeapDestroy(heap);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeapSteadyRearm)->Arg(32)->Arg(1024);

struct Named {
    char name[24];
    int value;
};

// Hashes the name and leaves value out, in step with CompareNamed: two items that compare equal
// must also hash equal.
uint32_t HashNamed(const void *item)
{
    return HashStringElf(((const Named *)item)->name);
}

// The key is itself a Named, so a caller of HashTableFind passes a whole record with at least its
// name filled in.
int CompareNamed(const void *key, const void *item)
{
    return strcmp(((const Named *)key)->name, ((const Named *)item)->name);
}

void BM_HashInsert(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::vector<Named> names(n);
    for (int i = 0; i < n; i++)
        snprintf(names[i].name, sizeof names[i].name, "Star %d", i);
    for (auto _ : state) {
        HashTable_t *table = HashTableCreate(1009, HashNamed, CompareNamed, nullptr, nullptr);
        for (const Named &src : names) {
            // The item comes from the table's own allocator and is filled before the insert, since
            // hashing and comparing read its name.
            Named *item = (Named *)HashTableAllocItem(table, sizeof(Named));
            *item = src;
            HashTableInsert(table, item);
        }
        // Only creation, allocation, copying and insertion are timed. stdout points at /dev/null
        // during the destroy, so nothing printed there lands in the benchmark's report, and it is
        // restored before the clock resumes.
        state.PauseTiming();
        FILE *saved = stdout;
        stdout = fopen("/dev/null", "w");
        HashTableDestroy(table);
        fclose(stdout);
        stdout = saved;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HashInsert)->Arg(1000)->Arg(20000);

void BM_HashFind(benchmark::State &state)
{
    const int n = (int)state.range(0);
    HashTable_t *table = HashTableCreate(1009, HashNamed, CompareNamed, nullptr, nullptr);
    // The keys are separate copies of the stored items, so a lookup has to match by the name's
    // text and not by address. Every key was inserted, so this measures hits.
    std::vector<Named> keys(n);
    for (int i = 0; i < n; i++) {
        snprintf(keys[i].name, sizeof keys[i].name, "Star %d", i);
        Named *item = (Named *)HashTableAllocItem(table, sizeof(Named));
        *item = keys[i];
        HashTableInsert(table, item);
    }
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HashTableFind(table, &keys[at]));
        // Steps through the keys in order and wraps to 0 after the last. The comparison avoids a
        // division inside the timed loop.
        at = at + 1 == keys.size() ? 0 : at + 1;
    }
    FILE *saved = stdout;
    stdout = fopen("/dev/null", "w");
    HashTableDestroy(table);
    fclose(stdout);
    stdout = saved;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashFind)->Arg(1000)->Arg(20000);

void BM_StringHash(benchmark::State &state)
{
    const char *text = "EmpireTabulateResources";
    for (auto _ : state)
        benchmark::DoNotOptimize(HashStringElf(text));
}
BENCHMARK(BM_StringHash);

struct Order {
    uint32_t sequence;
    int32_t empire;
};

int CompareSequence(const void *a, const void *b)
{
    uint32_t x = ((const Order *)a)->sequence, y = ((const Order *)b)->sequence;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Build a list of n orders by sorted insertion, then free it.
void BM_ListInsertSorted(benchmark::State &state)
{
    const int n = (int)state.range(0);
    Rng rng{3};
    // Drawn before the loop, so each iteration inserts the same unsorted sequence.
    std::vector<uint32_t> sequences(n);
    for (uint32_t &s : sequences)
        s = rng.Next();
    for (auto _ : state) {
        GdlList_t *list = GdlListCreate(nullptr, nullptr);
        for (uint32_t s : sequences) {
            Order o{s, 0};
            // The local o ends with each pass, so the list is given the item returned by
            // GdlListAllocItemCopy and never &o.
            GdlListInsertSorted(list, GdlListAllocItemCopy(list, &o, sizeof o), CompareSequence);
        }
        GdlListDestroy(list);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ListInsertSorted)->Arg(16)->Arg(256)->Arg(2048);

// Despite the name, the elements are 8-byte Order records sorted by sequence.
void BM_GSortInts(benchmark::State &state)
{
    const int n = (int)state.range(0);
    Rng rng{4};
    std::vector<Order> input(n);
    for (Order &o : input)
        o = Order{rng.Next(), 0};
    std::vector<Order> work(n);
    for (auto _ : state) {
        // GSort works in place, so work is refilled from the unsorted input each time; otherwise
        // later iterations would sort sorted data. The copy is kept off the clock.
        state.PauseTiming();
        work = input;
        state.ResumeTiming();
        GSort(work.data(), work.size(), sizeof(Order), CompareSequence);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GSortInts)->Arg(100)->Arg(10000)->Arg(1000000);

// Larger records, as ship and fleet arrays are.
struct Record {
    uint32_t key;
    // Brings the record to 96 bytes. The comparison never reads it, so it only adds to the cost of
    // moving elements.
    uint8_t body[92];
};

int CompareRecord(const void *a, const void *b)
{
    uint32_t x = ((const Record *)a)->key, y = ((const Record *)b)->key;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void BM_GSortRecords(benchmark::State &state)
{
    const int n = (int)state.range(0);
    Rng rng{5};
    std::vector<Record> input(n);
    // Keys lie in 0 to 999, so 50000 records give about 50 to a key and the comparison often
    // returns 0.
    for (Record &r : input)
        r.key = rng.Next() % 1000;
    std::vector<Record> work(n);
    for (auto _ : state) {
        state.PauseTiming();
        work = input;
        state.ResumeTiming();
        GSort(work.data(), work.size(), sizeof(Record), CompareRecord);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GSortRecords)->Arg(1000)->Arg(50000);

}  // namespace
