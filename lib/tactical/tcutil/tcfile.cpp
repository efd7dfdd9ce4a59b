// Battle event files: writing, checking, reading and deleting them.
#include "lib/tactical/tcutil/tcfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osbytes.h"
#include "platform/os/ospath.h"

// Saves each combat turn's event list as one file and loads it back over the shared event list
// (GEventList, GEventMax, GEventIndex, GEventData) when a turn is revisited. The letter, game turn
// and battle number kept here form the file names and mark the headers, so they must be set before
// a file is written, read or deleted. Reading goes through a private image that is checked in full
// first; a refused file leaves the shared list as it was. Failures go to a replaceable report
// function as well as into the return values.
static char _tcFileLetter = 'A';
static uint32_t _tcFileGameTurn;
static uint32_t _tcFileBattleNumber;

// The game turn and battle number go into each header written and must match on reading. Changing
// them therefore makes files written under the old values unreadable, although their names may be
// the same.
void TcEventFileSetBattle(char letter, uint32_t gameTurn, uint32_t battleNumber)
{
    _tcFileLetter = letter;
    _tcFileGameTurn = gameTurn;
    _tcFileBattleNumber = battleNumber;
}

void TcEventFileName(int32_t turn, char name[TC_EVENT_FILE_NAME_SIZE])
{
    // Letter A and turn 12 give A0000012.tac. The digits are padded to seven because the name test
    // below accepts exactly seven.
    std::snprintf(name, TC_EVENT_FILE_NAME_SIZE, "%c%07d.tac", _tcFileLetter, (int)turn);
}

// Compares letters without regard to case. The tests run from left to right and stop at the first
// mismatch, so a name that is too short fails at its terminating zero and nothing beyond it is
// read.
int32_t TcEventFileIsBattleName(const char *name, char letter)
{
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    if (std::tolower((unsigned char)name[0]) != std::tolower((unsigned char)letter))
        return 0;
    for (int i = 1; i <= 7; i++)
        if (name[i] < '0' || name[i] > '9')
            return 0;
    const char *extension = name + 8;
    return extension[0] == '.' && std::tolower((unsigned char)extension[1]) == 't' &&
           std::tolower((unsigned char)extension[2]) == 'a' && std::tolower((unsigned char)extension[3]) == 'c' &&
           extension[4] == 0;
}

static void _TcFileReportDefault(const char *name, const char *what)
{
    std::fprintf(stderr, "tcfile: %s: %s\n", name, what);
}

static TcEventFileReport_t _tcFileReport = _TcFileReportDefault;

void TcEventFileSetReport(TcEventFileReport_t report)
{
    // Null brings back the default, so the pointer can be called without a test everywhere else.
    _tcFileReport = report != nullptr ? report : _TcFileReportDefault;
}

// ---------------------------------------------------------------------------
// Writing

static int32_t _TcFileWriteAll(FILE *file)
{
    uint8_t header[TC_EVENT_FILE_HEADER_SIZE];
    LeWrite32(header + 0, EVENT_LIST_FILE_SIG);
    LeWrite32(header + 4, _tcFileGameTurn);
    LeWrite32(header + 8, _tcFileBattleNumber);
    // The whole block is written, including the unused gap between the payloads, which grow from
    // its start, and the event headers, which grow down from its end. Without a list only the
    // header is written, with size 0.
    uint32_t size = GEventList != nullptr ? GEventMax : 0;
    LeWrite32(header + 12, size);
    LeWrite32(header + 16, GEventIndex);
    LeWrite32(header + 20, GEventData);
    if (std::fwrite(header, 1, sizeof(header), file) != sizeof(header))
        return 0;
    return size == 0 || std::fwrite(GEventList, 1, size, file) == size;
}

int32_t TcEventFileWrite(int32_t turn)
{
    char name[TC_EVENT_FILE_NAME_SIZE];
    TcEventFileName(turn, name);
    FILE *file = OsFileOpen(name, "wb");
    if (file == nullptr) {
        _tcFileReport(name, "cannot be written; the turn cannot be revisited");
        return 0;
    }
    int32_t written = _TcFileWriteAll(file);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here after
    // every fwrite succeeded.
    if (std::fclose(file) != 0)
        written = 0;
    if (!written) {
        // A partial file is removed after it is closed, so a later visit finds no file rather than
        // a damaged one.
        OsRemoveFile(name);
        _tcFileReport(name, "was not written whole; the turn cannot be revisited");
    }
    return written;
}

