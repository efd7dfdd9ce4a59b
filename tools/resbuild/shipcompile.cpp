/*
 * Turns the ship class source and the ship name source into the five ship members of the resource
 * archive. Text is split into tokens line by line, the tokens fill one definition per class or
 * name list, and ShipBuildFiles checks the definitions together before it encodes them. Errors are
 * gathered in a shared list while an ok flag falls to 0, so one run reports many faults, yet no
 * member is added unless every check passed. ShipCompileFolder finds the technology tree and the
 * race records among the members made so far, so both must be built earlier; when either is
 * absent, the checks that need it are left out.
 */
#include "tools/resbuild/shipcompile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/osbytes.h"
#include "source/game/race.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techformat.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Reading the sources

// A word or a quoted text of a source line, with its byte offset.
struct _ShipToken_t {
    std::string text;   // a quoted text in code page bytes
    // Byte offset in the source line, kept so that _shipAt can point a message at this token
    // rather than at the line as a whole.
    size_t at = 0;
    // Tells "5" from 5: a quoted token is never taken as a number, a key or a picture stem, and
    // names and descriptions must be quoted.
    bool quoted = false;
};

// The tokens of a line up to its comment: 1, or 0 with a message.
int _shipTokens(const SrcFile_t &file, int lineNumber, std::vector<_ShipToken_t> *tokens,
                std::vector<std::string> *errors)
{
    // Line numbers count from 1 as messages show them, while the vector counts from 0.
    const std::string &line = file.lines[(size_t)lineNumber - 1];
    size_t i = 0;
    while (i < line.size()) {
        if (SrcIsBlank(line[i])) {
            i++;
            continue;
        }
        // A '#' outside quotes ends the line even when it touches a word, because the word loop
        // below stops there too: "cost 12#old" gives the tokens "cost" and "12".
        if (line[i] == '#')
            break;
        _ShipToken_t token;
        token.at = i;
        if (line[i] == '"') {
            token.quoted = true;
            // The quoted text is parsed from i, and i is moved on by the call, so the outer loop
            // goes on behind the text. On failure the tokens gathered so far stay in the vector,
            // and the callers drop the whole line.
            if (!SrcParseQuoted(file, lineNumber, &i, &token.text, errors))
                return 0;
        } else {
            // The character at i is not blank, a quote or '#', so at least one byte is taken and
            // the outer loop cannot stand still. A quote also ends a word, so class"x" is two
            // tokens.
            while (i < line.size() && !SrcIsBlank(line[i]) && line[i] != '"' && line[i] != '#')
                i++;
            token.text = line.substr(token.at, i - token.at);
        }
        tokens->push_back(token);
    }
    return 1;
}

// Formats a message at a token's place, converting its byte offset to the column number that
// SrcColumnOf gives for that line.
std::string _shipAt(const SrcFile_t &file, int lineNumber, const _ShipToken_t &token, const std::string &message)
{
    return SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(file.lines[(size_t)lineNumber - 1], token.at),
                            message);
}

// Reads one whole number between low and high, both included. *value is written on success only,
// so callers that set it to 0 beforehand still hold 0 after a refused token.
int _shipInt(const SrcFile_t &file, int lineNumber, const _ShipToken_t &token, const std::string &what,
             long long low, long long high, long long *value, std::vector<std::string> *errors)
{
    const SrcIntRule_t rule = {.low = low, .high = high, .sign = SRC_SIGN_MINUS};
    int64_t v = 0;
    // A quoted token is refused without being parsed, so cost "12" is an error although its text
    // is a number.
    int status = token.quoted ? SRC_INT_NOT_A_NUMBER : SrcParseInt(token.text, rule, &v);
    if (status == SRC_INT_NOT_A_NUMBER || status == SRC_INT_TOO_BIG) {
        errors->push_back(_shipAt(file, lineNumber, token, what + ": '" + token.text + "' is not a whole number"));
        return 0;
    }
    // What remains here is a number that breaks the rule's limits, so this message can name the
    // allowed range.
    if (status != SRC_INT_OK) {
        errors->push_back(_shipAt(file, lineNumber, token,
                                  what + ": " + token.text + " is out of range (" + std::to_string(low) + " to " +
                                      std::to_string(high) + ")"));
        return 0;
    }
    *value = v;
    return 1;
}

// The counterpart of _shipInt for fractions: limits are included, and *value is left alone when
// the token is refused.
int _shipReal(const SrcFile_t &file, int lineNumber, const _ShipToken_t &token, const std::string &what, double low,
              double high, double *value, std::vector<std::string> *errors)
{
    char *end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left from an
    // earlier call would look like a failure here.
    errno = 0;
    double v = token.quoted || token.text.empty() ? 0.0 : std::strtod(token.text.c_str(), &end);
    // The whole token must be used up: "1.5x" stops at the x and is refused. strtod also accepts
    // "inf" and "nan", which isfinite turns away; a NaN would otherwise slip through the range
    // test below, since both comparisons with it are false.
    if (token.quoted || token.text.empty() || errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v)) {
        errors->push_back(_shipAt(file, lineNumber, token, what + ": '" + token.text + "' is not a number"));
        return 0;
    }
    if (v < low || v > high) {
        char range[64];
        std::snprintf(range, sizeof(range), "%g to %g", low, high);
        errors->push_back(_shipAt(file, lineNumber, token,
                                  what + ": " + token.text + " is out of range (" + range + ")"));
        return 0;
    }
    *value = v;
    return 1;
}

// The keys of a class block and the number of values each takes.
struct _ShipKey_t {
    const char *name;
    // The exact number of tokens that follow the key. ShipParseClasses steps over that many to
    // reach the next key on the same line, so it must agree with the indexes _shipApplyKey reads.
    int values;
    // _shipFinishBlock reports a required key that a class lacks; an optional one leaves its
    // record fields at zero.
    bool required;
};

// The position in this table is the key's number, used for _ShipBlock_t::keyLine and by
// _shipApplyKey. A new key needs a row here and a branch in _shipApplyKey; with the row alone it
// would be accepted and its values dropped.
const _ShipKey_t _shipKeys[] = {
    {"alt", 1, true},        {"race", 1, true},   {"role", 1, true},      {"names", 1, true},
    {"picture", 1, true},    {"tech", 6, true},   {"replaces", 1, false}, {"cost", 1, true},
    {"upkeep", 1, true},     {"hull", 1, true},   {"defence", 1, false},  {"shield", 3, false},
    {"beams", 7, false},     {"torpedoes", 6, false}, {"third", 6, false}, {"rating", 2, false},
    {"range", 1, true},      {"move", 1, true},   {"scan", 1, true},      {"capacity", 1, false},
    {"cloak", 0, false},     {"about", 1, true},
};
const int _shipKeyCount = (int)(sizeof(_shipKeys) / sizeof(_shipKeys[0]));

