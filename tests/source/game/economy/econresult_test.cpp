// The economy's results as the player reads them: the one-line text of every
// detail code and event flag, the morale events' texts, and the event
// reports composed from flagged results, over the dictionary the build made
// and a small galaxy whose systems, structures, planets and ships the texts
// name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/morale.h"
#include "source/game/empireids.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/tech/techresult.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "tests/support/economyworld.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/piccompile.h"

namespace {

// The structures the texts name: the Kelvaar martial-law structure, an
// ordinary one, one an empire may have once, and a power plant.
const uint16_t kMartialLaw = 27;
const uint16_t kMine = 40;
const uint16_t kArchive = 41;
const uint16_t kPowerPlant = 12;
// This id is absent from kNamed, so the database built from that table has no entry for it. A
// wrecked structure with this id must give no report.
const uint16_t kNoStructure = 99;

// One row feeds several expectations: the name appears in texts, the stem becomes a picture such
// as "mine_b.tga", and limitKind chooses between two wreck texts. With limitKind 2 the Hall of
// Records is reported with word 1265, while the mine, with 0, gets word 1264.
struct NamedStructure {
    uint16_t id;
    const char *name;
    const char *stem;
    uint8_t limitKind;
};
const NamedStructure kNamed[] = {
    {kMartialLaw, "Peacekeeper Barracks", "mlaw", 0},
    {kMine, "Deep Core Mine", "mine", 0},
    {kArchive, "Hall of Records", "hall", 2},
    {kPowerPlant, "Fusion Plant", "pwr", 0},
};

// The finished-ship case passes this id as the result's value. The ship inserted in SetUp under
// the same id has class 3, which leads to the name "Lancer Frigate".
const int32_t kShipId = 7;
const int16_t kShipClass = 3;
const char kShipClassName[] = "Lancer Frigate";
const int32_t kMinor = 5;   // a minor race

// The systems: two of empire 0 (one named in lower case), a minor race's
// world held by empire 1, and a Dravhen colony held by empire 1.
const int16_t kVega = 0, kTarsis = 1, kMinorWorld = 2, kColony = 3;

std::vector<uint8_t> MemberOfBuiltArchive(const char *name)
{
    // The checks here are EXPECT and not ASSERT because the fatal kind needs a function that
    // returns void. A failed load therefore runs on, and the caller gets an empty vector beside
    // the reported failure.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    void *buffer = NULL;
    int32_t size = 0;
    EXPECT_EQ(UnzipLoadFile(name, &buffer, &size), UNZIP_OK) << name;
    if (buffer != NULL)
        bytes.assign((uint8_t *)buffer, (uint8_t *)buffer + size);
    // The bytes were copied into the vector above, so the loaded buffer and the archive can both
    // be let go before returning.
    UnzipFreeFile(buffer);
    UnzipCloseArchive();
    return bytes;
}

// "shiplist.sst" with every class record carrying its id and one named class.
std::vector<uint8_t> ShipList()
{
    // Each record starts with the class name and holds its id as a 16-bit little-endian number at
    // byte 102. The rest stays zero, so classes other than 3 have empty names. The copy of the
    // name takes sizeof, 15 bytes for "Lancer Frigate", and so includes its terminator.
    std::vector<uint8_t> list(SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
    for (int32_t id = 0; id < SHIP_CLASS_COUNT; id++)
        LeWrite16(&list[(size_t)id * SHIP_CLASS_RECORD_SIZE + 102], (uint16_t)id);
    std::memcpy(&list[(size_t)kShipClass * SHIP_CLASS_RECORD_SIZE], kShipClassName, sizeof(kShipClassName));
    return list;
}

// Stands in for the screens' naming service. With the planets that SetUp gives Vega, climate 4
// makes Vega II "Oceanic" and climate 1 makes Vega I "Barren", so a text that picks the wrong
// planet shows the wrong type.
const char *PlanetTypeName(int32_t planetType) { return planetType == 4 ? "Oceanic" : "Barren"; }

// Expected texts go through the same dictionary and formatter as the code being tested. The tests
// thus pin down which word is used and which arguments it gets, in what order, and keep passing
// when the wording itself is edited.
std::string Format(int32_t word, std::initializer_list<DCharArg_t> args)
{
    char text[ECON_REPORT_TEXT_SIZE];
    d_charFormat(text, LexiconGetWord(word), args);
    return text;
}

// Changes a leading ASCII letter only: "tarsis" becomes "Tarsis", while "Vega" and an empty string
// come back as they were.
std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = (char)(text[0] - 'a' + 'A');
    return text;
}

// A result that no list owns, freed with the test's scope.
struct OwnedResult {
    Result_t *result;
    explicit OwnedResult(Result_t *r) : result(r) {}
    ~OwnedResult()
    {
        if (result != NULL)
            ResultsFree(result);
    }
    // A copy would hold the same pointer and both destructors would free it, so copying is ruled
    // out.
    OwnedResult(const OwnedResult &) = delete;
    OwnedResult &operator=(const OwnedResult &) = delete;
};

// Rebuilds the base world's database with named structures, then adds the dictionary, morale
// table, ship classes, systems and one ship that the texts refer to. Tests make a result with
// Make, turn it into text with TextOf or a report with EconomyComposeReport, and compare that with
// Format over the same words.
class EconResultTest : public EconomyWorld {
protected:
    // Carries over only the ids from kNamed. SetUp calls this again for the database image and
    // writes names, stems and limits into that image afterwards.
    std::vector<EconFixtureStructure> Structures() const override
    {
        std::vector<EconFixtureStructure> list;
        for (const NamedStructure &s : kNamed)
            list.push_back(EconStructure(s.id, 2, 10));
        return list;
    }

    void SetUp() override
    {
        EconomyWorld::SetUp();
        // The world's database again, with names, picture stems and limits,
        // beside the dictionary and morale table the build made.
        EconFixtureCloseDatabase();
        // Being static, both members are read from the built archive once, by the first test that
        // gets here, and reused by later ones. The reading opens and closes that archive itself,
        // so it sits between closing the base world's database and opening the test archive.
        static const std::vector<uint8_t> dictionary = MemberOfBuiltArchive("lexicon.dic");
        static const std::vector<uint8_t> morale = MemberOfBuiltArchive(MORALE_FILE);
        std::vector<uint8_t> edifice = EconFixtureEdifice(Structures());
        // The image holds the offset of an id table, and each four-byte entry of that table holds
        // the offset of a record. For the mine, id 40, the entry lies 160 bytes into the table.
        const uint32_t table = LeRead32(&edifice[EDIF_ID_TABLE_OFFSET]);
        for (const NamedStructure &s : kNamed) {
            uint8_t *record = &edifice[LeRead32(&edifice[table + 4u * s.id])];
            StructureDef_t def;
            // The record is copied out, changed and copied back instead of being cast in place,
            // because a position inside a byte vector need not be aligned for the struct.
            std::memcpy(&def, record, sizeof(def));
            std::snprintf(def.name, sizeof(def.name), "%s", s.name);
            std::snprintf(def.pictureStem, sizeof(def.pictureStem), "%s", s.stem);
            def.limitKind = s.limitKind;
            std::memcpy(record, &def, sizeof(def));
        }
        ASSERT_NE(TestArchiveOpen("econtext.res",
                                  std::vector<TestArchiveMember_t>{
                                      TestArchiveMember_t("edifice.bst", edifice),
                                      TestArchiveMember_t("edifdesc.bst", std::vector<uint8_t>{0}),
                                      TestArchiveMember_t("lexicon.dic", dictionary),
                                      TestArchiveMember_t(MORALE_FILE, morale),
                                      TestArchiveMember_t("shiplist.sst", ShipList())}),
                  "");
        // The loaders ask for members by name, so they have to follow the opening of the archive
        // that contains them.
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
        ASSERT_EQ(LexiconLoad(), 1);
        MoraleLoad();
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);

