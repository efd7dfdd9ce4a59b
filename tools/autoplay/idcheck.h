// The id check of a soak run: no two live objects of one table share an
// id. The tables are the fleet heaps (ships, task forces, the working
// copies, the task forces in stasis, whose ids no live task force holds) and
// the AI's tables (agents, which also play one race each, tasks, each held
// by one agent, ship units and system units).
#pragma once

#include <string>

// Empty when every id is held once; else a line naming the first table
// found with two holders of one id, and the id.
std::string IdCheckFindCollision(void);
