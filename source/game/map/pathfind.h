// Path finding: the range grids of every owner (which sectors lie within
// short, medium and long range of its territory), the search of paths
// between sectors, and the store of the paths that move orders follow.
//
// For now the grids and the path store are not built: initialising them
// only marks them as existing, the turn update computes nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

// Creates the grids (new game, load) and destroys them (game end).
void PathFindInit(void);
void PathFindFree(void);
// Rebuilds the range grids.
void PathFindGridMapTurnUpdate(void);
// Creates the store of paths (new game, load) and frees it with every path.
void PathListInit(void);
void PathListFree(void);
// 1 while the grids / the path store exist.
int32_t PathFindGridsExist(void);
int32_t PathListExists(void);