// Gives the index into _shipKeys, or -1 for an unknown word. The match is exact, so "Cost" is not
// "cost".
int _shipFindKey(const std::string &name)
{
    for (int k = 0; k < _shipKeyCount; k++)
        if (name == _shipKeys[k].name)
            return k;
    return -1;
}

// A class being read.
struct _ShipBlock_t {
    ShipClassDef_t def;
    // The line on which each key was first seen, by key number. Lines count from 1, so 0 means not
    // seen; the same value serves the repeated-key message and the test for required keys.
    std::vector<int> keyLine = std::vector<int>(_shipKeyCount, 0);
    bool aboutLast = false;   // the last key was "about": quoted lines continue it
};

// The largest int32_t. Values checked against it can be cast to the record's 32-bit fields without
// change.
#define SHIP_INT_MAX 2147483647LL

// Applies key k with its values tokens[first ...] to the block: 1, or 0 with
// messages.
int _shipApplyKey(const SrcFile_t &file, int lineNumber, int k, const std::vector<_ShipToken_t> &tokens, size_t first,
                  _ShipBlock_t *block, std::vector<std::string> *errors)
{
    ShipClassRecord_t &r = block->def.record;
    ShipTechRecord_t &t = block->def.tech;
    const std::string key = _shipKeys[k].name;
    const _ShipToken_t *v = &tokens[first];
    // Indexed by the value's place after the key, and sized for "beams", the longest key with 7
    // values. Entries start at 0, so a refused value puts 0 in the record; ok is then 0 and
    // ShipCompileTexts stops before anything is built from it.
    long long n[7] = {0, 0, 0, 0, 0, 0, 0};
    // Fractions go by a slot of their own and not by place: for "torpedoes" the speed is value 4
    // in slot 0 and the range is value 5 in slot 1. No key has more than two.
    double d[2] = {0.0, 0.0};
    int ok = 1;
    // Names the value in messages: "beams" with "arc" gives "beams arc", and an empty what gives
    // the key alone, as for "cost".
    auto named = [&](const char *what) { return *what != 0 ? key + " " + what : key; };
    auto whole = [&](int i, const char *what, long long low, long long high) {
        // The &= runs the call even when ok is already 0, so each bad value of a key gets its
        // message.
        ok &= _shipInt(file, lineNumber, v[i], named(what), low, high, &n[i], errors);
    };
    auto real = [&](int i, int slot, const char *what, double low, double high) {
        ok &= _shipReal(file, lineNumber, v[i], named(what), low, high, &d[slot], errors);
    };
    // Takes the key's first value as quoted text of at most limit bytes. *out is set only when the
    // text is accepted.
    auto text = [&](size_t limit, std::string *out) {
        if (!v[0].quoted) {
            errors->push_back(_shipAt(file, lineNumber, v[0], key + ": a quoted text must follow"));
            ok = 0;
        } else if (v[0].text.size() > limit) {
            errors->push_back(_shipAt(file, lineNumber, v[0],
                                      key + ": '" + v[0].text + "' is longer than " + std::to_string(limit) +
                                          " bytes"));
            ok = 0;
        } else {
            *out = v[0].text;
        }
    };
    if (key == "alt") {
        std::string alt;
        // One byte of the field is left for the terminating zero. The copy below does not write
        // it; it is there because ShipParseClasses starts each block from a zeroed record.
        text(SHIP_CLASS_NAME_SIZE - 1, &alt);
        if (ok)
            std::memcpy(r.altName, alt.data(), alt.size());
    } else if (key == "race") {
        // The range takes in the empires, the minor races and the monsters but has a hole at
        // RACE_MAX, which the next test refuses.
        whole(0, "id", 0, RACE_MONSTER_LAST);
        if (ok && n[0] == RACE_MAX) {
            errors->push_back(_shipAt(file, lineNumber, v[0], "race 35 stands for no race and owns no ships"));
            ok = 0;
        }
        // The race is kept in both records, and the checks across classes read the copy in the
        // tech record.
        r.ownerRace = t.race = (int16_t)n[0];
    } else if (key == "role") {
        whole(0, "", 0, SHIP_CLASS_ROLE_COUNT - 1);
        r.role = (int16_t)n[0];
    } else if (key == "names") {
        whole(0, "list", 0, SHIP_NAME_LIST_COUNT - 1);
        r.nameList = (int16_t)n[0];
    } else if (key == "picture") {
        // A bare word only. The loop after this line tests the characters one by one, and the flag
        // stays false once any test has failed.
        bool good = !v[0].quoted && !v[0].text.empty() && v[0].text.size() <= SHIPCOMPILE_PICTURE_MAX;
        for (char c : v[0].text)
            good = good && SrcIsNameChar(c);
        if (!good) {
            errors->push_back(_shipAt(file, lineNumber, v[0],
                                      "picture: '" + v[0].text + "' must be 1 to " +
                                          std::to_string(SHIPCOMPILE_PICTURE_MAX) +
                                          " lower-case letters, digits or underscores (the pictures \"i_<stem>170.tga\" "
                                          "have 8.3 names)"));
            ok = 0;
        } else {
            std::memcpy(r.pictureStem, v[0].text.data(), v[0].text.size());
        }
    } else if (key == "tech") {
        for (int f = 0; f < SHIP_CLASS_TECH_FIELDS; f++) {
            // The label is a temporary string that lives until the end of this statement, so the
            // pointer passed as what stays valid through the call. All fields are read even after
            // a bad one.
            whole(f, ("level of field " + std::to_string(f)).c_str(), 0, TECH_MAX_LEVEL);
            t.techLevel[f] = (uint8_t)n[f];
        }
    } else if (key == "replaces") {
        // "-" says outright that the class replaces nothing, which is also what a block without
        // this key gets: -1, since 0 is a class of its own.
        if (!v[0].quoted && v[0].text == "-") {
            t.replaces = -1;
        } else {
            whole(0, "class", 0, SHIP_CLASS_COUNT - 1);
            t.replaces = (int16_t)n[0];
        }
    } else if (key == "cost") {
        // The upper limit is that of the 16-bit field, so the cast cannot wrap. A cost of 0 is
        // refused, while upkeep may be 0.
        whole(0, "", 1, 65535);
        r.buildCost = (uint16_t)n[0];
    } else if (key == "upkeep") {
        whole(0, "", 0, 65535);
        r.upkeep = (uint16_t)n[0];
    } else if (key == "hull") {
        whole(0, "points", 1, SHIP_INT_MAX);
        r.hull = (int32_t)n[0];
    } else if (key == "defence") {
        whole(0, "", 0, SHIP_INT_MAX);
        r.defence = (int32_t)n[0];
    } else if (key == "shield") {
        whole(0, "rating", 0, SHIP_INT_MAX);
        whole(1, "strength", 0, SHIP_INT_MAX);
        whole(2, "recharge", 0, SHIP_INT_MAX);
        r.shieldRating = (int32_t)n[0];
        // The second shield value, called strength in the source, is held in the record field
        // classValue.
        r.classValue = (int32_t)n[1];
        r.shieldRecharge = (int32_t)n[2];
    } else if (key == "beams") {
        whole(0, "count", 0, 1000);
        whole(1, "base", 0, SHIP_INT_MAX);
        whole(2, "damage", 0, SHIP_INT_MAX);
        whole(3, "shots", 0, SHIP_INT_MAX);
        whole(4, "penetration", 0, SHIP_INT_MAX);
        real(5, 0, "arc", 0.0, 360.0);
        real(6, 1, "range", 0.0, 1.0e6);
        r.beamCount = (int32_t)n[0];
        r.beamBase = (int32_t)n[1];
        r.beamDamage = (int32_t)n[2];
        r.beamShots = (int32_t)n[3];
        r.beamPenetration = (int32_t)n[4];
        r.beamArc = d[0];
        r.beamRange = d[1];
    } else if (key == "torpedoes") {
        whole(0, "count", 0, 1000);
        whole(1, "base", 0, SHIP_INT_MAX);
        whole(2, "damage", 0, SHIP_INT_MAX);
        whole(3, "salvo", 0, SHIP_INT_MAX);
        real(4, 0, "speed", 0.0, 1.0e6);
        real(5, 1, "range", 0.0, 1.0e6);
        r.torpedoCount = (int32_t)n[0];
        r.torpedoBase = (int32_t)n[1];
        r.torpedoDamage = (int32_t)n[2];
        r.torpedoSalvo = (int32_t)n[3];
        r.torpedoSpeed = d[0];
        r.torpedoRange = d[1];
    } else if (key == "third") {
        whole(0, "count", 0, 1000);
        whole(1, "base", 0, SHIP_INT_MAX);
        whole(2, "damage", 0, SHIP_INT_MAX);
        whole(3, "shots", 0, SHIP_INT_MAX);
        whole(4, "penetration", 0, SHIP_INT_MAX);
        real(5, 0, "range", 0.0, 1.0e6);
        r.thirdCount = (int32_t)n[0];
        r.thirdBase = (int32_t)n[1];
        r.thirdDamage = (int32_t)n[2];
        r.thirdShots = (int32_t)n[3];
        r.thirdPenetration = (int32_t)n[4];
        r.thirdRange = d[0];
    } else if (key == "rating") {
        whole(0, "attack", 0, SHIPCOMPILE_RATING_MAX);
        whole(1, "second", 0, SHIPCOMPILE_SECOND_RATING_MAX);
        r.attackRating = (int32_t)n[0];
        r.secondRating = (int32_t)n[1];
    } else if (key == "range") {
        real(0, 0, "class", 0.0, 3.0);
        r.rangeClass = d[0];
    } else if (key == "move") {
        real(0, 0, "value", 0.0, 100.0);
        r.move = d[0];
    } else if (key == "scan") {
        whole(0, "range", 0, 65535);
        r.scanRange = (uint16_t)n[0];
    } else if (key == "capacity") {
        whole(0, "", 0, 65535);
        r.capacity = (uint16_t)n[0];
    } else if (key == "cloak") {
        // The key takes no values; its presence alone sets the bit, and or-ing keeps any other
        // ability bits.
        r.abilityFlags |= SHIP_CLASS_ABILITY_CLOAK;
    } else if (key == "about") {
        // The limit holds for the first piece only. Continuation lines are appended in
        // ShipParseClasses, so _shipFinishBlock measures the whole text again.
        text(SHIPCOMPILE_DESC_MAX, &block->def.description);
    }
    return ok;
}