        Name(kVega, "Vega");
        // The lower-case name is deliberate test data: the title tests need a system whose name
        // visibly changes when a title is capitalised.
        Name(kTarsis, "tarsis");
        Name(kMinorWorld, "Ossa");
        Name(kColony, "Nyx");
        // The order of these two calls matters to the report tests, which expect Vega to be empire
        // 0's first system and tarsis its second.
        Give(0, kVega);
        Give(0, kTarsis);
        // Ossa and Nyx get an owner that differs from their inhabitants: empire 1 holds both,
        // while race 5 lives on Ossa and race 3 on Nyx. The independence and rebellion texts need
        // that difference to show whether they name the rulers or the people.
        GalaxyGetSystem(kMinorWorld)->owner = 1;
        GalaxyGetSystem(kMinorWorld)->inhabitants = kMinor;
        EmpireAddSystem(1, kMinorWorld);
        GalaxyGetSystem(kColony)->owner = 1;
        GalaxyGetSystem(kColony)->inhabitants = 3;
        EmpireAddSystem(1, kColony);
        // Vega: a world still to be terraformed, then an oceanic one.
        Planets(kVega, {{"Vega I", 1, 50}, {"Vega II", 4, 0}});

        MilitaryInitHeaps();
        Ship_t ship;
        ShipInit(&ship);
        ship.shipId = (int16_t)kShipId;
        ship.owner = 0;
        ship.classId = kShipClass;
        ASSERT_NE(GHeapInsert(GShipList, &ship), 0);

        ViewServices_t view;
        // Every service other than the planet type name stays null, so the texts under test have
        // to manage with that one.
        std::memset(&view, 0, sizeof(view));
        view.sysMapPlanetTypeName = PlanetTypeName;
        ViewSetServices(&view);
        // Reports can depend on who is playing, as the rebellion test shows by changing this
        // value. Setting it here gives each test the same start.
        GCurrentGame.playerEmpire = 0;
    }

    void TearDown() override
    {
        // What SetUp added is taken down before the base world, beginning with the services, so
        // that the planet naming function does not stay registered for the next test.
        ViewSetServices(NULL);
        ShipClassFreeList();
        LexiconFree();
        EconomyWorld::TearDown();
    }

    static void Name(int16_t id, const char *name)
    {
        std::snprintf(GalaxyGetSystem(id)->name, SOLAR_NAME_SIZE, "%s", name);
    }

    struct PlanetOf {
        const char *name;
        uint8_t climate;
        uint16_t terraformCost;
    };
    // Gives the system a fresh, zeroed planet array, so fields not listed are 0. The planet count
    // has to equal the array's length, since the array carries no end mark. Results refer to
    // planets by an index from 0: value 1 at Vega means "Vega II", which the one-line climate text
    // prints as planet 2.
    static void Planets(int16_t id, const std::vector<PlanetOf> &list)
    {
        SolarSystem_t *ext = GalaxyGetSystem(id);
        ext->planets = (Planet_t *)MemoryAllocStrategic(sizeof(Planet_t) * list.size());
        std::memset(ext->planets, 0, sizeof(Planet_t) * list.size());
        for (size_t i = 0; i < list.size(); i++) {
            std::snprintf(ext->planets[i].name, sizeof(ext->planets[i].name), "%s", list[i].name);
            ext->planets[i].climate = list[i].climate;
            ext->planets[i].terraformCost = list[i].terraformCost;
        }
        GalaxyGetSystem(id)->planetCount = (uint16_t)list.size();
    }

    // A result of the economy with the detail code, flags and payload.
    static Result_t *Make(int32_t code, uint32_t flags, int32_t race, int16_t systemId, int32_t value,
                          int32_t value2, int32_t kind = 0, const Order_t *order = NULL)
    {
        // The caller owns the result and normally wraps it in OwnedResult. No list sees it, so it
        // does not add to what Stored returns.
        Result_t *result = ResultsNew(RESULT_ECONOMY, order);
        result->race = (uint16_t)race;
        // A negative code means that no detail is set. Zero and above are shifted into the detail
        // bits, so code 0 would still count as a code and not as a missing one.
        ResultsSetDetail(result, code < 0 ? RESULT_DETAIL_ANY : (uint32_t)code << RESULT_DETAIL_SHIFT);
        ResultsSetFlags(result, flags);
        EconResult_t *data = (EconResult_t *)result->data;
        data->kind = kind;
        data->value = value;
        data->systemId = systemId;
        data->value2 = value2;
        return result;
    }

    static std::string TextOf(const Result_t *result, char *(*text)(const Result_t *) = EconomyResultText)
    {
        char *made = text(result);
        if (made == NULL)
            return "<none>";
        std::string out = made;
        MemoryFree(made);
        return out;
    }

    // An economy order of the empire with the payload's kind and fields.
    static Order_t *EconOrder(int32_t empire, int32_t typeId, void (*fill)(EconOrder_t *))
    {
        // The system is set before fill runs so that a case can overrule it, as the credit
        // transfer does with -1. The fill functions are lambdas without captures, which is what
        // lets them convert to a plain function pointer.
        Order_t *order = OrdersNew(ORDER_ECONOMY, empire);
        EconOrder_t *o = EconomyOrderData(order);
        o->typeId = typeId;
        o->systemId = kVega;
        fill(o);
        return order;
    }
};

