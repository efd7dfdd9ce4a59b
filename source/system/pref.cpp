#include "source/system/pref.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osmemory.h"
#include "platform/os/ospath.h"

Preferences_t GPreferences;

// The "-L" switch as the command line gave it.
static int32_t _prefLobbyLaunched;
// The game module's view of the running game; NULL while there is none.
static PrefGameSettingsProvider_t _prefGameSettingsProvider;

// Lines are read with this limit (the rest of a longer line is skipped).
#define PREF_LINE_SIZE 255
// Machines with this much physical memory or less count as low on memory.
#define PREF_LOW_MEMORY_BYTES 0x1000000u
// Room for the name of the temporary file PrefWrite writes first.
#define PREF_TEMP_NAME_SIZE 512

static const char *const _prefLanguageNames[] = {"ENGLISH", "GERMAN", "SPANISH"};
static const char *const _prefVictoryNames[] = {"KILLALL", "BUDDYKILL", "KILL5"};
static const char *const _prefTacticalNames[] = {"DETAILED", "QUICK", "ABSTRACT"};
static const char *const _prefDriverNames[] = {"SOFTWARE", "SOFTWARE1", "3DFX",
                                               "P2",       "DIRECT3D",  "DIRECT3D1"};

#define PREF_COUNT(table) ((int)(sizeof(table) / sizeof((table)[0])))

// The width of a numeric setting.
enum { PREF_FIELD_INT32, PREF_FIELD_INT16, PREF_FIELD_BYTE };

// A numeric setting of the file and the values it accepts.
struct PrefNumberKey_t {
    const char *key;
    int kind;
    void *field;
    int64_t min;
    int64_t max;
};

