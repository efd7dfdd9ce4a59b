/*
 * Tests structure sources and built members for what starting a new game needs, in two entry
 * points that share no state but the caller's error list. The structure pass works on parsed rows,
 * looks them up by id and replays each build set in list order to see whether its shipyards get
 * their energy. The content pass reads raw bytes of the built ship tech and planet members, then
 * compares the planets with the dictionary. Both go on after a fault so that one run reports as
 * many as possible, and turn their result to 0 on the way.
 */
#include "tools/resbuild/civcheck.h"

#include <cstring>

#include "source/game/raceset.h"
#include "source/game/setup/civtables.h"
#include "source/universe/planets.h"
#include "tools/resbuild/srctext.h"

#define CIV_CHECK_REPORT_LIMIT 15   // structures one tech report can name
#define CIV_CHECK_TECH_FIELDS 6     // the fields whose techs post a report
#define CIV_CHECK_COMBINED_FIELD 6
#define CIV_CHECK_LEVELS 11
#define CIV_CHECK_BUILD_SETS 5
#define CIV_CHECK_CATALOGUE_HEADER 260
#define CIV_CHECK_PLANET_SIZE 76
#define CIV_CHECK_PLANET_ANIMATION 40
#define CIV_CHECK_SHIP_TECH_FILE "shiptech.sst"
#define CIV_CHECK_SHIP_TECH_SIZE 16     // race i16, -, class i16, replaced i16, six level bytes, -
#define CIV_CHECK_SHIP_LEVELS 8         // offset of the six required levels
#define CIV_CHECK_CLASS_LIMIT 14        // classes one tech may bring a race: the refit takes fewer than 15

namespace {

// Linear search that returns the first row with the id, or null when there is none. The pointer
// leads into source.rows, so it holds only while that vector is unchanged; the loop variable must
// stay a reference for the same reason.
const EdifRowDef_t *FindRow(const EdifSource_t &source, int id)
{
    for (const EdifRowDef_t &r : source.rows)
        if (r.def.id == id)
            return &r;
    return nullptr;
}

// Bit race of the excluded byte (bits above 7 never match).
bool Excludes(const StructureDef_t &d, int race) { return race < 8 && ((d.excludedEmpires >> race) & 1u); }

// A minor race's own building: its race set holds that one race alone.
bool IsMinorsOwn(const StructureDef_t &d)
{
    // -1 means that no race has been seen yet. A second race ends the search with false, and an
    // empty set keeps -1, which the range test at the end turns down as well.
    int found = -1;
    for (int r = 0; r < 64; r++) {
        if (!RaceSetHas(&d.races, r))
            continue;
        if (found >= 0)
            return false;
        found = r;
    }
    return found >= RACE_MINOR_FIRST && found < RACE_MAX;
}

// True for the five incremental benefit types; the family check uses it to tell a worker of the
// wrong kind from a building that is no worker.
bool IsWorker(int benefit)
{
    return benefit == SB_FOOD_INCREMENTAL || benefit == SB_ENERGY_INCREMENTAL ||
           benefit == SB_GEN_RESEARCH_INCREMENTAL || benefit == SB_INTEL_STRENGTH_INCREMENTAL ||
           benefit == SB_INDUSTRY_INCREMENTAL;
}

// The structures of a field and level a tech brings the race.
int TechBrings(const EdifSource_t &source, int race, int field, int level)
{
    // The level must match exactly, because this counts what arrives with one tech and not what
    // has been gathered up to it. Buildings of a single minor race are left out.
    int n = 0;
    for (const EdifRowDef_t &r : source.rows)
        if (r.def.techField == field && r.def.techLevel == level && !IsMinorsOwn(r.def) && !Excludes(r.def, race))
            n++;
    return n;
}

}  // namespace

