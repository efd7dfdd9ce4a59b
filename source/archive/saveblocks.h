// The blocks of a saved file as plain bytes, for comparing two saves and for
// the state hash of the soak and determinism runs.
//
// Two saves of one game state differ only in words that are not part of
// that state: the path word of every task force (a path id of this
// machine's path store), the projection (mode-0) tallies and bonus words of
// the empire records, which a load recomputes for its player only, and the
// ids of the results, which a load keeps while the counters that number
// later results go on from the highest loaded one, the sequence numbers of
// the orders (in the order list and in the results' copies), whose issuers'
// counters a load sets on from each order it rebuilds, and the timer word of
// each pending random event (a timer id of this machine). LoadSaveMaskLocalWords
// sets those words to 0. (The systems' projection sums and outputs are 0 in
// every file already.)
//
// Main thread only.
#pragma once

#include <cstdint>

// Called for each block in directory order with its uncompressed bytes (a
// block in parts: its parts one after another).
typedef void (*LoadSaveBlockFunc_t)(const char *name, uint8_t *data, int32_t size, void *userData);

// Reads the saved file at path (no archive may be open) and calls func for
// every block. 1, or 0 when the file is no readable block archive (func may
// have run for the blocks before the damage).
int32_t LoadSaveForEachBlock(const char *path, LoadSaveBlockFunc_t func, void *userData);

// Sets the words of a block that are not game state to 0 (see above).
void LoadSaveMaskLocalWords(const char *name, uint8_t *data, int32_t size);