// The checks of one whole block: its required keys.
int _shipFinishBlock(const SrcFile_t &file, const _ShipBlock_t &block, std::vector<std::string> *errors)
{
    int ok = 1;
    // Messages carry the line of the class header, because a missing key has no line of its own.
    for (int k = 0; k < _shipKeyCount; k++) {
        if (_shipKeys[k].required && block.keyLine[(size_t)k] == 0) {
            errors->push_back(SrcFormatError(file.name, block.def.line,
                                             "class " + std::to_string(block.def.record.classId) + " has no '" +
                                                 _shipKeys[k].name + "'"));
            ok = 0;
        }
    }
    // Only when the key was given, so that a class without "about" is told once that the key is
    // missing and not also that its text is empty. Testing here lets about "" be followed by
    // quoted lines that supply the text.
    if (block.keyLine[(size_t)_shipFindKey("about")] != 0 && block.def.description.empty()) {
        errors->push_back(SrcFormatError(file.name, block.def.line,
                                         "class " + std::to_string(block.def.record.classId) +
                                             ": the description is empty"));
        ok = 0;
    }
    // The pieces are joined with nothing between them, so this is the sum of their lengths: 40 and
    // 25 bytes give 65.
    if (block.def.description.size() > SHIPCOMPILE_DESC_MAX) {
        errors->push_back(SrcFormatError(file.name, block.def.line,
                                         "class " + std::to_string(block.def.record.classId) + ": the description has " +
                                             std::to_string(block.def.description.size()) + " bytes; at most " +
                                             std::to_string(SHIPCOMPILE_DESC_MAX)));
        ok = 0;
    }
    return ok;
}

}  // namespace

