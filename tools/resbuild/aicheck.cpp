// The checks that the computer empires can play with the ship classes, the
// structures and the build requirements.
#include "tools/resbuild/aicheck.h"

#include <cstring>

#include "platform/os/osbytes.h"
#include "source/ai/aiempecon.h"
#include "source/ai/buildreq.h"
#include "source/game/building/edifformat.h"
#include "source/game/empireids.h"
#include "source/game/military/shipclass.h"
#include "source/game/raceset.h"
#include "tools/resbuild/aicompile.h"

// The roles every empire builds ships of, and those it needs from the start.
static const int _aiShipRoles[] = {0, 1, 2, 3, 4, 5, 9, SHIP_ROLE_OUTPOST, SHIP_ROLE_STARBASE};
// Each of these roles is also in the list above, so a role an empire lacks altogether is reported
// twice, once by each test.
static const int _aiRolesAtStart[] = {SHIP_ROLE_SCOUT, SHIP_ROLE_WARSHIP, SHIP_ROLE_COLONY, SHIP_ROLE_OUTPOST,
                                      SHIP_ROLE_TROOPS};

// The roles a minor race's classes may have: it builds no bases and no
// monsters (the AI's minor races keep no such resource).
static const int _aiMinorRoles[] = {0, 1, 2, 3, 4, 5, SHIP_ROLE_TROOPS};
// Also an index into the class list, which therefore needs at least 116 records.
#define AI_FIRST_MONSTER_CLASS 115  // the monster class the AI measures fleets by
// The division is a whole-number one: capacity 19 lands 1, capacity 9 lands none.
#define AI_CAPACITY_PER_TROOP 10    // a troop ship lands a tenth of its capacity as troops

#define AI_ANY_STATUS 9  // a structure's required status: any
#define AI_NO_FLAG 8     // a structure's required system flag: none

// The worker families: the first id of empire 0's track and a name.
struct AiFamily_t {
    // The id of a level is track0 + EDIF_TRACK_STRIDE * empire + level.
    int track0;
    const char *name;
};
static const AiFamily_t _aiFamilies[] = {{EDIF_FARM_TRACK_0, "farm"},
                                         {EDIF_FACTORY_TRACK_0, "factory"},
                                         {EDIF_POWER_TRACK_0, "power"},
                                         {EDIF_INTEL_TRACK_0, "intelligence"},
                                         {EDIF_RESEARCH_TRACK_0, "research"}};

// A class of the built database, with its tech record.
struct AiClass_t {
    // The two halves come from separate files and are joined by their position, which is the class
    // id.
    ShipClassRecord_t record;
    ShipTechRecord_t tech;
};

// A build requirement's three figures.
struct AiRequirement_t {
    // The two populations are unsigned and the fill is signed, matching the way each is read from
    // the record.
    uint32_t population = 0, maxPopulation = 0;
    int32_t fill = 0;
};

// The result points into members, so it holds only while that list is unchanged. The first member
// of the name wins, and a missing one gives null.
static const std::vector<uint8_t> *_AiCheckMember(const std::vector<ResMember_t> &members, const char *name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m.data;
    return nullptr;
}

static std::string _AiClassName(int32_t id, const ShipClassRecord_t &r)
{
    // The length is bounded because a name may fill its whole field with no terminating zero.
    return "class " + std::to_string(id) + " \"" + std::string(r.name, strnlen(r.name, SHIP_CLASS_NAME_SIZE)) + "\"";
}

static std::string _AiStructureName(const StructureDef_t &d)
{
    return "structure " + std::to_string(d.id) + " \"" + std::string(d.name, strnlen(d.name, sizeof(d.name))) + "\"";
}

static bool _AiIsBase(int32_t role) { return role == SHIP_ROLE_OUTPOST || role == SHIP_ROLE_STARBASE; }