// Every detail code with a text of its own, and those without one, which
// fall through to the flags.
TEST_F(EconResultTest, EachDetailCodeHasItsWordWithItsArguments)
{
    const std::string vega = "Vega";
    struct Case {
        int32_t code;
        int32_t word;   // 0: no text
        int16_t system;
        int32_t value;
        int32_t value2;
        std::vector<std::string> names;   // in the order the word takes them
        std::vector<int32_t> numbers;     // after the names
    } cases[] = {
        {ECON_RESULT_ENERGY_NEGATIVE, WORD_ECON_ENERGY_NEGATIVE, kVega, -2, 0, {vega}, {}},
        {ECON_RESULT_STARVATION, WORD_ECON_STARVATION, kVega, 0, -12, {vega}, {}},
        {ECON_RESULT_RIOT_HALT, WORD_ECON_RIOT_HALT, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_MARTIAL_LAW, WORD_ECON_MARTIAL_LAW, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_RIOT_CREDITS, WORD_ECON_RIOT_CREDITS, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_UNREST_QUELLED, WORD_ECON_UNREST_QUELLED, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_MARTIAL_LAW_ENDS, WORD_ECON_MARTIAL_LAW_ENDS, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_RIOT_MORALE, WORD_ECON_RIOT_MORALE, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_TRADE_ROUTE, WORD_ECON_TRADE_ROUTE, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_STRUCTURE_LOST, WORD_ECON_STRUCTURE_LOST, kVega, kMine, 0, {vega, "Deep Core Mine"}, {}},
        {ECON_RESULT_RIOT_DEATHS, WORD_ECON_RIOT_DEATHS, kVega, 37, 0, {vega}, {37}},
        {ECON_RESULT_RIOT_MASSACRE, WORD_ECON_RIOT_MASSACRE, kVega, 41, 0, {vega}, {41}},
        {ECON_RESULT_INDEPENDENCE, WORD_ECON_INDEPENDENCE, kMinorWorld, 0, 0, {"Ossa", "Tessaline"}, {}},
        {ECON_RESULT_CELEBRATE_BUILD, WORD_ECON_CELEBRATE_BUILD, kVega, 55, 0, {vega}, {55}},
        {ECON_RESULT_CELEBRATE_GROWTH, WORD_ECON_CELEBRATE_GROWTH, kVega, 9, 0, {vega}, {9}},
        {ECON_RESULT_CELEBRATE_BUILT, WORD_ECON_CELEBRATE_BUILT, kVega, kArchive, 0, {vega, "Hall of Records"}, {}},
        {ECON_RESULT_CELEBRATE_MORALE, WORD_ECON_CELEBRATE_MORALE, kVega, 0, 0, {vega}, {}},
        {ECON_RESULT_CELEBRATE_CREDITS, WORD_ECON_CELEBRATE_CREDITS, kVega, 120, 0, {vega}, {120}},
        {ECON_RESULT_DISASTER, WORD_ECON_DISASTER, kVega, 3, 10, {vega}, {}},
        // Energy structures damaged: one named by value2, several counted by value.
        {ECON_RESULT_ENERGY_DAMAGE, WORD_ECON_POWER_ONE, kVega, 3, 1, {vega}, {}},
        {ECON_RESULT_ENERGY_DAMAGE, WORD_ECON_POWER_MANY, kVega, 3, 0, {}, {3}},
        // No text of their own, and no flags to fall back on.
        {ECON_RESULT_SYSTEM_LOST, 0, kVega, 0, 0, {}, {}},
        {ECON_RESULT_NO_SHIPYARD_SLOT, 0, kVega, 0, 0, {}, {}},
        {ECON_RESULT_DEBT, 0, -1, 0, 0, {}, {}},
        {ECON_RESULT_MONSTER_ATTACK, 0, kVega, 36, 5, {}, {}},
        {ECON_RESULT_RACE_ELIMINATED, 0, -1, 2, 0, {}, {}},
        {ECON_RESULT_ENERGY_SHORTAGE, 0, kVega, kPowerPlant, 2, {}, {}},
        {ECON_RESULT_INCIDENT, 0, -1, 1, 0, {}, {}},
    };
    for (const Case &c : cases) {
        // Flags are 0 for every row, so a code without its own text has nothing to fall back on
        // and must give none.
        OwnedResult r(Make(c.code, 0, 0, c.system, c.value, c.value2));
        const std::string text = TextOf(r.result);
        if (c.word == 0) {
            EXPECT_EQ(text, "<none>") << "code " << c.code;
            continue;
        }
        // The arguments point into the strings of the case table, which outlives the formatting
        // below.
        std::vector<DCharArg_t> args;
        for (const std::string &n : c.names)
            args.push_back(n.c_str());
        for (int32_t n : c.numbers)
            args.push_back(n);
        // The word for several damaged structures takes the count before the system, against the
        // names-then-numbers order used here. Its row therefore lists no names, and the system is
        // added last, giving the arguments 3 and "Vega".
        if (c.code == ECON_RESULT_ENERGY_DAMAGE && c.value2 == 0)
            args.push_back(vega.c_str());
        char expected[ECON_REPORT_TEXT_SIZE];
        // The number of arguments varies by row and is known only at run time, so the array form
        // of the formatter is used instead of the braced list in Format.
        d_charFormatArgs(expected, sizeof(expected), LexiconGetWord(c.word), args.data(), (int32_t)args.size());
        EXPECT_EQ(text, expected) << "code " << c.code;
        // The authored word shows every argument it is given.
        for (const std::string &n : c.names)
            EXPECT_NE(text.find(n), std::string::npos) << "code " << c.code << ": " << text;
        for (int32_t n : c.numbers)
            EXPECT_NE(text.find(std::to_string(n)), std::string::npos) << "code " << c.code << ": " << text;
    }
}

// A code without a text of its own gives the text of its flags.
TEST_F(EconResultTest, CodesWithoutTextFallThroughToTheFlags)
{
    OwnedResult lost(Make(ECON_RESULT_SYSTEM_LOST, ECON_RESULT_FLAG_NOVA, 0, kVega, 0, 0));
    // The detail code says that the system was lost but has no word, so the nova flag supplies the
    // text.
    EXPECT_EQ(TextOf(lost.result), Format(WORD_ECON_NOVA, {"Vega"}));
    // A code with a text ignores the flags.
    OwnedResult riot(Make(ECON_RESULT_RIOT_HALT, ECON_RESULT_FLAG_NOVA, 0, kVega, 0, 0));
    EXPECT_EQ(TextOf(riot.result), Format(WORD_ECON_RIOT_HALT, {"Vega"}));
    // The text is the class's display text.
    char *listed = ResultsGetText(riot.result);
    // The text is reached here through the general results call, which shows that the economy's
    // routine is the one registered for this class. The returned string is again the caller's to
    // free.
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(std::string(listed), Format(WORD_ECON_RIOT_HALT, {"Vega"}));
    MemoryFree(listed);
}

