/*
 * Turns the intelligence sources of a data folder into archive members and checks that the game's
 * other data fits them. IntelCompileData drives the work: the empire table becomes a binary image,
 * then each text source has its key lists expanded, its texts read by the common reader and its
 * entries built into a database. The parsed entries are kept for the check that the keys formed
 * from the actions have a text; checks of the pictures and structure ids follow. Faults are
 * appended to one shared list of messages, and the work goes on where it can, so that one run
 * reports many of them.
 */
#include "tools/resbuild/intelcompile.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/os/osbytes.h"
#include "source/game/empireids.h"
#include "source/game/intelapi/intelkeys.h"

namespace fs = std::filesystem;

// The index is the text category: the INTEL_CATEGORY_ numbers, the entries arrays and the names in
// IntelCheckTextKeys all follow this order, so a stem cannot be moved alone.
const char *const GIntelTextStems[INTEL_TEXT_SOURCES] = {"inttext0", "inttext1", "inttext2",
                                                         "inttext3", "inttext4", "intqueue"};

// Only the categories whose keys IntelCheckTextKeys demands have a constant; 1 (comments) and 4
// (taglines) are compiled without such a check.
#define INTEL_CATEGORY_BLAME 0
#define INTEL_CATEGORY_INTRO 2
#define INTEL_CATEGORY_SPECIFIC 3
#define INTEL_CATEGORY_SUMMARY 5

int IntelIsTextStem(const std::string &stem)
{
    for (const char *s : GIntelTextStems)
        if (stem == s)
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// The table

int IntelCompileTableText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                          std::vector<std::string> *errors)
{
    const std::string name = displayFolder + "/" + INTEL_TABLE_SOURCE;
    SrcFile_t file;
    if (!SrcFileFromText(name, text, &file, errors))
        return 0;
    // The image holds the values alone, 24 to an empire; the empire number at the start of a row
    // is checked but not stored, as the position implies it.
    std::vector<uint8_t> image((size_t)MAX_EMPIRES * 24 * 4, 0);
    int ok = 1, rows = 0;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int line = (int)n + 1;
        const std::vector<std::string> words = SrcLineWords(file.lines[n]);
        if (words.empty())
            continue;
        // Every row with words is counted, a faulty one too, so that one bad row does not shift
        // the number expected of the rows after it.
        const int empire = rows++;
        if (words.size() != 25) {
            errors->push_back(SrcFormatError(name, line,
                                             "a row holds the empire and its 24 values, this one " +
                                                 std::to_string(words.size()) + " numbers"));
            ok = 0;
            continue;
        }
        // The comparison is of text, so "01" is refused where "1" is expected.
        if (words[0] != std::to_string(empire)) {
            errors->push_back(SrcFormatError(name, line,
                                             "expected the row of empire " + std::to_string(empire) + ", found '" +
                                                 words[0] + "' (empires 0 to 4 come once each, in order)"));
            ok = 0;
            continue;
        }
        // Keeps the write below inside the image: a sixth row that starts with "5" passes the test
        // of its number and is stopped only here.
        if (empire >= MAX_EMPIRES) {
            errors->push_back(SrcFormatError(name, line, "there are five empires, 0 to 4"));
            ok = 0;
            continue;
        }
        for (int v = 0; v < 24; v++) {
            SrcIntRule_t rule;
            rule.low = 1;
            // L0 and L1 are held to INTEL_COST_MAX, the other 22 values to INTEL_PERCENT_MAX. Zero
            // is refused for both kinds.
            rule.high = v < 2 ? INTEL_COST_MAX : INTEL_PERCENT_MAX;
            int64_t value = 0;
            if (SrcParseInt(words[1 + (size_t)v], rule, &value) != SRC_INT_OK) {
                errors->push_back(SrcFormatError(name, line,
                                                 "value L" + std::to_string(v) + ", '" + words[1 + (size_t)v] +
                                                     "', must be a whole number from 1 to " +
                                                     std::to_string(rule.high)));
                ok = 0;
                continue;
            }
            // Value v of an empire starts at byte (empire * 24 + v) * 4, so L3 of empire 2 lies at
            // (48 + 3) * 4 = 204.
            LeWrite32(&image[((size_t)empire * 24 + (size_t)v) * 4], (uint32_t)(int32_t)value);
        }
    }
    // Needed for a table that is too short: rows 0 to 2 alone pass every test in the loop.
    if (rows != MAX_EMPIRES) {
        errors->push_back(SrcFormatError(name, 0, "holds " + std::to_string(rows) + " empires, the game has 5"));
        ok = 0;
    }
    if (!ok)
        return 0;
    members->push_back(ResMember_t{INTEL_TABLE_MEMBER, image});
    return 1;
}

