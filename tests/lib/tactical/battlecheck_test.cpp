// The resource builder's checks of what the battle set-up reads: the class
// figures, the monster classes and the battle words, on the fixture classes.
// (The game's own content passes them whenever the archive is built.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/lib/tactical/battlefixture.h"
#include "tools/resbuild/battlecheck.h"

// Builds the class database and the battle words in memory, passes them to BattleCheckContent and
// compares the errors it collects. CheckedClasses and BattleWords form a baseline that passes, and
// the tests alter copies of it, so an error can be traced to the one change made. Check does the
// encoding and the call for the tests that have a class database.
static std::vector<LexWordDef_t> BattleWords(void)
{
    std::vector<LexWordDef_t> words;
    // The list holds no spare numbers: EveryBattleWordIsNeeded drops each in turn and would fail
    // on one the check does not ask for.
    for (uint32_t number : {1137u, 1138u, 1139u, 1140u, 1141u, 893u, 1174u, 207u, 235u})
        words.push_back(LexWordDef_t{number, {"WORD_X"}, "x", "combat.txt", 1});
    return words;
}

// The fixture classes with the monster classes 115-124 given hit points and
// beams, and the patrol class without the weapons it has no range for.
static std::vector<ShipClassRecord_t> CheckedClasses(void)
{
    std::vector<ShipClassRecord_t> classes = BattleClasses();
    classes[kPatrolClass].torpedoCount = 0;
    classes[kPatrolClass].beamCount = 0;
    // The comma joins both assignments under the if. Copying the whole record brings class 121's
    // id along, so the id is set back to the index afterwards; the name stays "Star-Beast" on
    // every copy.
    for (int32_t id = BATTLE_FIRST_MONSTER_CLASS; id <= BATTLE_LAST_MONSTER_CLASS; id++)
        if (id != kMonsterClass)
            classes[(size_t)id] = classes[kMonsterClass], classes[(size_t)id].classId = (int16_t)id;
    return classes;
}

static std::vector<std::string> Check(const std::vector<ShipClassRecord_t> &classes,
                                      const std::vector<LexWordDef_t> &words)
{
    std::vector<ResMember_t> members = {ResMember_t{"shiplist.sst", BattleClassImage(classes)}};
    std::vector<std::string> errors;
    int ok = BattleCheckContent("data", members, words, &errors);
    // Ties the return value to the error list on every call: 1 exactly when no error was added.
    EXPECT_EQ(ok, errors.empty() ? 1 : 0);
    return errors;
}

TEST(BattleCheck, TheFixtureClassesPass)
{
    EXPECT_EQ(Check(CheckedClasses(), BattleWords()), std::vector<std::string>{});
}

TEST(BattleCheck, EachFaultIsRefusedWithItsClass)
{
    struct Case {
        const char *what;
        std::function<void(std::vector<ShipClassRecord_t> *)> edit;
        std::string message;
    };
    // Each edit must break one rule only. The torpedo case lowers the speed to 5 along with the
    // range of 8, because a speed too high for the range is refused by a rule of its own, as 400
    // against 400 shows.
    const Case cases[] = {
        {"beams short of the spacing unit", [](auto *c) { (*c)[kWarshipClass].beamRange = 2.0; },
         "class 0 \"Lancer\": beams reach"},
        {"a fixed bank short of it", [](auto *c) { (*c)[kWarshipClass].thirdRange = 19.0; },
         "class 0 \"Lancer\": third reach"},
        {"torpedoes short of it",
         [](auto *c) {
             (*c)[kCommandClass].torpedoRange = 8.0;
             (*c)[kCommandClass].torpedoSpeed = 5.0;
         },
         "class 2 \"Flag Cruiser\": torpedoes reach"},
        {"a launch distance beyond the range", [](auto *c) { (*c)[kCommandClass].torpedoSpeed = 400.0; },
         "launch distance lies below its range"},
        {"an arc past a full circle", [](auto *c) { (*c)[kStarbaseClass].beamArc = 361.0; }, "at most 360 degrees"},
        {"negative shields", [](auto *c) { (*c)[kWarshipClass].shieldRecharge = -1; }, "0 or more in battle"},
        {"a negative accuracy", [](auto *c) { (*c)[kWarshipClass].torpedoBase = -3; }, "0 or more in battle"},
        {"no class value", [](auto *c) { (*c)[kStarbaseClass].buildCost = 0; }, "the class value"},
        {"a monster without hit points", [](auto *c) { (*c)[118].hull = 0; }, "class 118 \"Star-Beast\": a monster"},
        {"a monster armed with its third group alone",
         [](auto *c) {
             ShipClassRecord_t &m = (*c)[115];
             // The third group takes its count and range from the beams, so this must come before
             // the beams are set to zero, or the monster would have no weapons at all.
             m.thirdCount = m.beamCount, m.thirdRange = m.beamRange, m.thirdShots = 1, m.thirdDamage = 1;
             m.beamCount = 0, m.torpedoCount = 0;
         },
         "its third group alone"},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps earlier edits from adding errors.
        std::vector<ShipClassRecord_t> classes = CheckedClasses();
        c.edit(&classes);
        std::vector<std::string> errors = Check(classes, BattleWords());
        // Exactly one error is required, and the assertion also protects the reads of errors[0]
        // below.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.what << ": " << errors[0];
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(errors[0].rfind("data/ships: ", 0), 0u) << c.what;
    }
    // A class without hit points is not fought with: its figures are not read.
    std::vector<ShipClassRecord_t> classes = CheckedClasses();
    classes[kWarshipClass].hull = 0;
    // A range of 1 would be refused in a class that fights, as the first case shows with 2, so a
    // pass proves that the hull of 0 skips the figures.
    classes[kWarshipClass].beamRange = 1.0;
    EXPECT_EQ(Check(classes, BattleWords()), std::vector<std::string>{});
}

TEST(BattleCheck, EveryBattleWordIsNeeded)
{
    const std::vector<LexWordDef_t> all = BattleWords();
    for (size_t drop = 0; drop < all.size(); drop++) {
        std::vector<LexWordDef_t> words = all;
        // Removes one word by position, leaving the other eight, so the single error must name the
        // dropped number.
        words.erase(words.begin() + (long)drop);
        std::vector<std::string> errors = Check(CheckedClasses(), words);
        ASSERT_EQ(errors.size(), 1u) << all[drop].number;
        EXPECT_NE(errors[0].find("word " + std::to_string(all[drop].number) + " is missing"), std::string::npos);
    }
    // Without a class database there is no battle to name.
    std::vector<std::string> errors;
    // With no members the missing words are not reported either, and the check succeeds.
    EXPECT_EQ(BattleCheckContent("data", {}, {}, &errors), 1);
    EXPECT_TRUE(errors.empty());
}