TEST_F(EconResultTest, EachFlagHasItsWordWithItsArguments)
{
    // The four stop and resume notices have two words each, and their one-line form joins them as
    // title, colon and text.
    auto titled = [](int32_t title, int32_t text) {
        return std::string(LexiconGetWord(title)) + ": " + LexiconGetWord(text);
    };
    // This number goes into value2 for every row. Rows whose word shows an amount must show 840,
    // while value holds something else, such as the research field (1 is "Computer", 4 is
    // "Propulsion") or the planet index.
    const int32_t points = 840;
    struct Case {
        uint32_t flags;
        int32_t value;
        std::string expected;   // "<none>": no text
    } cases[] = {
        {ECON_RESULT_FLAG_TRADE_STOP, 0, titled(WORD_ECON_TRADE_STOP_TITLE, WORD_ECON_TRADE_STOP)},
        {ECON_RESULT_FLAG_MOVEMENT_STOP, 0, titled(WORD_ECON_MOVEMENT_STOP_TITLE, WORD_ECON_MOVEMENT_STOP)},
        {ECON_RESULT_FLAG_TRADE_RESUMES, 0, titled(WORD_ECON_TRADE_RESUMES_TITLE, WORD_ECON_TRADE_RESUMES)},
        {ECON_RESULT_FLAG_MOVEMENT_RESUMES, 0, titled(WORD_ECON_MOVEMENT_RESUMES_TITLE, WORD_ECON_MOVEMENT_RESUMES)},
        {ECON_RESULT_FLAG_ACCIDENT, 1, Format(WORD_ECON_ACCIDENT, {points, "Computer"})},
        {ECON_RESULT_FLAG_RECORDS_LOST, 4, Format(WORD_ECON_RECORDS_LOST, {points, "Propulsion"})},
        {ECON_RESULT_FLAG_WINDFALL, 0, Format(WORD_ECON_WINDFALL, {points})},
        {ECON_RESULT_FLAG_THEFT, 0, Format(WORD_ECON_THEFT, {points})},
        {ECON_RESULT_FLAG_BOOM, 0, Format(WORD_ECON_BOOM_ENTRY, {points, "Vega"})},
        {ECON_RESULT_FLAG_SICKNESS, 0, Format(WORD_ECON_LOSS_ENTRY, {points, "Vega"})},
        {ECON_RESULT_FLAG_REBELLION, 0, Format(WORD_ECON_INDEPENDENCE, {"Vega", "Kelvaar"})},
        {ECON_RESULT_FLAG_NOVA, 0, Format(WORD_ECON_NOVA, {"Vega"})},
        {ECON_RESULT_FLAG_CLIMATE, 1, Format(WORD_ECON_CLIMATE_ENTRY, {2, "Vega", "Oceanic"})},
        {ECON_RESULT_FLAG_CLIMATE_BACK, 0, Format(WORD_ECON_CLIMATE_ENTRY, {1, "Vega", "Barren"})},
        // Reports without a line of their own.
        {ECON_RESULT_FLAG_DISASTER, 0, "<none>"},
        {ECON_RESULT_FLAG_FLEET_DAMAGE, 0, "<none>"},
        {ECON_RESULT_FLAG_POWER_DAMAGE, 0, "<none>"},
        {ECON_RESULT_FLAG_INCIDENT, 0, "<none>"},
        {ECON_RESULT_FLAG_WRECKED, kMine, "<none>"},
        {ECON_RESULT_FLAG_PLAGUE, 0, "<none>"},
        {ECON_RESULT_FLAG_SYSTEM_NEWS, 0, "<none>"},
        {0, 0, "<none>"},
        // One value each: two flags together are neither.
        {ECON_RESULT_FLAG_TRADE_STOP | ECON_RESULT_FLAG_NOVA, 0, "<none>"},
    };
    for (const Case &c : cases) {
        // With code -1 no detail text can come first, so the flags alone decide. They are compared
        // as a whole: trade stop combined with nova matches neither entry.
        OwnedResult r(Make(-1, c.flags, 0, kVega, c.value, points));
        EXPECT_EQ(TextOf(r.result), c.expected) << "flags 0x" << std::hex << c.flags;
    }
    // The climate entries name the planet type as printed in lower case.
    OwnedResult shift(Make(-1, ECON_RESULT_FLAG_CLIMATE, 0, kVega, 1, 0));
    EXPECT_NE(TextOf(shift.result).find("oceanic"), std::string::npos) << TextOf(shift.result);
}

// Without the screens (autoplay, the model's tests) nothing names planet
// types: the entry leaves the name out.
TEST_F(EconResultTest, WithoutTheScreensAClimateEntryLeavesTheTypeOut)
{
    ViewSetServices(NULL);
    OwnedResult shift(Make(-1, ECON_RESULT_FLAG_CLIMATE, 0, kVega, 1, 0));
    // The expected text is formatted with a null name, so the entry must still be made, with
    // planet number and system, and not dropped.
    EXPECT_EQ(TextOf(shift.result), Format(WORD_ECON_CLIMATE_ENTRY, {2, "Vega", (const char *)NULL}));
}

TEST_F(EconResultTest, AFinishedOrderIsToldByItsKind)
{
    // The order's typeId selects the wording, and for ECON_BUILD its buildType selects further: 1
    // is told as a structure, 3 as a ship, while 5 and 7 have no text. The result's value and kind
    // add what the order lacks, such as the id of the finished ship.
    struct Case {
        const char *what;
        int32_t typeId;
        void (*fill)(EconOrder_t *);
        int32_t value;
        int32_t kind;
        std::string expected;
    } cases[] = {
        {"structure", ECON_BUILD,
         [](EconOrder_t *o) {
             o->buildType = 1;
             o->structureId = kMine;
         },
         -2, 0, Format(WORD_ECON_BUILT_STRUCTURE, {"Deep Core Mine", "Vega"})},
        {"ship", ECON_BUILD,
         [](EconOrder_t *o) {
             o->buildType = 3;
             // The result's value is ship 7, whose class is also 3, so order and ship agree on the
             // name expected here.
             o->shipClass = kShipClass;
         },
         kShipId, 0, Format(WORD_ECON_BUILT_SHIP, {kShipClassName, "Vega"})},
        {"credits", ECON_BUILD, [](EconOrder_t *o) { o->buildType = 5; }, -2, 0, "<none>"},
        {"unrest measure", ECON_BUILD, [](EconOrder_t *o) { o->buildType = 7; }, -2, 0, "<none>"},
        {"upgrade", ECON_UPGRADE,
         [](EconOrder_t *o) {
             o->buildType = 2;
             o->structureId = kMine;
             // Both structures are filled in so that a mix-up shows: the text must name the Hall
             // of Records, which the upgrade produces, and not the mine it started from.
             o->upgradeId = kArchive;
         },
         -2, 0, Format(WORD_ECON_UPGRADED, {"Hall of Records", "Vega"})},
        {"planet", 5, [](EconOrder_t *o) { o->planetId = 2; }, -2, 0, Format(WORD_ECON_PLANET_WORK, {2, "Vega"})},
        {"system", 12, [](EconOrder_t *) {}, -2, 0, Format(WORD_ECON_SYSTEM_WORK, {"Vega"})},
        {"gift to a race", ECON_CREDIT_TRANSFER,
         [](EconOrder_t *o) {
             o->amount = 250;
             o->targetRace = kMinor;
         },
         -2, 0, Format(WORD_ECON_GIFT_RACE, {"Kelvaar Concord", 250, "Tessaline"})},
        {"gift to an empire", 9,
         [](EconOrder_t *o) {
             o->amount = 300;
             // Here the receiver is an empire, so 1 reads as "Vasrin Ascendancy"; in the gift to a
             // race above, 5 reads as "Tessaline".
             o->targetRace = 1;
         },
         -2, 0, Format(WORD_ECON_GIFT_EMPIRE, {"Kelvaar Concord", 300, "Vasrin Ascendancy"})},
        // For these two the credits are the result's kind word, not the order's.
        {"favour", 10,
         [](EconOrder_t *o) {
             // The 1 is a decoy. If the amount came from the order, the text would show 1 where 75
             // is expected.
             o->amount = 1;
             o->targetRace = kMinor;
         },
         -2, 75, Format(WORD_ECON_PAYMENT_FAVOUR, {"Kelvaar Concord", 75, "Tessaline"})},
        {"tribute", 11,
         [](EconOrder_t *o) {
             o->amount = 1;
             o->targetRace = kMinor;
         },
         -2, 90, Format(WORD_ECON_PAYMENT_TRIBUTE, {"Kelvaar Concord", 90, "Tessaline"})},
        {"scrap", ECON_SCRAP, [](EconOrder_t *) {}, -2, 0, "<none>"},
    };
    for (const Case &c : cases) {
        Order_t *order = EconOrder(0, c.typeId, c.fill);
        OwnedResult r(Make(ECON_RESULT_BUILT, 0, 0, kVega, c.value, 0, c.kind, order));
        // The order is freed before the text is asked for, so the result must be able to tell its
        // story without the caller's copy.
        OrdersFree(order);
        EXPECT_EQ(TextOf(r.result), c.expected) << c.what;
    }
    // Without the order there is nothing to tell.
    OwnedResult bare(Make(ECON_RESULT_BUILT, ECON_RESULT_FLAG_NOVA, 0, kVega, 0, 0));
    // A finished build without its order does not fall through: the nova flag is set, yet there is
    // no text. This differs from codes such as ECON_RESULT_SYSTEM_LOST, which do hand over to the
    // flags.
    EXPECT_EQ(TextOf(bare.result), "<none>");
}