// Reads classes in source order. A line that starts in column one is a class header; indented
// lines belong to the class above. Faults do not stop the reading, so *classes may hold incomplete
// entries when 0 is returned and must not be built from then.
int ShipParseClasses(const SrcFile_t &file, std::vector<ShipClassDef_t> *classes, std::vector<std::string> *errors)
{
    int ok = 1;
    bool open = false;
    _ShipBlock_t block;
    // Ends the block in progress, if there is one. It must run before the next header overwrites
    // block and once more after the last line, or the final class would be lost.
    auto close = [&]() {
        if (!open)
            return;
        if (_shipFinishBlock(file, block, errors))
            classes->push_back(block.def);
        else
            ok = 0;
        open = false;
    };
    bool skipping = false;   // inside a block whose class line was refused
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int lineNumber = (int)n + 1;
        const std::string &line = file.lines[n];
        std::vector<_ShipToken_t> tokens;
        if (!_shipTokens(file, lineNumber, &tokens, errors)) {
            ok = 0;
            continue;
        }
        if (tokens.empty())
            continue;
        // tokens is not empty here, so the line has at least one character and line[0] exists.
        if (!SrcIsBlank(line[0])) {
            close();
            skipping = false;
            long long id = 0;
            // The size is tested before tokens[2] is looked at; the order of these conditions
            // keeps the access within the vector.
            if (tokens[0].quoted || tokens[0].text != "class" || tokens.size() != 3 || !tokens[2].quoted) {
                errors->push_back(SrcFormatError(file.name, lineNumber,
                                                 "a class begins with: class <id> \"<name>\" (values go on the "
                                                 "indented lines below it)"));
                ok = 0;
                // The indented lines under a refused header are passed over, otherwise each of
                // them would be reported as lying before the first class or the like.
                skipping = true;
                continue;
            }
            if (!_shipInt(file, lineNumber, tokens[1], "class id", 0, SHIP_CLASS_COUNT - 1, &id, errors)) {
                ok = 0;
                skipping = true;
                continue;
            }
            if (tokens[2].text.empty() || tokens[2].text.size() > SHIP_CLASS_NAME_SIZE - 1) {
                errors->push_back(_shipAt(file, lineNumber, tokens[2],
                                          "the class name must be 1 to " + std::to_string(SHIP_CLASS_NAME_SIZE - 1) +
                                              " bytes"));
                ok = 0;
                skipping = true;
                continue;
            }
            // Value initialisation zeroes the records and empties keyLine's entries and the
            // description, so nothing carries over from the class before. The zeroes also end the
            // name copied below, which is at most SHIP_CLASS_NAME_SIZE - 1 bytes long.
            block = _ShipBlock_t();
            block.def.line = lineNumber;
            block.def.record.classId = block.def.tech.classId = (int16_t)id;
            // Set by hand because the zeroed record would mean that class 0 is replaced.
            block.def.tech.replaces = -1;
            std::memcpy(block.def.record.name, tokens[2].text.data(), tokens[2].text.size());
            open = true;
            continue;
        }
        if (skipping)
            continue;
        if (!open) {
            errors->push_back(SrcFormatError(file.name, lineNumber, "an indented line before the first class"));
            ok = 0;
            continue;
        }
        size_t at = 0;
        if (tokens[0].quoted) {
            // Quoted lines continue the description.
            if (!block.aboutLast) {
                errors->push_back(_shipAt(file, lineNumber, tokens[0],
                                          "a quoted line continues 'about' only, on the lines right after it"));
                ok = 0;
                continue;
            }
            // Several quoted texts on one line are joined as they stand. Blanks between words must
            // be inside the quotes: "fast " "scout" gives "fast scout".
            for (const _ShipToken_t &t : tokens) {
                if (!t.quoted) {
                    errors->push_back(_shipAt(file, lineNumber, t, "only quoted text may continue the description"));
                    ok = 0;
                    break;
                }
                block.def.description += t.text;
            }
            continue;
        }
        // A line may hold several keys. For "cost 120 upkeep 5" at goes from 0 to 2 to 4, and each
        // key takes its own values.
        while (at < tokens.size()) {
            const _ShipToken_t &keyToken = tokens[at];
            int k = keyToken.quoted ? -1 : _shipFindKey(keyToken.text);
            if (k < 0) {
                errors->push_back(_shipAt(file, lineNumber, keyToken, "unknown key '" + keyToken.text + "'"));
                ok = 0;
                // How many values an unknown key would take is not known, so the next key on the
                // line cannot be found and the rest is given up.
                break;
            }
            const size_t values = (size_t)_shipKeys[k].values;
            // This counts tokens and does not look at them. "tech 1 2 3" needs 7 tokens and has 4,
            // so it is refused; in "cost upkeep 5" the word "upkeep" is taken as the cost and
            // fails as a number.
            if (at + 1 + values > tokens.size()) {
                errors->push_back(_shipAt(file, lineNumber, keyToken,
                                          std::string(_shipKeys[k].name) + " takes " + std::to_string(values) +
                                              (values == 1 ? " value" : " values")));
                ok = 0;
                break;
            }
            // The first use of a key wins. The repeated one is reported, and its values are
            // stepped over, so keys behind it are still read.
            if (block.keyLine[(size_t)k] != 0) {
                errors->push_back(_shipAt(file, lineNumber, keyToken,
                                          std::string(_shipKeys[k].name) + " again (first on line " +
                                              std::to_string(block.keyLine[(size_t)k]) + ")"));
                ok = 0;
            } else {
                block.keyLine[(size_t)k] = lineNumber;
                ok &= _shipApplyKey(file, lineNumber, k, tokens, at + 1, &block, errors);
            }
            // Judged per key, so that of a line with several keys only the last one decides
            // whether quoted text may follow on the next line.
            block.aboutLast = std::string(_shipKeys[k].name) == "about";
            at += 1 + values;
        }
    }
    close();
    return ok;
}

// Reads the name lists. Unlike class values, the names are not tokens: each indented line is one
// name, unquoted and with blanks allowed, so only the "list" headers go through _shipTokens.
int ShipParseNames(const SrcFile_t &file, std::vector<ShipNameListDef_t> *lists, std::vector<std::string> *errors)
{
    int ok = 1;
    ShipNameListDef_t *current = nullptr;
    bool skipping = false;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int lineNumber = (int)n + 1;
        const std::string &line = file.lines[n];
        std::string trimmed = SrcTrim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (!SrcIsBlank(line[0])) {
            std::vector<_ShipToken_t> tokens;
            long long id = 0;
            // Assumes the header is bad until it has passed all tests, so each early exit below
            // leaves its names to be passed over.
            skipping = true;
            current = nullptr;
            if (!_shipTokens(file, lineNumber, &tokens, errors)) {
                ok = 0;
                continue;
            }
            if (tokens.size() != 2 || tokens[0].quoted || tokens[0].text != "list") {
                errors->push_back(SrcFormatError(file.name, lineNumber,
                                                 "a name list begins with: list <id> (its names on the indented "
                                                 "lines below it)"));
                ok = 0;
                continue;
            }
            if (!_shipInt(file, lineNumber, tokens[1], "list id", 0, SHIP_NAME_LIST_COUNT - 1, &id, errors)) {
                ok = 0;
                continue;
            }
            skipping = false;
            ShipNameListDef_t list;
            list.id = (int)id;
            list.line = lineNumber;
            lists->push_back(list);
            // Points into the vector, so it would dangle after the next push_back; it is cleared
            // at each header and taken anew after each push.
            current = &lists->back();
            continue;
        }
        if (skipping)
            continue;
        if (current == nullptr) {
            errors->push_back(SrcFormatError(file.name, lineNumber, "a name before the first list"));
            ok = 0;
            continue;
        }
        // The name: the line without its indent and a trailing comment.
        size_t begin = 0;
        while (begin < line.size() && SrcIsBlank(line[begin]))
            begin++;
        // A comment must have a space before its '#', so that a name may contain the character:
        // "Nova #2" is read as "Nova", but "Nova#2" stays whole.
        size_t end = line.find(" #", begin);
        end = end == std::string::npos ? line.size() : end;
        while (end > begin && SrcIsBlank(line[end - 1]))
            end--;
        std::string name;
        if (!SrcConvertText(file, lineNumber, begin, end, &name, errors)) {
            ok = 0;
            continue;
        }
        // Measured after SrcConvertText, because the converted bytes are what goes into the
        // fixed-size record.
        if (name.size() > SHIP_NAME_TEXT_MAX) {
            errors->push_back(SrcFormatError(file.name, lineNumber,
                                             "'" + line.substr(begin, end - begin) + "' has " +
                                                 std::to_string(name.size()) + " characters; a ship name has at most " +
                                                 std::to_string(SHIP_NAME_TEXT_MAX) + " (its pass letter follows)"));
            ok = 0;
            continue;
        }
        if (name.find("  ") != std::string::npos) {
            errors->push_back(SrcFormatError(file.name, lineNumber, "a doubled blank in '" + name + "'"));
            ok = 0;
            continue;
        }
        // names and lines grow together, so names[i] stands on line lines[i]; _shipCheckNames
        // relies on that for its messages.
        current->names.push_back(name);
        current->lines.push_back(lineNumber);
    }
    return ok;
}

