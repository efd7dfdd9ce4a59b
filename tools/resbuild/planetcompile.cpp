// The planet compiler (see planetcompile.h).
#include "tools/resbuild/planetcompile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/osbytes.h"
#include "source/game/race.h"
#include "source/util/fieldtab.h"

namespace {

// One field of a source line. quoted keeps "12" in quotation marks apart from a bare 12, because
// the readers below accept only one of the two forms for each field. column is where the field
// begins, used to place error messages.
struct Token_t {
    std::string text;
    bool quoted = false;
    int column = 1;
};

// The fields of one source line with its number, counted from 1. Tokenize stores only lines with
// at least one field, so tokens[0] exists in each stored line.
struct Line_t {
    int number = 0;
    std::vector<Token_t> tokens;
};

// The position of a name in this table is the climate number written to the files, so "desert" is
// 2. Reordering the names would change the meaning of every compiled record, and the messages that
// speak of climate 3 rely on "gasgiant" standing at index 3.
const char *const CLIMATE_NAMES[PLANET_CLIMATE_COUNT] = {"arctic", "barren",  "desert", "gasgiant",
                                                          "oceanic", "tundra", "terran", "volcanic"};
// The position is the stored size class: "small" is 0, "medium" 1 and "large" 2.
const char *const SIZE_NAMES[PLANET_SIZE_COUNT] = {"small", "medium", "large"};
// Atmosphere numbers start at PLANET_ATMOSPHERE_FIRST, so entry i stands for
// PLANET_ATMOSPHERE_FIRST + i. Code that looks a name up by number has to subtract that base
// first.
const char *const ATMOSPHERE_NAMES[PLANET_ATMOSPHERE_LAST - PLANET_ATMOSPHERE_FIRST + 1] = {
    "caustic", "thin", "breathable", "reducing", "humid"};

// The lines of a source that hold fields, each split into its fields.
int Tokenize(const SrcFile_t &file, std::vector<Line_t> *lines, std::vector<std::string> *errors)
{
    // A faulty line clears ok but does not stop the loop, so one run reports the faults of many
    // lines. The caller still gets the good lines in *lines and can check those as well.
    int ok = 1;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const std::string &text = file.lines[n];
        Line_t line;
        line.number = (int)n + 1;
        size_t at = 0;
        bool good = true;
        while (at < text.size()) {
            if (SrcIsBlank(text[at])) {
                at++;
                continue;
            }
            // A "#" seen here lies outside quotation marks, since a quoted text is consumed whole
            // by the branch below. The rest of the line is a comment.
            if (text[at] == '#')
                break;
            Token_t token;
            token.column = SrcColumnOf(text, at);
            if (text[at] == '"') {
                token.quoted = true;
                // The reader gets the address of at, so the loop goes on behind the quoted text.
                // When it fails there is no dependable place to continue from, and the rest of the
                // line is given up.
                if (!SrcParseQuoted(file, line.number, &at, &token.text, errors)) {
                    good = false;
                    break;
                }
            } else {
                size_t end = at;
                // A bare field ends at a blank, a "#" or a quotation mark, so no blank is needed
                // before the latter two: 12#note gives the field 12, and ab"cd" gives two fields.
                // The first character is none of these, so a bare field has at least one byte.
                while (end < text.size() && !SrcIsBlank(text[end]) && text[end] != '#' && text[end] != '"')
                    end++;
                token.text = text.substr(at, end - at);
                at = end;
            }
            line.tokens.push_back(token);
        }
        // A line with a broken quoted text is dropped whole. Keeping its first fields would only
        // add a misleading message about the field count.
        if (!good) {
            ok = 0;
            continue;
        }
        // Blank lines and pure comment lines end up without fields and are left out here.
        if (!line.tokens.empty())
            lines->push_back(line);
    }
    return ok;
}

// What the field readers need to report a fault. It owns neither the file nor the message list, so
// both must outlive it. The methods can be const because they change only the list behind the
// pointer.
struct Ctx_t {
    const SrcFile_t *file;
    std::vector<std::string> *errors;
    void Fail(int line, const std::string &message) const { errors->push_back(SrcFormatError(file->name, line, message)); }
    void FailAt(const Line_t &line, const Token_t &token, const std::string &message) const
    {
        errors->push_back(SrcFormatErrorAt(file->name, line.number, token.column, message));
    }
};

// Reads field index as a whole number from low to high, both included. Returns 1, or 0 after
// adding a message. On failure *out is not written, so the caller's starting value stays. The
// field must exist, which callers ensure by calling FieldCount first.
int Integer(const Ctx_t &ctx, const Line_t &line, size_t index, const char *what, long low, long high, long *out)
{
    const Token_t &token = line.tokens[index];
    const SrcIntRule_t rule = {.low = low, .high = high, .sign = SRC_SIGN_ANY, .flags = SRC_INT_C_SPACE};
    int64_t v = 0;
    // A quoted number is refused without being parsed, and is reported as not being a number at
    // all.
    int status = token.quoted ? SRC_INT_NOT_A_NUMBER : SrcParseInt(token.text, rule, &v);
    if (status == SRC_INT_NOT_A_NUMBER) {
        ctx.FailAt(line, token, std::string(what) + ": '" + token.text + "' is not a whole number");
        return 0;
    }
    if (status != SRC_INT_OK) {
        ctx.FailAt(line, token, std::string(what) + " " + token.text + " is out of range (" + std::to_string(low) +
                                    " to " + std::to_string(high) + ")");
        return 0;
    }
    *out = (long)v;
    return 1;
}

