// The computer empires' checks of the content: the committed classes,
// structures and build requirements pass; broken records are refused with
// the record and the rule named; the whole builder refuses a data folder
// whose tables break them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/ai/buildreq.h"
#include "source/game/building/edifformat.h"
#include "source/game/military/shipclass.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"
#include "tests/support/racefixture.h"
#include "tests/support/testwork.h"
#include "tools/resbuild/aicheck.h"
#include "tools/resbuild/aicompile.h"
#include "tools/resbuild/edifcompile.h"
#include "tools/resbuild/racecompile.h"
#include "tools/resbuild/shipcompile.h"
#include "tools/resbuild/techcompile.h"

namespace fs = std::filesystem;

namespace {

// The members the checks read, compiled from the committed sources: the
// structures, the technologies, the races, the ship classes and the AI's
// tables.
const std::vector<ResMember_t> &Committed()
{
    // Compiled once, at the first call, and shared by the tests after it. Compile errors are
    // therefore reported in whichever test asks first. The result is const: a test that wants to
    // break a record edits its own copy.
    static std::vector<ResMember_t> members = [] {
        std::vector<ResMember_t> m;
        std::vector<std::string> errors;
        EdifCompileFolder(HV_DATA_DIR "/structures", "data/structures", &m, &errors);
        TechCompileFolder(HV_DATA_DIR "/tech", "data/tech", &m, &errors);
        RaceCompileFolder(HV_DATA_DIR "/races", "data/races", &m, &errors);
        ShipCompileFolder(HV_DATA_DIR "/ships", "data/ships", &m, &errors);
        AiCompileFolder(HV_DATA_DIR "/ai", "data/ai", &m, &errors);
        for (const std::string &e : errors)
            ADD_FAILURE() << e;
        return m;
    }();
    return members;
}

// Gives the member's own bytes, not a copy, so what an edit writes lands in the list it was given.
// An unknown name is recorded as a test failure, and an empty vector stands in so that there is
// something to refer to.
std::vector<uint8_t> &Member(std::vector<ResMember_t> &members, const char *name)
{
    for (ResMember_t &m : members)
        if (m.name == name)
            return m.data;
    ADD_FAILURE() << "no member " << name;
    static std::vector<uint8_t> none;
    return none;
}

// A change made in place to a list of members. The functions below only build such changes;
// nothing is looked up or decoded until a test calls the result, which is why kBad can be filled
// at program start without compiling the data.
typedef std::function<void(std::vector<ResMember_t> &)> Edit;

// An edit of one class record and its tech record.
Edit Class(int32_t id, std::function<void(ShipClassRecord_t &, ShipTechRecord_t &)> change)
{
    // Captured by value, because the lambda is kept in kBad long after this call has returned.
    return [id, change](std::vector<ResMember_t> &members) {
        // Both tables are indexed by class id, so the two records of class 20 begin at 20 times
        // the record size, each in its own member.
        uint8_t *list = Member(members, SHIP_CLASS_LIST_FILE).data() + (size_t)id * SHIP_CLASS_RECORD_SIZE;
        uint8_t *tech = Member(members, SHIP_CLASS_TECH_FILE).data() + (size_t)id * SHIP_TECH_RECORD_SIZE;
        ShipClassRecord_t r{};
        ShipTechRecord_t t{};
        // The records are decoded, changed and encoded back through the field tables, so a change
        // works on named fields and needs no byte offsets. Both records are written back even when
        // the change touched only one of them.
        FieldTableDecode(&GShipClassTable, list, &r);
        FieldTableDecode(&GShipTechTable, tech, &t);
        change(r, t);
        FieldTableEncode(&GShipClassTable, &r, list);
        FieldTableEncode(&GShipTechTable, &t, tech);
    };
}

Edit Role(int32_t id, int16_t role)
{
    // The tech record is left as it was, so a class given another role keeps its technology needs.
    // Taking a role away this way can leave an empire without it: class 49 moved to role 1 leaves
    // empire 2 with no class of role 4.
    return Class(id, [role](ShipClassRecord_t &r, ShipTechRecord_t &) { r.role = role; });
}

// An edit of one structure record (the records stand by field and level).
Edit Structure(uint16_t id, std::function<void(StructureDef_t &)> change)
{
    return [id, change](std::vector<ResMember_t> &members) {
        std::vector<uint8_t> &data = Member(members, AI_EDIFICE_MEMBER);
        bool found = false;
        // A structure's place doesn't follow from its id, so the records after the header are
        // searched for it. The bound stops before a record that wouldn't fit whole.
        for (size_t at = EDIF_RECORDS; at + EDIF_RECORD_SIZE <= data.size(); at += EDIF_RECORD_SIZE) {
            StructureDef_t d;
            // Copied out and back with memcpy, since a byte vector doesn't promise the alignment
            // StructureDef_t needs. Unlike the class records, these bytes are taken directly in
            // the layout of the struct.
            std::memcpy(&d, &data[at], sizeof(d));
            if (d.id != id)
                continue;
            change(d);
            std::memcpy(&data[at], &d, sizeof(d));
            found = true;
            break;
        }
        // Without this, an id that isn't in the table would leave the content unbroken and the
        // case would fail further on with no hint of the cause.
        EXPECT_TRUE(found) << "structure " << id;
    };
}

// An edit of the build requirements: the record of a structure dropped
// (change NULL) or changed.
Edit Requirement(uint16_t id, std::function<void(uint8_t *)> change)
{
    // An empty change, which is what nullptr makes of the std::function, means the record is to be
    // dropped. Otherwise change gets the raw bytes of the record and writes at the
    // BUILDREQ_OFFSET_ positions itself.
    return [id, change](std::vector<ResMember_t> &members) {
        std::vector<uint8_t> &data = Member(members, BUILDREQ_FILE);
        for (size_t at = 0; at + BUILDREQ_RECORD_SIZE <= data.size(); at += BUILDREQ_RECORD_SIZE) {
            // Read byte by byte as a little-endian value, so neither the host's byte order nor the
            // record's alignment matters.
            if (LeRead16(&data[at + BUILDREQ_OFFSET_STRUCTURE]) != id)
                continue;
            if (change)
                change(&data[at]);
            else
                data.erase(data.begin() + (std::ptrdiff_t)at, data.begin() + (std::ptrdiff_t)(at + BUILDREQ_RECORD_SIZE));
            // Leaves at the first match. After an erase the following records have moved down by
            // one, so going on with the old position would step over one of them.
            return;
        }
        ADD_FAILURE() << "no requirement for structure " << id;
    };
}

// Runs a and then b on the same members, for rules that one edit alone can't break. Empire 2, for
// example, may build training grounds 45 and 57: the first is closed to it by bit 4 of
// excludedEmpires, the second by taking race 2 out of races. Nested calls chain more, as with the
// three cruisers 57, 59 and 61.
Edit Both(Edit a, Edit b)
{
    return [a, b](std::vector<ResMember_t> &members) {
        a(members);
        b(members);
    };
}

// One broken rule. One edit can set off several messages, so message needs to be found in only one
// of them, and may be cut short to the part that tells this rule from the others.
struct BadRecords {
    const char *what;
    Edit edit;
    const char *message;  // a part of some message
};

// Ids, names and figures are those of the committed data, so a change there can call for a change
// here: the case of class 6 expects its cost of 100 to be set against the 230 of class 4. A
// structure can be closed to an empire in two ways. excludedEmpires holds one bit per empire, so
// 1, 2, 4 and 8 shut out empires 0, 1, 2 and 3, while races holds the races that may build it.
// Cases of both kinds stand below, because either one alone must be enough to count as closed.
const BadRecords kBad[] = {
    // The roles of every empire.
    {"an empire without a raider", Role(49, 1), "data/ships: empire 2 has no class of role 4"},
    {"an empire without cruisers", Both(Role(57, 1), Both(Role(59, 1), Role(61, 1))),
     "empire 3 has no class of role 2: the computer empires build every ship role"},
    {"an empire without a patrol ship", Role(15, 1), "empire 0 has no class of role 3"},
    {"a first troop ship that needs a tech",
     Class(83, [](ShipClassRecord_t &, ShipTechRecord_t &t) { t.techLevel[2] = 1; }),
     "empire 4 has no class of role 9 that needs no technology"},
    {"an outpost that needs a tech", Class(14, [](ShipClassRecord_t &, ShipTechRecord_t &t) { t.techLevel[3] = 2; }),
     "empire 0 has no class of role 6 that needs no technology"},
    {"a first warship that needs a tech",
     Class(20, [](ShipClassRecord_t &, ShipTechRecord_t &t) { t.techLevel[5] = 1; }),
     "empire 1 has no class of role 1 that needs no technology"},
    // The figures of a class.
    {"an upkeep of 0", Class(20, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.upkeep = 0; }),
     "data/ships: class 20 \"Oathblade\": an empire's class has an upkeep above 0"},
    {"a range class of 3", Class(1, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.rangeClass = 3.0; }),
     "class 1 \"Far Delta\": its range class is 0, 1 or 2"},
    {"a base that moves", Class(16, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.move = 1.0; }),
     "class 16 \"Scholars' Harbour\": a base (role 6 or 7) has range class 0 and movement 0"},
    {"a base of medium range", Class(68, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.rangeClass = 1.0; }),
     "class 68 \"Watchpost\": a base (role 6 or 7)"},
    {"a ship that does not move", Class(0, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.move = 0.0; }),
     "class 0 \"Reedskimmer\": a ship's movement is above 0"},
    {"an unarmed raider", Class(13, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.attackRating = 0; }),
     "class 13 \"Eddy Runner\": a scout, warship, cruiser, patrol ship, raider or base has an attack rating above 0"},
    {"an unarmed starbase", Class(89, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.attackRating = -5; }),
     "class 89 \"Cathedral of Song\": a scout"},
    // Replacements.
    {"a replacement of another role", Role(4, 2),
     "class 4 \"Tidewarden\" replaces class 2 \"Riverguard\" of role 1: a replacement keeps its role"},
    {"a replacement that costs less", Class(6, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.buildCost = 100; }),
     "class 6 \"Floodgate\" replaces class 4 \"Tidewarden\": its cost (100) falls below the replaced class's (230)"},
    {"a replacement of less upkeep", Class(23, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.upkeep = 1; }),
     "class 23 \"Bloodline\" replaces class 21 \"Warhall\": its upkeep (1) falls below"},
    {"a weaker replacement", Class(7, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.attackRating = 100; }),
     "its attack rating (100) falls below"},
    {"a replacement of a thinner hull", Class(53, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.hull = 10; }),
     "class 53 \"Syndicate Bourse\" replaces class 52 \"Exchange Station\": its hull (10) falls below"},
    {"a colony ship of less capacity", Class(10, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.capacity = 2; }),
     "class 10 \"Wellspring Ark\" replaces class 9 \"New Delta\": its capacity (2) falls below the replaced class's (4)"},
    // Troop ships, minor races' ships and the monsters.
    {"a troop ship without troops", Class(11, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.capacity = 9; }),
     "data/ships: class 11 \"Ferryman\": a troop ship carries troops (capacity 9; a tenth of it, at least 1, lands)"},
    {"a minor race's base", Role(90, 6),
     "class 90 \"Tunnel Ram\" of race 6 has role 6: a minor race's ships have roles 0-5 and 9 only"},
    {"a minor race's starbase", Role(92, 7), "class 92 \"Rumour Runner\" of race 8 has role 7: a minor race's ships have roles 0-5 and 9 only"},
    {"a monster among the minor races' classes", Role(100, 8),
     ": a monster (role 8) before class 115; the monster classes begin there"},
    {"a first monster class of another role", Role(115, 1),
     "class 115 \"Blightmaw Swarm\": the first monster class is a monster (role 8) with a build cost above 0"},
    {"a first monster class of no cost", Class(115, [](ShipClassRecord_t &r, ShipTechRecord_t &) { r.buildCost = 0; }),
     "class 115 \"Blightmaw Swarm\": the first monster class is a monster"},
    // Training grounds and ground defences.
    {"an empire without a training ground", Structure(45, [](StructureDef_t &d) { d.excludedEmpires |= 1; }),
     "data/structures: empire 0 has no structure open to it of the training ground (benefit 16)"},
    {"an empire's own training ground closed to it", Both(Structure(45, [](StructureDef_t &d) { d.excludedEmpires |= 4; }),
                                                          Structure(57, [](StructureDef_t &d) { RaceSetRemove(&d.races, 2); })),
     "empire 2 has no structure open to it of the training ground"},
    {"no ground defence", Structure(5, [](StructureDef_t &d) { d.benefitType = SB_TRAINING; }),
     "empire 0 has no structure open to it of the ground defence (benefit 17)"},
    // The worker families.
    {"a farm its empire may not build", Structure(98, [](StructureDef_t &d) { d.excludedEmpires |= 1; }),
     "data/structures: structure 98 \"Kelvaari Grain Farm\" (empire 0's farm track, level 0): it is open to its "
     "empire"},
    {"a factory of no race of its empire", Structure(134, [](StructureDef_t &d) { RaceSetRemove(&d.races, 1); }),
     "structure 134 \"Vasrin Workshop\" (empire 1's factory track, level 0): it is open to its empire"},
    {"a power plant without workers", Structure(209, [](StructureDef_t &d) { d.jobSlots = 0; }),
     "(empire 2's power track, level 1): it employs workers"},
    {"a track level that costs no more", Structure(193, [](StructureDef_t &d) { d.buildCost = 90; }),
     "(empire 2's farm track, level 3): it costs 90, no more than the level before it (90)"},
    {"a track level that does not replace the one before",
     Structure(200, [](StructureDef_t &d) { d.replaces = STRUCTURE_ID_NONE; }),
     "(empire 2's intelligence track, level 1): it replaces the level before it, structure 199"},
    {"a research level open to another empire only", Structure(317, [](StructureDef_t &d) {
         // Race 4 is swapped for race 3 rather than just removed, so the structure is still open
         // to somebody. The check has to ask about the track's own empire, not whether the set is
         // empty.
         RaceSetRemove(&d.races, 4);
         RaceSetAdd(&d.races, 3);
     }),
     "(empire 4's research track, level 8): it is open to its empire"},
    {"a farm of one a system", Structure(99, [](StructureDef_t &d) { d.limitKind = STRUCTURE_LIMIT_SYSTEM; }),
     "structure 99 \"Kelvaari Terrace Farm\" (empire 0's farm track, level 1): a system builds as many as it needs"},
    {"a research level that asks for a system flag", Structure(125, [](StructureDef_t &d) { d.requiredResource = 3; }),
     "(empire 0's research track, level 0): a system builds as many as it needs, whatever its status and flags"},
    {"an intelligence level that asks for a status", Structure(245, [](StructureDef_t &d) { d.membership = 1; }),
     "(empire 3's intelligence track, level 0): a system builds"},
    // Shipyards, structures 5 and 6, wonders.
    {"a shipyard that asks for a status", Structure(21, [](StructureDef_t &d) { d.membership = 0; }),
     "structure 21 \"Kelvaari Shipyard\": empire 0 builds it (its shipyard, the defence batteries, the shipyard-slot "
     "office) in any system"},
    {"a shipyard closed to its empire", Structure(55, [](StructureDef_t &d) { d.excludedEmpires |= 8; }),
     "structure 55 \"Dravhen Shipyard\": empire 3 builds it"},
    {"the shipyard-slot office closed to an empire", Structure(6, [](StructureDef_t &d) { RaceSetRemove(&d.races, 4); }),
     "structure 6 \"Fleet Command Office\": empire 4 builds it"},
    {"the defence batteries closed to an empire", Structure(5, [](StructureDef_t &d) { d.excludedEmpires |= 2; }),
     "structure 5 \"Defence Battery\": empire 1 builds it"},
    {"an empire without a one-per-empire structure",
     Structure(47, [](StructureDef_t &d) { d.limitKind = STRUCTURE_LIMIT_SYSTEM; }),
     "empire 0 has no one-per-empire structure the AI's wonder choice may take"},
    {"a wonder of a benefit the choice passes over",
     Structure(50, [](StructureDef_t &d) { d.benefitType = SB_UNREST_MEASURE; }),
     "empire 3 has no one-per-empire structure"},
    {"a wonder that asks for status 0", Structure(85, [](StructureDef_t &d) { d.membership = 0; }),
     "empire 4 has no one-per-empire structure"},
    // Build requirements.
    {"a wonder without a build requirement", Requirement(47, nullptr),
     "empire 0 has no one-per-empire structure the AI's wonder choice may take (limit 2, a required status other "
     "than 0, a benefit other than 20, 36 and 40, open to the empire, with a build requirement in "
     "data/ai/aibldreq.txt)"},
    {"a track level asking less than the one before",
     Requirement(89, [](uint8_t *r) { LeWrite32(r + BUILDREQ_OFFSET_MIN_POP, 5); }),
     "structure 89 \"Kelvaari Foundry\" (empire 0's factory track, level 1): its build requirement "
     "(data/ai/aibldreq.txt) asks less of a system than the level before it does"},
    {"a track level of a lower fill", Requirement(317, [](uint8_t *r) { LeWrite32(r + BUILDREQ_OFFSET_MIN_FILL, 0); }),
     "structure 317"},
};

