/*
 * Turns the lines of a text source into keyed entries, and a list of such entries into the bytes
 * of a sorted text database. Parsing walks the lines once with at most one entry open, which
 * indented lines add to; a faulty line is reported and skipped, so one pass gathers the faults of
 * the whole source. Building sorts the list first, and lays out header, entry table and records
 * only when the keys are unique and the total size stays under the limit. Parsing only appends, so
 * several sources can feed one list before it is built.
 */
#include "tools/resbuild/tdbcompile.h"

#include "platform/os/osbytes.h"

// Reads a key (decimal, or hexadecimal after 0x) at line[*at]; 0 when there
// is no valid key there.
static int _tdbParseKey(const std::string &line, size_t *at, uint32_t *key)
{
    // The upper bound needs the 64-bit value below, as a signed 32-bit one could not hold it.
    // Passing i lets the number end inside the line; *at and *key change only on success.
    const SrcIntRule_t rule = {.low = 0, .high = 0xFFFFFFFFu, .flags = SRC_INT_HEX};
    size_t i = *at;
    int64_t value = 0;
    if (SrcParseInt(line, rule, &value, &i) != SRC_INT_OK)
        return 0;
    *at = i;
    *key = (uint32_t)value;
    return 1;
}

int TdbParseSource(const SrcFile_t &file, std::vector<TdbEntryDef_t> *entries, std::vector<std::string> *errors)
{
    int ok = 1;
    long current = -1;  // the entry continuation lines add to, or -1
    for (size_t n = 0; n < file.lines.size(); n++) {
        int lineNumber = (int)n + 1;
        const std::string &line = file.lines[n];
        size_t at = 0;
        while (at < line.size() && SrcIsBlank(line[at]))
            at++;
        // Blanks were skipped first, so an indented '#' line is a comment too and not a
        // continuation.
        if (at == line.size() || line[at] == '#') {
            current = -1;
            continue;
        }
        size_t end = line.size();
        while (end > at && SrcIsBlank(line[end - 1]))
            end--;
        if (at > 0) {
            if (current < 0) {
                errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                                   "an indented line continues an entry, but no entry is open "
                                                   "(a blank or comment line ended it)"));
                ok = 0;
                continue;
            }
            std::string piece;
            if (!SrcConvertText(file, lineNumber, at, end, &piece, errors)) {
                ok = 0;
                current = -1;
                continue;
            }
            // An index is kept because push_back may move the entries; this reference lives only
            // to the end of the branch. An entry opened as "1001:" has empty text, so its first
            // continuation gets no leading space.
            std::string &text = (*entries)[(size_t)current].text;
            if (!text.empty())
                text.push_back(' ');
            text += piece;
            continue;
        }
        // Closed before the key is read: if this line is refused, the indented lines below it must
        // not be joined to the entry before it.
        current = -1;
        TdbEntryDef_t entry;
        entry.file = file.name;
        entry.line = lineNumber;
        // The key parse moves at past the key, and the colon must stand exactly there.
        if (!_tdbParseKey(line, &at, &entry.key) || at >= line.size() || line[at] != ':') {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, 1,
                                               "expected a key (0 to 4294967295, decimal or 0x hexadecimal) "
                                               "followed by ':' and the text"));
            ok = 0;
            continue;
        }
        at++;
        while (at < end && SrcIsBlank(line[at]))
            at++;
        if (!SrcConvertText(file, lineNumber, at, end > at ? end : at, &entry.text, errors)) {
            ok = 0;
            continue;
        }
        entries->push_back(entry);
        current = (long)entries->size() - 1;
    }
    return ok;
}

int TdbBuildDatabase(const std::string &name, std::vector<TdbEntryDef_t> *entries, std::vector<uint8_t> *image,
                     std::vector<std::string> *errors)
{
    std::vector<uint32_t> keys;
    for (const TdbEntryDef_t &e : *entries)
        keys.push_back(e.key);
    std::vector<TdbEntryDef_t> sorted;
    sorted.reserve(entries->size());
    for (uint32_t index : SrcOrderByKey(keys))
        sorted.push_back((*entries)[index]);
    *entries = sorted;

    int ok = 1;
    size_t runStart = 0;
    for (size_t i = 1; i < sorted.size(); i++) {
        // Equal keys are neighbours after the sort and runStart stays on the first of them: keys
        // 5, 5, 5 give two messages, both naming the first entry.
        if (sorted[runStart].key != sorted[i].key) {
            runStart = i;
            continue;
        }
        const TdbEntryDef_t &first = sorted[runStart];
        errors->push_back(SrcFormatError(sorted[i].file, sorted[i].line,
                                         "duplicate key " + std::to_string(sorted[i].key) + " (first at " +
                                             first.file + ":" + std::to_string(first.line) + ")"));
        ok = 0;
    }
    if (!ok)
        return 0;

    // Summed in 64 bits, so a huge source cannot wrap around and slip under the limit.
    uint64_t size = TEXTDB_HEADER_SIZE + (uint64_t)TEXTDB_ENTRY_SIZE * sorted.size();
    uint32_t scratch = 0;
    for (const TdbEntryDef_t &e : sorted) {
        uint64_t length = e.text.size() + TEXTDB_RECORD_OVERHEAD;
        size += length;
        // The scratch size ends up as the length of the longest record, overhead included.
        if (length > scratch && length <= 0xFFFFFFFFu)
            scratch = (uint32_t)length;
    }
    if (size >= TEXT_DB_INTERNAL_LIMIT) {
        errors->push_back(SrcFormatError(name, 0,
                                         "the database would be " + std::to_string(size) +
                                             " bytes; it must stay below " +
                                             std::to_string(TEXT_DB_INTERNAL_LIMIT)));
        return 0;
    }

    const uint32_t records = TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * (uint32_t)sorted.size();
    // Header: entry count, then 0 (the table's address once loaded), the
    // scratch size, 0 (the scratch buffer's address once loaded).
    image->assign(records, 0);
    LeWrite32(&(*image)[0], (uint32_t)sorted.size());
    LeWrite32(&(*image)[8], scratch);
    for (size_t i = 0; i < sorted.size(); i++) {
        const TdbEntryDef_t &e = sorted[i];
        // Taken anew in each round, and written through before the appends below, because those
        // may move the image.
        uint8_t *entry = &(*image)[TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * i];
        uint32_t length = (uint32_t)e.text.size() + TEXTDB_RECORD_OVERHEAD;
        LeWrite32(entry + TEXTDB_ENTRY_KEY, e.key);
        LeWrite32(entry + TEXTDB_ENTRY_LENGTH, length);
        // Offsets count from the end of the entry table: the first record has offset 0.
        LeWrite32(entry + TEXTDB_ENTRY_OFFSET, (uint32_t)(image->size() - records));
        // This byte and the two trailing ones must add up to TEXTDB_RECORD_OVERHEAD, or the stored
        // lengths and the size checked above no longer match the bytes written.
        image->push_back(0);  // lead byte
        image->insert(image->end(), e.text.begin(), e.text.end());
        image->push_back(0);  // two trailing bytes
        image->push_back(0);
    }
    return 1;
}