// Looks a bare field up in a table of names and gives base plus its index. With the atmosphere
// table, "thin" is entry 1 and becomes PLANET_ATMOSPHERE_FIRST + 1. The comparison is exact, so
// "Thin" is unknown, and the message then lists the names that would be accepted.
int Named(const Ctx_t &ctx, const Line_t &line, size_t index, const char *what, const char *const *names, int count,
          int base, int *out)
{
    const Token_t &token = line.tokens[index];
    // The quoted test sits in the loop condition, so a quoted field matches nothing and falls
    // through to the message.
    for (int i = 0; i < count && !token.quoted; i++)
        if (token.text == names[i]) {
            *out = base + i;
            return 1;
        }
    std::string known;
    for (int i = 0; i < count; i++)
        known += std::string(i ? ", " : "") + names[i];
    ctx.FailAt(line, token, std::string("unknown ") + what + " '" + token.text + "' (one of " + known + ")");
    return 0;
}

int Climate(const Ctx_t &ctx, const Line_t &line, size_t i, int *out)
{
    return Named(ctx, line, i, "climate", CLIMATE_NAMES, PLANET_CLIMATE_COUNT, 0, out);
}
int Size(const Ctx_t &ctx, const Line_t &line, size_t i, int *out)
{
    return Named(ctx, line, i, "size", SIZE_NAMES, PLANET_SIZE_COUNT, 0, out);
}
int Atmosphere(const Ctx_t &ctx, const Line_t &line, size_t i, int *out)
{
    return Named(ctx, line, i, "atmosphere", ATMOSPHERE_NAMES, PLANET_ATMOSPHERE_LAST - PLANET_ATMOSPHERE_FIRST + 1,
                 PLANET_ATMOSPHERE_FIRST, out);
}

// Guards the readers that index line.tokens without a check of their own: it has to succeed before
// a field is read by position. form is shown in the message as a reminder of the expected layout.
int FieldCount(const Ctx_t &ctx, const Line_t &line, size_t count, const char *form)
{
    if (line.tokens.size() == count)
        return 1;
    ctx.Fail(line.number, std::to_string(line.tokens.size()) + " fields, expected " + std::to_string(count) + ": " +
                              form);
    return 0;
}

// Reads a quoted text of 1 to maxBytes bytes. The limit counts bytes, not characters. Callers pass
// the size of the record's name field less one, so that a zero byte remains after the longest
// text.
int Quoted(const Ctx_t &ctx, const Line_t &line, size_t index, const char *what, size_t maxBytes, std::string *out)
{
    const Token_t &token = line.tokens[index];
    if (!token.quoted) {
        ctx.FailAt(line, token, std::string(what) + " must be a quoted text");
        return 0;
    }
    if (token.text.empty() || token.text.size() > maxBytes) {
        ctx.FailAt(line, token, std::string(what) + " must be 1 to " + std::to_string(maxBytes) + " bytes long");
        return 0;
    }
    *out = token.text;
    return 1;
}

// ---------------------------------------------------------------------------
// The catalogue

struct CataloguePlanet_t {
    // A catalogue planet with what the checks need beside the record itself. race is the race
    // whose home this is, or -1 for an ordinary planet; line is where the source gives it. Only
    // planet goes into the file. It starts zeroed, which supplies the zero bytes after the copied
    // names.
    Planet_t planet = {};
    int race = -1;
    int line = 0;
};

// Turns each catalogue line into a record and checks only what one line can tell by itself. Rules
// between lines are left to CheckCatalogue. Faulty lines are reported and skipped, so after a
// return of 0 the list may be incomplete.
int ParseCatalogue(const SrcFile_t &file, std::vector<CataloguePlanet_t> *planets, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    std::vector<Line_t> lines;
    int ok = Tokenize(file, &lines, errors);
    for (const Line_t &line : lines) {
        if (!FieldCount(ctx, line, 8, "climate size atmosphere bonusA bonusB home animation \"name\"")) {
            ok = 0;
            continue;
        }
        CataloguePlanet_t p;
        p.line = line.number;
        int climate = 0, size = 0, atmosphere = 0;
        long a = 0, b = 0, race = -1;
        // The results are joined with & and not &&, so every field is read even after one has
        // failed and a line with three bad fields gives three messages.
        int good = Climate(ctx, line, 0, &climate) & Size(ctx, line, 1, &size) & Atmosphere(ctx, line, 2, &atmosphere);
        good &= Integer(ctx, line, 3, "bonusA", 0, PLANET_BONUS_KEY_HIGH, &a);
        good &= Integer(ctx, line, 4, "bonusB", 0, PLANET_BONUS_KEY_HIGH, &b);
        // The range test above lets through any number up to the highest key, such as 311, so the
        // three permitted values are checked separately. This waits until the fields read so far
        // are good, because after a failure a and b may just hold their starting 0.
        for (int k = 3; k <= 4 && good; k++) {
            long v = k == 3 ? a : b;
            if (v != PLANET_BONUS_KEY_LOW && v != PLANET_BONUS_KEY_MID && v != PLANET_BONUS_KEY_HIGH) {
                ctx.FailAt(line, line.tokens[(size_t)k], "a bonus key is 0, 310 or 620");
                good = 0;
            }
        }
        // A bare "-" means the planet is no race's home, and race keeps its -1. A quoted "-" goes
        // on to Integer and is refused there.
        if (line.tokens[5].text != "-" || line.tokens[5].quoted)
            good &= Integer(ctx, line, 5, "home race", 0, RACE_MAX - 1, &race);
        const Token_t &anim = line.tokens[6];
        // The size must stay below PLANET_ANIMATION_SIZE so that at least one zero byte follows
        // the name in the record's field.
        if (anim.quoted || anim.text.empty() || anim.text.size() >= PLANET_ANIMATION_SIZE) {
            ctx.FailAt(line, anim, "the animation name is 1 to 13 bytes, unquoted");
            good = 0;
        }
        std::string name;
        good &= Quoted(ctx, line, 7, "the planet name", PLANET_NAME_SIZE - 1, &name);
        if (!good) {
            ok = 0;
            continue;
        }
        // From here on the values are known to be in range, so the narrowing casts lose nothing.
        p.planet.climate = (uint8_t)climate;
        p.planet.sizeClass = (uint8_t)size;
        p.planet.atmosphere = (uint8_t)atmosphere;
        p.planet.bonusA = (int16_t)a;
        p.planet.bonusB = (int16_t)b;
        p.race = (int)race;
        // An ordinary planet stores PLANET_NO_RACE here, not the -1 that this compiler uses in
        // p.race. CheckRaces later compares this field with the home-planet keys in the race
        // records.
        p.planet.raceLink = (int16_t)(race >= 0 ? race : PLANET_NO_RACE);
        // A home planet carries PLANET_HOME_MARK in its cost field; the other planets get 0.
        p.planet.terraformCost = race >= 0 ? PLANET_HOME_MARK : 0;
        // Both copies leave out a terminator. The record was zeroed and the lengths were limited
        // above, so the bytes behind each text are already 0.
        std::memcpy(p.planet.animation, anim.text.data(), anim.text.size());
        std::memcpy(p.planet.name, name.data(), name.size());
        planets->push_back(p);
    }
    return ok;
}

