// The dictionary and the keyed text databases on arbitrary files. The first
// byte of the input chooses the reader (even: the dictionary "lexicon.dic",
// odd: a text database "fuzz.tdb"), the rest is the member as the resource
// archive holds it. A dictionary that loads gives every word as a
// terminated text and answers every accessor; a text database that loads
// finds every key it lists and copies every entry. Any crash, sanitizer
// report, undocumented assertion or broken promise is a finding.
#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "lib/containers/gdllist.h"
#include "source/lexicon/lexicon.h"
#include "source/lexicon/textdb.h"
#include "source/system/memory.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

const FuzzTolerated_t _fuzzLexiconTolerated[] = {
    // source/lexicon/lexicon.h: a damaged dictionary is refused with an
    // assertion that names the member and says what is wrong.
    {"lexicon.cpp", FUZZ_TEXT_PREFIX, "Cannot retrieve binary dictionary data\nlexicon.dic: "},
    // A word number at or past the word count fails this assertion: a
    // dictionary shorter than the game's word numbers loads and fails at
    // the first use of a word it lacks.
    {"lexicon.cpp", FUZZ_TEXT_PREFIX, "The index is greater than the total # of words"},
    // source/lexicon/textdb.h: an empty member fails "size > 0", one too
    // large "size < TEXT_DB_INTERNAL_LIMIT", each followed by the member's
    // name and the reason.
    {"textdb.cpp", FUZZ_TEXT_PREFIX, "size > 0\n"},
    {"textdb.cpp", FUZZ_TEXT_PREFIX, "size < TEXT_DB_INTERNAL_LIMIT\n"},
};

const std::vector<FuzzMember_t> _fuzzNoMembers;

int _FuzzKeepAll(void *userData, uint32_t key)
{
    (void)userData;
    (void)key;
    return 1;
}

void _FuzzDictionary(const uint8_t *data, size_t size)
{
    if (!FuzzOpenArchive(_fuzzNoMembers, "lexicon.dic", data, size))
        return;
    if (LexiconLoad() == 1) {
        int32_t count = LexiconGetWordCount();
        FuzzCheck(count >= 0, "the word count is not negative");
        for (int32_t n = 0; n < count; n++)
            FuzzReadText(LexiconGetWord(n));
        for (int32_t e = 0; e < 6; e++) {
            LexiconGetEmpireShortName(e);
            LexiconGetEmpireName(e);
            LexiconGetEmpirePeopleName(e);
            LexiconGetEmpireRaceName(e);
            if (e < 5) {
                LexiconGetSabotageFrameText(e);
                LexiconGetEspionageFrameText(e);
            }
            for (int32_t race = 0; race < 36; race++)
                LexiconGetMeetRaceText(e, race);
        }
        for (int32_t f = 0; f < 6; f++)
            LexiconGetTechFieldName(f);
        for (int32_t k = 0; k < 15; k++)
            LexiconGetStructureResourceName(k);
        for (int32_t k = 0; k < 12; k++)
            if (k != 7 && k != 8)
                LexiconGetStructureMembershipName(k);
        for (int32_t k = 0; k < 3; k++)
            LexiconGetStructureLimitName(k);
        for (int32_t race = 0; race < 44; race++)
            if (race != 35)
                LexiconGetRaceName(race);
    }
    LexiconFree();
}

void _FuzzTextDatabase(const uint8_t *data, size_t size)
{
    if (!FuzzOpenArchive(_fuzzNoMembers, "fuzz.tdb", data, size))
        return;
    TextDB_t *db = TextDBLoad("fuzz.tdb");
    if (db == nullptr)
        return;
    GdlList_t *list = TextDBSelect(db, _FuzzKeepAll, nullptr);
    FuzzCheck(list != nullptr, "a selection is a list");
    char copy[256];
    for (TextDBEntry_t *entry = (TextDBEntry_t *)GdlListGetFirst(list); entry != nullptr;
         entry = (TextDBEntry_t *)GdlListGetNext(entry)) {
        FuzzCheck(TextDBGetText(db, entry->key) != nullptr, "every listed key is found");
        int32_t n = TextDBEntryCopyText(entry, copy, sizeof(copy));
        FuzzCheck(n >= 0 && n < (int32_t)sizeof(copy) && copy[n] == 0, "a copied text is terminated");
    }
    GdlListDestroy(list);
    TextDBGetText(db, 0);
    TextDBGetText(db, 0xFFFFFFFFu);
    TextDBFree(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("lexicon");
    MemoryInit();
    FuzzInstallAssertHandler(_fuzzLexiconTolerated, (int)(sizeof(_fuzzLexiconTolerated) /
                                                            sizeof(_fuzzLexiconTolerated[0])));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
        _FuzzDictionary(data + 1, size - 1);
    else
        _FuzzTextDatabase(data + 1, size - 1);
    FuzzTakeToleratedCount();
    return 0;
}