// The transfer step posts its result with the order and the system -1: the
// text names the issuer, the amount and the receiving race.
TEST_F(EconResultTest, ACreditTransferNamesTheIssuerTheAmountAndTheReceiver)
{
    // The system -1 replaces the Vega that EconOrder filled in, as no single system belongs to a
    // transfer between empires or races.
    Order_t *order = EconOrder(2, ECON_CREDIT_TRANSFER, [](EconOrder_t *o) {
        o->systemId = -1;
        o->amount = 640;
        o->targetRace = kMinor;
    });
    // The result is posted through the economy's own routine instead of Make, so the test also
    // covers how that routine places issuer, amount and receiver.
    EconomyPostOrderResult(order, 2, ECON_RESULT_TRANSFER, 0, -1, 640, kMinor);
    OrdersFree(order);
    std::vector<const Result_t *> stored = Stored(RESULT_ECONOMY);
    // This is fatal on purpose, because the next lines index the first stored result.
    ASSERT_EQ(stored.size(), 1u);
    const std::string text = TextOf(stored[0]);
    EXPECT_EQ(text, Format(192, {LexiconGetEmpireName(2), 640, LexiconGetRaceName(kMinor)}));
    EXPECT_NE(text.find("Pellari Trade Syndicate"), std::string::npos) << text;
    EXPECT_NE(text.find("640"), std::string::npos) << text;
    EXPECT_NE(text.find("Tessaline"), std::string::npos) << text;
}

TEST_F(EconResultTest, EachMoraleEventNamesWhatItIsAbout)
{
    const int32_t empire = 2;
    const int16_t sectorIndex = 2;   // system n lies in sector n of the top row: "c1"
    char sector[SECTOR_NAME_SIZE];
    SectorName(0, sectorIndex, sector);
    ASSERT_STREQ(sector, "c1");
    // The events fall into groups by what they name. Event 0 names an empire, 1 to 6 a sector, 7,
    // 10 and 17 upward another race, and the remaining ones, 8, 9 and 11 to 16, the system of the
    // result.
    for (int32_t e = 0; e < MORALE_MAX_ENTRIES; e++) {
        std::string expected;
        // This goes into value2 and means something different in each group: sector 2 for events 1
        // to 6, empire 1 for event 0, and race 5 otherwise. Events that name the system are given
        // race 5 as well, so "Tessaline" would show if they read value2 by mistake.
        int32_t other = e >= 1 && e <= 6 ? sectorIndex : (e == 0 ? 1 : kMinor);
        const char *word = LexiconGetWord(MoraleEventWord(empire, e));
        char text[ECON_REPORT_TEXT_SIZE];
        if (e >= 1 && e <= 6)
            d_charFormat(text, word, {sector});
        else if (e == 0)
            d_charFormat(text, word, {"Vasrin Ascendancy"});
        else if (e == 7 || e == 10 || e >= 17)
            d_charFormat(text, word, {"Tessaline"});
        else
            d_charFormat(text, word, {"Nyx"});
        expected = text;
        // The event number travels in the kind field, and the empire it concerns in race, which
        // also takes part in choosing the word.
        OwnedResult r(Make(ECON_RESULT_MORALE_EVENT, 0, empire, kColony, 0, other, e));
        EXPECT_EQ(TextOf(r.result, MoraleEventResultText), expected) << "event " << e;
        // The general text routine has to reach the same answer as the morale routine called
        // directly above.
        EXPECT_EQ(TextOf(r.result), expected) << "event " << e;
    }
    // Event 3 as the empire module posts it: the sector of value2 is named.
    EmpireApplyMoraleEvent(empire, 3, kColony, sectorIndex);
    std::vector<const Result_t *> stored = Stored(RESULT_ECONOMY);
    // The results made in the loop were never posted, so the list holds just the one from
    // EmpireApplyMoraleEvent.
    ASSERT_EQ(stored.size(), 1u);
    const std::string text = TextOf(stored[0]);
    EXPECT_EQ(text, Format(MoraleEventWord(empire, 3), {"c1"}));
    EXPECT_NE(text.find("c1"), std::string::npos) << text;
    // A race event without another race names none; events out of range and
    // races that are not empires have no text.
    OwnedResult none(Make(ECON_RESULT_MORALE_EVENT, 0, empire, kColony, 0, 255, 7));
    // The 255 in value2 stands for no other race, and the word is formatted with a null name in
    // its place.
    EXPECT_EQ(TextOf(none.result), Format(MoraleEventWord(empire, 7), {(const char *)NULL}));
    OwnedResult beyond(Make(ECON_RESULT_MORALE_EVENT, 0, empire, kColony, 0, 0, MORALE_MAX_ENTRIES));
    // Event numbers run from 0 to MORALE_MAX_ENTRIES - 1, so this one is the first outside the
    // range.
    EXPECT_EQ(TextOf(beyond.result), "<none>");
    OwnedResult minor(Make(ECON_RESULT_MORALE_EVENT, 0, kMinor, kColony, 0, 0, 8));
    // Event 8 has a text for an empire, as the loop showed, so it is race 5 that leaves this
    // result without one.
    EXPECT_EQ(TextOf(minor.result), "<none>");
}