// Guards the other tests as well: were the committed content refused, a broken copy could be
// refused for reasons of its own. The result and the list are checked apart, so a message given
// along with a result of 1 fails too, and each message is shown.
TEST(AiCheck, TheCommittedContentPasses)
{
    std::vector<std::string> errors;
    EXPECT_EQ(AiCheckContent("data", Committed(), &errors), 1);
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
}

// Asks for a refusal and for the expected message, since a result of 0 alone could come from some
// other rule that the same edit breaks.
TEST(AiCheck, BrokenRecordsAreRefusedNamingTheRecordAndTheRule)
{
    for (const BadRecords &c : kBad) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the edits don't pile up and the shared members stay
        // as they were compiled.
        std::vector<ResMember_t> members = Committed();
        c.edit(members);
        std::vector<std::string> errors;
        EXPECT_EQ(AiCheckContent("data", members, &errors), 0);
        bool found = false;
        // Looks through all messages, as their order and number aren't part of what is tested.
        // When none fits, the whole list is printed.
        for (const std::string &e : errors)
            found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << RaceFixtureJoined(errors);
    }
}

// The two faults are ones that kBad shows being refused when the tables are there. Here the result
// must be 1, so a missing table has to make its checks stand aside instead of counting as an
// error.
TEST(AiCheck, WithoutTheTablesTheirChecksAreLeftOut)
{
    // Faults the checks would find with both tables there.
    std::vector<ResMember_t> broken = Committed();
    // The edits come before the tables are left out, because they look their members up by name
    // and would report a failure for one that is gone.
    Role(49, 1)(broken);
    Structure(47, [](StructureDef_t &d) { d.limitKind = STRUCTURE_LIMIT_SYSTEM; })(broken);
    std::vector<ResMember_t> members;
    // The class list stays in, with its fault, while the technology table and the structures go.
    // The role check must therefore stand aside for want of just one of the two ship tables.
    for (const ResMember_t &m : broken)
        if (m.name != SHIP_CLASS_TECH_FILE && m.name != AI_EDIFICE_MEMBER)
            members.push_back(m);
    std::vector<std::string> errors;
    EXPECT_EQ(AiCheckContent("data", members, &errors), 1) << RaceFixtureJoined(errors);
}