// One tech field above or below level 0 is enough to make the class depend on research.
static bool _AiNeedsNoTech(const ShipTechRecord_t &t)
{
    for (int f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
        if (t.techLevel[f] != 0)
            return false;
    return true;
}

// 1 when the empire may use the structure: not excluded, its race among the
// inhabitants.
static bool _AiOpenTo(const StructureDef_t &d, int empire)
{
    // An empire's number doubles as its race id, so the same value picks the exclusion bit and the
    // race.
    return ((d.excludedEmpires >> empire) & 1u) == 0 && RaceSetHas(&d.races, empire);
}

// 1 when the structure asks for no system status and no system flag.
static bool _AiAnywhere(const StructureDef_t &d)
{
    return d.membership == AI_ANY_STATUS && d.requiredResource == AI_NO_FLAG;
}

// Collects each breach instead of stopping at the first. The first loop asks what each empire has,
// the second checks roles by class position, and the third checks the figures of the empires'
// classes. The vector must be indexed by class id.
static void _AiCheckClasses(const std::string &where, const std::vector<AiClass_t> &classes,
                            std::vector<std::string> *errors)
{
    auto fail = [&](const std::string &message) { errors->push_back(where + ": " + message); };
    for (int e = 0; e < MAX_EMPIRES; e++) {
        for (int role : _aiShipRoles) {
            bool has = false;
            for (const AiClass_t &c : classes)
                has = has || (c.tech.race == e && c.record.role == role);
            if (!has)
                fail("empire " + std::to_string(e) + " has no class of role " + std::to_string(role) +
                     ": the computer empires build every ship role 0-5 and 9 and bases of roles 6 and 7");
        }
        for (int role : _aiRolesAtStart) {
            bool free = false;
            // The race, the role and the lack of tech needs must meet in one class; a role whose
            // classes all need research fails here although it passed above.
            for (const AiClass_t &c : classes)
                free = free || (c.tech.race == e && c.record.role == role && _AiNeedsNoTech(c.tech));
            if (!free)
                fail("empire " + std::to_string(e) + " has no class of role " + std::to_string(role) +
                     " that needs no technology: roles 0, 1, 5, 6 and 9 are built from the start");
        }
    }
    for (size_t id = 0; id < classes.size(); id++) {
        const ShipClassRecord_t &r = classes[id].record;
        const std::string name = _AiClassName((int32_t)id, r);
        // Class 114 with role 8 is refused, while from 115 on the role is allowed.
        if (r.role == SHIP_ROLE_MONSTER && id < AI_FIRST_MONSTER_CLASS)
            fail(name + ": a monster (role 8) before class " + std::to_string(AI_FIRST_MONSTER_CLASS) +
                 "; the monster classes begin there");
        if (id == AI_FIRST_MONSTER_CLASS && (r.role != SHIP_ROLE_MONSTER || r.buildCost <= 0))
            fail(name + ": the first monster class is a monster (role 8) with a build cost above 0 (the AI "
                        "measures the fleets that may face monsters by it)");
        // What remains below are the classes before 115 that belong to no empire, that is the
        // minor races' ships.
        if (IS_MAJOR_RACE(classes[id].tech.race) || id >= AI_FIRST_MONSTER_CLASS)
            continue;
        bool minorRole = false;
        for (int role : _aiMinorRoles)
            minorRole = minorRole || r.role == role;
        if (!minorRole)
            fail(name + " of race " + std::to_string(classes[id].tech.race) + " has role " + std::to_string(r.role) +
                 ": a minor race's ships have roles 0-5 and 9 only");
    }
    // A list of exactly 115 records ends at class 114, so the comparison includes equality.
    if (classes.size() <= AI_FIRST_MONSTER_CLASS)
        fail("there is no class " + std::to_string(AI_FIRST_MONSTER_CLASS) + ", the first monster class");
    for (const AiClass_t &c : classes) {
        const ShipClassRecord_t &r = c.record;
        // Minor races and monsters are exempt from the upkeep, range, movement and rating rules
        // that follow.
        if (!IS_MAJOR_RACE(c.tech.race))
            continue;
        const std::string name = _AiClassName(r.classId, r);
        const bool base = _AiIsBase(r.role);
        if (r.upkeep == 0)
            fail(name + ": an empire's class has an upkeep above 0 (the economy gives ships up by their upkeep)");
        // Comparing floating-point values exactly works here, since 0, 1 and 2 have exact
        // representations. With the else, a base of range class 3 gets this message and not the
        // base one as well.
        if (r.rangeClass != 0.0 && r.rangeClass != 1.0 && r.rangeClass != 2.0)
            fail(name + ": its range class is 0, 1 or 2");
        else if (base && (r.rangeClass != 0.0 || r.move != 0.0))
            fail(name + ": a base (role 6 or 7) has range class 0 and movement 0; it stays where it is built");
        if (!base && r.move <= 0.0)
            fail(name + ": a ship's movement is above 0");
        // Dividing first applies the same rounding as the landing: capacity 10 gives 1 and passes,
        // 9 gives 0 and fails.
        if (r.role == SHIP_ROLE_TROOPS && r.capacity / AI_CAPACITY_PER_TROOP <= 0)
            fail(name + ": a troop ship carries troops (capacity " + std::to_string(r.capacity) + "; a tenth of it, "
                        "at least 1, lands)");
        // Roles 0 to 4 and the bases are covered; colony and troop ships may have a rating of 0.
        if ((r.role <= 4 || base) && r.attackRating <= 0)
            fail(name + ": a scout, warship, cruiser, patrol ship, raider or base has an attack rating above 0 "
                        "(the AI weighs its fleets and bases by it)");
        // An index outside the list means there is no replaced class to compare with, and it must
        // not reach the lookup below.
        if (c.tech.replaces < 0 || c.tech.replaces >= (int16_t)classes.size())
            continue;
        const ShipClassRecord_t &o = classes[(size_t)c.tech.replaces].record;
        const std::string replaces = name + " replaces " + _AiClassName(o.classId, o);
        if (o.role != r.role) {
            fail(replaces + " of role " + std::to_string(o.role) +
                 ": a replacement keeps its role (the AI finds a role's class among the buildable ones)");
            // Figures of different roles are not comparable, so a changed role is reported alone.
            continue;
        }
        // The wide signed type lets fields of different widths and signedness be compared and
        // printed alike.
        struct Figure {
            const char *what;
            int64_t now, before;
        };
        const Figure figures[] = {{"cost", r.buildCost, o.buildCost},         {"upkeep", r.upkeep, o.upkeep},
                                  {"hull", r.hull, o.hull},                   {"attack rating", r.attackRating, o.attackRating},
                                  {"second rating", r.secondRating, o.secondRating}, {"capacity", r.capacity, o.capacity}};
        // Equal figures pass and each one that falls gets its own message: a cost of 120 after 150
        // fails, 150 after 150 does not. Checking each class against its direct predecessor covers
        // a longer line link by link.
        for (const Figure &f : figures)
            if (f.now < f.before)
                fail(replaces + ": its " + f.what + " (" + std::to_string(f.now) + ") falls below the replaced " +
                     "class's (" + std::to_string(f.before) + "); along a line they rise with the tech levels");
    }
}

// A null requirements pointer means there is no requirement file: the comparisons between levels
// then fall away, and a wonder need not have a requirement.
static void _AiCheckStructures(const std::string &displayFolder, const std::vector<StructureDef_t> &defs,
                               const std::vector<uint8_t> *requirements, std::vector<std::string> *errors)
{
    const std::string where = displayFolder + "/structures";
    auto fail = [&](const std::string &message) { errors->push_back(where + ": " + message); };
    // Structures are looked up by id from here on. The first record of an id is kept, an id beyond
    // the table is left out, and the entries point into defs.
    std::vector<const StructureDef_t *> byId(STRUCTURE_ID_COUNT, nullptr);
    for (const StructureDef_t &d : defs)
        if (d.id < STRUCTURE_ID_COUNT && byId[d.id] == nullptr)
            byId[d.id] = &d;
    // The first requirement of each structure, as the AI finds it.
    std::vector<const AiRequirement_t *> need(STRUCTURE_ID_COUNT, nullptr);
    // need holds pointers into this vector, so it lives as long as need does and is sized once,
    // before the first pointer is taken. Growing it later would leave them dangling.
    std::vector<AiRequirement_t> records;
    if (requirements != nullptr) {
        // The whole-number division drops an incomplete record at the end.
        records.resize(requirements->size() / BUILDREQ_RECORD_SIZE);
        for (size_t n = 0; n < records.size(); n++) {
            const uint8_t *at = requirements->data() + n * BUILDREQ_RECORD_SIZE;
            // Reading little-endian values at fixed offsets makes the result independent of the
            // host's byte order and struct layout.
            records[n].population = LeRead32(at + BUILDREQ_OFFSET_MIN_POP);
            records[n].maxPopulation = LeRead32(at + BUILDREQ_OFFSET_MIN_MAX_POP);
            records[n].fill = LeReadI32(at + BUILDREQ_OFFSET_MIN_FILL);
        }
        for (size_t n = 0; n < records.size(); n++) {
            const int id = LeRead16(requirements->data() + n * BUILDREQ_RECORD_SIZE + BUILDREQ_OFFSET_STRUCTURE);
            if (id >= 0 && id < STRUCTURE_ID_COUNT && need[(size_t)id] == nullptr)
                need[(size_t)id] = &records[n];
        }
    }
    for (int e = 0; e < MAX_EMPIRES; e++) {
        const std::string empire = "empire " + std::to_string(e);
        for (const AiFamily_t &family : _aiFamilies)
            for (int level = 0; level < EDIF_TRACK_LENGTH; level++) {
                // Empire 2's level 3 is track0 + 2 * EDIF_TRACK_STRIDE + 3. The id indexes byId
                // without a further test, so each track has to lie below STRUCTURE_ID_COUNT.
                const int id = family.track0 + EDIF_TRACK_STRIDE * e + level;
                const StructureDef_t *d = byId[(size_t)id];
                const std::string track = empire + "'s " + family.name + " track, level " + std::to_string(level);
                // A gap is reported once: the level after it finds no predecessor and skips its
                // comparisons.
                if (d == nullptr) {
                    fail(track + ": structure " + std::to_string(id) + " is missing");
                    continue;
                }
                const std::string name = _AiStructureName(*d) + " (" + track + ")";
                if (!_AiOpenTo(*d, e))
                    fail(name + ": it is open to its empire (not excluded, the empire's race among its races)");
                if (d->jobSlots == 0)
                    fail(name + ": it employs workers (job slots above 0)");
                if (!_AiAnywhere(*d) || d->limitKind != STRUCTURE_LIMIT_NONE)
                    fail(name + ": a system builds as many as it needs, whatever its status and flags (limit 0, "
                                "status 9, resource 8)");
                // Level 0 starts the track, and the last rules concern only a step from one level
                // to the next.
                const StructureDef_t *before = level > 0 ? byId[(size_t)id - 1] : nullptr;
                if (before == nullptr)
                    continue;
                if (d->replaces != before->id)
                    fail(name + ": it replaces the level before it, structure " + std::to_string(before->id));
                // An equal cost fails too: 100 after 100 is refused, 101 passes.
                if (d->buildCost <= before->buildCost)
                    fail(name + ": it costs " + std::to_string(d->buildCost) + ", no more than the level before it (" +
                         std::to_string(before->buildCost) + "); the AI refuses an upgrade that does not rise");
                const AiRequirement_t *now = need[(size_t)id], *earlier = need[(size_t)id - 1];
                // Both levels need a requirement for this test. Equal figures pass, and one
                // message covers the pair however many of the three fall.
                if (now != nullptr && earlier != nullptr &&
                    (now->population < earlier->population || now->maxPopulation < earlier->maxPopulation ||
                     now->fill < earlier->fill))
                    fail(name + ": its build requirement (" + displayFolder + "/ai/" + AI_SOURCE_BUILDREQ +
                         ") asks less of a system than the level before it does");
            }
        // The shipyard differs per empire while the other two ids are common to all, so a missing
        // battery is reported once for each empire.
        const int named[] = {EDIF_EMPIRE_SHIPYARD[e], STRUCTURE_ID_DEFENSE_BATTERY, STRUCTURE_ID_FLEET_COMMAND};
        for (int id : named) {
            const StructureDef_t *d = byId[(size_t)id];
            if (d == nullptr)
                fail(empire + ": structure " + std::to_string(id) + " is missing");
            else if (!_AiOpenTo(*d, e) || !_AiAnywhere(*d))
                fail(_AiStructureName(*d) + ": " + empire + " builds it (its shipyard, the defence batteries, the "
                                                       "shipyard-slot office) in any system; it is open to the "
                                                       "empire and asks for no status or flag (9 and 8)");
        }
        // Each benefit type is paired with the end of its message, so that one loop serves both.
        const struct {
            int benefit;
            const char *what;
        } kinds[] = {{SB_TRAINING, "training ground (benefit 16): its train tasks give ships experience there"},
                     {SB_GROUND_DEFENSE, "ground defence (benefit 17): its systems hold against invasions"}};
        // One structure open to the empire is enough; its status, flag and limit are not looked
        // at.
        for (const auto &kind : kinds) {
            bool open = false;
            for (const StructureDef_t &d : defs)
                open = open || (d.benefitType == kind.benefit && _AiOpenTo(d, e));
            if (!open)
                fail(empire + " has no structure open to it of the " + kind.what);
        }
        bool wonder = false;
        // The choice goes through the AI's own test, so this check follows a change there. The id
        // is compared with the table size before need is indexed, and that order has to stay.
        for (const StructureDef_t &d : defs)
            wonder = wonder ||
                     (AIEmpireIsWonderKind(d) && _AiOpenTo(d, e) && (requirements == nullptr || (d.id < STRUCTURE_ID_COUNT && need[d.id] != nullptr)));
        if (!wonder)
            fail(empire + " has no one-per-empire structure the AI's wonder choice may take (limit 2, a required "
                          "status other than 0, a benefit other than 20, 36 and 40, open to the empire" +
                 (requirements != nullptr ? ", with a build requirement in " + displayFolder + "/ai/" + AI_SOURCE_BUILDREQ + ")"
                                           : std::string(")")));
    }
}

// Decodes the built members and hands them to the two checks above; the messages are appended to
// errors.
int AiCheckContent(const std::string &displayFolder, const std::vector<ResMember_t> &members,
                   std::vector<std::string> *errors)
{
    // The list may already hold messages from earlier checks, so success is judged by whether it
    // grew.
    const size_t before = errors->size();
    const std::vector<uint8_t> *list = _AiCheckMember(members, SHIP_CLASS_LIST_FILE);
    const std::vector<uint8_t> *tech = _AiCheckMember(members, SHIP_CLASS_TECH_FILE);
    // With either class file absent the class check is passed over without a message.
    if (list != nullptr && tech != nullptr) {
        // The sizes must be right before decoding, which steps through both files by
        // SHIP_CLASS_COUNT records without looking at their ends.
        if (list->size() != (size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE ||
            tech->size() != (size_t)SHIP_CLASS_COUNT * SHIP_TECH_RECORD_SIZE) {
            errors->push_back(displayFolder + "/ships: the class database is not " + std::to_string(SHIP_CLASS_COUNT) +
                              " records long");
        } else {
            std::vector<AiClass_t> classes(SHIP_CLASS_COUNT);
            for (size_t id = 0; id < classes.size(); id++) {
                // The same position is decoded from both files, pairing each class with its own
                // tech record.
                FieldTableDecode(&GShipClassTable, list->data() + id * SHIP_CLASS_RECORD_SIZE, &classes[id].record);
                FieldTableDecode(&GShipTechTable, tech->data() + id * SHIP_TECH_RECORD_SIZE, &classes[id].tech);
            }
            _AiCheckClasses(displayFolder + "/ships", classes, errors);
        }
    }
    const std::vector<StructureDef_t> defs = AiStructureRecords(members);
    // Without structure records there is nothing to compare, and this check is passed over too. A
    // missing requirement file arrives as null, which the check accepts.
    if (!defs.empty())
        _AiCheckStructures(displayFolder, defs, _AiCheckMember(members, BUILDREQ_FILE), errors);
    return errors->size() == before;
}
