// Scan coverage: how strongly each empire's scanners cover each sector, and
// which races scan it.
//
// Every turn, right after the range zones, the five strengths of every
// sector are summed anew from the empires' task forces (each ship by its
// class's scanner range, shared with allies), their systems (the powered
// scanner structure; allies get nothing) and their finished starbases
// (shared with allies); stellar objects then lower them, and in a team game
// allies end with the best strength among them. A source of range r and
// strength s adds s x (r - t + 1) to every sector at falloff distance t <= r,
// the longer of |drow| and |dcol| plus half the shorter (rounded down, at
// any distance), and marks the race in the sector's scanned set. Strengths
// may become negative.
//
// The scanned sets are only ever marked here; the strengths are cleared at
// the start of each update unless the game record reveals the whole map
// (debugFlags exactly GAME_DEBUG_REVEAL_MAP).
//
// Main thread only.
#pragma once

#include <cstdint>

// The race code of ScanApply that stands for all five empires: their five
// strengths change, and race 5's bit is the one marked.
#define SCAN_ALL_EMPIRES 5

// Strengths of the sources.
#define SCAN_STRENGTH_SHIP 5             // a ship with a scanner
#define SCAN_STRENGTH_NO_SCANNER 1       // a ship without: its own sector only
#define SCAN_STRENGTH_SYSTEM 15
#define SCAN_STRENGTH_STARBASE 10
// What the stellar objects take away, by kind (stellar.h).
#define SCAN_STRENGTH_SECTOR_CENTRE (-32)   // kind 0, within 1 sector
#define SCAN_STRENGTH_FLARE (-16)           // kind 1, reach by the turn
#define SCAN_STRENGTH_SPREAD (-64)          // kind 2, over its rectangle
#define SCAN_STRENGTH_DARK (-8)             // kind 3, its sector
#define SCAN_CONE_RINGS 4                   // kind 11: a cone of rings x steps
#define SCAN_CONE_STEPS 5

// Recomputes every empire's scan coverage (new game, turn step). Nothing
// without a sector grid.
void ScanCoverageTurnUpdate(void);

// Adds a source of the race at a sector: every sector of the
// (2 x range + 1) square around (row, col), clipped to the grid, at falloff
// distance t <= range gets the race's bit in scanned and strength x
// (range - t + 1) added to the race's strength, or to all five for
// SCAN_ALL_EMPIRES. A race that is neither an empire nor SCAN_ALL_EMPIRES,
// or a negative range, changes nothing.
void ScanApply(int32_t race, int32_t range, int32_t strength, int32_t row, int32_t col);