// Checks the rules that span lines: names are unique without regard to case, each race has exactly
// one home planet and that is no gas giant, and each climate has at least one planet that is not a
// home. It runs only after ParseCatalogue succeeded, so climate and race can serve as array
// indexes.
int CheckCatalogue(const SrcFile_t &file, std::vector<CataloguePlanet_t> *planets, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    int ok = 1;
    int drawn[PLANET_CLIMATE_COUNT] = {};
    // Holds the line of each race's home planet. Lines count from 1, so 0 can mean that none has
    // been seen.
    int homeLine[RACE_MAX] = {};
    for (size_t i = 0; i < planets->size(); i++) {
        const CataloguePlanet_t &p = (*planets)[i];
        // Each planet is compared with those before it, so a pair of equal names is reported once,
        // at the later line.
        for (size_t j = 0; j < i; j++)
            if (SrcUpper((*planets)[j].planet.name) == SrcUpper(p.planet.name)) {
                ctx.Fail(p.line, std::string("the name \"") + p.planet.name + "\" is given on line " +
                                     std::to_string((*planets)[j].line) + " already");
                ok = 0;
            }
        // Only planets without a race count towards their climate. A climate whose planets are all
        // homes is therefore reported below as having none to draw.
        if (p.race < 0) {
            drawn[p.planet.climate]++;
            continue;
        }
        if (homeLine[p.race] != 0) {
            ctx.Fail(p.line, "race " + std::to_string(p.race) + " has a home planet on line " +
                                 std::to_string(homeLine[p.race]) + " already");
            ok = 0;
        }
        homeLine[p.race] = p.line;
        if (p.planet.climate == PLANET_CLIMATE_GAS_GIANT) {
            ctx.Fail(p.line, "a home planet cannot be a gas giant");
            ok = 0;
        }
    }
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        if (drawn[c] == 0) {
            ctx.Fail(0, std::string("no planet of climate ") + CLIMATE_NAMES[c] + " to draw (home planets do not count)");
            ok = 0;
        }
    for (int r = 0; r < RACE_MAX; r++)
        if (homeLine[r] == 0) {
            ctx.Fail(0, "race " + std::to_string(r) + " has no home planet");
            ok = 0;
        }
    // The header that BuildCatalogue writes keeps the total and the count of each climate in
    // 16-bit signed fields, which end at 32767.
    if (planets->size() > 0x7FFF) {
        ctx.Fail(0, "more than 32767 planets");
        ok = 0;
    }
    return ok;
}

// The planets in file order: grouped by climate, each group in source order.
std::vector<Planet_t> CatalogueOrder(const std::vector<CataloguePlanet_t> &planets)
{
    // One pass over the source for each climate keeps the source order within a group. Planets of
    // climates 2, 0, 2, 1 in lines A, B, C, D come out as B, D, A, C. BuildCatalogue depends on
    // this grouping, and CheckHomes searches in this order because it is the order in the file.
    std::vector<Planet_t> out;
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        for (const CataloguePlanet_t &p : planets)
            if (p.planet.climate == c)
                out.push_back(p.planet);
    return out;
}

// Writes the header and then the records. For each climate the header gives the number of planets
// and the index of the first one, which is enough to find the group only because ordered is
// already grouped by climate.
std::vector<uint8_t> BuildCatalogue(const std::vector<Planet_t> &ordered)
{
    PlanetCatalogueHeader_t header = {};
    header.count = (int16_t)ordered.size();
    int32_t first = 0;
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        int16_t n = 0;
        for (const Planet_t &p : ordered)
            n = (int16_t)(n + (p.climate == c));
        header.climates[c].count = n;
        // first is the running total of the groups before this one. With 4, 2 and 5 planets in the
        // first three climates, their groups start at 0, 4 and 6. An empty group gets the start of
        // the next one.
        header.climates[c].first = first;
        first += n;
    }
    // The records are copied as they lie in memory, so the layout of Planet_t is the file format.
    // A change to that struct changes the file.
    std::vector<uint8_t> out(sizeof(header) + ordered.size() * sizeof(Planet_t));
    std::memcpy(out.data(), &header, sizeof(header));
    if (!ordered.empty())
        std::memcpy(out.data() + sizeof(header), ordered.data(), ordered.size() * sizeof(Planet_t));
    return out;
}

// ---------------------------------------------------------------------------
// The environments

