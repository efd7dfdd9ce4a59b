#include "source/system/pref.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/os/osmemory.h"
#include "platform/os/ospath.h"

Preferences_t GPreferences;

// The "-L" switch as the command line gave it.
static int32_t _prefLobbyLaunched;
// The game module's view of the running game; NULL while there is none.
static PrefGameSettingsProvider_t _prefGameSettingsProvider;
// Set while the file is there but could not be read: the settings in memory
// are then not the user's, and PrefWrite must not put them in its place.
static int32_t _prefReadFailed;

// Lines are read with this limit (the rest of a longer line is skipped).
#define PREF_LINE_SIZE 255
// Machines with this much physical memory or less count as low on memory.
#define PREF_LOW_MEMORY_BYTES 0x1000000u
// Room for the name of the temporary file PrefWrite writes first, and for the
// real path of the file.
#define PREF_TEMP_NAME_SIZE 512

static const char *const _prefLanguageNames[] = {"ENGLISH", "GERMAN", "SPANISH"};
static const char *const _prefVictoryNames[] = {"KILLALL", "BUDDYKILL", "KILL5"};
static const char *const _prefTacticalNames[] = {"DETAILED", "QUICK", "ABSTRACT"};
static const char *const _prefDriverNames[] = {"SOFTWARE", "SOFTWARE1", "3DFX",
                                               "P2",       "DIRECT3D",  "DIRECT3D1"};
static const char *const _prefOnOffNames[] = {"OFF", "ON"};
static const char *const _prefYesNoNames[] = {"NO", "YES"};

#define PREF_COUNT(table) ((int)(sizeof(table) / sizeof((table)[0])))

// How a key's value is written and read.
enum {
    PREF_KIND_TEXT,       // a text buffer, as it stands
    PREF_KIND_NUMBER,     // decimal digits only, within min to max
    PREF_KIND_SIGNED,     // a signed decimal as scanf's "%d" reads one, within min to max
    PREF_KIND_NAME,       // one of the names; the field holds its index
    PREF_KIND_NAME_TEXT,  // one of the names; the text buffer holds the name
    PREF_KIND_INSTALL,    // the data paths (no field of its own)
    PREF_KIND_LINE,       // the key is a whole line of its own
};

// Flags of a key.
#define PREF_NO_DEFAULT 1          // the defaults leave the field as it is
#define PREF_WRITE_ONLY 2          // the reader passes over the key
#define PREF_DEFAULT_LOW_MEMORY 4  // the default: 1 on a low-memory machine, else 0

// A name read that is none of the names: reported, the setting stays.
#define PREF_NAME_REPORT (-1)

// One key of the file. A numeric field is read and written by its size: one
// byte unsigned, two and four bytes signed.
struct PrefKey_t {
    const char *key = nullptr;
    int kind = PREF_KIND_TEXT;
    void *field = nullptr;
    size_t fieldSize = 0;
    int flags = 0;
    int64_t defaultValue = 0;           // numbers, and the index of a name
    int64_t min = 0;                    // numbers
    int64_t max = 0;
    const char *const *names = nullptr; // names: the first nameCount are read and written
    int nameCount = 0;
    int readFallback = 0;               // index taken for any other name, or PREF_NAME_REPORT
    int writeFallback = 0;              // index written for a value outside the names
};

#define PREF_FIELD(member) .field = &GPreferences.member, .fieldSize = sizeof(GPreferences.member)
#define PREF_TEXT(name, member) {.key = name, .kind = PREF_KIND_TEXT, PREF_FIELD(member)}
#define PREF_NUMBER(name, member, keyFlags, value, low, high)                                       \
    {.key = name, .kind = PREF_KIND_NUMBER, PREF_FIELD(member), .flags = keyFlags, .defaultValue = value, \
     .min = low, .max = high}
#define PREF_NAMES(name, member, keyFlags, value, table, count, readIndex, writeIndex)              \
    {.key = name, .kind = PREF_KIND_NAME, PREF_FIELD(member), .flags = keyFlags, .defaultValue = value,   \
     .names = table, .nameCount = count, .readFallback = readIndex, .writeFallback = writeIndex}
