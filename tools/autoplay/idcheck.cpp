// The id check of a soak run.
#include "tools/autoplay/idcheck.h"

#include <cstdint>
#include <set>

#include "lib/containers/gheap.h"
#include "lib/containers/hashtab.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"

namespace {

// The ids of one table as they are met, the first one met twice kept.
class IdSet {
public:
    // Only the pointers are kept, so both texts must outlive the set; the callers here pass string
    // literals.
    explicit IdSet(const char *what, const char *key = "id") : what_(what), key_(key) {}
    // The set refuses an id it already holds, which reveals the repeat. Only the first repeat is
    // remembered: 4, 7, 7, 4 reports 7.
    void Add(int32_t id)
    {
        if (!ids_.insert(id).second && !collided_) {
            collided_ = true;
            twice_ = id;
        }
    }
    bool Has(int32_t id) const { return ids_.count(id) != 0; }
    // The collision's line, or empty.
    std::string Line() const
    {
        // For two ships with id 12 this gives "two ships hold id 12"; callers take an empty string
        // as no collision.
        return collided_ ? std::string("two ") + what_ + " hold " + key_ + " " + std::to_string(twice_) : std::string();
    }

private:
    const char *what_;
    const char *key_;
    std::set<int32_t> ids_;
    bool collided_ = false;
    int32_t twice_ = 0;
};

// The task-force ids of a fleet heap into ids (the negative ids of planned
// working task forces stand for no task force yet and are left out); its
// collision's line.
std::string AddTaskForces(GHeap_t *heap, IdSet *ids)
{
    // The null test is part of the loop condition, so a heap that does not exist counts as an
    // empty one.
    for (int32_t i = 0; heap != nullptr && i < GHeapGetSize(heap); i++) {
        const int32_t id = ((const TaskForce_t *)GHeapGetElement(heap, i))->taskForceId;
        if (id >= 0)
            ids->Add(id);
    }
    return ids->Line();
}

// Each heap gets a set of its own, because a working copy may carry the id of its live task force.
// The first collision found ends the check.
std::string CheckFleet()
{
    IdSet ships("ships");
    for (int32_t i = 0; GShipList != nullptr && i < GHeapGetSize(GShipList); i++)
        ships.Add(((const Ship_t *)GHeapGetElement(GShipList, i))->shipId);
    if (!ships.Line().empty())
        return ships.Line();
    // This set is needed beyond its own check: the stasis ids are looked up in it at the end.
    IdSet forces("task forces");
    std::string line = AddTaskForces(GTForceList, &forces);
    if (!line.empty())
        return line;
    IdSet working("working task forces");
    line = AddTaskForces(GWTForce, &working);
    if (!line.empty())
        return line;
    // A task force in stasis keeps its id out of use by the live ones.
    IdSet stasis("task forces in stasis");
    line = AddTaskForces(GTFStasis, &stasis);
    if (!line.empty())
        return line;
    for (int32_t i = 0; GTFStasis != nullptr && i < GHeapGetSize(GTFStasis); i++) {
        const int32_t id = ((const TaskForce_t *)GHeapGetElement(GTFStasis, i))->taskForceId;
        // Negative ids were never added to the live set, so a planned task force cannot match
        // here.
        if (forces.Has(id))
            return "a task force and a task force in stasis hold id " + std::to_string(id);
    }
    return std::string();
}

// Walks a whole table, with key picking the number that must be unique in it. The item type only
// serves the casts, and a null table yields no collision.
template <typename Item, typename Key>
std::string CheckTable(HashTable_t *table, const char *what, Key key, const char *keyName = "id")
{
    IdSet ids(what, keyName);
    for (const Item *item = table != nullptr ? (const Item *)HashTableGetFirst(table) : nullptr; item != nullptr;
         item = (const Item *)HashTableGetNext(table, item))
        ids.Add(key(item));
    return ids.Line();
}

std::string CheckAI()
{
    std::string line =
        CheckTable<AIAgent_t>(AIAgentTable(), "AI agents", [](const AIAgent_t *a) { return (int32_t)a->id; });
    if (!line.empty())
        return line;
    // The same agents are walked again under another key, since two agents with different ids
    // could still play one race.
    line = CheckTable<AIAgent_t>(AIAgentTable(), "AI agents", [](const AIAgent_t *a) { return (int32_t)a->raceId; },
                                 "race");
    if (!line.empty())
        return line;
    line = CheckTable<AITask_t>(AITaskTable(), "AI tasks", [](const AITask_t *t) { return (int32_t)t->id; });
    if (!line.empty())
        return line;
    // Every task is one agent's.
    IdSet held("AI agents' task lists");
    HashTable_t *agents = AIAgentTable();
    for (const AIAgent_t *a = agents != nullptr ? (const AIAgent_t *)HashTableGetFirst(agents) : nullptr; a != nullptr;
         a = (const AIAgent_t *)HashTableGetNext(agents, a))
        for (const int16_t *id = a->tasks != nullptr ? (const int16_t *)HashTableGetFirst(a->tasks) : nullptr;
             id != nullptr; id = (const int16_t *)HashTableGetNext(a->tasks, id))
            held.Add(*id);
    if (!held.Line().empty())
        return held.Line();
    // Units have no separate id here: the ship, or below the system, that a unit stands for is its
    // key, so two units for one ship collide.
    line = CheckTable<AIShipUnit_t>(AIShipUnitTable(), "AI ship units",
                                    [](const AIShipUnit_t *u) { return (int32_t)u->shipId; });
    if (!line.empty())
        return line;
    return CheckTable<AISystemUnit_t>(AISystemUnitTable(), "AI system units",
                                      [](const AISystemUnit_t *u) { return (int32_t)u->systemId; });
}

}  // namespace

std::string IdCheckFindCollision(void)
{
    // The AI tables are examined only when the fleet has no collision, so one call reports one
    // collision at most.
    std::string line = CheckFleet();
    return line.empty() ? CheckAI() : line;
}