// The report of every flag: picture, title and text.
TEST_F(EconResultTest, EachFlagComposesItsReport)
{
    const char *vega = "Vega";
    const int32_t amount = 35;
    // Empire 0 holds Vega, then tarsis; the reports that name one of its
    // systems at random draw it from the presentation generator, here with a
    // seed that draws tarsis, so that a report naming the first system
    // instead would show.
    int32_t seed = 4711;
    // Looks for the first seed from 4711 on whose first draw is odd. With two systems, an odd draw
    // modulo 2 gives index 1, which is tarsis.
    for (;; seed++) {
        RandomSeedLocal(seed, 1);
        if (RandomLocalInt() % 2 == 1)
            break;
    }
    // The accident, windfall and theft rows expect this name. The records-lost row expects Vega
    // under the same seed, so that report does not follow the draw.
    const char *drawn = "tarsis";
    // A row gives the whole result and the whole report. Flags choose the report, and code and
    // value refine it: a disaster flag with the monster code is told by monster (36, 37 and 41
    // have pictures, 38 has no report), while with the disaster code a value of 1 gets a fixed
    // sentence and 4 gets the planet and both numbers.
    struct Case {
        const char *what;
        uint32_t flags;
        int32_t code;   // -1: none
        int32_t race;
        int16_t system;
        int32_t value;
        // The meaning changes with the flag: people left, a sum of credits, a count of structures
        // or a sector. For fleet damage, 3 is the fourth sector of the top row and prints as "d1".
        int32_t value2;
        int32_t kind;
        // Pictures are either fixed names or built from a stem, as "pwr_b.tga" is for the power
        // plant. A shortage with STRUCTURE_ID_NONE still has a report and shows "Gsp4_b.tga",
        // whereas an unknown wrecked structure has none.
        const char *picture;   // NULL: no report
        std::string title;
        std::string text;
    } cases[] = {
        {"trade stop", ECON_RESULT_FLAG_TRADE_STOP, -1, 5, -1, -2, 0, 0, ECON_PICTURE_GALAXY,
         LexiconGetWord(1267), LexiconGetWord(1266)},
        {"movement stop", ECON_RESULT_FLAG_MOVEMENT_STOP, -1, 5, -1, -2, 0, 0, ECON_PICTURE_STORM,
         LexiconGetWord(1166), LexiconGetWord(1168)},
        {"monster, people left", ECON_RESULT_FLAG_DISASTER, ECON_RESULT_MONSTER_ATTACK, 0, kVega, 36, 14, 0,
         "i_t01270.tga", Capitalised(Format(666, {LexiconGetWord(98), vega})), Format(922, {14})},
        {"monster 37", ECON_RESULT_FLAG_DISASTER, ECON_RESULT_MONSTER_ATTACK, 0, kVega, 37, 14, 0, "i_t03270.tga",
         Capitalised(Format(666, {LexiconGetWord(205), vega})), Format(922, {14})},
        {"monster, nobody left", ECON_RESULT_FLAG_DISASTER, ECON_RESULT_MONSTER_ATTACK, 0, kMinorWorld, 41, 14, 0,
         "i_t07270.tga", Capitalised(Format(666, {LexiconGetWord(1250), "Ossa"})), Format(494, {"Ossa"})},
        {"another monster", ECON_RESULT_FLAG_DISASTER, ECON_RESULT_MONSTER_ATTACK, 0, kVega, 38, 14, 0, NULL, "", ""},
        {"disaster, one structure", ECON_RESULT_FLAG_DISASTER, ECON_RESULT_DISASTER, 0, kVega, 1, 6, 0,
         ECON_PICTURE_PLANET, Capitalised(Format(253, {vega})), LexiconGetWord(255)},
        {"disaster", ECON_RESULT_FLAG_DISASTER, ECON_RESULT_DISASTER, 0, kVega, 4, 6, 0, ECON_PICTURE_PLANET,
         Capitalised(Format(253, {vega})), Format(254, {"Vega II", 4, 6})},
        {"trade resumes", ECON_RESULT_FLAG_TRADE_RESUMES, -1, 5, -1, -2, 0, 0, ECON_PICTURE_GALAXY,
         LexiconGetWord(1269), LexiconGetWord(1268)},
        {"empire eliminated", ECON_RESULT_FLAG_MOVEMENT_RESUMES, ECON_RESULT_RACE_ELIMINATED, 3, -1, 3, 0, 0,
         "ev_Dicn.tga", "", Format(968, {"Dravhen Hierarchy"})},
        {"minor race eliminated", ECON_RESULT_FLAG_MOVEMENT_RESUMES, ECON_RESULT_RACE_ELIMINATED, kMinor, -1, kMinor,
         0, 0, NULL, "", ""},
        {"movement resumes", ECON_RESULT_FLAG_MOVEMENT_RESUMES, -1, 5, -1, -2, 0, 0, ECON_PICTURE_STORM,
         LexiconGetWord(1169), LexiconGetWord(1170)},
        {"fleet damage", ECON_RESULT_FLAG_FLEET_DAMAGE, -1, 1, -1, -2, 3, 0, ECON_PICTURE_FLEET, LexiconGetWord(1125),
         Format(1126, {"Vasrin", "d1"})},
        {"one power structure", ECON_RESULT_FLAG_POWER_DAMAGE, -1, 0, kVega, -2, 1, 0, ECON_PICTURE_PLANET,
         Capitalised(Format(284, {vega})), Format(285, {vega})},
        {"power structures", ECON_RESULT_FLAG_POWER_DAMAGE, -1, 0, kVega, -2, 4, 0, ECON_PICTURE_PLANET,
         Capitalised(Format(284, {vega})), Format(286, {4, vega})},
        {"accident", ECON_RESULT_FLAG_ACCIDENT, -1, 0, -1, 2, 900, 0, "cnst_b.tga", Format(1000, {"Construction"}),
         Format(1001, {"Kelvaar Concord", "Construction", drawn, 900})},
        {"records lost", ECON_RESULT_FLAG_RECORDS_LOST, -1, 0, -1, 5, 900, 0, "weap_b.tga",
         Format(1002, {"Weapons"}), Format(1003, {"Weapons", vega, 900})},
        {"accident in no field", ECON_RESULT_FLAG_ACCIDENT, -1, 0, -1, 9, 900, 0, NULL, "", ""},
        {"windfall", ECON_RESULT_FLAG_WINDFALL, -1, 0, -1, -2, 2000, 0, ECON_PICTURE_GALAXY,
         Capitalised(Format(89, {"Kelvaar Concord"})), Format(90, {drawn, "Kelvaar", 2000})},
        {"theft", ECON_RESULT_FLAG_THEFT, -1, 0, -1, -2, 3000, 0, ECON_PICTURE_GALAXY,
         Capitalised(Format(259, {"Kelvaar Concord"})), Format(260, {drawn, "Kelvaar Concord", 3000})},
        {"incident eased", ECON_RESULT_FLAG_INCIDENT, ECON_RESULT_INCIDENT_EASED, 2, -1, 0, 1, 0, "ev_spyP.tga",
         LexiconGetWord(43), LexiconGetWord(44)},
        {"envy", ECON_RESULT_FLAG_INCIDENT, -1, 2, -1, 0, 300, 0, "ev_spyP.tga", LexiconGetWord(43),
         LexiconGetWord(45)},
        {"structure wrecked", ECON_RESULT_FLAG_WRECKED, ECON_RESULT_STRUCTURE_LOST, 0, kVega, kMine, 0, 0,
         "mine_b.tga", Capitalised(Format(1263, {vega})), Format(1264, {"Deep Core Mine", vega})},
        {"unique structure wrecked", ECON_RESULT_FLAG_WRECKED, ECON_RESULT_STRUCTURE_LOST, 0, kVega, kArchive, 0, 0,
         "hall_b.tga", Capitalised(Format(1263, {vega})), Format(1265, {vega, "Hall of Records"})},
        {"unknown structure wrecked", ECON_RESULT_FLAG_WRECKED, ECON_RESULT_STRUCTURE_LOST, 0, kVega, kNoStructure,
         0, 0, NULL, "", ""},
        {"boom", ECON_RESULT_FLAG_BOOM, -1, 0, kVega, -2, amount, 0, ECON_PICTURE_WORLD, Capitalised(Format(481, {vega})),
         Format(480, {vega})},
        {"sickness", ECON_RESULT_FLAG_SICKNESS, -1, 0, kVega, -2, amount, 0, ECON_PICTURE_PLANET,
         Capitalised(Format(910, {vega})), Format(911, {vega, amount})},
        {"plague", ECON_RESULT_FLAG_PLAGUE, -1, 0, kVega, 4, amount, 0, ECON_PICTURE_STORM,
         Capitalised(Format(170, {vega})), Format(171, {LexiconGetWord(359), vega, amount})},
        {"nova", ECON_RESULT_FLAG_NOVA, -1, 0, kVega, -2, 0, 0, ECON_PICTURE_STORM, Capitalised(Format(875, {vega})),
         Format(874, {vega})},
        {"climate shift", ECON_RESULT_FLAG_CLIMATE, -1, 0, kVega, 1, 6, 0, ECON_PICTURE_WORLD,
         Capitalised(Format(914, {vega})), Format(915, {"Vega II", "Oceanic"})},
        {"climate back", ECON_RESULT_FLAG_CLIMATE_BACK, -1, 0, kVega, 0, 1, 0, ECON_PICTURE_PLANET,
         Capitalised(Format(912, {vega})), Format(913, {"Vega I", "Barren"})},
        {"shortage", ECON_RESULT_FLAG_SHORTAGE, ECON_RESULT_ENERGY_SHORTAGE, 0, kVega, kPowerPlant, 2, 0, "pwr_b.tga",
         Capitalised(Format(848, {vega})), Format(849, {vega})},
        {"shortage of nothing named", ECON_RESULT_FLAG_SHORTAGE, ECON_RESULT_ENERGY_SHORTAGE, 0, kVega,
         STRUCTURE_ID_NONE, 2, 0, "Gsp4_b.tga", Capitalised(Format(848, {vega})), Format(849, {vega})},
        {"morale event", ECON_RESULT_FLAG_SYSTEM_NEWS, ECON_RESULT_MORALE_EVENT, 0, kVega, -2, 255, 9, "mlaw_b.tga",
         LexiconGetWord(1198), Format(MoraleEventWord(0, 9), {vega})},
        {"celebration", ECON_RESULT_FLAG_SYSTEM_NEWS, ECON_RESULT_CELEBRATE_MORALE, 0, kVega, -2, 0, 0, NULL, "", ""},
        {"a flag without a report", 64, -1, 0, kVega, -2, 0, 0, NULL, "", ""},
        {"no flags", 0, ECON_RESULT_RIOT_HALT, 0, kVega, -2, 0, 0, NULL, "", ""},
    };
    for (const Case &c : cases) {
        OwnedResult r(Make(c.code, c.flags, c.race, c.system, c.value, c.value2, c.kind));
        EconReport_t report;
        // Filling the report with 'x' leaves no terminator in it. A refusal must therefore empty
        // picture, title and text itself, or the empty-string checks below would read the old
        // filling.
        std::memset(&report, 'x', sizeof(report));
        // Seeding again before each row makes the first draw the same one every time, whatever
        // earlier rows used up.
        RandomSeedLocal(seed, 1);
        const int32_t made = EconomyComposeReport(r.result, &report);
        if (c.picture == NULL) {
            EXPECT_EQ(made, 0) << c.what;
            EXPECT_STREQ(report.picture, "") << c.what;
            EXPECT_STREQ(report.title, "") << c.what;
            EXPECT_STREQ(report.text, "") << c.what;
            continue;
        }
        EXPECT_EQ(made, 1) << c.what;
        EXPECT_STREQ(report.picture, c.picture) << c.what;
        EXPECT_EQ(std::string(report.title), c.title) << c.what;
        EXPECT_EQ(std::string(report.text), c.text) << c.what;
        // Should a word be empty in the dictionary, expected and actual text would both be empty
        // and still agree. This check catches that case.
        EXPECT_GT(std::strlen(report.text), 0u) << c.what;
    }
}