// ---------------------------------------------------------------------------
// The text sources

// Numbers, lists and ranges ("1,3-5") into *values; 0 when malformed.
static int _IntelParseValues(const std::string &text, uint32_t high, std::vector<uint32_t> *values)
{
    SrcIntRule_t rule;
    rule.low = 0;
    rule.high = high;
    // "1,3-5" gives 1, 3, 4, 5, and "5-3" is refused as it runs backwards. Repeated numbers are
    // kept, so "1,1" gives two equal keys and in the end two variants of the same text.
    for (const std::string &part : SrcSplitCells(text, ',')) {
        const std::string p = SrcTrim(part);
        const size_t dash = p.find('-');
        int64_t a = 0, b = 0;
        if (dash == std::string::npos) {
            if (SrcParseInt(p, rule, &a) != SRC_INT_OK)
                return 0;
            b = a;
        } else if (SrcParseInt(p.substr(0, dash), rule, &a) != SRC_INT_OK ||
                   SrcParseInt(p.substr(dash + 1), rule, &b) != SRC_INT_OK || b < a) {
            return 0;
        }
        for (int64_t v = a; v <= b; v++)
            values->push_back((uint32_t)v);
    }
    return !values->empty();
}

// One alternative of a key list: a number, or key fields.
static int _IntelExpandAlternative(const std::string &text, std::vector<uint32_t> *keys, std::string *error)
{
    // An '=' anywhere decides the form: "0x1234, 7" is a list of two raw keys, "side=1 kind=2-3"
    // is a set of fields.
    if (text.find('=') == std::string::npos) {
        // A raw key may use all 32 bits here, but IntelParseTextSource masks off bits 27 to 31 and
        // puts its own variant number there.
        const SrcIntRule_t rule = {.low = 0, .high = 0xFFFFFFFFu, .flags = SRC_INT_HEX};
        for (const std::string &part : SrcSplitCells(text, ',')) {
            int64_t value = 0;
            if (SrcParseInt(SrcTrim(part), rule, &value) != SRC_INT_OK) {
                *error = "'" + SrcTrim(part) + "' is not a key (0 to 4294967295, decimal or 0x hexadecimal)";
                return 0;
            }
            keys->push_back((uint32_t)value);
        }
        return 1;
    }
    // names, highs and fields share one order, which is also the argument order of
    // IntelTextKeyMake. The highest values need 2 + 3 + 6 + 6 + 6 + 2 + 2 = 27 bits, just what
    // lies below the variant number.
    static const char *const names[7] = {"side", "kind", "party", "event", "detail", "outcome", "number"};
    static const uint32_t highs[7] = {3, 7, 63, 63, 63, 3, 3};
    std::vector<uint32_t> fields[7];
    std::istringstream in(text);
    // Words end at white space, so a field's list must be written without any: "party=1, 2" is cut
    // in two and refused.
    for (std::string word; in >> word;) {
        const size_t eq = word.find('=');
        int found = -1;
        for (int f = 0; f < 7 && eq != std::string::npos; f++)
            if (word.compare(0, eq, names[f]) == 0 && eq == std::string(names[f]).size())
                found = f;
        if (found < 0) {
            *error = "'" + word + "' is not a key field (side, kind, party, event, detail, outcome, number)";
            return 0;
        }
        // A field that is not empty was given before, since _IntelParseValues never succeeds
        // without a value; this is how a second "side=" is caught.
        if (!fields[found].empty() || !_IntelParseValues(word.substr(eq + 1), highs[found], &fields[found])) {
            *error = "the field '" + word + "' needs numbers from 0 to " + std::to_string(highs[found]) +
                     " (lists and ranges), once";
            return 0;
        }
    }
    // A field left out counts as 0. Without this its loop below would not run and the alternative
    // would give no keys at all.
    for (std::vector<uint32_t> &f : fields)
        if (f.empty())
            f.push_back(0);
    // Every combination becomes a key, the last field changing fastest: "side=0-1 event=3,5" gives
    // four keys, for side 0 with events 3 and 5, then side 1 with events 3 and 5.
    for (uint32_t s : fields[0])
        for (uint32_t k : fields[1])
            for (uint32_t p : fields[2])
                for (uint32_t e : fields[3])
                    for (uint32_t d : fields[4])
                        for (uint32_t o : fields[5])
                            for (uint32_t n : fields[6])
                                keys->push_back(IntelTextKeyMake(s, k, p, e, d, o, n));
    return 1;
}

