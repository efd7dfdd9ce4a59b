// The matchup table: its worth formula, its size and the refusals.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/military/shipclass.h"
#include "tools/resbuild/combatcompile.h"

namespace {

// Fills in ship class databases in memory and checks the table of worths the compiler derives from
// them. The worth of class a against class b is the offence of a times 100 divided by the
// toughness of b, with a toughness of at least 1 and the result held between 0 and INT32_MAX. Put
// writes a field into the flat array of class records, and Entry reads the table as one row of
// 32-bit values for each attacking class. The last test goes through the member list instead,
// where the database must be present before the table can be added.
std::vector<uint8_t> ClassList()
{
    return std::vector<uint8_t>((size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
}

// The field offset comes from the game's own field table, looked up by name, so the tests follow
// the record layout. A negative value keeps its bit pattern through the cast.
void Put(std::vector<uint8_t> &list, int classId, size_t offset, int32_t value)
{
    LeWrite32(&list[(size_t)classId * SHIP_CLASS_RECORD_SIZE + offset], (uint32_t)value);
}

// Row a, column b, four bytes each: with 125 classes, the entry for 1 against 2 starts at (125 +
// 2) * 4 = 508.
int32_t Entry(const std::vector<uint8_t> &table, int a, int b)
{
    return (int32_t)LeRead32(&table[((size_t)a * SHIP_CLASS_COUNT + (size_t)b) * 4]);
}

}  // namespace

TEST(CombatCompile, WorthOfEveryPair)
{
    std::vector<uint8_t> list = ClassList();
    // Class 1: beams 6 x 2 and torpedoes 5 x 3 (offence 27); a third group
    // with a count of 0 adds nothing.
    Put(list, 1, FieldTableFind(&GShipClassTable, "beamBase")->fileOffset, 6);
    Put(list, 1, FieldTableFind(&GShipClassTable, "beamCount")->fileOffset, 2);
    Put(list, 1, FieldTableFind(&GShipClassTable, "torpedoBase")->fileOffset, 5);
    Put(list, 1, FieldTableFind(&GShipClassTable, "torpedoCount")->fileOffset, 3);
    Put(list, 1, FieldTableFind(&GShipClassTable, "thirdBase")->fileOffset, 1000);
    // Class 2: toughness 50 + 20 + 5 = 75; a negative base is no offence.
    Put(list, 2, FieldTableFind(&GShipClassTable, "hull")->fileOffset, 50);
    Put(list, 2, FieldTableFind(&GShipClassTable, "classValue")->fileOffset, 20);
    Put(list, 2, FieldTableFind(&GShipClassTable, "defence")->fileOffset, 5);
    Put(list, 2, FieldTableFind(&GShipClassTable, "beamBase")->fileOffset, -7);
    Put(list, 2, FieldTableFind(&GShipClassTable, "beamCount")->fileOffset, 4);
    // Class 3: a huge offence against the toughness of 1 of an empty class.
    Put(list, 3, FieldTableFind(&GShipClassTable, "thirdBase")->fileOffset, 2000000000);
    Put(list, 3, FieldTableFind(&GShipClassTable, "thirdCount")->fileOffset, 2);
    std::vector<uint8_t> table;
    std::vector<std::string> errors;
    ASSERT_EQ(CombatBuildTable(list, &table, &errors), 1);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(table.size(), (size_t)SHIP_CLASS_COUNT * SHIP_CLASS_COUNT * 4);
    // 2700 / 75 = 36. Class 0 was left all zero, so against it the divisor is 1 and the whole 2700
    // remains.
    EXPECT_EQ(Entry(table, 1, 2), 27 * 100 / 75);
    EXPECT_EQ(Entry(table, 1, 0), 2700);
    EXPECT_EQ(Entry(table, 2, 1), 0);
    // The offence is 2000000000 * 2, already beyond 32 bits before the factor of 100, so the sum
    // needs a wider type and a clip at the end.
    EXPECT_EQ(Entry(table, 3, 0), INT32_MAX);
    EXPECT_EQ(Entry(table, 3, 2), INT32_MAX);   // 4e9 x 100 / 75 clipped
    // A result that wrapped around instead of being clipped could come out negative in some pair,
    // so the whole table is scanned.
    for (int a = 0; a < SHIP_CLASS_COUNT; a++)
        for (int b = 0; b < SHIP_CLASS_COUNT; b++)
            ASSERT_GE(Entry(table, a, b), 0) << a << "," << b;
}

TEST(CombatCompile, RefusesAClassDatabaseOfAnotherSize)
{
    // Nothing, a single record, one byte too few and one record too many: 36000 is 125 records of
    // 288 bytes, and no other size is accepted.
    for (size_t size : {(size_t)0, (size_t)SHIP_CLASS_RECORD_SIZE, ClassList().size() - 1, ClassList().size() + 288}) {
        std::vector<uint8_t> list(size, 0);
        std::vector<uint8_t> table;
        std::vector<std::string> errors;
        EXPECT_EQ(CombatBuildTable(list, &table, &errors), 0) << size;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "combat.bin: the class database shiplist.sst holds " + std::to_string(size) +
                                 " bytes, not 36000");
        EXPECT_TRUE(table.empty());
    }
}

TEST(CombatCompile, NeedsTheClassDatabaseAmongTheMembers)
{
    std::vector<ResMember_t> members = {{"race.rst", {1, 2, 3}}};
    std::vector<std::string> errors;
    EXPECT_EQ(CombatCompileMembers(&members, &errors), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "combat.bin: no class database shiplist.sst was built");
    EXPECT_EQ(members.size(), 1u);

    // The same list is used again after the refusal, now with the database in it.
    members.push_back({SHIP_CLASS_LIST_FILE, ClassList()});
    errors.clear();
    EXPECT_EQ(CombatCompileMembers(&members, &errors), 1);
    ASSERT_EQ(members.size(), 3u);
    // The table goes to the end of the list, behind its input. Its 62500 bytes are 125 * 125
    // entries of 4 bytes.
    EXPECT_EQ(members[2].name, "combat.bin");
    EXPECT_EQ(members[2].data.size(), 62500u);
}