struct Environ_t {
    // The probability matters for climates only and stays 0 for atmospheres. line is 0 until the
    // type has been read, which is how duplicates and gaps are recognised.
    std::string name;
    float probability = 0.0f;
    int line = 0;
};

// Reads the environment types into a list indexed by type number, so the source may give them in
// any order. Types below PLANET_CLIMATE_COUNT are climates and need a probability; the rest are
// atmospheres and must have "-" in its place.
int ParseEnviron(const SrcFile_t &file, std::vector<Environ_t> *types, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    std::vector<Line_t> lines;
    int ok = Tokenize(file, &lines, errors);
    types->assign(ENVIRON_TYPE_COUNT, Environ_t());
    for (const Line_t &line : lines) {
        if (!FieldCount(ctx, line, 3, "type \"name\" probability")) {
            ok = 0;
            continue;
        }
        long type = 0;
        std::string name;
        int good = Integer(ctx, line, 0, "type", 0, ENVIRON_TYPE_COUNT - 1, &type);
        good &= Quoted(ctx, line, 1, "the environment name", ENVIRON_NAME_SIZE - 1, &name);
        if (!good) {
            ok = 0;
            continue;
        }
        Environ_t &e = (*types)[(size_t)type];
        if (e.line != 0) {
            ctx.Fail(line.number, "type " + std::to_string(type) + " is given on line " + std::to_string(e.line) +
                                      " already");
            ok = 0;
            continue;
        }
        const Token_t &prob = line.tokens[2];
        if (type >= PLANET_CLIMATE_COUNT) {
            if (prob.text != "-" || prob.quoted) {
                ctx.FailAt(line, prob, "an atmosphere has no draw probability: write \"-\"");
                ok = 0;
                continue;
            }
        } else {
            char *end = nullptr;
            // A quoted field is not parsed and leaves end null. The test below looks at
            // prob.quoted first, so *end is read only after strtod has set it.
            double v = prob.quoted ? -1.0 : std::strtod(prob.text.c_str(), &end);
            // *end must be the terminating zero, which refuses trailing text such as 0.5x. The
            // range is written as a negated condition so that a NaN, for which every comparison is
            // false, is refused too.
            if (prob.quoted || prob.text.empty() || *end != '\0' || !(v >= 0.0 && v <= 1.0)) {
                ctx.FailAt(line, prob, "a climate's draw probability is a number from 0 to 1");
                ok = 0;
                continue;
            }
            e.probability = (float)v;
        }
        e.name = name;
        // Setting the line marks the type as given, and this happens only once the whole line has
        // proved good.
        e.line = line.number;
    }
    return ok;
}

// Needs the full list from ParseEnviron. Checks that each type is present, that the gas giant's
// name stands at its climate and nowhere else, and that the probabilities add up to 1.
int CheckEnviron(const SrcFile_t &file, const std::vector<Environ_t> &types, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    int ok = 1;
    double sum = 0.0;
    for (int t = 0; t < ENVIRON_TYPE_COUNT; t++) {
        const Environ_t &e = types[(size_t)t];
        if (e.line == 0) {
            ctx.Fail(0, "environment type " + std::to_string(t) + " is missing");
            ok = 0;
            continue;
        }
        sum += e.probability;
        bool gas = e.name == ENVIRON_GAS_GIANT_NAME;
        // The two conditions must agree. They differ when the gas giant's climate has another name
        // or when another type, atmospheres included, uses the reserved name; the message is
        // chosen to fit.
        if (gas != (t == PLANET_CLIMATE_GAS_GIANT)) {
            ctx.Fail(e.line, t == PLANET_CLIMATE_GAS_GIANT
                                 ? "climate 3 is the gas giant: its name must be \"" ENVIRON_GAS_GIANT_NAME "\""
                                 : "only climate 3 may be named \"" ENVIRON_GAS_GIANT_NAME "\"");
            ok = 0;
        }
    }
    // The sum is judged only when nothing else is wrong, since a missing type would throw it off
    // anyway. The tolerance allows for rounded decimals: a sum of 0.9995 passes, while 0.9980 is
    // reported. Atmospheres add 0.
    if (ok && std::fabs(sum - 1.0) > 0.001) {
        char text[120];
        std::snprintf(text, sizeof(text), "the climate probabilities add up to %.4f, not 1", sum);
        ctx.Fail(0, text);
        ok = 0;
    }
    return ok;
}

std::vector<uint8_t> BuildEnviron(const std::vector<Environ_t> &types)
{
    // The image starts as zeros, so any bytes that the steps below do not write are 0.
    std::vector<uint8_t> out(ENVIRON_RECORDS_OFFSET + ENVIRON_TYPE_COUNT * ENVIRON_RECORD_SIZE, 0);
    LeWrite16(out.data(), (uint16_t)ENVIRON_TYPE_COUNT);
    // The climate probabilities stand together in a table of 4-byte floats ahead of the records,
    // so climate 2 has its value 8 bytes into that table.
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        std::memcpy(out.data() + ENVIRON_PROBABILITIES_OFFSET + 4 * c, &types[(size_t)c].probability, sizeof(float));
    for (int t = 0; t < ENVIRON_TYPE_COUNT; t++) {
        EnvironRecord_t record = {};
        // CheckEnviron has made sure that each type was given, and ParseEnviron that its name is
        // shorter than the zeroed field.
        std::memcpy(record.name, types[(size_t)t].name.data(), types[(size_t)t].name.size());
        record.type = (int16_t)t;
        record.kind = t < PLANET_CLIMATE_COUNT ? ENVIRON_KIND_CLIMATE : ENVIRON_KIND_ATMOSPHERE;
        std::memcpy(out.data() + ENVIRON_RECORDS_OFFSET + t * ENVIRON_RECORD_SIZE, &record, sizeof(record));
    }
    return out;
}