// ---------------------------------------------------------------------------
// Checking

// 1 when value names an entity (or is -1 where none is allowed).
static int32_t _TcFileEntityOk(int32_t value, int32_t noneAllowed)
{
    if (noneAllowed && value == -1)
        return 1;
    // The limits are those of the battle now loaded, so its entities must be set up before a file
    // is checked.
    return value >= 0 && value < TcEventListEntityCount();
}

static int32_t _TcFileGroupOk(int32_t value)
{
    return value >= 0 && value < TcEventListGroupCount();
}

// The checks of one payload at its offset within data (dataSize bytes).
static int32_t _TcFileCheckPayload(const uint8_t *data, uint32_t dataSize, const TcEvent_t *event)
{
    uint32_t code = event->type;
    uint32_t offset = event->data;
    // These two codes carry no payload, and their offset must be 0.
    if (code == TC_EVENT_END_OF_TURN || code == TC_EVENT_TURNINITEND)
        return offset == 0 ? TC_FILE_OK : TC_FILE_PAYLOAD;
    // This test must come before the subtraction below, which would wrap to a huge room for an
    // offset beyond the data.
    if (offset % 4 != 0 || offset > dataSize)
        return TC_FILE_PAYLOAD;
    if (code == TC_EVENT_NOEVENT)
        return TC_FILE_OK;  // a cancelled event: its payload is never read again
    const uint8_t *payload = data + offset;
    uint64_t room = dataSize - offset;
    uint32_t n = 0;
    uint32_t c = 0;
    if (code == TC_EVENT_SPLINE || code == TC_EVENT_LINE || code == TC_EVENT_PIVOT) {
        // The way-point count is in bytes 4 to 7, so eight bytes must be there before it is read.
        if (room < 8)
            return TC_FILE_PAYLOAD;
        n = LeRead32(payload + 4);
        // A path starts at its first way-point; a turn on the spot has two.
        if (n > MAX_WAYPOINTS || n == 0 || (code == TC_EVENT_PIVOT && n != 2))
            return TC_FILE_COUNT;
        if (code == TC_EVENT_SPLINE) {
            // A spline stores its second count behind the way-points. With n = 3 it is at 8 + 3 *
            // 84 = 260, so at least 264 bytes are needed before it can be read.
            uint64_t at = 8 + (uint64_t)n * sizeof(TCWayPoint_t);
            if (room < at + 4)
                return TC_FILE_PAYLOAD;
            c = LeRead32(payload + at);
            if (c > MAX_WAYPOINTS)
                return TC_FILE_COUNT;
        }
    }
    // Both counts are bounded by now, and stay 0 for codes without a path. The index reads further
    // down rely on this size test to stay inside the data.
    if (room < TcEventPayloadSize(code, n, c))
        return TC_FILE_PAYLOAD;

    // The entity fields (offset, -1 allowed) and the group field of the code.
    int32_t entityAt[3] = {-1, -1, -1};
    // Holds the offset of the one field that may be -1. Left at -1 it matches no field, as the
    // loop skips negative offsets.
    int32_t noneAt = -1;
    int32_t groupAt = -1;
    switch (code) {
    case TC_EVENT_BEAM_FIRED:
    case TC_EVENT_PROJ_HITS:
    case TC_EVENT_RAM:
    case TC_EVENT_THRENNEL_HITS:
        entityAt[0] = 0;
        entityAt[1] = 4;
        break;
    case TC_EVENT_PROJ_FIRED:
        entityAt[0] = 0;
        entityAt[1] = 4;
        entityAt[2] = 8;
        noneAt = 4;
        break;
    case TC_EVENT_GROUP_TACTIC:
        groupAt = 0;
        break;
    case TC_EVENT_GROUP_LEADER:
        groupAt = 0;
        entityAt[0] = 4;
        noneAt = 4;
        break;
    // The path events come here too: their entity is at offset 0, ahead of the way-point count.
    default:
        entityAt[0] = 0;
        break;
    }
    for (int32_t at : entityAt)
        if (at >= 0 && !_TcFileEntityOk(LeReadI32(payload + at), at == noneAt))
            return TC_FILE_INDEX;
    if (groupAt >= 0 && !_TcFileGroupOk(LeReadI32(payload + groupAt)))
        return TC_FILE_INDEX;
    return TC_FILE_OK;
}