static const PrefNumberKey_t _prefNumberKeys[] = {
    {"TIMELIMIT", PREF_FIELD_INT32, &GPreferences.timeLimit, 0, INT32_MAX},
    {"TACTIMELIMIT", PREF_FIELD_INT32, &GPreferences.tacTimeLimit, 0, INT32_MAX},
    {"SHAPE", PREF_FIELD_INT32, &GPreferences.galaxyShape, 0, PREF_SHAPE_MAX},
    {"SIZE", PREF_FIELD_INT32, &GPreferences.galaxySize, 0, PREF_SIZE_MAX},
    {"RACENUM", PREF_FIELD_INT32, &GPreferences.raceNum, PREF_RACENUM_MIN, PREF_RACENUM_MAX},
    {"DIFFICULTY", PREF_FIELD_INT16, &GPreferences.difficulty, PREF_DIFFICULTY_MIN,
     PREF_DIFFICULTY_MAX},
    {"CIVLEVEL1", PREF_FIELD_INT32, &GPreferences.civLevel[0], 0, PREF_CIVLEVEL_MAX},
    {"CIVLEVEL2", PREF_FIELD_INT32, &GPreferences.civLevel[1], 0, PREF_CIVLEVEL_MAX},
    {"CIVLEVEL3", PREF_FIELD_INT32, &GPreferences.civLevel[2], 0, PREF_CIVLEVEL_MAX},
    {"CIVLEVEL4", PREF_FIELD_INT32, &GPreferences.civLevel[3], 0, PREF_CIVLEVEL_MAX},
    {"CIVLEVEL5", PREF_FIELD_INT32, &GPreferences.civLevel[4], 0, PREF_CIVLEVEL_MAX},
    {"ECONFILTER", PREF_FIELD_INT32, &GPreferences.econFilter, 0, INT32_MAX},
    {"EVENTFILTER", PREF_FIELD_INT32, &GPreferences.eventFilter, 0, INT32_MAX},
    {"MILITARYFILTER", PREF_FIELD_INT32, &GPreferences.militaryFilter, 0, INT32_MAX},
    {"MUSICVOLUME", PREF_FIELD_BYTE, &GPreferences.musicVolume, 0, UINT8_MAX},
    {"FXVOLUME", PREF_FIELD_BYTE, &GPreferences.fxVolume, 0, UINT8_MAX},
    {"VIDEOVOLUME", PREF_FIELD_BYTE, &GPreferences.videoVolume, 0, UINT8_MAX},
    {"VOICEVOLUME", PREF_FIELD_BYTE, &GPreferences.voiceVolume, 0, UINT8_MAX},
    {"STARTINGSEED", PREF_FIELD_INT32, &GPreferences.startingSeed, 0, INT32_MAX},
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

void PrefSetDefaults(void)
{
    Preferences_t *pref = &GPreferences;

    memset(pref->cdPath, 0, sizeof(pref->cdPath));
    memset(pref->hdPath, 0, sizeof(pref->hdPath));
    pref->cdDataPath = nullptr;
    pref->hdDataPath = nullptr;

    pref->currentGame = 0;
    pref->language = 0;
    pref->victory = 0;
    memset(pref->driver3D, 0, sizeof(pref->driver3D));
    strcpy(pref->driver3D, _prefDriverNames[0]);
    pref->soundOn = 0;
    pref->movieOn = 1;
    pref->autoSave = 1;
    pref->toolTips = 1;
    pref->randomEvents = 1;
    pref->turnStatus = 0;
    pref->timeLimit = 0;
    pref->galaxyShape = 3;
    pref->galaxySize = 1;
    pref->raceNum = 3;
    pref->difficulty = 3;
    for (int i = 0; i < PREF_CIV_LEVELS; i++)
        pref->civLevel[i] = 1;
    pref->econFilter = 55;
    pref->eventFilter = 177;
    pref->militaryFilter = 19;
    pref->musicVolume = 0;
    pref->fxVolume = 0;
    pref->videoVolume = 0;
    pref->voiceVolume = 0;

    // A machine whose memory cannot be measured is taken as large enough.
    uint64_t total = 0;
    uint64_t avail = 0;
    int known = OsGetMemoryStatus(&total, &avail);
    pref->screenVolatile = (known && total <= PREF_LOW_MEMORY_BYTES) ? 1 : 0;

    pref->lobby = _prefLobbyLaunched != 0 ? 1 : 0;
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

static void _prefStoreNumber(const PrefNumberKey_t *entry, int64_t value)
{
    switch (entry->kind) {
    case PREF_FIELD_INT16:
        *(int16_t *)entry->field = (int16_t)value;
        break;
    case PREF_FIELD_BYTE:
        *(uint8_t *)entry->field = (uint8_t)value;
        break;
    default:
        *(int32_t *)entry->field = (int32_t)value;
        break;
    }
}

// A numeric setting: digits only, within its field and its range, else the
// setting stays.
static void _prefReadNumber(const PrefNumberKey_t *entry, const char *value)
{
    if (PrefCheckDigits(value) == 0)
        return;
    int64_t number = 0;
    if (!_prefScanDigits(value, entry->max, &number) || number < entry->min) {
        _prefReportOutOfRange(entry->key, value);
        return;
    }
    _prefStoreNumber(entry, number);
}

// "CURRENTGAME" is scanned as a signed decimal, like scanf's "%hd": leading
// blanks, an optional sign, then the digits up to the first other character;
// a value without digits leaves the slot. The slot must lie in 0 to 11.
static void _prefReadCurrentGame(const char *key, const char *value)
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
    int64_t number = 0;
    int fits = 1;
    for (; *p >= '0' && *p <= '9'; p++) {
        number = number * 10 + (*p - '0');
        if (number > INT16_MAX + 1) {
            fits = 0;
            break;
        }
    }
    if (negative)
        number = -number;
    if (!fits || number < 0 || number > PREF_CURRENTGAME_MAX) {
        _prefReportOutOfRange(key, value);
        return;
    }
    GPreferences.currentGame = (int16_t)number;
}

// An "ON"/"OFF" setting that has no other value: anything else is reported
// and the setting stays.
static void _prefReadStrictFlag(uint8_t *field, const char *key, const char *value)
{
    if (strcmp(value, "ON") == 0)
        *field = 1;
    else if (strcmp(value, "OFF") == 0)
        *field = 0;
    else
        _prefReportUndefined(key, value);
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
    Preferences_t *pref = &GPreferences;
    char *cursor = line;
    const char *key = _prefNextToken(&cursor);
    const char *value = _prefNextToken(&cursor);
    int index;

    if (strcmp(key, "CDPATH") == 0) {
        snprintf(pref->cdPath, sizeof(pref->cdPath), "%s", value);
    } else if (strcmp(key, "HDPATH") == 0) {
        snprintf(pref->hdPath, sizeof(pref->hdPath), "%s", value);
    } else if (strcmp(key, "CURRENTGAME") == 0) {
        _prefReadCurrentGame(key, value);
    } else if (strcmp(key, "VICTORY") == 0) {
        index = _prefLookup(value, _prefVictoryNames, PREF_COUNT(_prefVictoryNames));
        if (index >= 0)
            pref->victory = index;
        else
            _prefReportUndefined(key, value);
    } else if (strcmp(key, "LANGUAGE") == 0) {
        index = _prefLookup(value, _prefLanguageNames, PREF_COUNT(_prefLanguageNames));
        if (index >= 0)
            pref->language = (uint8_t)index;
        else
            _prefReportUndefined(key, value);
    } else if (strcmp(key, "SOUNDON") == 0) {
        _prefReadStrictFlag(&pref->soundOn, key, value);
    } else if (strcmp(key, "MOVIEON") == 0) {
        _prefReadStrictFlag(&pref->movieOn, key, value);
    } else if (strcmp(key, "AUTOSAVE") == 0) {
        pref->autoSave = strcmp(value, "ON") == 0;
    } else if (strcmp(key, "TOOLTIPS") == 0) {
        pref->toolTips = strcmp(value, "ON") == 0;
    } else if (strcmp(key, "RANDOMEVENTS") == 0) {
        pref->randomEvents = strcmp(value, "ON") == 0;
    } else if (strcmp(key, "TURNSTATUS") == 0) {
        pref->turnStatus = strcmp(value, "ON") == 0;
    } else if (strcmp(key, "3D") == 0) {
        index = _prefLookup(value, _prefDriverNames, PREF_COUNT(_prefDriverNames));
        memset(pref->driver3D, 0, sizeof(pref->driver3D));
        strcpy(pref->driver3D, _prefDriverNames[index >= 0 ? index : 0]);
    } else if (strcmp(key, "TACTICAL") == 0) {
        index = _prefLookup(value, _prefTacticalNames, 2);
        pref->tacticalMode = index >= 0 ? index : 2;
    } else if (strcmp(key, "INSTALL") == 0) {
        pref->cdDataPath = pref->cdPath;
        pref->hdDataPath = pref->hdPath;
    } else {
        for (const PrefNumberKey_t &entry : _prefNumberKeys) {
            if (strcmp(key, entry.key) == 0) {
                _prefReadNumber(&entry, value);
                break;
            }
        }
    }
}

void PrefRead(void)
{
    FILE *file = OsFileOpen(PREF_FILE_NAME, "r");
    if (file == nullptr)
        return;

    char line[PREF_LINE_SIZE];
    while (fgets(line, sizeof(line), file) != nullptr) {
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\n') {
            // A line written on a system that ends lines with CR LF.
            if (length > 1 && line[length - 2] == '\r') {
                line[length - 2] = '\n';
                line[length - 1] = '\0';
            }
        } else if (!feof(file)) {
            // Longer than the limit: what fitted counts, the rest is skipped
            // rather than read as a line of its own.
            int c;
            do {
                c = fgetc(file);
            } while (c != EOF && c != '\n');
        }
        _prefReadLine(line);
    }
    fclose(file);
}

