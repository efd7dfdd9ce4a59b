/*
 * Derives a table that rates every ship class against every other from the built class database.
 * Each class is reduced to an offence and a toughness figure, and a cell holds the attacker's
 * offence as a percentage of the defender's toughness. The class database must already be among
 * the members when the table is compiled.
 */
#include "tools/resbuild/combatcompile.h"

#include <cstddef>
#include <cstring>

#include "platform/os/osbytes.h"
#include "source/game/military/shipclass.h"

// Sums base times count over the three weapon groups. A group with a zero or negative figure adds
// nothing, and the 64-bit operands keep the product from overflowing.
static int64_t _combatOffence(const ShipClassRecord_t *record)
{
    int64_t offence = 0;
    const int32_t groups[3][2] = {
        {record->beamBase, record->beamCount},
        {record->torpedoBase, record->torpedoCount},
        {record->thirdBase, record->thirdCount},
    };
    for (const auto &group : groups) {
        const int64_t base = group[0];
        const int64_t count = group[1];
        if (base > 0 && count > 0)
            offence += base * count;
    }
    return offence;
}

static int64_t _combatToughness(const ShipClassRecord_t *record)
{
    int64_t toughness = 0;
    for (const int64_t value : {record->hull, record->classValue, record->defence}) {
        if (value > 0)
            toughness += value;
    }
    // Never below 1, because the table divides by it.
    return toughness > 0 ? toughness : 1;
}

int CombatBuildTable(const std::vector<uint8_t> &classList, std::vector<uint8_t> *table,
                     std::vector<std::string> *errors)
{
    const size_t expected = (size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE;
    // The decoder is handed a fixed number of records, so any other size is refused before it
    // reads.
    if (classList.size() != expected) {
        errors->push_back(std::string(COMBAT_TABLE_FILE ": the class database " SHIP_CLASS_LIST_FILE " holds ") +
                          std::to_string(classList.size()) + " bytes, not " + std::to_string(expected));
        return 0;
    }
    std::vector<ShipClassRecord_t> classes(SHIP_CLASS_COUNT);
    FieldTableDecodeArray(&GShipClassTable, classList.data(), SHIP_CLASS_COUNT, classes.data());
    table->assign((size_t)SHIP_CLASS_COUNT * SHIP_CLASS_COUNT * 4, 0);
    for (int a = 0; a < SHIP_CLASS_COUNT; a++) {
        const int64_t offence = _combatOffence(&classes[(size_t)a]);
        for (int b = 0; b < SHIP_CLASS_COUNT; b++) {
            const int64_t toughness = _combatToughness(&classes[(size_t)b]);
            // Multiplying first keeps the precision of the integer division: an offence of 140
            // against a toughness of 200 gives 70, where dividing first would give 0.
            int64_t worth = offence * 100 / toughness;
            if (worth > INT32_MAX)
                worth = INT32_MAX;
            // Row a is the attacker and column b the defender, four little-endian bytes per cell.
            LeWrite32(&(*table)[((size_t)a * SHIP_CLASS_COUNT + (size_t)b) * 4], (uint32_t)worth);
        }
    }
    return 1;
}

int CombatCompileMembers(std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    const std::vector<uint8_t> *list = nullptr;
    for (const ResMember_t &member : *members) {
        if (member.name == SHIP_CLASS_LIST_FILE)
            list = &member.data;
    }
    if (list == nullptr) {
        errors->push_back(COMBAT_TABLE_FILE ": no class database " SHIP_CLASS_LIST_FILE " was built");
        return 0;
    }
    // Built apart, so a failure leaves the members as they were.
    std::vector<uint8_t> table;
    if (!CombatBuildTable(*list, &table, errors))
        return 0;
    // list points into this vector and may dangle once it grows, so it must not be used after this
    // line.
    members->push_back(ResMember_t{COMBAT_TABLE_FILE, table});
    return 1;
}