// A rebellion is told one way to the empire that lost the system, by the
// rule its rebels throw off, and another way to the empire whose people
// rose against someone else.
TEST_F(EconResultTest, ARebellionIsToldByWhoseItIs)
{
    // When race equals the player, the player lost the system. Losing one's own people (Vega for
    // empire 0, Nyx for 3) or the Dravhen at Nyx for empire 4 uses word 982 with an ending chosen
    // by empire, while empires 1 and 2 get word 984. When another empire lost a system of the
    // player's people, word 987 is used. The ruler named comes from the result's race and not from
    // the system's owner: Ossa belongs to empire 1, yet the row for race 2 names the Pellari.
    struct Case {
        int32_t player;
        int32_t race;
        int16_t system;
        std::string text;
    } cases[] = {
        {0, 0, kVega, Format(982, {"Vega", "Kelvaar", LexiconGetWord(981)})},
        {3, 3, kColony, Format(982, {"Nyx", "Dravhen", LexiconGetWord(983)})},
        {4, 4, kColony, Format(982, {"Nyx", "Dravhen", LexiconGetWord(985)})},
        {1, 1, kMinorWorld, Format(984, {"Ossa", "Vasrin Ascendancy"})},
        {2, 2, kMinorWorld, Format(984, {"Ossa", "Pellari Trade Syndicate"})},
        // The Dravhen see their people at Nyx rise against the Ascendancy.
        {3, 1, kColony, Format(987, {"Nyx", "Vasrin Ascendancy", "Dravhen Hierarchy"})},
    };
    for (const Case &c : cases) {
        // The composer reads the player from the game state, so it has to be set before the report
        // is made.
        GCurrentGame.playerEmpire = (uint8_t)c.player;
        OwnedResult r(Make(ECON_RESULT_INDEPENDENCE, ECON_RESULT_FLAG_REBELLION, c.race, c.system, 0, 0));
        EconReport_t report;
        ASSERT_EQ(EconomyComposeReport(r.result, &report), 1);
        EXPECT_STREQ(report.picture, ECON_PICTURE_PLANET);
        // Only the text depends on the point of view; title and picture are the same for every
        // row.
        EXPECT_EQ(std::string(report.title), Capitalised(Format(980, {GalaxyGetSystem(c.system)->name})));
        EXPECT_EQ(std::string(report.text), c.text) << "player " << c.player << " race " << c.race;
    }
}