// "ON"/"OFF" settings: a strict one reports any other value, a plain one
// takes it as "OFF"; any value but 0 is written "ON".
#define PREF_ONOFF_STRICT(name, member, value) \
    PREF_NAMES(name, member, 0, value, _prefOnOffNames, 2, PREF_NAME_REPORT, 1)
#define PREF_ONOFF(name, member, value) PREF_NAMES(name, member, 0, value, _prefOnOffNames, 2, 0, 1)

// Every key of the file, in the order of the file: the defaults, the reader
// and the writer walk this table.
static const PrefKey_t _prefKeys[] = {
    PREF_TEXT(PREF_KEY_CDPATH, cdPath),
    PREF_TEXT(PREF_KEY_HDPATH, hdPath),
    {.key = "CURRENTGAME", .kind = PREF_KIND_SIGNED, PREF_FIELD(currentGame), .min = 0,
     .max = PREF_CURRENTGAME_MAX},
    PREF_NAMES("LANGUAGE", language, 0, 0, _prefLanguageNames, PREF_COUNT(_prefLanguageNames),
               PREF_NAME_REPORT, 0),
    PREF_NAMES("VICTORY", victory, 0, 0, _prefVictoryNames, PREF_COUNT(_prefVictoryNames), PREF_NAME_REPORT,
               0),
    {.key = "INSTALL", .kind = PREF_KIND_INSTALL},
    // Any other driver name reads as the first.
    {.key = "3D", .kind = PREF_KIND_NAME_TEXT, PREF_FIELD(driver3D), .names = _prefDriverNames,
     .nameCount = PREF_COUNT(_prefDriverNames), .readFallback = 0},
    // Only the first two modes are read; any other text, and any other mode
    // when written, is the abstract one.
    PREF_NAMES("TACTICAL", tacticalMode, PREF_NO_DEFAULT, 0, _prefTacticalNames, 2, 2, 2),
    PREF_ONOFF_STRICT("SOUNDON", soundOn, 0),
    PREF_ONOFF_STRICT("MOVIEON", movieOn, 1),
    PREF_ONOFF("AUTOSAVE", autoSave, 1),
    PREF_ONOFF("TOOLTIPS", toolTips, 1),
    PREF_ONOFF("RANDOMEVENTS", randomEvents, 1),
    PREF_ONOFF("TURNSTATUS", turnStatus, 0),
    PREF_NUMBER("TIMELIMIT", timeLimit, 0, 0, 0, INT32_MAX),
    PREF_NUMBER("TACTIMELIMIT", tacTimeLimit, PREF_NO_DEFAULT, 0, 0, INT32_MAX),
    PREF_NUMBER("SHAPE", galaxyShape, 0, 3, 0, PREF_SHAPE_MAX),
    PREF_NUMBER("SIZE", galaxySize, 0, 1, 0, PREF_SIZE_MAX),
    PREF_NUMBER("RACENUM", raceNum, 0, 3, PREF_RACENUM_MIN, PREF_RACENUM_MAX),
    PREF_NUMBER("DIFFICULTY", difficulty, 0, 3, PREF_DIFFICULTY_MIN, PREF_DIFFICULTY_MAX),
    PREF_NUMBER("CIVLEVEL1", civLevel[0], 0, 1, 0, PREF_CIVLEVEL_MAX),
    PREF_NUMBER("CIVLEVEL2", civLevel[1], 0, 1, 0, PREF_CIVLEVEL_MAX),
    PREF_NUMBER("CIVLEVEL3", civLevel[2], 0, 1, 0, PREF_CIVLEVEL_MAX),
    PREF_NUMBER("CIVLEVEL4", civLevel[3], 0, 1, 0, PREF_CIVLEVEL_MAX),
    PREF_NUMBER("CIVLEVEL5", civLevel[4], 0, 1, 0, PREF_CIVLEVEL_MAX),
    PREF_NUMBER("ECONFILTER", econFilter, 0, 55, 0, INT32_MAX),
    PREF_NUMBER("EVENTFILTER", eventFilter, 0, 177, 0, INT32_MAX),
    PREF_NUMBER("MILITARYFILTER", militaryFilter, 0, 19, 0, INT32_MAX),
    PREF_NUMBER("MUSICVOLUME", musicVolume, 0, 0, 0, UINT8_MAX),
    PREF_NUMBER("FXVOLUME", fxVolume, 0, 0, 0, UINT8_MAX),
    PREF_NUMBER("VIDEOVOLUME", videoVolume, 0, 0, 0, UINT8_MAX),
    PREF_NUMBER("VOICEVOLUME", voiceVolume, 0, 0, 0, UINT8_MAX),
    // Written for the player to see; the reader takes no notice of it.
    PREF_NAMES("SCREENVOLATILE", screenVolatile, PREF_WRITE_ONLY | PREF_DEFAULT_LOW_MEMORY, 0, _prefYesNoNames,
               2, PREF_NAME_REPORT, 1),
    {.key = "DIRECT X NOT INSTALLED BY VKR", .kind = PREF_KIND_LINE, .flags = PREF_WRITE_ONLY},
    PREF_NUMBER("STARTINGSEED", startingSeed, PREF_NO_DEFAULT, 0, 0, INT32_MAX),
};