namespace {

// The kinds of class a replacement must stay within.
bool _shipIsStarbaseRole(int role) { return role == SHIP_ROLE_OUTPOST || role == SHIP_ROLE_STARBASE; }

// Gives the class as messages show it, such as "class 12 (Falcon)". The name is read as a C string
// and needs its terminating zero.
std::string _shipClassName(const ShipClassDef_t &c)
{
    return "class " + std::to_string(c.record.classId) + " (" + c.record.name + ")";
}

// The monster kinds and the class each is created with.
const int _shipMonsterClasses[][2] = {
    {36, 115}, {37, 118}, {38, 117}, {39, 116}, {40, 121}, {41, 124}, {42, 120}, {43, 119}, {44, 122},
};

// Checks of the class definitions among themselves and against the tree and
// the race records. defs[id] is the definition of id, every one given.
int _shipCheckClasses(const std::string &fileName, const std::vector<const ShipClassDef_t *> &defs,
                      const std::vector<uint8_t> *techTree, const std::vector<uint8_t> *races,
                      std::vector<std::string> *errors)
{
    int ok = 1;
    auto fail = [&](int line, const std::string &message) {
        errors->push_back(SrcFormatError(fileName, line, message));
        ok = 0;
    };
    // Names, once each.
    for (int a = 0; a < SHIP_CLASS_COUNT; a++)
        for (int b = 0; b < a; b++)
            if (SrcUpper(defs[(size_t)a]->record.name) == SrcUpper(defs[(size_t)b]->record.name))
                fail(defs[(size_t)a]->line, std::string("the name '") + defs[(size_t)a]->record.name +
                                                "' is already class " + std::to_string(b) + "'s");
    // Each race's classes together.
    for (int id = 1; id < SHIP_CLASS_COUNT; id++) {
        // A class whose race differs from the class before it starts a new run, and that race must
        // not have occurred earlier. With races 0, 0, 1, 0 the class 3 starts a run of race 0 and
        // collides with class 0. The race file holds only the first class of each race, which
        // marks out all of them only if they form one run.
        const int race = defs[(size_t)id]->tech.race;
        if (race == defs[(size_t)id - 1]->tech.race)
            continue;
        for (int before = 0; before < id - 1; before++)
            if (defs[(size_t)before]->tech.race == race) {
                fail(defs[(size_t)id]->line, _shipClassName(*defs[(size_t)id]) + " of race " + std::to_string(race) +
                                                 " stands apart from its race's class " + std::to_string(before) +
                                                 ": a race's classes follow each other");
                break;
            }
    }
    for (int id = 0; id < SHIP_CLASS_COUNT; id++) {
        const ShipClassDef_t &c = *defs[(size_t)id];
        const ShipClassRecord_t &r = c.record;
        const int race = c.tech.race;
        // Comparing the two conditions for inequality catches both faults at once: a monster race
        // with another role, and the monster role with another race.
        const bool monster = race >= RACE_MONSTER_FIRST;
        if (monster != (r.role == SHIP_ROLE_MONSTER))
            fail(c.line, _shipClassName(c) + (monster ? ": a monster's class has role 8"
                                                      : ": role 8 is the monsters' (races 36 to 44)"));
        if (_shipIsStarbaseRole(r.role) && race >= MAX_EMPIRES)
            fail(c.line, _shipClassName(c) + ": only the empires (races 0 to 4) have starbases (roles 6 and 7)");
        // Capacities by role.
        if (r.role == SHIP_ROLE_COLONY && r.capacity > SHIP_COLONY_LEVEL_MAX)
            fail(c.line, _shipClassName(c) + ": a colony ship's capacity is its colonisation level, 0 to " +
                             std::to_string(SHIP_COLONY_LEVEL_MAX));
        if (r.role == SHIP_ROLE_TROOPS && r.capacity == 0)
            fail(c.line, _shipClassName(c) + ": a troop ship needs a capacity (its construction; a tenth are troops)");
        if (r.role != SHIP_ROLE_COLONY && r.role != SHIP_ROLE_TROOPS && r.capacity != 0)
            fail(c.line, _shipClassName(c) + ": only colony and troop ships (roles 5 and 9) have a capacity");
        // Weapon groups: a count and its values agree.
        struct Group {
            const char *name;
            int32_t count;
            // Whether any value of the group is set; with a count of 0 that is a contradiction.
            bool values;
            // Whether the values a weapon cannot do without are above 0. Base and penetration are
            // not among them and may be 0.
            bool usable;
        };
        const Group groups[] = {
            {"beams", r.beamCount,
             r.beamBase != 0 || r.beamDamage != 0 || r.beamShots != 0 || r.beamPenetration != 0 || r.beamArc != 0.0 ||
                 r.beamRange != 0.0,
             r.beamDamage > 0 && r.beamShots > 0 && r.beamArc > 0.0 && r.beamRange > 0.0},
            {"torpedoes", r.torpedoCount,
             r.torpedoBase != 0 || r.torpedoDamage != 0 || r.torpedoSalvo != 0 || r.torpedoSpeed != 0.0 ||
                 r.torpedoRange != 0.0,
             r.torpedoDamage > 0 && r.torpedoSalvo > 0 && r.torpedoSpeed > 0.0 && r.torpedoRange > 0.0},
            {"third", r.thirdCount,
             r.thirdBase != 0 || r.thirdDamage != 0 || r.thirdShots != 0 || r.thirdPenetration != 0 ||
                 r.thirdRange != 0.0,
             r.thirdDamage > 0 && r.thirdShots > 0 && r.thirdRange > 0.0},
        };
        // For beams, a count of 0 with damage 5 fails the first test, and a count of 2 with arc 0
        // the second. A group left out altogether is all zeroes and passes both.
        for (const Group &g : groups) {
            if (g.count == 0 && g.values)
                fail(c.line, _shipClassName(c) + ": " + g.name + " with a count of 0 has values");
            if (g.count > 0 && !g.usable)
                fail(c.line, _shipClassName(c) + ": " + g.name +
                                 " need a damage, shots (salvo) and a range above 0 (and beams an arc, torpedoes a "
                                 "speed), or the combat engine gives the class none");
        }
        // Required levels name technologies of the tree.
        for (int f = 0; f < SHIP_CLASS_TECH_FIELDS && techTree != nullptr; f++) {
            // The tree holds TECH_LEVEL_COUNT records per field, field after field, so level 3 of
            // field 2 is record 2 * TECH_LEVEL_COUNT + 3. The record's own field and level are
            // compared too, after the size test has shown that it lies within the data.
            const int index = f * TECH_LEVEL_COUNT + c.tech.techLevel[f];
            const size_t offset = (size_t)index * sizeof(TechTreeRecord_t);
            bool found = offset + sizeof(TechTreeRecord_t) <= techTree->size() &&
                         (*techTree)[offset + offsetof(TechTreeRecord_t, techField)] == f &&
                         (*techTree)[offset + offsetof(TechTreeRecord_t, techLevel)] == c.tech.techLevel[f];
            if (!found)
                fail(c.line, _shipClassName(c) + ": the technology tree has no level " +
                                 std::to_string(c.tech.techLevel[f]) + " in field " + std::to_string(f));
        }
        // Replacements.
        if (c.tech.replaces >= 0) {
            // The lookup holds because ids are limited to SHIP_CLASS_COUNT - 1 when read and every
            // slot of defs is filled. The tests after it form one chain, so only the first reason
            // that applies is given.
            const ShipClassDef_t &old = *defs[(size_t)c.tech.replaces];
            if (c.tech.replaces == id)
                fail(c.line, _shipClassName(c) + " replaces itself");
            else if (old.tech.race != race)
                fail(c.line, _shipClassName(c) + " replaces " + _shipClassName(old) + " of another race");
            else if (_shipIsStarbaseRole(old.record.role) != _shipIsStarbaseRole(r.role))
                fail(c.line, _shipClassName(c) + " replaces " + _shipClassName(old) +
                                 ": ships replace ships and starbases starbases");
            else
                for (int f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
                    if (old.tech.techLevel[f] > c.tech.techLevel[f]) {
                        // A replacement needs at least the levels of the class it replaces, in
                        // every field; equal levels pass. The first field that breaks this is
                        // enough.
                        fail(c.line, _shipClassName(c) + " replaces " + _shipClassName(old) +
                                         ", which needs more of field " + std::to_string(f));
                        break;
                    }
            int at = id;
            // The step limit ends walks that enter a loop without id in it: from 5 with 5 to 6, 6
            // to 7 and 7 to 6, the walk never comes back to 5. A loop through id has at most
            // SHIP_CLASS_COUNT links, so the limit does not miss one. Each class in a loop gets
            // its own message.
            for (int steps = 0; steps <= SHIP_CLASS_COUNT && at >= 0; steps++) {
                at = defs[(size_t)at]->tech.replaces;
                if (at == id) {
                    fail(c.line, _shipClassName(c) + ": its chain of replacements comes back to it");
                    break;
                }
            }
        }
    }
    // The monsters' classes in their places.
    for (const auto &m : _shipMonsterClasses)
        if (defs[(size_t)m[1]]->tech.race != m[0])
            fail(defs[(size_t)m[1]]->line, "class " + std::to_string(m[1]) + " is the class of monster race " +
                                               std::to_string(m[0]) + ", not of race " +
                                               std::to_string(defs[(size_t)m[1]]->tech.race));
    // Per race: the roles an empire needs, at most so many classes per
    // technology, and the race records.
    for (int race = 0; race < RACE_MAX; race++) {
        // Gathered for races below RACE_MAX only; the monsters were dealt with by their fixed
        // classes above.
        std::vector<const ShipClassDef_t *> own;
        for (const ShipClassDef_t *c : defs)
            if (c->tech.race == race)
                own.push_back(c);
        if (race < MAX_EMPIRES) {
            for (int role : {SHIP_ROLE_SCOUT, SHIP_ROLE_WARSHIP, SHIP_ROLE_COLONY, SHIP_ROLE_OUTPOST,
                             SHIP_ROLE_STARBASE, SHIP_ROLE_TROOPS}) {
                bool has = false, atStart = false;
                for (const ShipClassDef_t *c : own) {
                    if (c->record.role != role)
                        continue;
                    has = true;
                    // True when the class asks for level 0 in all fields, so that it can be built
                    // without any technology.
                    bool free = true;
                    for (int f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
                        free = free && c->tech.techLevel[f] == 0;
                    // One such class for the role is enough. The flag is needed for scouts and
                    // colony ships only; the other roles must merely exist.
                    atStart = atStart || free;
                }
                if (!has)
                    fail(0, "empire " + std::to_string(race) + " has no class of role " + std::to_string(role));
                else if (!atStart && (role == SHIP_ROLE_SCOUT || role == SHIP_ROLE_COLONY))
                    fail(0, "empire " + std::to_string(race) + " needs a class of role " + std::to_string(role) +
                                " that needs no technology: its home system launches one at the start");
            }
        }
        // Level 0 means no requirement and is not counted. A class that needs level 2 in two
        // fields counts once under each of them.
        for (int f = 0; f < SHIP_CLASS_TECH_FIELDS; f++)
            for (int level = 1; level <= TECH_MAX_LEVEL; level++) {
                int count = 0;
                for (const ShipClassDef_t *c : own)
                    count += c->tech.techLevel[f] == level;
                if (count > SHIPCOMPILE_TECH_CLASS_MAX)
                    fail(0, "race " + std::to_string(race) + ": " + std::to_string(count) +
                                " classes need level " + std::to_string(level) + " of field " + std::to_string(f) +
                                "; one technology may bring a race at most " +
                                std::to_string(SHIPCOMPILE_TECH_CLASS_MAX));
            }
        if (races != nullptr) {
            const size_t offset = RaceRecordFileOffset(race, "hasShips");
            // The two bytes of the flag must lie within the data; where they do not, the
            // comparison is left out for that race.
            if (offset + 2 <= races->size()) {
                const bool hasShips = LeRead16(races->data() + offset) != 0;
                // Fails in both directions: the flag is set but own is empty, or classes exist
                // while the flag is 0.
                if (hasShips != !own.empty())
                    fail(0, "race " + std::to_string(race) +
                                (hasShips ? " builds ships (hasShips in the race records) but has no class"
                                          : " has classes but builds no ships (hasShips in the race records)"));
            }
        }
    }
    return ok;
}

// Sorts the lists by id into *byId and checks them. *byId gets its full size on failure too, with
// null for missing ids, so the caller can go on to check the classes' references. The entries
// point into lists, which must outlive them. Ids index the vector directly and must be below
// SHIP_NAME_LIST_COUNT, as ShipParseNames ensures.
int _shipCheckNames(const std::string &nameFile, const std::vector<ShipNameListDef_t> &lists,
                    std::vector<const ShipNameListDef_t *> *byId, std::vector<std::string> *errors)
{
    int ok = 1;
    byId->assign(SHIP_NAME_LIST_COUNT, nullptr);
    for (const ShipNameListDef_t &l : lists) {
        if ((*byId)[(size_t)l.id] != nullptr) {
            errors->push_back(SrcFormatError(nameFile, l.line,
                                             "list " + std::to_string(l.id) + " again (first on line " +
                                                 std::to_string((*byId)[(size_t)l.id]->line) + ")"));
            ok = 0;
            // The first list with an id is kept, and a repeated one has none of its names checked.
            continue;
        }
        (*byId)[(size_t)l.id] = &l;
        const size_t count = l.names.size();
        if (count == 0 || count == 2 || count == 3 || count > SHIP_NAME_STRIDE_LIMIT) {
            errors->push_back(SrcFormatError(nameFile, l.line,
                                             "list " + std::to_string(l.id) + " has " + std::to_string(count) +
                                                 " names; a list has 1, or 4 to " +
                                                 std::to_string(SHIP_NAME_STRIDE_LIMIT) +
                                                 " (so that its walk gives every name once a pass)"));
            ok = 0;
        }
        // Compares each name with the earlier ones without regard to case, and stops at the first
        // match so that a name is reported once. The same name may appear in two different lists.
        for (size_t a = 0; a < count; a++)
            for (size_t b = 0; b < a; b++)
                if (SrcUpper(l.names[a]) == SrcUpper(l.names[b])) {
                    errors->push_back(SrcFormatError(nameFile, l.lines[a],
                                                     "'" + l.names[a] + "' is already in list " +
                                                         std::to_string(l.id) + " (line " +
                                                         std::to_string(l.lines[b]) + ")"));
                    ok = 0;
                    break;
                }
    }
    // Collects all absent ids for a single message: without lists 3 and 7 the text is "3, 7".
    std::string missing;
    for (int id = 0; id < SHIP_NAME_LIST_COUNT; id++)
        if ((*byId)[(size_t)id] == nullptr)
            missing += (missing.empty() ? "" : ", ") + std::to_string(id);
    if (!missing.empty()) {
        errors->push_back(SrcFormatError(nameFile, 0,
                                         "the game has " + std::to_string(SHIP_NAME_LIST_COUNT) +
                                             " name lists (0 to " + std::to_string(SHIP_NAME_LIST_COUNT - 1) +
                                             "); missing: " + missing));
        ok = 0;
    }
    return ok;
}

// Returns a pointer into members, or null when there is no such member. Adding a member can move
// the elements and make the pointer stale.
const std::vector<uint8_t> *_shipFindMember(const std::vector<ResMember_t> &members, const char *name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m.data;
    return nullptr;
}

}  // namespace

// Looks up the class a monster race is created with: 36 gives 115, and a race that is not in the
// table gives -1.
int ShipCompileMonsterClass(int race)
{
    for (const auto &m : _shipMonsterClasses)
        if (m[0] == race)
            return m[1];
    return -1;
}

// Checks the definitions and appends the five members, the last step, so a return of 0 leaves
// *members as it was. Class ids and list numbers are used as indexes without a further test and
// must be in range, as the two parsers make sure. A null techTree or races leaves out the checks
// against it.
int ShipBuildFiles(const std::string &classFile, const std::vector<ShipClassDef_t> &classes,
                   const std::string &nameFile, const std::vector<ShipNameListDef_t> &lists,
                   const std::vector<uint8_t> *techTree, const std::vector<uint8_t> *races,
                   std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    int ok = 1;
    std::vector<const ShipClassDef_t *> defs(SHIP_CLASS_COUNT, nullptr);
    for (const ShipClassDef_t &c : classes) {
        // A reference to the slot, so that the assignment below fills defs. The slots point into
        // classes, which must not change while defs is in use.
        const ShipClassDef_t *&slot = defs[(size_t)c.record.classId];
        if (slot != nullptr) {
            errors->push_back(SrcFormatError(classFile, c.line,
                                             "class " + std::to_string(c.record.classId) + " again (first on line " +
                                                 std::to_string(slot->line) + ")"));
            ok = 0;
            continue;
        }
        slot = &c;
    }
    std::string missing;
    for (int id = 0; id < SHIP_CLASS_COUNT; id++)
        if (defs[(size_t)id] == nullptr)
            missing += (missing.empty() ? "" : ", ") + std::to_string(id);
    if (!missing.empty()) {
        errors->push_back(SrcFormatError(classFile, 0,
                                         "the game has exactly " + std::to_string(SHIP_CLASS_COUNT) +
                                             " classes (0 to " + std::to_string(SHIP_CLASS_COUNT - 1) +
                                             "); missing: " + missing));
        ok = 0;
    }
    // The checks across classes need every one of them, once.
    if (ok)
        ok = _shipCheckClasses(classFile, defs, techTree, races, errors);
    std::vector<const ShipNameListDef_t *> byId;
    // Run even when the classes have failed, so that faults of both sources come out together.
    ok &= _shipCheckNames(nameFile, lists, &byId, errors);
    for (const ShipClassDef_t &c : classes) {
        // Looks at each class in the source, repeated ones too. A class that refers to a missing
        // list gets this message besides the one about the list itself.
        if (byId.size() == SHIP_NAME_LIST_COUNT && byId[(size_t)c.record.nameList] == nullptr) {
            errors->push_back(SrcFormatError(classFile, c.line,
                                             _shipClassName(c) + " names its ships from list " +
                                                 std::to_string(c.record.nameList) + ", which " + nameFile +
                                                 " does not have"));
            ok = 0;
        }
    }
    if (!ok)
        return 0;

    // The descriptions one after another, each ended by a zero byte.
    std::vector<uint8_t> desc;
    // Records have a fixed size and are placed by class id, not in source order, so record n of
    // both files is class n.
    std::vector<uint8_t> list((size_t)SHIP_CLASS_COUNT * SHIP_CLASS_RECORD_SIZE, 0);
    std::vector<uint8_t> tech((size_t)SHIP_CLASS_COUNT * SHIP_TECH_RECORD_SIZE, 0);
    std::vector<uint8_t> race(SHIP_RACE_FILE_SIZE, 0);
    for (int id = 0; id < SHIP_CLASS_COUNT; id++) {
        // A copy, because the offset is known only now and the definitions are const. For
        // descriptions of 4 and 9 bytes the offsets are 0 and 5, and the third starts at 15, each
        // ending zero included.
        ShipClassRecord_t record = defs[(size_t)id]->record;
        record.descOffset = (uint32_t)desc.size();
        desc.insert(desc.end(), defs[(size_t)id]->description.begin(), defs[(size_t)id]->description.end());
        desc.push_back(0);
        FieldTableEncode(&GShipClassTable, &record, list.data() + (size_t)id * SHIP_CLASS_RECORD_SIZE);
        FieldTableEncode(&GShipTechTable, &defs[(size_t)id]->tech, tech.data() + (size_t)id * SHIP_TECH_RECORD_SIZE);
    }
    for (int r = 0; r < SHIP_RACE_COUNT; r++) {
        // Stays -1 for a race without classes and is then stored as 0xFFFFFFFF, which cannot be
        // mistaken for class 0.
        int32_t first = -1;
        for (int id = 0; id < SHIP_CLASS_COUNT && first < 0; id++)
            if (defs[(size_t)id]->tech.race == r)
                first = id;
        LeWrite32(race.data() + r * 4, (uint32_t)first);
    }
    // The name lists: the counts, the offset of the first record, the records.
    size_t total = 0;
    for (const ShipNameListDef_t *l : byId)
        total += l->names.size();
    // Zero filled, so the bytes skipped at the front of each record and those behind a short name
    // stay 0.
    std::vector<uint8_t> names(SHIP_NAME_HEADER_SIZE + total * SHIP_NAME_RECORD_SIZE, 0);
    size_t at = SHIP_NAME_HEADER_SIZE;
    for (int id = 0; id < SHIP_NAME_LIST_COUNT; id++) {
        // The lists are stored in id order without an offset each; the start of a list follows
        // from the counts before it. If lists 0 and 1 have 4 and 6 names, list 2 starts at record
        // 10.
        LeWrite32(names.data() + id * 4, (uint32_t)byId[(size_t)id]->names.size());
        for (const std::string &name : byId[(size_t)id]->names) {
            // The copy has no length test of its own. It depends on ShipParseNames having held the
            // name to SHIP_NAME_TEXT_MAX bytes.
            std::memcpy(names.data() + at + SHIP_NAME_RECORD_SKIP, name.data(), name.size());
            at += SHIP_NAME_RECORD_SIZE;
        }
    }
    LeWrite32(names.data() + SHIP_NAME_LIST_COUNT * 4, (uint32_t)SHIP_NAME_HEADER_SIZE);

    // The order of these calls does not matter for the archive, since ResBuildCompile sorts the
    // members by name at the end.
    members->push_back(ResMember_t{SHIP_CLASS_LIST_FILE, list});
    members->push_back(ResMember_t{SHIP_CLASS_TECH_FILE, tech});
    members->push_back(ResMember_t{SHIP_CLASS_RACE_FILE, race});
    members->push_back(ResMember_t{SHIP_CLASS_DESC_FILE, desc});
    members->push_back(ResMember_t{SHIP_NAME_FILE, names});
    return 1;
}

// Compiles from text in memory, which ShipCompileFolder fills from the two sources. Each stage
// handles both texts before it gives up, so the messages cover both, but a later stage starts only
// when the earlier one is free of errors.
int ShipCompileTexts(const std::string &displayFolder, const std::string &classText, const std::string &nameText,
                     std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    SrcFile_t classFile, nameFile;
    int ok = SrcFileFromText(displayFolder + "/" SHIPCOMPILE_CLASS_SOURCE, classText, &classFile, errors);
    ok &= SrcFileFromText(displayFolder + "/" SHIPCOMPILE_NAME_SOURCE, nameText, &nameFile, errors);
    if (!ok)
        return 0;
    std::vector<ShipClassDef_t> classes;
    std::vector<ShipNameListDef_t> lists;
    ok = ShipParseClasses(classFile, &classes, errors);
    ok &= ShipParseNames(nameFile, &lists, errors);
    if (!ok)
        return 0;
    // The members may grow: the checks work on copies.
    const std::vector<uint8_t> *tree = _shipFindMember(*members, TECH_TREE_FILE);
    // Both pointers are taken and copied while *members is unchanged. Whether a member was found
    // is remembered by the pointer, so an absent one is passed on as null and not as an empty
    // vector.
    const std::vector<uint8_t> *races = _shipFindMember(*members, RACE_RECORD_FILE);
    std::vector<uint8_t> treeCopy = tree != nullptr ? *tree : std::vector<uint8_t>();
    std::vector<uint8_t> raceCopy = races != nullptr ? *races : std::vector<uint8_t>();
    return ShipBuildFiles(classFile.name, classes, nameFile.name, lists, tree != nullptr ? &treeCopy : nullptr,
                          races != nullptr ? &raceCopy : nullptr, members, errors);
}

int ShipCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors)
{
    std::string classText, nameText;
    // Both sources are required. The &= below reads the second one even if the first failed.
    int ok = SrcReadWhole(folder + "/" SHIPCOMPILE_CLASS_SOURCE, displayFolder + "/" SHIPCOMPILE_CLASS_SOURCE,
                          &classText, errors);
    ok &= SrcReadWhole(folder + "/" SHIPCOMPILE_NAME_SOURCE, displayFolder + "/" SHIPCOMPILE_NAME_SOURCE, &nameText,
                       errors);
    std::error_code ec;
    // The error_code forms report through ec instead of throwing, and the loop ends as soon as it
    // is set.
    for (fs::directory_iterator it(fs::path(folder), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Hidden files and editor backups are passed over; any other name is refused, so a
        // misspelt source file is noticed instead of being ignored.
        if (name.empty() || name[0] == '.' || name.back() == '~')
            continue;
        if (name != SHIPCOMPILE_CLASS_SOURCE && name != SHIPCOMPILE_NAME_SOURCE) {
            errors->push_back(SrcFormatError(displayFolder + "/" + name, 0,
                                             "not a ship source (the folder holds " SHIPCOMPILE_CLASS_SOURCE
                                             " and " SHIPCOMPILE_NAME_SOURCE ")"));
            ok = 0;
        }
    }
    if (!ok)
        return 0;
    return ShipCompileTexts(displayFolder, classText, nameText, members, errors);
}