// The committed data folder copied into the test's work folder with one
// source line replaced.
fs::path DataWith(const std::string &name, const std::string &file, const std::string &line,
                  const std::string &replacement)
{
    // Each case gets a folder named after it. Whatever an earlier run left there is removed first,
    // so that no old file gets into the build.
    const fs::path dir = fs::path(TestWorkPath("aicheck_" + name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The whole folder is copied, as the builder is given a complete data folder. Only the copy is
    // written to, so the committed sources stay as they are.
    fs::copy(HV_DATA_DIR, dir / "data", fs::copy_options::recursive);
    const std::string text = RaceFixtureReadSource(file);
    // Only the first occurrence is replaced, so the text must be long enough to pick out the right
    // record. It may run over a line break, as in the troops case, and then the spaces must match
    // exactly too. If it isn't found, the failure shows the text that was looked for.
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    std::string changed = text;
    if (at != std::string::npos)
        changed.replace(at, line.size(), replacement);
    // Binary mode keeps the line ends as they were read, on platforms that would translate them as
    // well.
    FILE *out = std::fopen((dir / "data" / file).string().c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out != nullptr) {
        std::fwrite(changed.data(), 1, changed.size(), out);
        std::fclose(out);
    }
    return dir / "data";
}

// Takes the same kinds of fault through the whole path, from source text to refusal, to show that
// the builder itself runs these checks and heeds their answer.
TEST(AiCheck, TheBuilderRefusesTablesThatBreakThem)
{
    // Paired with MemoryShutdown at the end. The loop uses EXPECT and not ASSERT, which would
    // return from the test at once, so a failed case still gets to the shutdown.
    MemoryInit();
    // The messages are those of three kBad entries, reached here by changing text. In the troops
    // case the capacity goes from 100 to 9: a tenth of 100 is 10 troops, but a tenth of 9 comes to
    // less than the 1 the rule asks for. The ships messages begin at "/ships" because what stands
    // before it depends on the work folder.
    const struct {
        const char *name, *file, *line, *replacement, *message;
    } cases[] = {
        {"raider", "ships/classes.txt", "race 2  role 4  names 18", "race 2  role 1  names 18",
         "/ships: empire 2 has no class of role 4"},
        {"troops", "ships/classes.txt", "rating 200 60\n    range 1  move 1.0  scan 1  capacity 100",
         "rating 200 60\n    range 1  move 1.0  scan 1  capacity 9",
         "/ships: class 11 \"Ferryman\": a troop ship carries troops"},
        {"requirement", "ai/aibldreq.txt", "89     20   45   5", "89      5   45   5",
         "structure 89 \"Kelvaari Foundry\" (empire 0's factory track, level 1): its build requirement"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ResMember_t> members;
        std::string header;
        std::vector<std::string> errors;
        // The members are handed in empty and must still be empty after the refusal, so a caller
        // can't go on to write out content that was only partly accepted.
        EXPECT_EQ(ResBuildCompile(DataWith(c.name, c.file, c.line, c.replacement).string(), &members, &header, &errors),
                  0);
        EXPECT_TRUE(members.empty()) << "nothing is kept";
        bool found = false;
        for (const std::string &e : errors)
            found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << RaceFixtureJoined(errors);
    }
    MemoryShutdown();
}

}  // namespace