void PrefSetGameSettingsProvider(PrefGameSettingsProvider_t provider)
{
    _prefGameSettingsProvider = provider;
}

void PrefSetLobbyLaunched(int32_t value)
{
    _prefLobbyLaunched = value;
}

int32_t PrefCheckDigits(const char *value)
{
    int32_t count = 0;
    for (const char *p = value; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') {
            printf("Misspelling in pref definition %s\n", p);
            return 0;
        }
        count++;
    }
    return count;
}

// A numeric field's value (its size says its type).
static int64_t _prefLoad(const PrefKey_t *entry)
{
    switch (entry->fieldSize) {
    case sizeof(uint8_t):
        return *(const uint8_t *)entry->field;
    case sizeof(int16_t):
        return *(const int16_t *)entry->field;
    default:
        return *(const int32_t *)entry->field;
    }
}

static void _prefStore(const PrefKey_t *entry, int64_t value)
{
    switch (entry->fieldSize) {
    case sizeof(uint8_t):
        *(uint8_t *)entry->field = (uint8_t)value;
        break;
    case sizeof(int16_t):
        *(int16_t *)entry->field = (int16_t)value;
        break;
    default:
        *(int32_t *)entry->field = (int32_t)value;
        break;
    }
}

// A text buffer set to text (the rest of the buffer zero).
static void _prefStoreText(const PrefKey_t *entry, const char *text)
{
    memset(entry->field, 0, entry->fieldSize);
    snprintf((char *)entry->field, entry->fieldSize, "%s", text);
}

// 1 on a machine with 16 MB of physical memory or less; a machine whose
// memory cannot be measured is taken as large enough.
static int32_t _prefLowMemory(void)
{
    uint64_t total = 0;
    uint64_t avail = 0;
    int known = OsGetMemoryStatus(&total, &avail);
    return (known && total <= PREF_LOW_MEMORY_BYTES) ? 1 : 0;
}

static void _prefSetDefault(const PrefKey_t *entry)
{
    Preferences_t *pref = &GPreferences;
    switch (entry->kind) {
    case PREF_KIND_TEXT:
        memset(entry->field, 0, entry->fieldSize);
        break;
    case PREF_KIND_NAME_TEXT:
        _prefStoreText(entry, entry->names[entry->defaultValue]);
        break;
    case PREF_KIND_INSTALL:
        pref->cdDataPath = nullptr;
        pref->hdDataPath = nullptr;
        break;
    case PREF_KIND_LINE:
        break;
    default:
        _prefStore(entry, (entry->flags & PREF_DEFAULT_LOW_MEMORY) ? _prefLowMemory() : entry->defaultValue);
        break;
    }
}