static const char *_prefName(const char *const *names, int count, int value)
{
    return (value >= 0 && value < count) ? names[value] : names[0];
}

static const char *_prefOnOff(uint8_t value)
{
    return value != 0 ? "ON" : "OFF";
}

static void _prefWriteText(FILE *file, const char *key, const char *text)
{
    fprintf(file, "%s=", key);
    fprintf(file, "%s\n", text);
}

static void _prefWriteNumber(FILE *file, const char *key, int32_t value)
{
    fprintf(file, "%s=", key);
    fprintf(file, "%d\n", (int)value);
}

// A fixed buffer's text, also when it lost its terminating zero.
static const char *_prefBufferText(char *buffer, size_t size)
{
    buffer[size - 1] = '\0';
    return buffer;
}

static void _prefWriteAll(FILE *file)
{
    Preferences_t *pref = &GPreferences;
    char key[16];

    _prefWriteText(file, "CDPATH", _prefBufferText(pref->cdPath, sizeof(pref->cdPath)));
    _prefWriteText(file, "HDPATH", _prefBufferText(pref->hdPath, sizeof(pref->hdPath)));
    fprintf(file, "%s=", "CURRENTGAME");
    fprintf(file, "%hd\n", pref->currentGame);
    _prefWriteText(file, "LANGUAGE",
                   _prefName(_prefLanguageNames, PREF_COUNT(_prefLanguageNames), pref->language));
    _prefWriteText(file, "VICTORY",
                   _prefName(_prefVictoryNames, PREF_COUNT(_prefVictoryNames), pref->victory));

    // The data paths point at the path buffers once set, so comparing the
    // buffers gives the same answer whether or not the file had the line.
    const char *cd = pref->cdDataPath != nullptr ? pref->cdDataPath : pref->cdPath;
    const char *hd = pref->hdDataPath != nullptr ? pref->hdDataPath : pref->hdPath;
    fprintf(file, "%s=%s\n", "INSTALL", strcmp(cd, hd) != 0 ? "MINIMUM" : "TYPICAL");
    fprintf(file, "%s=%s\n", "3D", _prefBufferText(pref->driver3D, sizeof(pref->driver3D)));

    _prefWriteText(file, "TACTICAL",
                   (pref->tacticalMode == 0 || pref->tacticalMode == 1)
                       ? _prefTacticalNames[pref->tacticalMode]
                       : _prefTacticalNames[2]);
    _prefWriteText(file, "SOUNDON", _prefOnOff(pref->soundOn));
    _prefWriteText(file, "MOVIEON", _prefOnOff(pref->movieOn));
    _prefWriteText(file, "AUTOSAVE", _prefOnOff(pref->autoSave));
    _prefWriteText(file, "TOOLTIPS", _prefOnOff(pref->toolTips));
    _prefWriteText(file, "RANDOMEVENTS", _prefOnOff(pref->randomEvents));
    _prefWriteText(file, "TURNSTATUS", _prefOnOff(pref->turnStatus));
    _prefWriteNumber(file, "TIMELIMIT", pref->timeLimit);
    _prefWriteNumber(file, "TACTIMELIMIT", pref->tacTimeLimit);
    _prefWriteNumber(file, "SHAPE", pref->galaxyShape);
    _prefWriteNumber(file, "SIZE", pref->galaxySize);
    _prefWriteNumber(file, "RACENUM", pref->raceNum);
    _prefWriteNumber(file, "DIFFICULTY", pref->difficulty);
    for (int i = 0; i < PREF_CIV_LEVELS; i++) {
        snprintf(key, sizeof(key), "CIVLEVEL%d", i + 1);
        _prefWriteNumber(file, key, pref->civLevel[i]);
    }
    _prefWriteNumber(file, "ECONFILTER", pref->econFilter);
    _prefWriteNumber(file, "EVENTFILTER", pref->eventFilter);
    _prefWriteNumber(file, "MILITARYFILTER", pref->militaryFilter);
    _prefWriteNumber(file, "MUSICVOLUME", pref->musicVolume);
    _prefWriteNumber(file, "FXVOLUME", pref->fxVolume);
    _prefWriteNumber(file, "VIDEOVOLUME", pref->videoVolume);
    _prefWriteNumber(file, "VOICEVOLUME", pref->voiceVolume);
    _prefWriteText(file, "SCREENVOLATILE", pref->screenVolatile != 0 ? "YES" : "NO");
    fprintf(file, "DIRECT X NOT INSTALLED BY VKR\n");
    fprintf(file, "%s=%d\n", "STARTINGSEED", (int)pref->startingSeed);
}

int PrefWrite(const char *fileName)
{
    Preferences_t *pref = &GPreferences;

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

    _prefWriteAll(file);
    int failed = ferror(file) != 0;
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
