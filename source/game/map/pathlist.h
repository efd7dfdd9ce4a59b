// The stored paths: the paths that path finding found and that move orders
// follow, kept per owner group by id until their owner removes them.
//
// Six groups: one per empire 0-4 and a sixth for every other owner. Each
// group numbers its paths from 1 upward; a path id names a path only
// together with its owner. A path is a list of SectorPos_t from the goal
// back to the sector next to the start (Strategic pool). The store is
// machine-local and not saved: after a load the pending moves find their
// paths again.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"

#define PATHLIST_GROUPS 6
#define PATHLIST_FIRST_ID 1

// One stored path.
typedef struct PathListEntry_t {
    int32_t pathId;
    GdlList_t *path;
} PathListEntry_t;

// Creates the six empty groups, every counter at 1 (new game, load); a store
// that exists already is an internal error ("_PathListHeap[i] == NULL").
void PathListInit(void);
// After a load: the owner's group hands out ids above pathId from now on
// (its next id becomes at least pathId + 1), so that a path id a loaded
// task force still holds never names a path found later. Ids of 0 and
// below change nothing.
void PathListRaiseNextId(int32_t owner, int32_t pathId);
// Frees every stored path and the groups (game end); nothing when there is
// no store.
void PathListFree(void);
// 1 while the store exists.
int32_t PathListExists(void);
// The group of an owner: the empire's for 0-4, 5 for any other.
int32_t PathListGroup(int32_t owner);

// Stores the path under the group's next id and returns the id; the store
// takes the list over. A NULL path is an internal error ("pathList != NULL")
// and gives 0.
int32_t PathListAdd(int32_t owner, GdlList_t *path);
// The path stored under the id, NULL when none.
GdlList_t *PathListGet(int32_t owner, int32_t pathId);
// Frees the path and removes its entry: 1, or 0 when none has the id.
int32_t PathListRemove(int32_t owner, int32_t pathId);
// The number of paths stored for the owner's group.
int32_t PathListGetCount(int32_t owner);