void PrefSetDefaults(void)
{
    for (const PrefKey_t &entry : _prefKeys) {
        if (!(entry.flags & PREF_NO_DEFAULT))
            _prefSetDefault(&entry);
    }
    GPreferences.lobby = _prefLobbyLaunched != 0 ? 1 : 0;
}

// The index of value in names, -1 when it is none of them (exact compare).
static int _prefLookup(const char *value, const char *const *names, int count)
{
    for (int i = 0; i < count; i++)
        if (strcmp(value, names[i]) == 0)
            return i;
    return -1;
}

static void _prefReportUndefined(const char *key, const char *value)
{
    printf("The %s definition for the %s preference in the %s file is undefined\n", value, key,
           PREF_FILE_NAME);
}

static void _prefReportOutOfRange(const char *key, const char *value)
{
    printf("The %s definition for the %s preference in the %s file is out of range\n", value, key,
           PREF_FILE_NAME);
}

// Scans a text of decimal digits; 0 when its value exceeds max (which needs no
// more than 63 bits).
static int _prefScanDigits(const char *text, int64_t max, int64_t *out)
{
    int64_t value = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > max)
            return 0;
    }
    *out = value;
    return 1;
}

// A numeric setting: digits only, within its range, else the setting stays.
static void _prefReadNumber(const PrefKey_t *entry, const char *value)
{
    if (PrefCheckDigits(value) == 0)
        return;
    int64_t number = 0;
    if (!_prefScanDigits(value, entry->max, &number) || number < entry->min) {
        _prefReportOutOfRange(entry->key, value);
        return;
    }
    _prefStore(entry, number);
}

// A signed decimal as scanf's "%d" reads one: leading blanks, an optional
// sign, then the digits up to the first other character; a value without
// digits leaves the setting, one outside its range is reported.
static void _prefReadSigned(const PrefKey_t *entry, const char *value)
{
    const char *p = value;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    int negative = 0;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    if (*p < '0' || *p > '9')
        return;
    // Past the larger bound the value is out of range whatever follows.
    int64_t bound = entry->max > -entry->min ? entry->max : -entry->min;
    int64_t number = 0;
    int fits = 1;
    for (; *p >= '0' && *p <= '9'; p++) {
        number = number * 10 + (*p - '0');
        if (number > bound) {
            fits = 0;
            break;
        }
    }
    if (negative)
        number = -number;
    if (!fits || number < entry->min || number > entry->max) {
        _prefReportOutOfRange(entry->key, value);
        return;
    }
    _prefStore(entry, number);
}

// One of the names: its index, or the fallback for any other text (which
// is reported when there is none).
static void _prefReadName(const PrefKey_t *entry, const char *value)
{
    int index = _prefLookup(value, entry->names, entry->nameCount);
    if (index < 0)
        index = entry->readFallback;
    if (index == PREF_NAME_REPORT) {
        _prefReportUndefined(entry->key, value);
        return;
    }
    if (entry->kind == PREF_KIND_NAME_TEXT)
        _prefStoreText(entry, entry->names[index]);
    else
        _prefStore(entry, index);
}

static void _prefReadValue(const PrefKey_t *entry, const char *value)
{
    switch (entry->kind) {
    case PREF_KIND_TEXT:
        snprintf((char *)entry->field, entry->fieldSize, "%s", value);
        break;
    case PREF_KIND_NUMBER:
        _prefReadNumber(entry, value);
        break;
    case PREF_KIND_SIGNED:
        _prefReadSigned(entry, value);
        break;
    case PREF_KIND_NAME:
    case PREF_KIND_NAME_TEXT:
        _prefReadName(entry, value);
        break;
    case PREF_KIND_INSTALL:
        GPreferences.cdDataPath = GPreferences.cdPath;
        GPreferences.hdDataPath = GPreferences.hdPath;
        break;
    default:
        break;
    }
}

