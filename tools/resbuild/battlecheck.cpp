// The combat engine's checks of the ship classes and the battle words.
#include "tools/resbuild/battlecheck.h"

#include <cstring>

#include "source/game/military/shipclass.h"

// Matched against the number of a dictionary word, not its symbols or text, so renumbering one of
// these words in the lexicon makes the check fail.
static const uint32_t _battleWords[] = {1137, 1138, 1139, 1140, 1141, 893, 1174, 207, 235};

static std::string _BattleClassName(int32_t id, const ShipClassRecord_t &r)
{
    return "class " + std::to_string(id) + " \"" + std::string(r.name, strnlen(r.name, SHIP_CLASS_NAME_SIZE)) + "\"";
}

// Expects a class with hit points; the caller skips the rest, so an entry without a hull may hold
// any figures. The tests are independent, and one class can add several messages.
static void _BattleCheckClass(const std::string &where, int32_t id, const ShipClassRecord_t &r,
                              std::vector<std::string> *errors)
{
    const std::string name = where + ": " + _BattleClassName(id, r);
    const int32_t figures[] = {r.classValue, r.shieldRating, r.shieldRecharge, r.defence,
                               r.beamBase,   r.thirdBase,    r.torpedoBase};
    for (int32_t figure : figures)
        if (figure < 0) {
            // One message covers all seven figures, so the loop stops at the first negative one
            // and a class with three of them is still reported once.
            errors->push_back(name + ": shields, defence and accuracies are 0 or more in battle");
            break;
        }
    if (r.buildCost == 0)
        errors->push_back(name + ": its cost is the class value the choice of group leaders compares; above 0");
    struct Weapon {
        const char *what;
        int32_t count;
        double range;
    };
    const Weapon weapons[] = {{"beams", r.beamCount, r.beamRange},
                              {"third", r.thirdCount, r.thirdRange},
                              {"torpedoes", r.torpedoCount, r.torpedoRange}};
    // A group with a count of 0 is not armed and its range is ignored. With a count of 2, a range
    // of 15 is reported and exactly 20 passes.
    for (const Weapon &w : weapons)
        if (w.count > 0 && w.range < TC_MIN_WEAPON_RANGE)
            errors->push_back(name + ": " + w.what + " reach " + std::to_string(w.range) +
                              " battle units, less than the engine's spacing unit of 20");
    if (r.beamCount > 0 && r.beamArc > 360.0)
        errors->push_back(name + ": a beam arc is at most 360 degrees");
    // Equality fails too: with a range of 50, a launch distance of 50 is reported and 49 passes.
    if (r.torpedoCount > 0 && r.torpedoSpeed >= r.torpedoRange)
        errors->push_back(name + ": a launcher's launch distance lies below its range");
}

int BattleCheckContent(const std::string &displayFolder, const std::vector<ResMember_t> &members,
                       const std::vector<LexWordDef_t> &words, std::vector<std::string> *errors)
{
    // The list may already hold faults of earlier checks, so success means that it has not grown,
    // not that it is empty.
    const size_t before = errors->size();
    bool classes = false;
    for (const ResMember_t &member : members)
        classes = classes || member.name == SHIP_CLASS_LIST_FILE;
    for (uint32_t number : _battleWords) {
        // Without a class database among the members, found starts out true and no word is asked
        // for.
        bool found = !classes;
        for (const LexWordDef_t &word : words)
            found = found || word.number == number;
        if (!found)
            errors->push_back(displayFolder + "/lexicon: word " + std::to_string(number) +
                              " is missing: the battles name their groups and units with it");
    }
    const std::string where = displayFolder + "/ships";
    for (const ResMember_t &member : members) {
        if (member.name != SHIP_CLASS_LIST_FILE)
            continue;
        // The loop below reads SHIP_CLASS_COUNT records by offset without another bounds test, so
        // only the exact size may pass.
        if (member.data.size() != (size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE) {
            errors->push_back(where + ": the class database is not " + std::to_string(SHIP_CLASS_COUNT) +
                              " records long");
            break;
        }
        for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++) {
            ShipClassRecord_t r{};
            FieldTableDecode(&GShipClassTable, member.data.data() + (size_t)id * SHIP_CLASS_RECORD_SIZE, &r);
            const bool monster = id >= BATTLE_FIRST_MONSTER_CLASS && id <= BATTLE_LAST_MONSTER_CLASS;
            if (monster && r.hull <= 0)
                errors->push_back(where + ": " + _BattleClassName(id, r) + ": a monster needs hit points to fight");
            // Only an armed third group triggers this; a monster with no weapon group at all
            // passes.
            if (monster && r.thirdCount > 0 && r.beamCount == 0 && r.torpedoCount == 0)
                errors->push_back(where + ": " + _BattleClassName(id, r) +
                                  ": a monster fights with its beams and torpedoes; its third group alone leaves "
                                  "it unarmed");
            if (r.hull > 0)
                _BattleCheckClass(where, id, r, errors);
        }
    }
    return errors->size() == before;
}