// ---------------------------------------------------------------------------
// The empires' home planets

struct HomePlanet_t {
    // The name must match a catalogue planet exactly, case included; CheckHomes looks it up.
    std::string name;
    int level = 0;
    int line = 0;
};

// One empire's home system: its race name and its planets in source order. line is 0 while no
// "empire" line has given it.
struct EmpireHome_t {
    std::string raceName;
    int line = 0;
    std::vector<HomePlanet_t> planets;
};

// Reads blocks made of an "empire" line and the planet lines that follow it. current points to the
// empire that receives the planets. It stays valid because the list gets its full size before the
// loop and is not resized in it.
int ParseHomes(const SrcFile_t &file, std::vector<EmpireHome_t> *empires, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    std::vector<Line_t> lines;
    int ok = Tokenize(file, &lines, errors);
    empires->assign(MAX_EMPIRES, EmpireHome_t());
    EmpireHome_t *current = nullptr;
    for (const Line_t &line : lines) {
        // The word counts only when bare, so a planet whose quoted name is "empire" is still read
        // as a planet.
        if (!line.tokens[0].quoted && line.tokens[0].text == "empire") {
            // Cleared before the line is checked. If the line turns out faulty, the planets below
            // it are refused and do not end up with the empire before it.
            current = nullptr;
            long id = 0;
            std::string name;
            // Here || is needed: the fields may be read only once their number is known to be
            // right. The cost is that only the first fault of such a line is reported.
            if (!FieldCount(ctx, line, 3, "empire <id> \"race name\"") ||
                !Integer(ctx, line, 1, "empire", 0, MAX_EMPIRES - 1, &id) ||
                !Quoted(ctx, line, 2, "the race name", RACE_NAME_SIZE - 1, &name)) {
                ok = 0;
                continue;
            }
            EmpireHome_t &e = (*empires)[(size_t)id];
            if (e.line != 0) {
                ctx.Fail(line.number, "empire " + std::to_string(id) + " is given on line " + std::to_string(e.line) +
                                          " already");
                ok = 0;
                continue;
            }
            e.raceName = name;
            e.line = line.number;
            current = &e;
            continue;
        }
        if (!FieldCount(ctx, line, 2, "\"planet name\" level")) {
            ok = 0;
            continue;
        }
        HomePlanet_t p;
        long level = 0;
        int good = Quoted(ctx, line, 0, "the planet name", PLANET_NAME_SIZE - 1, &p.name);
        good &= Integer(ctx, line, 1, "level", 0, MAJOR_LEVEL_ALWAYS, &level);
        if (!good) {
            ok = 0;
            continue;
        }
        if (current == nullptr) {
            ctx.Fail(line.number, "a planet before its \"empire\" line");
            ok = 0;
            continue;
        }
        p.level = (int)level;
        p.line = line.number;
        current->planets.push_back(p);
    }
    return ok;
}

// Compares the home systems with the catalogue, and so needs both sources to have passed their own
// checks. catalogue tells whose home a planet is, while ordered has the planets in the order in
// which the finished file lists them.
int CheckHomes(const SrcFile_t &file, const std::vector<EmpireHome_t> &empires,
               const std::vector<CataloguePlanet_t> &catalogue, const std::vector<Planet_t> &ordered,
               std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    int ok = 1;
    for (int e = 0; e < MAX_EMPIRES; e++) {
        const EmpireHome_t &home = empires[(size_t)e];
        if (home.line == 0) {
            ctx.Fail(0, "empire " + std::to_string(e) + " has no home planets");
            ok = 0;
            continue;
        }
        // The planets are still checked after this message, so a system of the wrong size also
        // gets its name faults reported.
        if (home.planets.empty() || home.planets.size() > PLANET_MAX_PER_SYSTEM) {
            ctx.Fail(home.line, "an empire's home system has 1 to " + std::to_string(PLANET_MAX_PER_SYSTEM) +
                                    " planets, not " + std::to_string(home.planets.size()));
            ok = 0;
        }
        // Only earlier empires are compared, so each pair is reported once. Empires that were not
        // given are skipped, as their empty names would say nothing.
        for (int f = 0; f < e; f++)
            if (empires[(size_t)f].line != 0 && SrcUpper(empires[(size_t)f].raceName) == SrcUpper(home.raceName)) {
                ctx.Fail(home.line, "empire " + std::to_string(f) + " has the race name \"" + home.raceName +
                                        "\" already");
                ok = 0;
            }
        bool hasOwnHome = false;
        for (const HomePlanet_t &p : home.planets) {
            // The game finds the planet as the first record whose name begins
            // with it: that must be the planet of exactly this name.
            const Planet_t *found = nullptr;
            for (const Planet_t &c : ordered)
                if (std::strncmp(c.name, p.name.c_str(), p.name.size()) == 0) {
                    found = &c;
                    break;
                }
            if (found == nullptr) {
                ctx.Fail(p.line, "no planet \"" + p.name + "\" in the catalogue");
                ok = 0;
                continue;
            }
            if (p.name != found->name) {
                ctx.Fail(p.line, "the catalogue's first planet whose name begins with \"" + p.name + "\" is \"" +
                                     found->name + "\": the name must not begin another planet's name listed before it");
                ok = 0;
                continue;
            }
            // Empire e and race e are the same number here. A planet marked as another race's home
            // is refused, an ordinary planet may be listed freely, and the empire's own home
            // planet sets hasOwnHome.
            for (const CataloguePlanet_t &c : catalogue)
                if (c.race >= 0 && p.name == c.planet.name) {
                    if (c.race != e) {
                        ctx.Fail(p.line, "\"" + p.name + "\" is the home planet of race " + std::to_string(c.race));
                        ok = 0;
                    } else {
                        hasOwnHome = true;
                    }
                }
        }
        if (!hasOwnHome) {
            ctx.Fail(home.line, "the home planet of empire " + std::to_string(e) + " is not among its planets");
            ok = 0;
        }
    }
    return ok;
}