// Splits off the next token: separators are '=' and the line feed, and runs
// of them count as one (a missing token is the empty text). Returns the token
// and moves *cursor past it.
static char *_prefNextToken(char **cursor)
{
    char *p = *cursor;
    while (*p == '=' || *p == '\n')
        p++;
    char *token = p;
    while (*p != '\0' && *p != '=' && *p != '\n')
        p++;
    if (*p != '\0')
        *p++ = '\0';
    *cursor = p;
    return token;
}

static void _prefReadLine(char *line)
{
    char *cursor = line;
    const char *key = _prefNextToken(&cursor);
    const char *value = _prefNextToken(&cursor);
    for (const PrefKey_t &entry : _prefKeys) {
        if (strcmp(key, entry.key) == 0) {
            if (!(entry.flags & PREF_WRITE_ONLY))
                _prefReadValue(&entry, value);
            return;
        }
    }
}

// The file is there but cannot be read: the reason goes to the standard
// error and, like the module's other messages, to the standard output; the
// settings keep their values and the file is never written over.
static void _prefReportUnreadable(const char *reason)
{
    _prefReadFailed = 1;
    const char *text = "Can't read the %s file (%s): the defaults stand and the file is left as it is\n";
    fprintf(stderr, text, PREF_FILE_NAME, reason);
    printf(text, PREF_FILE_NAME, reason);
}

// Opens the file for reading: the file, or NULL when there is none or when
// it cannot be read (reported). Only a regular file is opened, so that a
// folder or a pipe in its place neither blocks nor reads as empty.
static FILE *_prefOpenForReading(void)
{
    char path[PREF_TEMP_NAME_SIZE];
    if (!OsResolvePath(PREF_FILE_NAME, path, sizeof(path))) {
        _prefReportUnreadable("its path is too long");
        return nullptr;
    }
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        if (status.type() == std::filesystem::file_type::not_found)
            return nullptr;
        if (error)
            _prefReportUnreadable(error.message().c_str());
        else if (std::filesystem::is_directory(status))
            _prefReportUnreadable("it is a folder");
        else
            _prefReportUnreadable("it is not a regular file");
        return nullptr;
    }
    errno = 0;
    FILE *file = OsFileOpen(PREF_FILE_NAME, "r");
    if (file == nullptr && errno != ENOENT)
        _prefReportUnreadable(errno != 0 ? strerror(errno) : "it cannot be opened");
    return file;
}

// Reads the next line as fgets with a limit of PREF_LINE_SIZE bytes would,
// but counts the bytes it stored, so that a NUL inside a line cannot make the
// line look cut short (the text of the line then ends at the NUL). The rest
// of a line longer than the limit is skipped rather than read as a line of
// its own. 0 at the end of the file.
static int _prefNextLine(FILE *file, char line[PREF_LINE_SIZE])
{
    int length = 0;
    int c = EOF;
    while (length < PREF_LINE_SIZE - 1 && (c = fgetc(file)) != EOF) {
        line[length++] = (char)c;
        if (c == '\n')
            break;
    }
    line[length] = '\0';
    if (length == 0)
        return 0;
    if (line[length - 1] == '\n') {
        // A line written on a system that ends lines with CR LF.
        if (length > 1 && line[length - 2] == '\r') {
            line[length - 2] = '\n';
            line[length - 1] = '\0';
        }
    } else if (c != EOF) {
        // Longer than the limit: what fitted counts.
        int skipped = 0;
        while ((c = fgetc(file)) != EOF && c != '\n')
            skipped = 1;
        if (skipped)
            printf("A line of the %s file is longer than %d characters: the rest of it is skipped\n",
                   PREF_FILE_NAME, PREF_LINE_SIZE - 1);
    }
    return 1;
}

void PrefRead(void)
{
    _prefReadFailed = 0;
    FILE *file = _prefOpenForReading();
    if (file == nullptr)
        return;

    char line[PREF_LINE_SIZE];
    while (_prefNextLine(file, line))
        _prefReadLine(line);
    if (ferror(file))
        _prefReportUnreadable(errno != 0 ? strerror(errno) : "a read failed");
    fclose(file);
}

