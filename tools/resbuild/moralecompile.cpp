/*
 * Turns the text table of morale values into one binary member, and refuses the whole table when a
 * row is wrong. MoraleCompileFolder reads the source and hands its text to MoraleCompileText,
 * which checks the rows one by one and writes the values straight to their places in a zeroed
 * image. Messages gather in *errors as the rows go by, and the image joins *members after a pass
 * without faults.
 */
#include "tools/resbuild/moralecompile.h"

#include <filesystem>

#include "platform/os/osbytes.h"
#include "source/game/economy/morale.h"
#include "source/game/empireids.h"
#include "tools/resbuild/srctext.h"

// A faulty row does not end the pass, so one run can report faults in several rows. When it
// returns 0, *members is as it was before the call.
int MoraleCompileText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors)
{
    const std::string name = displayFolder + "/" + MORALE_SOURCE;
    SrcFile_t file;
    if (!SrcFileFromText(name, text, &file, errors))
        return 0;
    std::vector<uint8_t> image((size_t)MORALE_MAX_ENTRIES * MAX_EMPIRES * 4, 0);
    int ok = 1;
    int rows = 0;
    SrcIntRule_t eventRule;
    eventRule.low = 0;
    eventRule.high = MORALE_MAX_ENTRIES - 1;
    SrcIntRule_t valueRule;
    valueRule.low = MORALE_VALUE_MIN;
    valueRule.high = MORALE_VALUE_MAX;
    valueRule.sign = SRC_SIGN_ANY;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int line = (int)n + 1;
        const std::vector<std::string> words = SrcLineWords(file.lines[n]);
        if (words.empty())
            continue;
        // The row is counted before any check, so a faulty row still uses up its event number and
        // the good rows below it are not reported as out of order.
        const int expectedEvent = rows++;
        const size_t expected = 1 + MAX_EMPIRES;
        if (words.size() != expected) {
            errors->push_back(SrcFormatError(name, line,
                                             "a row holds " + std::to_string(expected) +
                                                 " numbers (the event and a value per empire), this one " +
                                                 std::to_string(words.size())));
            ok = 0;
            continue;
        }
        int64_t event = 0;
        if (SrcParseInt(words[0], eventRule, &event) != SRC_INT_OK) {
            errors->push_back(SrcFormatError(name, line,
                                             "the event '" + words[0] + "' must be a number from 0 to " +
                                                 std::to_string(MORALE_MAX_ENTRIES - 1)));
            ok = 0;
            continue;
        }
        // With 23 events, a 24th row would have to be event 23, which the range check above
        // refuses. So no row can write past the image or over another row.
        if (event != expectedEvent) {
            errors->push_back(SrcFormatError(name, line,
                                             "expected the row of event " + std::to_string(expectedEvent) +
                                                 ", found event " + words[0] + " (events come once each, in order)"));
            ok = 0;
            continue;
        }
        for (int k = 0; k < MAX_EMPIRES; k++) {
            int64_t value = 0;
            if (SrcParseInt(words[1 + (size_t)k], valueRule, &value) != SRC_INT_OK) {
                errors->push_back(SrcFormatError(name, line,
                                                 "the value of empire " + std::to_string(k) + ", '" +
                                                     words[1 + (size_t)k] + "', must be a whole number from " +
                                                     std::to_string(MORALE_VALUE_MIN) + " to " +
                                                     std::to_string(MORALE_VALUE_MAX)));
                ok = 0;
                // The loop goes on, so a second bad value in the same row gets its own message.
                continue;
            }
            // Event 3, empire 2 lands at byte (3 * 5 + 2) * 4 = 68. A negative value keeps its
            // two's complement bits, so -1 is stored as four FF bytes.
            LeWrite32(&image[((size_t)event * MAX_EMPIRES + (size_t)k) * 4], (uint32_t)(int32_t)value);
        }
    }
    if (rows != MORALE_MAX_ENTRIES) {
        errors->push_back(SrcFormatError(name, 0,
                                         "holds " + std::to_string(rows) + " events, the game has " +
                                             std::to_string(MORALE_MAX_ENTRIES)));
        ok = 0;
    }
    if (!ok)
        return 0;
    members->push_back(ResMember_t{MORALE_FILE, image});
    return 1;
}

int MoraleCompileFolder(const std::string &folder, const std::string &displayFolder,
                        std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    std::string text;
    const std::string path = (std::filesystem::path(folder) / MORALE_SOURCE).string();
    if (!SrcReadWhole(path, displayFolder + "/" + MORALE_SOURCE, &text, errors))
        return 0;
    return MoraleCompileText(displayFolder, text, members, errors);
}