// The tests build on one another: the header is read only once its length is known, and events are
// visited only once the sizes are proved. The first failure decides the code returned.
int32_t TcEventFileCheck(const uint8_t *image, size_t size, uint32_t capacity)
{
    if (size < TC_EVENT_FILE_HEADER_SIZE)
        return TC_FILE_SHORT;
    TcEventFileHeader_t header;
    header.signature = LeRead32(image + 0);
    header.gameTurn = LeRead32(image + 4);
    header.battleNumber = LeRead32(image + 8);
    header.eventListSize = LeRead32(image + 12);
    header.numEvents = LeRead32(image + 16);
    header.eventDataSize = LeRead32(image + 20);
    if (header.signature != EVENT_LIST_FILE_SIG)
        return TC_FILE_SIGNATURE;
    if (header.gameTurn != _tcFileGameTurn)
        return TC_FILE_GAME_TURN;
    if (header.battleNumber != _tcFileBattleNumber)
        return TC_FILE_BATTLE;
    // Summed in 64 bits, because a count such as 1,000,000,000 would wrap in 32 bits and pass as
    // small. The limits then keep payloads and headers from overlapping and let both fit the
    // current block.
    uint64_t used = header.eventDataSize + (uint64_t)TC_EVENT_HEADER_SIZE * header.numEvents;
    if (used > header.eventListSize || header.eventListSize > capacity || header.eventDataSize % 4 != 0)
        return TC_FILE_SIZES;
    // Cannot wrap, as the image was found to hold at least a header. Extra bytes after the block
    // are tolerated.
    if (size - TC_EVENT_FILE_HEADER_SIZE < header.eventListSize)
        return TC_FILE_SHORT;

    const uint8_t *block = image + TC_EVENT_FILE_HEADER_SIZE;
    int32_t turnStart = 0;
    uint32_t previous = 0;
    for (uint32_t i = 0; i < header.numEvents; i++) {
        // Event 0 has the last header in the block, and each later event lies one header lower.
        const uint8_t *at = block + header.eventListSize - TC_EVENT_HEADER_SIZE * (i + 1);
        TcEvent_t event = {LeRead32(at), LeRead32(at + 4), LeRead32(at + 8)};
        if (event.type > TC_EVENT_NOEVENT)
            return TC_FILE_CODE;
        if (i > 0 && event.time <= previous)
            return TC_FILE_TIME;
        previous = event.time;
        int32_t payload = _TcFileCheckPayload(block, header.eventDataSize, &event);
        if (payload != TC_FILE_OK)
            return payload;
        if (event.type == TC_EVENT_TURNINITEND)
            turnStart = 1;
    }
    // An empty list is refused as well, since at least one turn-start event is required.
    return turnStart ? TC_FILE_OK : TC_FILE_NO_TURN_START;
}

// ---------------------------------------------------------------------------
// Reading

// The header and block of a file, as far as the current block could take
// them; TC_FILE_OK or the refusal.
static int32_t _TcFileLoad(const char *name, std::vector<uint8_t> *image)
{
    FILE *file = OsFileOpen(name, "rb");
    if (file == nullptr)
        return TC_FILE_MISSING;
    image->resize(TC_EVENT_FILE_HEADER_SIZE);
    int32_t result = TC_FILE_OK;
    if (std::fread(image->data(), 1, TC_EVENT_FILE_HEADER_SIZE, file) != TC_EVENT_FILE_HEADER_SIZE) {
        result = TC_FILE_SHORT;
    } else {
        // The stored size is checked in full later; a size the current
        // block could not take is not read at all.
        uint32_t stored = LeRead32(image->data() + 12);
        // With no event list the capacity is 0, so any file that claims a block is left at its
        // header and refused for its sizes.
        uint32_t capacity = GEventList != nullptr ? GEventMax : 0;
        if (stored <= capacity) {
            image->resize(TC_EVENT_FILE_HEADER_SIZE + (size_t)stored);
            size_t got = std::fread(image->data() + TC_EVENT_FILE_HEADER_SIZE, 1, stored, file);
            // Trimmed to what was really read, so that the check sees a cut-off block by its
            // length instead of taking the zero fill for data.
            image->resize(TC_EVENT_FILE_HEADER_SIZE + got);
        }
    }
    std::fclose(file);
    return result;
}

