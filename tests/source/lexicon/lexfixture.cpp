/*
 * Builds dictionary and text database images in memory and redirects failed assertions for the
 * lexicon tests. The dictionary builder computes the full size before it fills the image; the
 * database builder appends records first and then fills in header and table from the offsets it
 * noted. A global environment sets up memory and the default assertion handler before the first
 * test. The recorder swaps in a handler that writes to two file-wide variables, and its destructor
 * puts the default back.
 */
#include "tests/source/lexicon/lexfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/lexicon/lexformat.h"
#include "source/lexicon/textdbformat.h"
#include "source/system/memory.h"

namespace {

// The memory pools exist for every test; failures print and end the process.
class LexEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
};

// Registered during static initialisation, so it is in place before the tests run; googletest owns
// the object and deletes it.
const ::testing::Environment *const gLexEnvironment = ::testing::AddGlobalTestEnvironment(new LexEnvironment);

// Shared by all recorders: constructing a second one clears what the first has recorded.
int gRecordedCount;
std::string gRecordedText;

// Returning lets the code under test go on past the failed check, so a test can examine its result
// too.
int RecordFailure(const char *file, int line, const char *text)
{
    gRecordedCount++;
    gRecordedText = text ? text : "";
    return 0;
}

}  // namespace

std::vector<uint8_t> LexFixtureDictionary(const std::vector<std::string> &words, uint32_t tableOffset)
{
    uint32_t count = (uint32_t)words.size();
    uint32_t textStart = tableOffset + LexTableSize(count);
    size_t size = textStart;
    for (const std::string &w : words)
        size += w.size() + 1;
    // The zero fill supplies the NUL after each word and the gap before a table placed beyond
    // offset 4.
    std::vector<uint8_t> image(size, 0);
    LeWrite32(image.data(), tableOffset);
    LeWrite16(image.data() + tableOffset + LEX_TABLE_COUNT, (uint16_t)count);
    uint32_t at = textStart;
    for (uint32_t n = 0; n < count; n++) {
        LeWrite32(image.data() + tableOffset + LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * n + LEX_ENTRY_TEXT_OFFSET, at);
        std::copy(words[n].begin(), words[n].end(), image.begin() + at);
        at += (uint32_t)words[n].size() + 1;
    }
    return image;
}

std::vector<uint8_t> LexFixtureTextDB(const std::vector<LexFixtureEntry> &entries, int32_t scratchSize)
{
    uint32_t count = (uint32_t)entries.size();
    uint32_t tableEnd = TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * count;
    std::vector<uint8_t> image(tableEnd, 0);
    uint32_t longest = 0;
    // Records in reverse order of the entries.
    std::vector<uint32_t> offsets(count);
    // Offsets count from the end of the entry table, not from the file start. For the texts "ab"
    // and "", entry 1 gets offset 0 and entry 0 gets offset 3.
    for (uint32_t i = count; i-- > 0;) {
        offsets[i] = (uint32_t)image.size() - tableEnd;
        image.push_back('L');
        image.insert(image.end(), entries[i].text.begin(), entries[i].text.end());
        image.push_back('T');
        image.push_back('T');
        longest = std::max(longest, (uint32_t)entries[i].text.size() + TEXTDB_RECORD_OVERHEAD);
    }
    // Filled in after the last record is appended, because growing the vector can move its bytes.
    LeWrite32(image.data() + 0, count);
    LeWrite32(image.data() + 8, scratchSize < 0 ? longest : (uint32_t)scratchSize);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t *entry = image.data() + TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * i;
        LeWrite32(entry + TEXTDB_ENTRY_KEY, entries[i].key);
        LeWrite32(entry + TEXTDB_ENTRY_LENGTH, (uint32_t)entries[i].text.size() + TEXTDB_RECORD_OVERHEAD);
        LeWrite32(entry + TEXTDB_ENTRY_OFFSET, offsets[i]);
    }
    return image;
}

void LexFixtureCloseArchive(void)
{
    UnzipCloseArchive();
}

LexAssertRecorder::LexAssertRecorder()
{
    Clear();
    OsAssertSetHandler(RecordFailure);
}

LexAssertRecorder::~LexAssertRecorder()
{
    OsAssertSetHandler(nullptr);
}

int LexAssertRecorder::Count() const
{
    return gRecordedCount;
}

std::string LexAssertRecorder::Last() const
{
    return gRecordedText;
}

void LexAssertRecorder::Clear()
{
    gRecordedCount = 0;
    gRecordedText.clear();
}