int32_t PrefReadFailed(void)
{
    return _prefReadFailed;
}

// A fixed buffer's text, also when it lost its terminating zero.
static const char *_prefBufferText(const PrefKey_t *entry)
{
    char *buffer = (char *)entry->field;
    buffer[entry->fieldSize - 1] = '\0';
    return buffer;
}

static void _prefWriteKey(FILE *file, const PrefKey_t *entry)
{
    const Preferences_t *pref = &GPreferences;
    switch (entry->kind) {
    case PREF_KIND_TEXT:
    case PREF_KIND_NAME_TEXT:
        fprintf(file, "%s=%s\n", entry->key, _prefBufferText(entry));
        break;
    case PREF_KIND_NUMBER:
    case PREF_KIND_SIGNED:
        fprintf(file, "%s=%d\n", entry->key, (int)_prefLoad(entry));
        break;
    case PREF_KIND_NAME: {
        int64_t value = _prefLoad(entry);
        int index = (value >= 0 && value < entry->nameCount) ? (int)value : entry->writeFallback;
        fprintf(file, "%s=%s\n", entry->key, entry->names[index]);
        break;
    }
    case PREF_KIND_INSTALL: {
        // The data paths point at the path buffers once set, so comparing the
        // buffers gives the same answer whether or not the file had the line.
        const char *cd = pref->cdDataPath != nullptr ? pref->cdDataPath : pref->cdPath;
        const char *hd = pref->hdDataPath != nullptr ? pref->hdDataPath : pref->hdPath;
        fprintf(file, "%s=%s\n", entry->key, strcmp(cd, hd) != 0 ? "MINIMUM" : "TYPICAL");
        break;
    }
    default:
        fprintf(file, "%s\n", entry->key);
        break;
    }
}

int PrefWrite(const char *fileName)
{
    Preferences_t *pref = &GPreferences;

    if (_prefReadFailed) {
        const char *text = "The %s file was not written: it could not be read, so it is kept as it is\n";
        fprintf(stderr, text, PREF_FILE_NAME);
        printf(text, PREF_FILE_NAME);
        return 0;
    }

    if (_prefGameSettingsProvider != nullptr) {
        PrefGameSettings_t game;
        memset(&game, 0, sizeof(game));
        _prefGameSettingsProvider(&game);
        if (game.inProgress) {
            pref->galaxyShape = game.shape;
            pref->galaxySize = game.size;
            pref->raceNum = game.raceNum;
            pref->difficulty = game.difficulty;
            for (int i = 0; i < PREF_CIV_LEVELS; i++)
                pref->civLevel[i] = game.civLevel[i];
        }
    }

    // The settings go to a file beside the target first, which then replaces
    // the target in one step: a failure on the way leaves the old file whole.
    char tempName[PREF_TEMP_NAME_SIZE];
    int length = snprintf(tempName, sizeof(tempName), "%s.tmp", fileName);
    FILE *file = nullptr;
    if (length > 0 && length < (int)sizeof(tempName))
        file = OsFileOpen(tempName, "w");
    if (file == nullptr) {
        printf("Can't open hvvkr.ini file\n");
        return 0;
    }

    for (const PrefKey_t &entry : _prefKeys)
        _prefWriteKey(file, &entry);
    // On the disk before it takes the target's place, so that a crash just
    // after the rename cannot leave an empty file behind.
    int failed = ferror(file) != 0 || fflush(file) != 0 || fsync(fileno(file)) != 0;
    if (fclose(file) != 0)
        failed = 1;
    if (failed) {
        printf("Can't write hvvkr.ini file\n");
        OsRemoveFile(tempName);
        return 0;
    }
    if (!OsRenameFile(tempName, fileName)) {
        printf("Can't replace hvvkr.ini file\n");
        OsRemoveFile(tempName);
        return 0;
    }
    return 1;
}