int CivCheckStructures(const EdifSource_t &source, std::vector<std::string> *errors)
{
    int ok = 1;
    auto fail = [&](const std::string &file, int line, const std::string &message) {
        errors->push_back(SrcFormatError(file, line, message));
        ok = 0;
    };
    const std::string &tn = source.tableName;

    // A farm for every minor race at every level.
    for (int race = RACE_MINOR_FIRST; race < RACE_MAX; race++)
        for (int level = 0; level < CIV_CHECK_LEVELS; level++) {
            bool found = false;
            // A farm of a lower level still counts later on, so one farm of level 0 that excludes
            // no minor race satisfies all eleven levels.
            for (const EdifRowDef_t &r : source.rows)
                found = found || (r.def.techField == 0 && r.def.buildType <= BUILD_TYPE_FARM_SHARED &&
                                  r.def.techLevel <= level && !Excludes(r.def, race));
            if (!found) {
                fail(tn, 0,
                     "no farm (tech field 0, build type 0 to 5) that race " + std::to_string(race) +
                         " may build at tech level " + std::to_string(level) +
                         " or below: its home world needs one in a new game");
                // Ends the level loop, so a race is reported once, at the lowest level where it
                // has no farm.
                level = CIV_CHECK_LEVELS;
            }
        }

    // Build-set entries the set-up can read, and shipyards it can power.
    for (const EdifBuildSetDef_t &b : source.buildSets) {
        // The three tests do not exclude each other; one entry can be reported for its race, its
        // count and its structure.
        if (b.entry.race < 0 || b.entry.race >= RACE_MAX)
            fail(source.buildSetName, b.line, "race " + std::to_string(b.entry.race) + " is no race 0 to 34");
        if (b.entry.count < 0)
            fail(source.buildSetName, b.line, "a count below 0 cannot be built");
        if (FindRow(source, b.entry.structureId) == nullptr)
            fail(source.buildSetName, b.line, "structure " + std::to_string(b.entry.structureId) + " does not exist");
    }
    for (int set = 1; set <= CIV_CHECK_BUILD_SETS; set++)
        for (int empire = 0; empire < MAX_EMPIRES; empire++) {
            // Sets count from 1 and the population's level from 0, hence set - 1. The division
            // drops the remainder: a population of 57 gives 5 jobs.
            const int jobs = CivStartPopulation(empire, set - 1) / 10;
            int supply = 0;
            // List order matters: supply holds only what the plants before the current entry give,
            // so a plant listed after the shipyard does not help it. With 8 jobs, an entry of 5
            // plants worth 4 each gives 20, and a shipyard costing 25 after it is reported.
            for (const EdifBuildSetDef_t &b : source.buildSets) {
                const EdifRowDef_t *r = FindRow(source, b.entry.structureId);
                // Entries with an unknown structure were reported above and are passed over here,
                // which also keeps r from being dereferenced when null.
                if (b.set != set || b.entry.race != empire || r == nullptr)
                    continue;
                // No entry counts for more buildings than there are jobs: 12 plants with 8 jobs
                // supply energy as 8.
                int count = b.entry.count < jobs ? b.entry.count : jobs;
                // A structure with any build limit is counted once at most, whatever its entry
                // asks for.
                if (r->def.limitKind != STRUCTURE_LIMIT_NONE && count > 1)
                    count = 1;
                if (r->def.benefitType == SB_ENERGY_INCREMENTAL)
                    supply += count * r->def.ownerValue[empire];
                if (r->def.benefitType == SB_SHIPYARD && count > 0 && r->def.energyCost > supply)
                    fail(source.buildSetName, b.line,
                         "empire " + std::to_string(empire) + "'s shipyard " + std::to_string(b.entry.structureId) +
                             " needs " + std::to_string(r->def.energyCost) +
                             " energy when it is built, and the power plants set " + std::to_string(set) +
                             " lists before it give " + std::to_string(supply));
            }
        }

    // The families of the minor races' home worlds.
    static const int familyBenefit[CIV_FAMILIES] = {SB_INDUSTRY_INCREMENTAL, SB_FOOD_INCREMENTAL,
                                                    SB_ENERGY_INCREMENTAL, SB_GEN_RESEARCH_INCREMENTAL};
    // familyBenefit is indexed like the first dimension of CivFamilies, so the order of the two
    // must stay the same. Messages number the families from 1.
    for (int f = 0; f < CIV_FAMILIES; f++)
        for (int a = 0; a < CIV_FAMILY_ALTERNATIVES; a++) {
            const int first = CivFamilies[f][a][0];
            const int last = CivFamilies[f][a][1];
            int own = 0;
            // Both ends of the id range belong to the family.
            for (int id = first; id <= last; id++) {
                const EdifRowDef_t *r = FindRow(source, id);
                if (r == nullptr)
                    continue;  // reported as a missing id
                // Three cases: the family's own worker is counted, a worker of another kind is
                // reported, and a building that is no worker may lie in the range unnoticed.
                if (r->def.benefitType == familyBenefit[f])
                    own++;
                else if (IsWorker(r->def.benefitType))
                    fail(tn, r->line,
                         "structure " + std::to_string(id) + " lies in family " + std::to_string(f + 1) +
                             " of the minor races' home worlds (" + std::to_string(first) + "-" +
                             std::to_string(last) + "), whose workers are of benefit type " +
                             std::to_string(familyBenefit[f]) + ", not " + std::to_string(r->def.benefitType));
            }
            // Gaps in the range are tolerated as long as one proper worker remains; each
            // alternative range must have its own.
            if (own == 0)
                fail(tn, 0,
                     "family " + std::to_string(f + 1) + " of the minor races' home worlds: the ids " +
                         std::to_string(first) + "-" + std::to_string(last) + " hold no structure of benefit type " +
                         std::to_string(familyBenefit[f]));
        }

    // The fallback farm of the minor races.
    if (const EdifRowDef_t *farm = FindRow(source, CIV_STRUCTURE_MINOR_FARM)) {
        // Reached only when structure 144 exists; its absence is not reported here.
        if (farm->def.benefitType != SB_FOOD_INCREMENTAL)
            fail(tn, farm->line, "structure 144 is the minor races' fallback farm: benefit type 0");
        for (int race = RACE_MINOR_FIRST; race < RACE_MAX; race++)
            if (!RaceSetHas(&farm->def.races, race)) {
                fail(tn, farm->line, "structure 144 is the minor races' fallback farm: every minor race needs it");
                // The first minor race without the farm is enough for one message, which speaks
                // for them all.
                break;
            }
    }

    // What one tech brings one empire fits its report (only the empires'
    // techs are reported; level 0 is every race's start: no tech reaches it).
    for (int race = 0; race < MAX_EMPIRES; race++)
        for (int field = 0; field < CIV_CHECK_TECH_FIELDS; field++)
            for (int level = 1; level < CIV_CHECK_LEVELS; level++) {
                // Field 6 lies outside the field loop, so its structures are added once to each
                // field's count. Nine structures of field 2 at level 4 and seven of field 6 at
                // level 4 make 16, one more than the report can name.
                const int n = TechBrings(source, race, field, level) +
                              TechBrings(source, race, CIV_CHECK_COMBINED_FIELD, level);
                if (n > CIV_CHECK_REPORT_LIMIT)
                    fail(tn, 0,
                         "the tech of field " + std::to_string(field) + " level " + std::to_string(level) +
                             " brings race " + std::to_string(race) + " " + std::to_string(n) +
                             " structures (with field 6 at that level); its report names at most " +
                             std::to_string(CIV_CHECK_REPORT_LIMIT));
            }
    return ok;
}