// Writes the empires in order of their number, whatever order the source used. Each is one record
// with the race name and the planet count, followed by one record of the same type for each
// planet, so an empire with 3 planets takes 4 records.
std::vector<uint8_t> BuildHomes(const std::vector<EmpireHome_t> &empires)
{
    std::vector<uint8_t> out;
    for (const EmpireHome_t &home : empires) {
        MajorPlanetRecord_t header = {};
        std::memcpy(header.name, home.raceName.data(), home.raceName.size());
        header.planetCount = (int32_t)home.planets.size();
        // The record is appended byte for byte, so the file has the struct's own layout. It was
        // zeroed first, which leaves 0 in the fields that this kind of record does not use.
        const uint8_t *h = (const uint8_t *)&header;
        out.insert(out.end(), h, h + sizeof(header));
        for (const HomePlanet_t &p : home.planets) {
            MajorPlanetRecord_t record = {};
            std::memcpy(record.name, p.name.data(), p.name.size());
            record.level = p.level;
            const uint8_t *r = (const uint8_t *)&record;
            out.insert(out.end(), r, r + sizeof(record));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The value tables

int ParseValues(const SrcFile_t &file, long low, long high, std::vector<uint8_t> *image, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    std::vector<Line_t> lines;
    int ok = Tokenize(file, &lines, errors);
    // Holds the line that gave each pair, or 0, so that a duplicate can name the earlier line.
    int seen[PLANET_CLIMATE_COUNT][PLANET_SIZE_COUNT] = {};
    std::vector<PlanetValueRecord_t> records;
    for (const Line_t &line : lines) {
        if (!FieldCount(ctx, line, 2 + PLANET_VALUE_KEY_PAIRS, "climate size and nine values")) {
            ok = 0;
            continue;
        }
        int climate = 0, size = 0;
        int good = Climate(ctx, line, 0, &climate) & Size(ctx, line, 1, &size);
        PlanetValueRecord_t record = {};
        for (int k = 0; k < PLANET_VALUE_KEY_PAIRS; k++) {
            long v = 0;
            // All values are read even after a fault, so each bad one gets its message. A failed
            // value leaves 0 in the record, which is then dropped below.
            good &= Integer(ctx, line, (size_t)(2 + k), "value", low, high, &v);
            record.value[k] = (int32_t)v;
        }
        if (!good) {
            ok = 0;
            continue;
        }
        if (seen[climate][size] != 0) {
            ctx.Fail(line.number, std::string(CLIMATE_NAMES[climate]) + " " + SIZE_NAMES[size] + " is given on line " +
                                      std::to_string(seen[climate][size]) + " already");
            ok = 0;
            continue;
        }
        seen[climate][size] = line.number;
        record.climate = (uint8_t)climate;
        record.sizeClass = (uint8_t)size;
        records.push_back(record);
    }
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        for (int s = 0; s < PLANET_SIZE_COUNT; s++)
            if (ok && seen[c][s] == 0) {
                ctx.Fail(0, std::string("no record for ") + CLIMATE_NAMES[c] + " " + SIZE_NAMES[s]);
                ok = 0;
            }
    image->assign(records.size() * sizeof(PlanetValueRecord_t), 0);
    if (!records.empty())
        std::memcpy(image->data(), records.data(), image->size());
    return ok;
}

// Works as ParseValues does, with climate and atmosphere as the pair and byte-sized values.
// PLANETCOMPILE_HABIT_MAX bounds each value before it is narrowed to a byte.
int ParseHabit(const SrcFile_t &file, std::vector<uint8_t> *image, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    std::vector<Line_t> lines;
    int ok = Tokenize(file, &lines, errors);
    // Indexed by the atmosphere number itself, hence the size of PLANET_ATMOSPHERE_LAST + 1.
    // Entries below PLANET_ATMOSPHERE_FIRST are never used, and the gap check starts behind them.
    int seen[PLANET_CLIMATE_COUNT][PLANET_ATMOSPHERE_LAST + 1] = {};
    std::vector<HabitRecord_t> records;
    for (const Line_t &line : lines) {
        if (!FieldCount(ctx, line, 2 + HABIT_COLUMNS, "climate atmosphere K V P D S minor")) {
            ok = 0;
            continue;
        }
        int climate = 0, atmosphere = 0;
        int good = Climate(ctx, line, 0, &climate) & Atmosphere(ctx, line, 1, &atmosphere);
        HabitRecord_t record = {};
        for (int k = 0; k < HABIT_COLUMNS; k++) {
            long v = 0;
            good &= Integer(ctx, line, (size_t)(2 + k), "habitability", 0, PLANETCOMPILE_HABIT_MAX, &v);
            record.habitability[k] = (uint8_t)v;
        }
        if (!good) {
            ok = 0;
            continue;
        }
        if (seen[climate][atmosphere] != 0) {
            ctx.Fail(line.number, std::string(CLIMATE_NAMES[climate]) + " " +
                                      ATMOSPHERE_NAMES[atmosphere - PLANET_ATMOSPHERE_FIRST] + " is given on line " +
                                      std::to_string(seen[climate][atmosphere]) + " already");
            ok = 0;
            continue;
        }
        seen[climate][atmosphere] = line.number;
        record.climate = (uint8_t)climate;
        record.atmosphere = (uint8_t)atmosphere;
        records.push_back(record);
    }
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        for (int a = PLANET_ATMOSPHERE_FIRST; a <= PLANET_ATMOSPHERE_LAST; a++)
            if (ok && seen[c][a] == 0) {
                ctx.Fail(0, std::string("no record for ") + CLIMATE_NAMES[c] + " " +
                                ATMOSPHERE_NAMES[a - PLANET_ATMOSPHERE_FIRST]);
                ok = 0;
            }
    image->assign(records.size() * sizeof(HabitRecord_t), 0);
    if (!records.empty())
        std::memcpy(image->data(), records.data(), image->size());
    return ok;
}

// Compiles the growth steps, which must follow one another without gap or overlap from population
// 0 upwards. The source order therefore counts: 0 to 100, then 100 to 250 is accepted, while 0 to
// 100, then 101 to 250 is refused.
int ParseGrowth(const SrcFile_t &file, std::vector<uint8_t> *image, std::vector<std::string> *errors)
{
    Ctx_t ctx{&file, errors};
    std::vector<Line_t> lines;
    int ok = Tokenize(file, &lines, errors);
    std::vector<PopGrowthRecord_t> records;
    // Starts at 0, so the test that joins each step to the one before also makes the first step
    // begin at 0. previousLine is 0 until a step has been read and selects the wording of that
    // message.
    long previousHigh = 0;
    int previousLine = 0;
    for (const Line_t &line : lines) {
        if (!FieldCount(ctx, line, 4, "populationLow populationHigh percentage status")) {
            ok = 0;
            continue;
        }
        long low = 0, high = 0, pct = 0, status = 0;
        // Both bounds are limited to 0x7FFF because the record keeps them in 16-bit signed fields.
        int good = Integer(ctx, line, 0, "populationLow", 0, 0x7FFF, &low);
        good &= Integer(ctx, line, 1, "populationHigh", 0, 0x7FFF, &high);
        good &= Integer(ctx, line, 2, "percentage", 0, PLANETCOMPILE_GROWTH_MAX, &pct);
        good &= Integer(ctx, line, 3, "status", 0, 1, &status);
        if (!good) {
            ok = 0;
            continue;
        }
        if (high <= low) {
            ctx.Fail(line.number, "the step must end above where it begins");
            ok = 0;
        }
        if (low != previousHigh) {
            ctx.Fail(line.number, previousLine == 0 ? "the first step begins at population 0"
                                                    : "the step begins at " + std::to_string(low) +
                                                          ", not where the step on line " +
                                                          std::to_string(previousLine) + " ends (" +
                                                          std::to_string(previousHigh) + ")");
            ok = 0;
        }
        // Updated even when the step was faulty, so the next step is measured against the line
        // just above it and one wrong bound does not make every later step fail.
        previousHigh = high;
        previousLine = line.number;
        PopGrowthRecord_t record = {};
        record.populationLow = (int16_t)low;
        record.populationHigh = (int16_t)high;
        record.growthPercentage = (int32_t)pct;
        record.habitabilityMultiplierStatus = (int32_t)status;
        records.push_back(record);
    }
    // An empty source passes all the tests above, as they run per line, so it is refused here. If
    // ok is already 0 a more precise message has been given.
    if (records.empty() && ok) {
        ctx.Fail(0, "no growth step");
        ok = 0;
    }
    image->assign(records.size() * sizeof(PopGrowthRecord_t), 0);
    if (!records.empty())
        std::memcpy(image->data(), records.data(), image->size());
    return ok;
}

// The race records the race compiler made, when among the members.
const ResMember_t *FindMember(const std::vector<ResMember_t> &members, const char *name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

// Compares the compiled race records with the planet sources in two ways: each race's home-planet
// key must belong to a home planet of the catalogue, and an empire's race name must be the same as
// in the race record of that number.
int CheckRaces(const std::string &racesName, const std::vector<uint8_t> &races,
               const std::vector<CataloguePlanet_t> &catalogue, const std::vector<EmpireHome_t> &empires,
               const SrcFile_t &homesFile, std::vector<std::string> *errors)
{
    if (races.size() < RACE_FILE_HEADER_SIZE + (size_t)RACE_MAX * RACE_RECORD_SIZE)
        return 1;  // the race compiler reports its own faults
    int ok = 1;
    for (int r = 0; r < RACE_MAX; r++) {
        RaceDef_t def = {};
        // Record r starts after the file header and r whole records. The size test above
        // guarantees that all RACE_MAX of them are there.
        FieldTableDecode(&GRaceDefTable, races.data() + RACE_FILE_HEADER_SIZE + (size_t)r * RACE_RECORD_SIZE, &def);
        // The name is used as a C string below, so its last byte is set to 0 whatever was decoded.
        def.name[RACE_NAME_SIZE - 1] = '\0';
        bool found = false;
        for (const CataloguePlanet_t &p : catalogue)
            found = found || (p.race >= 0 && p.planet.raceLink == def.homePlanetKey);
        if (!found) {
            errors->push_back(SrcFormatError(racesName, 0,
                                             "race " + std::to_string(r) + " (" + def.name + "): home-planet key " +
                                                 std::to_string(def.homePlanetKey) +
                                                 " names no home planet of the planet catalogue"));
            ok = 0;
        }
        // There may be more races than empires, and only the races that have an empire of the same
        // number are compared by name. Unlike the duplicate checks, this comparison respects case.
        if (r < MAX_EMPIRES && empires[(size_t)r].line != 0 && empires[(size_t)r].raceName != def.name) {
            errors->push_back(SrcFormatError(homesFile.name, empires[(size_t)r].line,
                                             "empire " + std::to_string(r) + " is \"" + def.name +
                                                 "\" in the race records, not \"" + empires[(size_t)r].raceName +
                                                 "\""));
            ok = 0;
        }
    }
    return ok;
}

}  // namespace

// Compiles the seven source texts into seven members. Each source is parsed even when an earlier
// one had faults, so one run reports as much as possible. Members are appended only when
// everything is good; after a return of 0 *members is unchanged.
int PlanetCompileTexts(const std::string &displayFolder, const PlanetSourceTexts_t &texts,
                       std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    SrcFile_t catalogueFile, environFile, homesFile, spaceFile, bonusFile, habitFile, growthFile;
    const std::string d = displayFolder + "/";
    int ok = SrcFileFromText(d + PLANETCOMPILE_CATALOGUE, texts.catalogue, &catalogueFile, errors);
    ok &= SrcFileFromText(d + PLANETCOMPILE_ENVIRON, texts.environ, &environFile, errors);
    ok &= SrcFileFromText(d + PLANETCOMPILE_HOMES, texts.homes, &homesFile, errors);
    ok &= SrcFileFromText(d + PLANETCOMPILE_SPACE, texts.space, &spaceFile, errors);
    ok &= SrcFileFromText(d + PLANETCOMPILE_BONUS, texts.bonus, &bonusFile, errors);
    ok &= SrcFileFromText(d + PLANETCOMPILE_HABIT, texts.habit, &habitFile, errors);
    ok &= SrcFileFromText(d + PLANETCOMPILE_GROWTH, texts.growth, &growthFile, errors);
    if (!ok)
        return 0;

    std::vector<CataloguePlanet_t> catalogue;
    int catalogueOk = ParseCatalogue(catalogueFile, &catalogue, errors);
    // The && skips the check when parsing failed, since missing lines would cause false messages
    // about climates and races without planets.
    catalogueOk = catalogueOk && CheckCatalogue(catalogueFile, &catalogue, errors);
    std::vector<Planet_t> ordered = CatalogueOrder(catalogue);

    std::vector<Environ_t> environ;
    ok = catalogueOk;
    // The right-hand side is evaluated first, as a whole, so the environments are parsed even when
    // the catalogue was faulty, and checked only when they parsed well.
    ok &= ParseEnviron(environFile, &environ, errors) && CheckEnviron(environFile, environ, errors);

    std::vector<EmpireHome_t> empires;
    int homesOk = ParseHomes(homesFile, &empires, errors);
    // The planets can be looked up only in a complete catalogue. If that failed, homesOk keeps the
    // result of the parsing alone.
    if (homesOk && catalogueOk)
        homesOk = CheckHomes(homesFile, empires, catalogue, ordered, errors);
    ok &= homesOk;

    std::vector<uint8_t> space, bonus, habit, growth;
    // Space values start at 0, while bonus values may be negative down to the same magnitude as
    // their upper limit.
    ok &= ParseValues(spaceFile, 0, PLANETCOMPILE_SPACE_MAX, &space, errors);
    ok &= ParseValues(bonusFile, -PLANETCOMPILE_BONUS_MAX, PLANETCOMPILE_BONUS_MAX, &bonus, errors);
    ok &= ParseHabit(habitFile, &habit, errors);
    ok &= ParseGrowth(growthFile, &growth, errors);

    // After the race compiler: its records name the home planets.
    const ResMember_t *races = FindMember(*members, RACE_RECORD_FILE);
    // The race records are optional: without them this comparison is skipped. It also needs every
    // source to be good. races points into *members, so it has to be used before the members are
    // appended below.
    if (ok && races != nullptr)
        ok &= CheckRaces(RACE_RECORD_FILE, races->data, catalogue, empires, homesFile, errors);
    if (!ok)
        return 0;

    members->push_back(ResMember_t{PLANET_CATALOGUE_FILE, BuildCatalogue(ordered)});
    members->push_back(ResMember_t{PLANET_ENVIRON_FILE, BuildEnviron(environ)});
    members->push_back(ResMember_t{PLANET_MAJOR_FILE, BuildHomes(empires)});
    members->push_back(ResMember_t{PLANET_SPACE_FILE, space});
    members->push_back(ResMember_t{PLANET_BONUS_FILE, bonus});
    members->push_back(ResMember_t{HABIT_FILE, habit});
    members->push_back(ResMember_t{POP_GROWTH_FILE, growth});
    return 1;
}

// Reads the sources from folder and passes them on to PlanetCompileTexts. displayFolder appears
// only in messages. All seven files are tried before giving up, so several unreadable ones are
// reported together.
int PlanetCompileFolder(const std::string &folder, const std::string &displayFolder,
                        std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    PlanetSourceTexts_t texts;
    const std::string f = folder + "/";
    const std::string d = displayFolder + "/";
    int ok = SrcReadWhole(f + PLANETCOMPILE_CATALOGUE, d + PLANETCOMPILE_CATALOGUE, &texts.catalogue, errors);
    ok &= SrcReadWhole(f + PLANETCOMPILE_ENVIRON, d + PLANETCOMPILE_ENVIRON, &texts.environ, errors);
    ok &= SrcReadWhole(f + PLANETCOMPILE_HOMES, d + PLANETCOMPILE_HOMES, &texts.homes, errors);
    ok &= SrcReadWhole(f + PLANETCOMPILE_SPACE, d + PLANETCOMPILE_SPACE, &texts.space, errors);
    ok &= SrcReadWhole(f + PLANETCOMPILE_BONUS, d + PLANETCOMPILE_BONUS, &texts.bonus, errors);
    ok &= SrcReadWhole(f + PLANETCOMPILE_HABIT, d + PLANETCOMPILE_HABIT, &texts.habit, errors);
    ok &= SrcReadWhole(f + PLANETCOMPILE_GROWTH, d + PLANETCOMPILE_GROWTH, &texts.growth, errors);
    if (!ok)
        return 0;
    return PlanetCompileTexts(displayFolder, texts, members, errors);
}
