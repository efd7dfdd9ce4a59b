// The check of the empires' diplomatic texts: the committed databases voice
// every statement word; a database that lacks a word, or whose race-naming
// text lacks the name's placeholder, is refused with the file and key
// named; the whole builder refuses such a data folder. The minor races'
// nine databases likewise, and a %1 in a text that names no race is refused
// there too.
#include "tools/resbuild/dipcheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "source/ai/aiagent.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aimindip.h"
#include "source/game/diplo/diplotext.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

namespace fs = std::filesystem;

namespace {

const char *const kStems[] = {"kdiplomt", "vdiplomt", "pdiplomt", "ddiplomt", "sdiplomt"};

std::string SourceName(int empire) { return std::string("data/text/") + kStems[empire] + ".txt"; }

// The parsed entries of a committed text database.
std::vector<TdbEntryDef_t> CommittedStem(const std::string &stem)
{
    std::vector<std::string> errors;
    SrcFile_t file;
    std::vector<TdbEntryDef_t> entries;
    const std::string path = std::string(HV_DATA_DIR) + "/text/" + stem + ".txt";
    EXPECT_TRUE(SrcFileRead(path, "data/text/" + stem + ".txt", &file, &errors) &&
                TdbParseSource(file, &entries, &errors));
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
    return entries;
}

// The parsed entries of an empire's committed diplomatic texts.
std::vector<TdbEntryDef_t> Committed(int empire) { return CommittedStem(kStems[empire]); }

std::string Key(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", (unsigned)key);
    return text;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// Builds a scratch data folder of a one-word dictionary and one text
// database (file, its text), which the builder is expected to refuse; the
// builder's messages, joined.
std::string BuildScratch(const char *folder, const char *file, const char *text, std::vector<ResMember_t> *members)
{
    const fs::path dir = fs::absolute(fs::path("scratch") / folder / "data");
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir / "lexicon");
    fs::create_directories(dir / "text");
    std::ofstream(dir / "lexicon" / "words.txt") << "122 WORD_EMPIRE_SHORT_0 \"Concord\"\n";
    std::ofstream(dir / "text" / file) << text;
    std::string header;
    std::vector<std::string> errors;
    EXPECT_EQ(ResBuildCompile(dir.string(), members, &header, &errors), 0);
    return Joined(errors);
}

// The entries without any text of a word.
std::vector<TdbEntryDef_t> Without(const std::vector<TdbEntryDef_t> &all, uint32_t word)
{
    std::vector<TdbEntryDef_t> entries;
    for (const TdbEntryDef_t &e : all)
        if ((e.key & AI_STATEMENT_KEY_LOW) != word)
            entries.push_back(e);
    return entries;
}

// The entries with the plain text of a word replaced.
std::vector<TdbEntryDef_t> WithText(std::vector<TdbEntryDef_t> entries, uint32_t word, const char *text)
{
    for (TdbEntryDef_t &e : entries)
        if (e.key == (AI_STATEMENT_BIT_BASE | word))
            e.text = text;
    return entries;
}

// The words of a table.
std::vector<DipStatementWord_t> WordsOf(const DipStatementWord_t *(*table)(size_t *))
{
    size_t count = 0;
    const DipStatementWord_t *words = table(&count);
    return std::vector<DipStatementWord_t>(words, words + count);
}

// The words of the empires' table, with the empires that form each.
std::vector<DipStatementWord_t> Words() { return WordsOf(DipCheckWords); }

TEST(DipCheck, CommittedDatabasesVoiceEveryStatement)
{
    for (int e = 0; e < 5; e++) {
        std::vector<std::string> errors;
        EXPECT_EQ(DipCheckDatabase(SourceName(e), e, Committed(e), &errors), 1) << Joined(errors);
        EXPECT_TRUE(errors.empty());
    }
}

TEST(DipCheck, StemsAreTheGamesDiplomacyFiles)
{
    for (int e = 0; e < 5; e++) {
        EXPECT_EQ(std::string(kStems[e]) + ".tdb", DiploTextDBName(e));
        EXPECT_EQ(DipCheckEmpireOfStem(kStems[e]), e);
    }
    for (const char *other : {"minor1", "teachtip", "kdiplom", "diplomt", ""})
        EXPECT_EQ(DipCheckEmpireOfStem(other), -1) << other;
}

TEST(DipCheck, TableHoldsTheAnswersAndTheClosedRefusal)
{
    // The words the proposal answers form, by the answer code's own parts.
    const struct {
        uint32_t word;
        int namesRace;
    } answers[] = {
        {AI_PROPOSAL_PART_REFUSE | AI_PROPOSAL_REASON_CLOSED, 0},
        {AI_PROPOSAL_PART_ACCEPT | 0x28, 0},
        {AI_PROPOSAL_PART_REFUSE | 0x28, 0},
        {AI_PROPOSAL_PART_ACCEPT | 0x50 | 0x0D00, 1},
        {AI_PROPOSAL_PART_REFUSE | 0x50 | 0x0D00, 1},
        {AI_PROPOSAL_PART_ACCEPT | 0x58 | 0x6000, 0},
        {AI_PROPOSAL_PART_REFUSE | 0x58 | 0x5F00, 0},
    };
    const std::vector<DipStatementWord_t> words = Words();
    for (const auto &a : answers) {
        bool found = false;
        for (const DipStatementWord_t &w : words)
            if (w.word == a.word) {
                found = true;
                EXPECT_EQ(w.namesRace, a.namesRace) << Key(a.word);
                EXPECT_EQ(w.empireMask, 0x1Fu) << Key(a.word);
            }
        EXPECT_TRUE(found) << Key(a.word);
    }
    for (size_t i = 0; i < words.size(); i++) {
        EXPECT_EQ(words[i].word & ~AI_STATEMENT_KEY_LOW, 0u) << words[i].what;
        for (size_t j = i + 1; j < words.size(); j++)
            EXPECT_NE(words[i].word, words[j].word) << words[i].what << " / " << words[j].what;
    }
}

TEST(DipCheck, RefusesADatabaseMissingAWordNamingFileAndKey)
{
    // Empire 1 forms every word; each word removed in turn is refused.
    const std::vector<TdbEntryDef_t> all = Committed(1);
    for (const DipStatementWord_t &w : Words()) {
        const std::vector<TdbEntryDef_t> entries = Without(all, w.word);
        ASSERT_LT(entries.size(), all.size()) << w.what;
        std::vector<std::string> errors;
        EXPECT_EQ(DipCheckDatabase(SourceName(1), 1, entries, &errors), 0) << w.what;
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_EQ(errors[0].find(SourceName(1) + ": no text for key " + Key(AI_STATEMENT_BIT_BASE | w.word)), 0u)
            << errors[0];
    }
}

TEST(DipCheck, AWordOfOneEmpireIsAskedOfThatEmpireOnly)
{
    // Only empire 1 declares war on a subject system within its reach.
    const uint32_t word = 0x6A72;
    for (int e = 0; e < 5; e++) {
        std::vector<TdbEntryDef_t> entries;
        for (const TdbEntryDef_t &t : Committed(e))
            if ((t.key & AI_STATEMENT_KEY_LOW) != word)
                entries.push_back(t);
        std::vector<std::string> errors;
        EXPECT_EQ(DipCheckDatabase(SourceName(e), e, entries, &errors), e == 1 ? 0 : 1) << Joined(errors);
    }
}

TEST(DipCheck, AVariantCountsAsTheWordsText)
{
    // A database whose only text of a word carries the cool bit still
    // voices it: the computer player falls back on the first entry.
    std::vector<TdbEntryDef_t> entries;
    for (const TdbEntryDef_t &e : Committed(0))
        if ((e.key & AI_STATEMENT_KEY_LOW) != 0x0018 || e.key == (AI_STATEMENT_BIT_BASE | AI_STATEMENT_BIT_COOL | 0x0018))
            entries.push_back(e);
    std::vector<std::string> errors;
    EXPECT_EQ(DipCheckDatabase(SourceName(0), 0, entries, &errors), 1) << Joined(errors);
}

TEST(DipCheck, RefusesARaceNamingTextWithoutThePlaceholder)
{
    int named = 0;
    for (const DipStatementWord_t &w : Words()) {
        if (!w.namesRace)
            continue;
        named++;
        // The plain entry, and a warm variant added after it, without the name.
        for (const uint32_t bits : {0u, AI_STATEMENT_BIT_WARM}) {
            std::vector<TdbEntryDef_t> entries = Committed(1);
            if (bits == 0) {
                for (TdbEntryDef_t &e : entries)
                    if (e.key == (AI_STATEMENT_BIT_BASE | w.word))
                        e.text = "They did it again.";
            } else {
                entries.push_back(TdbEntryDef_t{AI_STATEMENT_BIT_BASE | bits | w.word, "They did it again.",
                                                SourceName(1), 999});
            }
            std::vector<std::string> errors;
            EXPECT_EQ(DipCheckDatabase(SourceName(1), 1, entries, &errors), 0) << w.what;
            ASSERT_EQ(errors.size(), 1u) << Joined(errors);
            const std::string key = Key(AI_STATEMENT_BIT_BASE | bits | w.word);
            EXPECT_EQ(errors[0].find(SourceName(1) + ":"), 0u) << errors[0];
            EXPECT_NE(errors[0].find("key " + key), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("%1"), std::string::npos) << errors[0];
            if (bits != 0) {
                EXPECT_EQ(errors[0].find(SourceName(1) + ":999: key " + key), 0u) << errors[0];
            }
        }
    }
    EXPECT_GT(named, 0);
    // A text that names no race needs no placeholder.
    const std::vector<TdbEntryDef_t> entries = WithText(Committed(1), 0x0008, "Hello.");
    std::vector<std::string> errors;
    EXPECT_EQ(DipCheckDatabase(SourceName(1), 1, entries, &errors), 1) << Joined(errors);
}

TEST(DipCheck, FindsThePlaceholderOfTheFirstArgument)
{
    const struct {
        const char *text;
        int names;
    } cases[] = {
        {"The %1 threaten us.", 1}, {"%1", 1},           {"%u1 first", 1},        {"the %t1.", 1},
        {"%s1 and %l1", 1},         {"%D1", 1},          {"", 0},                 {"%", 0},
        {"100% sure", 0},           {"%%1 is a percent", 0}, {"%2 only", 0},     {"%x1", 0},
        {"%%%1", 1},                {"1%", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DipCheckNamesFirstArgument(c.text), c.names) << c.text;
}

TEST(DipCheck, BuilderRefusesADataFolderWhoseDiplomacyLacksAText)
{
    std::vector<ResMember_t> members;
    const std::string all = BuildScratch("dipcheck_builder", "vdiplomt.txt", "1: Hello.\n\n0x00400008: Well met.\n",
                                         &members);
    EXPECT_NE(all.find("data/text/vdiplomt.txt: no text for key 0x0040622A"), std::string::npos) << all;
    EXPECT_NE(all.find("data/text/vdiplomt.txt: no text for key 0x00406A72"), std::string::npos) << all;
    EXPECT_EQ(all.find("key 0x00400008"), std::string::npos) << all;
    for (const ResMember_t &m : members)
        EXPECT_NE(m.name, "vdiplomt.tdb");
}

// The minor races' databases, by number 1-9.
std::string MinorStem(int n) { return "minor" + std::to_string(n); }
std::string MinorSourceName(int n) { return "data/text/" + MinorStem(n) + ".txt"; }

std::vector<TdbEntryDef_t> CommittedMinor(int n) { return CommittedStem(MinorStem(n)); }

std::vector<DipStatementWord_t> MinorWords() { return WordsOf(DipCheckMinorWords); }

TEST(DipCheck, CommittedMinorDatabasesVoiceEveryStatement)
{
    for (int n = 1; n <= DIP_MINOR_DATABASES; n++) {
        std::vector<std::string> errors;
        EXPECT_EQ(DipCheckMinorDatabase(MinorSourceName(n), CommittedMinor(n), &errors), 1) << Joined(errors);
        EXPECT_TRUE(errors.empty()) << n;
    }
}

TEST(DipCheck, MinorStemsAreTheMinorRacesFiles)
{
    // Every minor race's database is one of the nine, and each of the nine
    // is some minor race's.
    std::vector<int> used(DIP_MINOR_DATABASES + 1, 0);
    for (int32_t race = 5; race < 35; race++) {
        std::string name = DiploTextDBName(race);
        ASSERT_GT(name.size(), 4u) << race;
        const int n = DipCheckMinorOfStem(name.substr(0, name.size() - 4));
        ASSERT_GE(n, 1) << name;
        EXPECT_EQ(MinorStem(n) + ".tdb", name);
        used[(size_t)n] = 1;
    }
    for (int n = 1; n <= DIP_MINOR_DATABASES; n++)
        EXPECT_EQ(used[(size_t)n], 1) << n;
    for (const char *other : {"minor", "minor0", "minor10", "kdiplomt", "minor1x", ""})
        EXPECT_EQ(DipCheckMinorOfStem(other), 0) << other;
}

TEST(DipCheck, MinorTableHoldsEverySayingOfTheMinorDiplomacy)
{
    // The minor races' diplomacy forms its statements from its table of
    // sayings (answers as acceptance, part 3, or refusal, part 4): each is a
    // word of the builder's table.
    const std::vector<DipStatementWord_t> words = MinorWords();
    auto held = [&words](uint32_t word) {
        for (const DipStatementWord_t &w : words)
            if (w.word == word)
                return true;
        return false;
    };
    for (int32_t saying = 0; saying < AI_MINDIP_SAYINGS; saying++) {
        const AIMinDipKey_t key = AIMinDipStatementKey(saying);
        EXPECT_TRUE(held(key.part | key.topic | key.reason)) << saying;
        if (key.part == 3) {
            EXPECT_TRUE(held(4u | key.topic | key.reason)) << saying;
        }
    }
}

TEST(DipCheck, MinorTableHoldsEveryStatementOfTheMinorRaces)
{
    // The keys of the minor races' statements and which of them name a race.
    const struct {
        uint32_t key;
        int namesRace;
    } keys[] = {
        {0x00400018, 0}, {0x00400620, 0}, {0x00400001, 0}, {0x00404B92, 0}, {0x00405B92, 0}, {0x00404D92, 0},
        {0x00406692, 0}, {0x00404E92, 1}, {0x00401C72, 0}, {0x00404B93, 0}, {0x00404B94, 0}, {0x00405B93, 0},
        {0x00405B94, 0}, {0x00404D93, 0}, {0x00404D94, 0}, {0x0040519B, 1}, {0x0040519C, 1}, {0x00400104, 0},
        {0x0040507A, 0}, {0x00405392, 1}, {0x00405292, 0}, {0x00405485, 0}, {0x0040008D, 0}, {0x0040588D, 0},
        {0x0040568D, 0}, {0x0040598D, 0}, {0x0040578D, 0}, {0x00405A8D, 0}, {0x0040692D, 0},
    };
    const std::vector<DipStatementWord_t> words = MinorWords();
    EXPECT_EQ(words.size(), sizeof(keys) / sizeof(keys[0]));
    for (const auto &k : keys) {
        bool found = false;
        for (const DipStatementWord_t &w : words)
            if ((AI_STATEMENT_BIT_BASE | w.word) == k.key) {
                found = true;
                EXPECT_EQ(w.namesRace, k.namesRace) << Key(k.key);
            }
        EXPECT_TRUE(found) << Key(k.key);
    }
    // The raid's end as the military step forms it: part 5, topic 40, reason 26880.
    bool raidEnd = false;
    for (const DipStatementWord_t &w : words)
        raidEnd = raidEnd || w.word == (5u | 40u | 26880u);
    EXPECT_TRUE(raidEnd);
    for (size_t i = 0; i < words.size(); i++)
        for (size_t j = i + 1; j < words.size(); j++)
            EXPECT_NE(words[i].word, words[j].word) << words[i].what << " / " << words[j].what;
}

TEST(DipCheck, RefusesAMinorDatabaseMissingAWord)
{
    for (int n : {1, 5, 9}) {
        const std::vector<TdbEntryDef_t> all = CommittedMinor(n);
        for (const DipStatementWord_t &w : MinorWords()) {
            const std::vector<TdbEntryDef_t> entries = Without(all, w.word);
            ASSERT_LT(entries.size(), all.size()) << w.what;
            std::vector<std::string> errors;
            EXPECT_EQ(DipCheckMinorDatabase(MinorSourceName(n), entries, &errors), 0) << w.what;
            ASSERT_EQ(errors.size(), 1u) << Joined(errors);
            EXPECT_EQ(errors[0].find(MinorSourceName(n) + ": no text for key " + Key(AI_STATEMENT_BIT_BASE | w.word)),
                      0u)
                << errors[0];
            EXPECT_NE(errors[0].find("minor race"), std::string::npos) << errors[0];
        }
    }
}

TEST(DipCheck, RefusesAMinorTextWithTheNameMisplaced)
{
    // A naming text without %1, and a text naming no race that holds one
    // (plain entry, or a cool variant after it), are each refused with the
    // file, line and key.
    const std::vector<TdbEntryDef_t> all = CommittedMinor(4);
    int named = 0, plain = 0;
    for (const DipStatementWord_t &w : MinorWords()) {
        (w.namesRace ? named : plain)++;
        const std::string bad = w.namesRace ? "They did it again." : "The %1 did it again.";
        for (const uint32_t bits : {0u, AI_STATEMENT_BIT_COOL}) {
            std::vector<TdbEntryDef_t> entries = all;
            if (bits == 0) {
                for (TdbEntryDef_t &e : entries)
                    if (e.key == (AI_STATEMENT_BIT_BASE | w.word))
                        e.text = bad;
            } else {
                entries.push_back(TdbEntryDef_t{AI_STATEMENT_BIT_BASE | bits | w.word, bad, MinorSourceName(4), 999});
            }
            std::vector<std::string> errors;
            EXPECT_EQ(DipCheckMinorDatabase(MinorSourceName(4), entries, &errors), 0) << w.what;
            ASSERT_EQ(errors.size(), 1u) << Joined(errors);
            const std::string key = Key(AI_STATEMENT_BIT_BASE | bits | w.word);
            EXPECT_EQ(errors[0].find(MinorSourceName(4) + ":"), 0u) << errors[0];
            EXPECT_NE(errors[0].find("key " + key), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(w.namesRace ? "needs %1" : "may not hold %1"), std::string::npos) << errors[0];
            if (bits != 0) {
                EXPECT_EQ(errors[0].find(MinorSourceName(4) + ":999: key " + key), 0u) << errors[0];
            }
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(plain, 0);
    // A percent sign that is no placeholder is no name.
    const std::vector<TdbEntryDef_t> entries =
        WithText(all, 0x0018, "We offer 100% of our goodwill, and %%1 of nothing.");
    std::vector<std::string> errors;
    EXPECT_EQ(DipCheckMinorDatabase(MinorSourceName(4), entries, &errors), 1) << Joined(errors);
}

TEST(DipCheck, EmpireTextsMayNameARaceAnywhere)
{
    // The empires' check asks only for the names it needs: a %1 in a text
    // that names no race is left to the author there.
    const std::vector<TdbEntryDef_t> entries = WithText(Committed(2), 0x0018, "The %1 send their regards.");
    std::vector<std::string> errors;
    EXPECT_EQ(DipCheckDatabase(SourceName(2), 2, entries, &errors), 1) << Joined(errors);
}

TEST(DipCheck, BuilderRefusesADataFolderWhoseMinorDiplomacyLacksAText)
{
    std::vector<ResMember_t> members;
    const std::string all = BuildScratch("dipcheck_builder_minor", "minor3.txt",
                                         "1: Hello.\n\n0x00400018: Hear us.\n\n0x00404B93: The %1 agree.\n", &members);
    EXPECT_NE(all.find("data/text/minor3.txt: no text for key 0x00404E92"), std::string::npos) << all;
    EXPECT_NE(all.find("data/text/minor3.txt: no text for key 0x0040692D"), std::string::npos) << all;
    EXPECT_NE(all.find("data/text/minor3.txt:5: key 0x00404B93"), std::string::npos) << all;
    EXPECT_EQ(all.find("no text for key 0x00400018"), std::string::npos) << all;
    for (const ResMember_t &m : members)
        EXPECT_NE(m.name, "minor3.tdb");
}

}  // namespace