// Appends one entry per key, not per source entry: a text with three keys is stored three times.
// When the variants run out, the entries appended so far stay in *entries, so the caller must not
// use them after a 0.
int IntelParseTextSource(const SrcFile_t &file, std::vector<TdbEntryDef_t> *entries, std::vector<std::string> *errors)
{
    // Every entry's key list is set aside and replaced by 0, so that the
    // common reader takes the texts.
    SrcFile_t plain = file;
    std::vector<std::vector<uint32_t>> keyLists;
    int ok = 1;
    for (size_t n = 0; n < plain.lines.size(); n++) {
        std::string &line = plain.lines[n];
        // The lines taken for entries here must be those TdbParseSource takes, because texts and
        // key lists are paired by position alone. The comparison of the two sizes below refuses a
        // file where the counts differ.
        if (line.empty() || SrcIsBlank(line[0]) || line[0] == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;   // the common reader reports it
        std::vector<uint32_t> keys;
        std::string error;
        for (const std::string &alternative : SrcSplitCells(line.substr(0, colon), '|'))
            if (!_IntelExpandAlternative(SrcTrim(alternative), &keys, &error)) {
                errors->push_back(SrcFormatError(file.name, (int)n + 1, error));
                ok = 0;
                keys.clear();
                break;
            }
        // A faulty list is pushed too, emptied, so that the loop can go on to the next entry with
        // the lists still in step.
        keyLists.push_back(keys);
        // Only the part before the colon changes and no line is added or dropped, so the line
        // numbers in the common reader's messages still hold.
        line = "0" + line.substr(colon);
    }
    std::vector<TdbEntryDef_t> texts;
    // The common reader runs before ok is looked at, so its faults are reported along with those
    // of the keys.
    if (!TdbParseSource(plain, &texts, errors) || !ok || texts.size() != keyLists.size())
        return 0;
    std::map<uint32_t, uint32_t> variants;
    for (size_t i = 0; i < texts.size(); i++)
        for (uint32_t key : keyLists[i]) {
            // Texts that share bits 0 to 26 are numbered from 0 in file order, and the number goes
            // into bits 27 to 31. The second text of key 0x1234 is stored as 0x08001234.
            const uint32_t base = key & INTEL_KEY_MATCH_MASK;
            const uint32_t variant = variants[base]++;
            // Five bits hold 0 to 31. Number 32 would be shifted out of the key entirely and give
            // the same key as variant 0.
            if (variant > 31) {
                errors->push_back(SrcFormatError(file.name, texts[i].line,
                                                 "more than 32 texts share the key " + std::to_string(base)));
                return 0;
            }
            TdbEntryDef_t entry = texts[i];
            entry.key = base | variant << 27;
            entries->push_back(entry);
        }
    return 1;
}

// ---------------------------------------------------------------------------
// The key check

// The keys (bits 0-26) of a database's entries.
static std::set<uint32_t> _IntelKeySet(const std::vector<TdbEntryDef_t> &entries)
{
    std::set<uint32_t> keys;
    for (const TdbEntryDef_t &e : entries)
        keys.insert(e.key & INTEL_KEY_MATCH_MASK);
    return keys;
}

static std::string _IntelHex(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", (unsigned)key);
    return text;
}

// Forms the keys of each action with IntelIntroKey and IntelBlameKey for the possible pairs of
// empires and demands at least one text for each. Texts with keys that no action forms are not
// reported.
int IntelCheckTextKeys(const std::vector<TdbEntryDef_t> (&entries)[INTEL_TEXT_SOURCES], const std::string &displayFolder,
                       std::vector<std::string> *errors)
{
    std::set<uint32_t> have[INTEL_TEXT_SOURCES];
    for (int c = 0; c < INTEL_TEXT_SOURCES; c++)
        have[c] = _IntelKeySet(entries[c]);
    // Each missing key once, with why it is needed.
    std::map<uint32_t, std::string> missing[INTEL_TEXT_SOURCES];
    // The variant bits are removed first because the sets in have lack them too. Many combinations
    // form the same key; the first reason found is kept, which leaves one message per missing key.
    auto need = [&](int category, uint32_t key, const std::string &why) {
        key &= INTEL_KEY_MATCH_MASK;
        if (!have[category].count(key) && !missing[category].count(key))
            missing[category][key] = why;
    };
    for (const IntelKeyUse_t &u : IntelActionKeys()) {
        const std::string action = "action key " + _IntelHex(u.key);
        need(INTEL_CATEGORY_SPECIFIC, u.key, action);
        need(INTEL_CATEGORY_SPECIFIC, u.victimKey, action + " (victim)");
        need(INTEL_CATEGORY_SUMMARY, u.key, action);
        need(INTEL_CATEGORY_SUMMARY, u.victimKey, action + " (victim)");
        // Framable actions are tried with g from 0 to 4, the others with 5 to 9.
        const int first = u.framable ? 0 : 5, last = u.framable ? 4 : 9;
        for (int g = first; g <= last; g++)
            for (int a = 0; a < MAX_EMPIRES; a++)
                for (int t = 0; t < MAX_EMPIRES; t++) {
                    // a is the acting empire and t its victim; an empire does not act against
                    // itself.
                    if (t == a)
                        continue;
                    need(INTEL_CATEGORY_INTRO, IntelIntroKey(u.key, a, a, g), action + " (intro)");
                    need(INTEL_CATEGORY_INTRO, IntelIntroKey(u.victimKey, t, a, g), action + " (victim's intro)");
                    // The victim needs a second intro that names no empire in the place of the
                    // acting one.
                    need(INTEL_CATEGORY_INTRO, IntelIntroKey(u.victimKey, t, INTEL_KEY_NO_EMPIRE, g),
                         action + " (victim's intro)");
                    need(INTEL_CATEGORY_BLAME, IntelBlameKey(u.victimKey, a, t, INTEL_KEY_NO_EMPIRE, g),
                         action + " (victim's blame)");
                    if (u.framable)
                        need(INTEL_CATEGORY_BLAME, IntelBlameKey(u.victimKey, INTEL_KEY_NO_EMPIRE, t, INTEL_KEY_NO_EMPIRE, g),
                             action + " (victim's blame, culprit unknown)");
                    // The flag stands in the loop condition, so an action that is not shared skips
                    // the loop. With a = 0 and t = 1 the allies tried are 2, 3 and 4.
                    for (int i = 0; i < MAX_EMPIRES && u.shared; i++)
                        if (i != a && i != t)
                            need(INTEL_CATEGORY_INTRO, IntelIntroKey(u.key, i, a, g), action + " (ally's intro)");
                    for (int f = 0; f < MAX_EMPIRES && u.framable; f++) {
                        if (f == a || f == t)
                            continue;
                        // f is the framed empire, neither the acting one nor the victim. The first
                        // key names both a and f; in the victim's key f also takes the culprit's
                        // place, so a does not appear.
                        need(INTEL_CATEGORY_BLAME, IntelBlameKey(u.key, a, t, f, g), action + " (framed, blame)");
                        need(INTEL_CATEGORY_BLAME, IntelBlameKey(u.victimKey, f, t, f, g),
                             action + " (framed, victim's blame)");
                    }
                }
    }
    static const char *const what[INTEL_TEXT_SOURCES] = {"blame", "comment", "intro", "specific", "tagline",
                                                         "event summary"};
    int ok = 1;
    for (int c = 0; c < INTEL_TEXT_SOURCES; c++)
        for (const auto &m : missing[c]) {
            errors->push_back(SrcFormatError(displayFolder + "/" + GIntelTextStems[c] + ".txt", 0,
                                             std::string("no ") + what[c] + " text for the key " +
                                                 _IntelHex(m.first) + ", which the " + m.second + " forms"));
            ok = 0;
        }
    return ok;
}

// ---------------------------------------------------------------------------
// The structure families

#define INTEL_FAMILY_FIRST 88
#define INTEL_FAMILY_LAST 133
// Equal to the number of ids from 88 to 133, so the runs follow each other without gap or overlap:
// the copies of 88 are 134, 180, 226 and 272, and the last id looked up is 133 + 4 * 46 = 317. The
// three numbers must change together.
#define INTEL_FAMILY_STEP 46

int IntelCheckStructureRuns(const EdifSource_t &source, std::vector<std::string> *errors)
{
    // Maps each id to its row without copying it, so the pointers are good only while source.rows
    // stays unchanged. If an id comes twice, the later row is the one checked.
    std::map<int, const EdifRowDef_t *> byId;
    for (const EdifRowDef_t &row : source.rows)
        byId[(int)row.def.id] = &row;
    int ok = 1;
    for (int id = INTEL_FAMILY_FIRST; id <= INTEL_FAMILY_LAST; id++) {
        const auto first = byId.find(id);
        // Without the first structure there is no build type to derive the others from, so its
        // copies are not checked.
        if (first == byId.end()) {
            errors->push_back(SrcFormatError(source.tableName, 0, "structure " + std::to_string(id) +
                                                                      " is missing (the intelligence areas name it)"));
            ok = 0;
            continue;
        }
        // A family member's copy is the empire's own member of the family;
        // a structure listed as itself is matched by one listed as itself.
        const int type = first->second->def.buildType;
        for (int e = 1; e < MAX_EMPIRES; e++) {
            const int copy = id + e * INTEL_FAMILY_STEP;
            // For empire 3 an ordinary build type must be 3 higher than that of the first run; one
            // from BUILD_TYPE_SPECIAL upwards must be the same in all runs.
            const int expected = type < BUILD_TYPE_SPECIAL ? type + e : type;
            const auto it = byId.find(copy);
            if (it == byId.end() || it->second->def.buildType != expected) {
                errors->push_back(SrcFormatError(
                    source.tableName, it == byId.end() ? 0 : it->second->line,
                    "structure " + std::to_string(copy) + " must be empire " + std::to_string(e) +
                        "'s own structure of the family of " + std::to_string(id) + " (build type " +
                        std::to_string(expected) + "): the intelligence areas take the empires' runs " +
                        std::to_string(INTEL_FAMILY_STEP) + " ids apart"));
                ok = 0;
            }
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The pictures

static std::string _IntelLower(std::string text)
{
    // Only ASCII letters change, whatever the locale; other bytes are kept.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

int IntelCheckPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                       std::vector<std::string> *errors)
{
    std::set<std::string> names;
    bool pictures = false;
    for (const ResMember_t &m : members) {
        const std::string lower = _IntelLower(m.name);
        names.insert(lower);
        pictures = pictures || SrcEndsWith(lower, ".tga");
    }
    // Members without a single ".tga" mean that no pictures are part of this build, so none is
    // missed.
    if (!pictures)
        return 1;
    int ok = 1;
    // Walks the letters up to the closing zero and demands one picture for each. Both sides are
    // lowered before they are compared, so the case of a member's name does not matter.
    for (const char *letter = EMPIRE_LETTERS; *letter != 0; letter++) {
        char name[32];
        std::snprintf(name, sizeof(name), "ev_spy%c.tga", *letter);
        const std::string lower = _IntelLower(name);
        if (!names.count(lower)) {
            errors->push_back(SrcFormatError(displayFolder, 0,
                                             "missing picture '" + std::string(name) +
                                                 "': the intelligence event report shows it (add " +
                                                 lower.substr(0, lower.size() - 4) + ".txt)"));
            ok = 0;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The data folder

static int _IntelReadSource(const fs::path &path, const std::string &name, SrcFile_t *file,
                            std::vector<std::string> *errors)
{
    return SrcFileRead(path.string(), name, file, errors);
}

int IntelCompileData(const std::string &dataFolder, const std::string &display, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors)
{
    const fs::path data(dataFolder);
    std::error_code ec;
    // A data folder without "intel" is no fault: nothing is added, and the text sources, pictures
    // and structures are not checked either.
    if (!fs::is_directory(data / "intel", ec))
        return 1;
    int ok = 1;
    std::string text;
    if (!SrcReadWhole((data / "intel" / INTEL_TABLE_SOURCE).string(), display + "/intel/" + INTEL_TABLE_SOURCE, &text,
                      errors) ||
        !IntelCompileTableText(display + "/intel", text, members, errors))
        ok = 0;

    std::vector<TdbEntryDef_t> entries[INTEL_TEXT_SOURCES];
    for (int c = 0; c < INTEL_TEXT_SOURCES; c++) {
        const std::string file = std::string(GIntelTextStems[c]) + ".txt";
        SrcFile_t source;
        if (!_IntelReadSource(data / "text" / file, display + "/text/" + file, &source, errors) ||
            !IntelParseTextSource(source, &entries[c], errors)) {
            ok = 0;
            continue;
        }
        // TdbBuildDatabase gets its entries through a pointer it may write to, so it works on a
        // copy and the key check below sees them as parsed.
        std::vector<TdbEntryDef_t> copy = entries[c];
        std::vector<uint8_t> image;
        if (!TdbBuildDatabase(source.name, &copy, &image, errors)) {
            ok = 0;
            continue;
        }
        members->push_back(ResMember_t{std::string(GIntelTextStems[c]) + ".tdb", image});
    }
    // Runs only when all sources were read: a source that failed has no entries here, and each of
    // its demanded keys would be reported missing on top of the real fault.
    if (ok && !IntelCheckTextKeys(entries, display + "/text", errors))
        ok = 0;

    // Looks at all members, also those from before this call, so the caller must have added the
    // pictures by now.
    if (!IntelCheckPictures(*members, display + "/pictures", errors))
        ok = 0;

    const fs::path structures = data / "structures";
    // The structure sources are read only for the check and add no member. The steps stop at the
    // first that fails, since the parser needs all four files and the check needs its result.
    if (fs::is_directory(structures, ec)) {
        SrcFile_t table, desc, benefits, sets;
        EdifSource_t source;
        const std::string s = display + "/structures/";
        if (!_IntelReadSource(structures / EDIF_SOURCE_TABLE, s + EDIF_SOURCE_TABLE, &table, errors) ||
            !_IntelReadSource(structures / EDIF_SOURCE_DESC, s + EDIF_SOURCE_DESC, &desc, errors) ||
            !_IntelReadSource(structures / EDIF_SOURCE_BENEFITS, s + EDIF_SOURCE_BENEFITS, &benefits, errors) ||
            !_IntelReadSource(structures / EDIF_SOURCE_BUILDSETS, s + EDIF_SOURCE_BUILDSETS, &sets, errors) ||
            !EdifParseSources(table, desc, benefits, sets, &source, errors) ||
            !IntelCheckStructureRuns(source, errors))
            ok = 0;
    }
    // After a 0, *members may still hold the parts that did compile, so the caller has to discard
    // them.
    return ok;
}