static const char *_TcFileReason(int32_t result)
{
    switch (result) {
    case TC_FILE_MISSING:
        return "cannot be opened";
    case TC_FILE_SHORT:
        return "is short";
    case TC_FILE_SIGNATURE:
        return "is no battle event file";
    case TC_FILE_GAME_TURN:
        return "belongs to another game turn";
    case TC_FILE_BATTLE:
        return "belongs to another battle";
    case TC_FILE_SIZES:
        return "has sizes that do not fit";
    case TC_FILE_CODE:
        return "holds an unknown event code";
    case TC_FILE_TIME:
        return "holds events out of time order";
    case TC_FILE_PAYLOAD:
        return "holds a payload outside its data";
    case TC_FILE_COUNT:
        return "holds a path of a bad length";
    case TC_FILE_INDEX:
        return "names an entity or group the battle does not have";
    // Stands for the missing turn start, the one refusal without a case of its own.
    default:
        return "holds no turn start";
    }
}

int32_t TcEventFileRead(int32_t turn)
{
    char name[TC_EVENT_FILE_NAME_SIZE];
    TcEventFileName(turn, name);
    std::vector<uint8_t> image;
    uint32_t capacity = GEventList != nullptr ? GEventMax : 0;
    int32_t result = _TcFileLoad(name, &image);
    if (result == TC_FILE_OK)
        result = TcEventFileCheck(image.data(), image.size(), capacity);
    if (result != TC_FILE_OK) {
        std::string what = std::string(_TcFileReason(result)) + "; the turn cannot be revisited";
        _tcFileReport(name, what.c_str());
        return result;
    }
    const uint8_t *block = image.data() + TC_EVENT_FILE_HEADER_SIZE;
    uint32_t stored = LeRead32(image.data() + 12);
    uint32_t count = LeRead32(image.data() + 16);
    uint32_t data = LeRead32(image.data() + 20);
    // Cannot wrap, since the check proved that these headers fit the stored block.
    uint32_t headers = TC_EVENT_HEADER_SIZE * count;
    std::memcpy(GEventList, block, data);
    // The stored block may be smaller than the current one, so the headers are moved to the
    // current end. With 800 bytes stored, a GEventMax of 1000 and 120 bytes of headers, bytes 680
    // to 799 go to 880 to 999. Copying the block in one piece would leave them where event lookups
    // from the end miss them.
    std::memcpy(GEventList + GEventMax - headers, block + stored - headers, headers);
    GEventData = data;
    GEventIndex = count;
    return TC_FILE_OK;
}

// ---------------------------------------------------------------------------
// Deleting

void TcEventFilesDelete(void)
{
    char pattern[8];
    // The pattern is only a coarse filter: Alpha.tac matches A*.tac, and the exact name test below
    // rejects it. File headers are not read, so the files of every battle under this letter go.
    std::snprintf(pattern, sizeof(pattern), "%c*.tac", _tcFileLetter);
    std::vector<std::string> names;
    OsFindData_t found;
    OsFind_t *find = OsFindFirst(pattern, &found);
    if (find == nullptr)
        return;
    do {
        // Names are copied and removed only after the search is closed, so the directory does not
        // change while it is being listed.
        if (!found.isDirectory && TcEventFileIsBattleName(found.name, _tcFileLetter))
            names.push_back(found.name);
    } while (OsFindNext(find, &found));
    OsFindClose(find);
    // A file that cannot be removed is reported, and the rest are still tried.
    for (const std::string &name : names)
        if (!OsRemoveFile(name.c_str()))
            _tcFileReport(name.c_str(), "cannot be removed");
}