// The classes a tech of each field 1-5 and level 1-10 can bring each empire.
static int _CivCheckClasses(const std::string &displayFolder, const std::vector<uint8_t> &tech,
                            std::vector<std::string> *errors)
{
    // Goes through all records for every empire, field 0 to 5 and level 1 to 10, and reports each
    // combination above the limit.
    int ok = 1;
    for (int race = 0; race < MAX_EMPIRES; race++)
        for (int field = 0; field < CIV_CHECK_TECH_FIELDS; field++)
            for (int level = 1; level < CIV_CHECK_LEVELS; level++) {
                int n = 0;
                // Only whole records are read; a shorter rest at the end is ignored.
                for (size_t at = 0; at + CIV_CHECK_SHIP_TECH_SIZE <= tech.size(); at += CIV_CHECK_SHIP_TECH_SIZE) {
                    // The race is a little-endian signed 16-bit number. The cast keeps the sign,
                    // so the bytes FF FF give -1 and match no empire.
                    const int owner = (int16_t)(tech[at] | (tech[at + 1] << 8));
                    // The level of field 0 is at offset 8 and that of field 5 at 13. A class that
                    // needs this level in two fields counts under both, since either tech may be
                    // the one that completes it.
                    if (owner == race && tech[at + CIV_CHECK_SHIP_LEVELS + (size_t)field] == level)
                        n++;
                }
                if (n > CIV_CHECK_CLASS_LIMIT) {
                    errors->push_back(SrcFormatError(
                        displayFolder + "/ships", 0,
                        "the tech of field " + std::to_string(field) + " level " + std::to_string(level) + " brings race " +
                            std::to_string(race) + " " + std::to_string(n) + " ship classes; at most " +
                            std::to_string(CIV_CHECK_CLASS_LIMIT) + " can be refitted and reported at once"));
                    ok = 0;
                }
            }
    return ok;
}

