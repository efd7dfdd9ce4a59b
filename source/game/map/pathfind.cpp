// Path finding. The grids and the path store are not built yet.
#include "source/game/map/pathfind.h"

static int32_t _pathFindGridsExist;
static int32_t _pathListExists;

void PathFindInit(void) { _pathFindGridsExist = 1; }

void PathFindFree(void) { _pathFindGridsExist = 0; }

void PathFindGridMapTurnUpdate(void) {}

void PathListInit(void) { _pathListExists = 1; }

void PathListFree(void) { _pathListExists = 0; }

int32_t PathFindGridsExist(void) { return _pathFindGridsExist; }

int32_t PathListExists(void) { return _pathListExists; }