// A title that names a system or an empire starts with a capital, whatever
// the name; the names inside a title and the texts stay as they are.
TEST_F(EconResultTest, TitlesNamingASystemStartUpperCase)
{
    // Each title word here begins with the system's name, so the lower-case tarsis shows whether
    // the capital is really applied. With Vega the test would pass either way.
    struct Case {
        uint32_t flags;
        int32_t code;
        int32_t value;
        int32_t title;
    } cases[] = {
        {ECON_RESULT_FLAG_DISASTER, ECON_RESULT_DISASTER, 3, 253},
        {ECON_RESULT_FLAG_POWER_DAMAGE, -1, 0, 284},
        {ECON_RESULT_FLAG_WRECKED, ECON_RESULT_STRUCTURE_LOST, kMine, 1263},
        {ECON_RESULT_FLAG_BOOM, -1, 0, 481},
        {ECON_RESULT_FLAG_SICKNESS, -1, 0, 910},
        {ECON_RESULT_FLAG_REBELLION, ECON_RESULT_INDEPENDENCE, 0, 980},
        {ECON_RESULT_FLAG_PLAGUE, -1, 0, 170},
        {ECON_RESULT_FLAG_NOVA, -1, 0, 875},
        {ECON_RESULT_FLAG_CLIMATE, -1, 0, 914},
        {ECON_RESULT_FLAG_CLIMATE_BACK, -1, 0, 912},
        {ECON_RESULT_FLAG_SHORTAGE, ECON_RESULT_ENERGY_SHORTAGE, kPowerPlant, 848},
    };
    for (const Case &c : cases) {
        OwnedResult r(Make(c.code, c.flags, 0, kTarsis, c.value, 2));
        EconReport_t report;
        ASSERT_EQ(EconomyComposeReport(r.result, &report), 1) << c.title;
        const std::string plain = Format(c.title, {"tarsis"});
        // Guards the test itself: if a word were edited to begin with something other than the
        // name, the capital could no longer be judged, and this stops the test instead of letting
        // it pass for no reason.
        ASSERT_TRUE(!plain.empty() && std::islower((unsigned char)plain[0])) << plain;
        EXPECT_EQ(std::string(report.title), Capitalised(plain)) << c.title;
    }
    // The monster's title begins with the creature and keeps the system's case.
    OwnedResult monster(Make(ECON_RESULT_MONSTER_ATTACK, ECON_RESULT_FLAG_DISASTER, 0, kTarsis, 36, 2));
    EconReport_t report;
    ASSERT_EQ(EconomyComposeReport(monster.result, &report), 1);
    EXPECT_EQ(std::string(report.title), Capitalised(Format(666, {LexiconGetWord(98), "tarsis"})));
    // Only the first letter of the whole title may change, so a system name further in must still
    // read "tarsis".
    EXPECT_NE(std::string(report.title).find("tarsis"), std::string::npos) << report.title;
}

// Our own incidents are told with one of five pairs of words, picked with
// the presentation generator: the game's random sequence goes on as if no
// report had been made.
TEST_F(EconResultTest, AnIncidentDrawsOnlyThePresentationGenerator)
{
    OwnedResult r(Make(ECON_RESULT_INCIDENT, ECON_RESULT_FLAG_INCIDENT, 4, -1, 1, 0));
    RandomSeedGame(4242, 1);
    // The first number after seeding the game generator is kept as the reference. If composing a
    // report drew from that generator, the next number would be a later one in the sequence.
    const int32_t untouched = RANDOM_INT();
    const int32_t pairs[5][2] = {{1194, 1195}, {1196, 1197}, {1198, 1199}, {1200, 1201}, {1202, 1203}};
    std::set<int32_t> seen;
    for (int32_t seed = 1; seed <= 60; seed++) {
        RandomSeedGame(4242, 1);
        RandomSeedLocal(seed, 1);
        // Looks ahead at two draws: the first, modulo 5, tells which pair the report must use, and
        // the second is what must come next if the report took exactly one. Seeding again
        // afterwards lets the composer start from the same point.
        const int32_t pick = RandomLocalInt() % 5;
        const int32_t after = RandomLocalInt();
        RandomSeedLocal(seed, 1);
        EconReport_t report;
        ASSERT_EQ(EconomyComposeReport(r.result, &report), 1);
        EXPECT_EQ(RANDOM_INT(), untouched) << "seed " << seed;
        EXPECT_EQ(RandomLocalInt(), after) << "one presentation draw, seed " << seed;
        // The picture carries the letter of the result's empire: race 4 gives S here, and race 2
        // gave P in the report table.
        EXPECT_STREQ(report.picture, "ev_spyS.tga");
        EXPECT_STREQ(report.title, LexiconGetWord(pairs[pick][0])) << "seed " << seed;
        EXPECT_STREQ(report.text, LexiconGetWord(pairs[pick][1])) << "seed " << seed;
        seen.insert(pick);
    }
    // Without this, a generator stuck on one pair would satisfy the loop. The 60 seeds have to
    // reach all five.
    EXPECT_EQ(seen.size(), 5u);
    // The other reports draw nothing at all.
    OwnedResult boom(Make(-1, ECON_RESULT_FLAG_BOOM, 0, kVega, -2, 3));
    RandomSeedLocal(99, 1);
    const int32_t next = RandomLocalInt();
    RandomSeedLocal(99, 1);
    EconReport_t report;
    ASSERT_EQ(EconomyComposeReport(boom.result, &report), 1);
    // The boom report names the system in its result and needs no choice, so the first draw after
    // seeding is still there to be taken.
    EXPECT_EQ(RandomLocalInt(), next);
}

// Every picture a report names by itself is in the archive the build made,
// and the builder refuses sources that lack one.
TEST_F(EconResultTest, TheReportPicturesAreInTheArchive)
{
    // Starts with the shared pictures and then adds two per empire letter, spy before emblem. The
    // erase further down counts on this order.
    std::vector<std::string> wanted(std::begin(EconReportPictures), std::end(EconReportPictures));
    for (const char *letter = EMPIRE_LETTERS; *letter != 0; letter++) {
        char name[ECON_REPORT_PICTURE_SIZE];
        std::snprintf(name, sizeof(name), ECON_PICTURE_SPY_FORMAT, *letter);
        wanted.push_back(name);
        std::snprintf(name, sizeof(name), ECON_PICTURE_EMBLEM_FORMAT, *letter);
        wanted.push_back(name);
    }
    // The fixture's own archive has to be closed before the built one is opened in its place.
    EconFixtureCloseDatabase();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    std::vector<ResMember_t> members;
    for (const std::string &name : wanted) {
        EXPECT_EQ(UnzipFileExists(name.c_str()), 1) << name;
        // The members carry names and no contents, because the check is asked only whether each
        // picture is present.
        members.push_back(ResMember_t{name, {}});
    }
    UnzipCloseArchive();

    std::vector<std::string> errors;
    EXPECT_EQ(PicCheckEventPictures(members, "data/pictures", &errors), 1);
    EXPECT_TRUE(errors.empty());
    // Position 9 follows from the list's layout: 0 to 4 are shared, 5 and 6 belong to K, 7 and 8
    // to V, and 9 is the spy picture of P. Adding a shared picture or reordering the letters moves
    // it.
    members.erase(members.begin() + 9);   // ev_spyP.tga, after the five shared and K and V's two
    EXPECT_EQ(PicCheckEventPictures(members, "data/pictures", &errors), 0);
    // The list was empty after the first check, so the single error comes from the second. The
    // check is fatal because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("data/pictures: missing picture 'ev_spyP.tga'"), std::string::npos) << errors[0];
}

}  // namespace