int CivCheckContent(const std::string &displayFolder, const std::vector<ResMember_t> &members,
                    const std::vector<LexWordDef_t> &words, std::vector<std::string> *errors)
{
    int ok = 1;
    // The name is tested first, so the class check runs for the ship tech member alone; a fault
    // there does not stop the planet checks.
    for (const ResMember_t &m : members)
        if (m.name == CIV_CHECK_SHIP_TECH_FILE && !_CivCheckClasses(displayFolder, m.data, errors))
            ok = 0;
    const std::string catalogueName = displayFolder + "/planets/catalogue.txt";
    const std::vector<uint8_t> *catalogue = nullptr;
    for (const ResMember_t &m : members)
        if (m.name == "planet.pst")
            catalogue = &m.data;
    // Content without planets makes no galaxy and needs none of what follows.
    if (catalogue == nullptr)
        return ok;
    std::vector<std::string> animations;
    std::vector<std::string> names;
    // A catalogue shorter than its header leaves both lists empty and skips the animation test;
    // the special planet's word is still checked.
    if (catalogue->size() >= CIV_CHECK_CATALOGUE_HEADER) {
        // Records follow the header without gaps, the first at byte 260 and the second at 336; an
        // incomplete last record is not read.
        for (size_t at = CIV_CHECK_CATALOGUE_HEADER; at + CIV_CHECK_PLANET_SIZE <= catalogue->size();
             at += CIV_CHECK_PLANET_SIZE) {
            const char *record = (const char *)catalogue->data() + at;
            // The name field has a fixed width and may be filled without a terminating zero, so
            // the length is bounded by the field.
            names.push_back(std::string(record, strnlen(record, PLANET_NAME_SIZE)));
            animations.push_back(std::string(record + CIV_CHECK_PLANET_ANIMATION,
                                             strnlen(record + CIV_CHECK_PLANET_ANIMATION, PLANET_ANIMATION_SIZE)));
        }
        // pair[0] is the animation looked for in the catalogue, pair[1] the one that takes its
        // place; only the first has to be there.
        for (const auto &pair : CivSolAnimations) {
            bool found = false;
            for (const std::string &a : animations)
                found = found || a == pair[0];
            if (!found) {
                errors->push_back(SrcFormatError(catalogueName, 0,
                                                 std::string("no planet shows the animation ") + pair[0] +
                                                     ", which " CIV_SOL_NAME "'s planets replace by " + pair[1]));
                ok = 0;
            }
        }
    }

    // The search does not stop at a match, so when several words carry the symbol the last one is
    // used.
    const LexWordDef_t *special = nullptr;
    for (const LexWordDef_t &w : words)
        for (const std::string &symbol : w.symbols)
            if (symbol == CIV_SPECIAL_PLANET_SYMBOL)
                special = &w;
    if (special == nullptr) {
        errors->push_back(SrcFormatError(displayFolder + "/lexicon", 0,
                                         "no word " CIV_SPECIAL_PLANET_SYMBOL ": the special planet needs its name"));
        // Everything below reads the word through special, so the function has to end here.
        return 0;
    }
    // The size must stay below the field's, which leaves one byte for the terminating zero.
    if (special->text.empty() || special->text.size() >= PLANET_NAME_SIZE) {
        errors->push_back(SrcFormatError(special->file, special->line,
                                         "the special planet's name must be 1 to " +
                                             std::to_string(PLANET_NAME_SIZE - 1) + " bytes"));
        ok = 0;
    }
    // The comparison is exact, so a name that differs only in case passes; every equal catalogue
    // entry adds a message.
    for (const std::string &n : names)
        if (n == special->text) {
            errors->push_back(SrcFormatError(special->file, special->line,
                                             "the special planet's name '" + n + "' is a catalogue planet's too"));
            ok = 0;
        }
    return ok;
}
