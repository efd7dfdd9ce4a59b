/*
 * Exercises the preference module through its global record GPreferences and the file HVVKR.INI in
 * the working directory. The usual path is to set defaults, write a small file, let PrefRead apply
 * it while standard output is captured, and compare the record as text before and after. Writing
 * is checked in the other direction, by comparing the bytes PrefWrite leaves on disk. Because the
 * record, the memory override, the lobby flag and the game settings provider are global, the
 * fixture resets them around the tests. Order matters: override and lobby flag must be in place
 * before PrefSetDefaults, which derives fields from them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/osmemory.h"
#include "source/system/pref.h"

namespace {

// Yields an empty string when the file cannot be opened, so a missing file looks the same as an
// empty one. Binary mode keeps carriage returns visible to the comparison.
std::string ReadFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. Binary mode matters for the cases that test CR LF endings, since the
// bytes must arrive exactly as given.
void WriteFile(const char *path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// True for a folder as well as for a file, because it asks no more than whether stat succeeds.
bool Exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// Every field of the record as text, so two records compare with a readable
// difference. The data paths show only whether they point at the path buffers.
std::string Describe(const Preferences_t &p)
{
    // Text buffers are read with a length bound, so one filled to its last byte without a
    // terminator is still printed correctly. The one-byte flags and volumes are cast to int, as a
    // stream would otherwise print them as characters.
    std::ostringstream s;
    s << "cdPath=" << std::string(p.cdPath, strnlen(p.cdPath, sizeof(p.cdPath))) << "\n"
      << "hdPath=" << std::string(p.hdPath, strnlen(p.hdPath, sizeof(p.hdPath))) << "\n"
      << "currentGame=" << p.currentGame << "\n"
      << "language=" << (int)p.language << "\n"
      << "victory=" << p.victory << "\n"
      << "driver3D=" << std::string(p.driver3D, strnlen(p.driver3D, sizeof(p.driver3D))) << "\n"
      << "tacticalMode=" << p.tacticalMode << "\n"
      << "soundOn=" << (int)p.soundOn << "\n"
      << "movieOn=" << (int)p.movieOn << "\n"
      << "autoSave=" << (int)p.autoSave << "\n"
      << "toolTips=" << (int)p.toolTips << "\n"
      << "randomEvents=" << (int)p.randomEvents << "\n"
      << "turnStatus=" << (int)p.turnStatus << "\n"
      << "timeLimit=" << p.timeLimit << "\n"
      << "tacTimeLimit=" << p.tacTimeLimit << "\n"
      << "galaxyShape=" << p.galaxyShape << "\n"
      << "galaxySize=" << p.galaxySize << "\n"
      << "raceNum=" << p.raceNum << "\n"
      << "difficulty=" << p.difficulty << "\n";
    // Labels count from 0 while the keys in the file count from 1, so the line CIVLEVEL5=4 shows
    // up here as civLevel4=4.
    for (int i = 0; i < PREF_CIV_LEVELS; i++)
        s << "civLevel" << i << "=" << p.civLevel[i] << "\n";
    s << "econFilter=" << p.econFilter << "\n"
      << "eventFilter=" << p.eventFilter << "\n"
      << "militaryFilter=" << p.militaryFilter << "\n"
      << "musicVolume=" << (int)p.musicVolume << "\n"
      << "fxVolume=" << (int)p.fxVolume << "\n"
      << "videoVolume=" << (int)p.videoVolume << "\n"
      << "voiceVolume=" << (int)p.voiceVolume << "\n"
      << "screenVolatile=" << p.screenVolatile << "\n"
      << "startingSeed=" << p.startingSeed << "\n"
      << "cdDataPath=" << (p.cdDataPath == nullptr ? "unset" : p.cdDataPath == p.cdPath ? "cdPath" : "other")
      << "\n"
      << "hdDataPath=" << (p.hdDataPath == nullptr ? "unset" : p.hdDataPath == p.hdPath ? "hdPath" : "other")
      << "\n"
      << "lobby=" << p.lobby << "\n"
      << "debugKeys=" << p.debugKeys << "\n";
    return s.str();
}

// What the file of a freshly started program holds (both path lines empty).
std::string DefaultFile()
{
    return ReadFile(HV_PREF_DEFAULT_FILE);
}

// Gives a test a record made of pure defaults and a folder with no preference file, then removes
// both spellings of the file and resets the module's global inputs.
class PrefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A machine well above the low-memory mark unless a test says otherwise.
        OsMemorySetOverride(256u << 20);
        // Both spellings must go, because the reader matches the name without regard to case and
        // would pick up a leftover from another test.
        unlink("HVVKR.INI");
        unlink("hvvkr.ini");
        unlink("HVVKR.INI.tmp");
        PrefSetLobbyLaunched(0);
        PrefSetGameSettingsProvider(nullptr);
        // PrefSetDefaults leaves some fields as they were, such as tacticalMode and startingSeed.
        // Zeroing the record first keeps values of an earlier test from slipping into the snapshot
        // taken below.
        memset(&GPreferences, 0, sizeof(GPreferences));
        PrefSetDefaults();
        defaults = Describe(GPreferences);
    }
    void TearDown() override
    {
        OsMemorySetOverride(0);
        PrefSetGameSettingsProvider(nullptr);
        PrefSetLobbyLaunched(0);
        unlink("HVVKR.INI");
        unlink("hvvkr.ini");
    }

    // Reads the given file text over the defaults; returns what went to the
    // standard output.
    std::string ReadText(const std::string &text)
    {
        // Applies the text to whatever the record holds at that moment and resets nothing, so
        // loops over several cases call PrefSetDefaults before it. The capture surrounds PrefRead
        // alone.
        WriteFile("HVVKR.INI", text);
        testing::internal::CaptureStdout();
        PrefRead();
        return testing::internal::GetCapturedStdout();
    }

    // The record as SetUp left it, in the form Describe gives, for tests that expect no lasting
    // change.
    std::string defaults;
};

TEST_F(PrefTest, DefaultsFollowTheTableAndLeaveTheUnlistedFields)
{
    Preferences_t &p = GPreferences;
    // Four fields that the defaults do not cover get recognisable values, and a path with its data
    // pointer is filled in, so that both keeping and clearing can be observed.
    p.tacticalMode = 2;
    p.tacTimeLimit = 40;
    p.startingSeed = 777;
    p.debugKeys = 1;
    strcpy(p.cdPath, "old");
    p.cdDataPath = p.cdPath;
    PrefSetDefaults();

    EXPECT_STREQ(p.cdPath, "");
    EXPECT_STREQ(p.hdPath, "");
    EXPECT_EQ(p.cdDataPath, nullptr);
    EXPECT_EQ(p.hdDataPath, nullptr);
    EXPECT_STREQ(p.driver3D, "SOFTWARE");
    EXPECT_EQ(p.movieOn, 1);
    EXPECT_EQ(p.soundOn, 0);
    EXPECT_EQ(p.galaxyShape, 3);
    EXPECT_EQ(p.difficulty, 3);
    EXPECT_EQ(p.econFilter, 55);
    EXPECT_EQ(p.eventFilter, 177);
    EXPECT_EQ(p.militaryFilter, 19);
    // Not defaults of their own: they keep what they held.
    EXPECT_EQ(p.tacticalMode, 2);
    EXPECT_EQ(p.tacTimeLimit, 40);
    EXPECT_EQ(p.startingSeed, 777);
    EXPECT_EQ(p.debugKeys, 1);

    // The rest of the table through the written file.
    p.tacticalMode = 0;
    // These fields kept their test values above and have lines in the file, so they return to zero
    // before the comparison. debugKeys may stay at 1, since the written file has no line for it.
    p.tacTimeLimit = 0;
    p.startingSeed = 0;
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    const std::string expected = DefaultFile();
    // A reference file that cannot be read would come back empty; stopping here reports that
    // directly instead of as a content difference.
    ASSERT_NE(expected, "");
    EXPECT_EQ(ReadFile("HVVKR.INI"), expected);
}

TEST_F(PrefTest, LowMemoryFlagAndLobbyFlag)
{
    // The mark is inclusive at 16 MiB: 0x1000000 bytes still count as low memory, one byte more
    // does not.
    struct Case {
        uint64_t total;
        int32_t expected;
    } cases[] = {
        {8u << 20, 1},
        {0x1000000u, 1},
        {0x1000001u, 0},
        {64u << 20, 0},
    };
    for (const Case &c : cases) {
        // The override has to precede PrefSetDefaults, which is where the flag is worked out from
        // the memory total.
        OsMemorySetOverride(c.total);
        PrefSetDefaults();
        EXPECT_EQ(GPreferences.screenVolatile, c.expected) << c.total;
    }

    EXPECT_EQ(GPreferences.lobby, 0);
    // Any nonzero value would do; 5 shows that the record stores 1 and not the number passed in.
    // The setter alone is not enough, the record follows at the next PrefSetDefaults.
    PrefSetLobbyLaunched(5);
    PrefSetDefaults();
    EXPECT_EQ(GPreferences.lobby, 1);
    PrefSetLobbyLaunched(0);
    PrefSetDefaults();
    EXPECT_EQ(GPreferences.lobby, 0);
}

TEST_F(PrefTest, MissingFileKeepsDefaults)
{
    // A missing file is an ordinary case: no message is printed and the record stays as it was.
    testing::internal::CaptureStdout();
    PrefRead();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Describe(GPreferences), defaults);
}

TEST_F(PrefTest, SoundOnLineAloneChangesOnlySound)
{
    EXPECT_EQ(ReadText("SOUNDON=ON\n"), "");
    EXPECT_EQ(GPreferences.soundOn, 1);
    // Putting the one changed field back to its default lets a single comparison prove that
    // nothing else moved. The voice volume test below uses the same method.
    GPreferences.soundOn = 0;
    EXPECT_EQ(Describe(GPreferences), defaults);
}

TEST_F(PrefTest, VoiceVolumeLineSetsThatVolumeAlone)
{
    // With 8 MiB the low-memory flag becomes 1, which differs from the fixture's snapshot. A new
    // one is therefore taken, and the last check shows that reading a file leaves the flag alone.
    OsMemorySetOverride(0x800000u);
    PrefSetDefaults();
    std::string before = Describe(GPreferences);
    EXPECT_EQ(ReadText("VOICEVOLUME=200\n"), "");
    EXPECT_EQ(GPreferences.voiceVolume, 200);
    GPreferences.voiceVolume = 0;
    EXPECT_EQ(Describe(GPreferences), before);
    EXPECT_EQ(GPreferences.screenVolatile, 1);
}

TEST_F(PrefTest, NegativeShapeIsAMisspelling)
{
    // The minus sign is not a digit, so the text is refused as a misspelling before any range
    // check, and the shape stays at its default of 3.
    EXPECT_EQ(ReadText("SHAPE=-1\n"), "Misspelling in pref definition -1\n");
    EXPECT_EQ(GPreferences.galaxyShape, 3);
    EXPECT_EQ(Describe(GPreferences), defaults);
}

TEST_F(PrefTest, CheckDigits)
{
    // The result is the number of digits, or 0 as soon as another character appears, and the
    // message quotes the text from that character on: "12a3" prints "a3". Empty text also gives 0
    // but prints nothing, so 0 does not imply a message. Spaces count as misspellings at either
    // end.
    struct Case {
        const char *text;
        int32_t result;
        const char *output;
    } cases[] = {
        {"0", 1, ""},
        {"12345", 5, ""},
        {"", 0, ""},
        {"12a3", 0, "Misspelling in pref definition a3\n"},
        {"-1", 0, "Misspelling in pref definition -1\n"},
        {" 7", 0, "Misspelling in pref definition  7\n"},
        {"7 ", 0, "Misspelling in pref definition  \n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        int32_t result = PrefCheckDigits(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.text;
        EXPECT_EQ(result, c.result) << c.text;
    }
}

// Lines that set one field: the field's value afterwards.
TEST_F(PrefTest, ValuesOfSingleLines)
{
    // Rules worth knowing among these cases: an unknown driver such as GLIDE selects SOFTWARE;
    // AUTOSAVE and RANDOMEVENTS are switched off by "on", empty text or "YES" without complaint;
    // CURRENTGAME accepts a leading space and ignores trailing letters, unlike the digit-checked
    // settings. Equals signs separate in runs, so "==SIZE==0==" sets 0, and a path is cut at a
    // second one: "E:\a=b" becomes "E:\a".
    struct Case {
        const char *line;
        const char *field;   // the line of Describe that changes
    } cases[] = {
        {"3D=GLIDE\n", "driver3D=SOFTWARE"},
        {"3D=3DFX\n", "driver3D=3DFX"},
        {"3D=DIRECT3D1\n", "driver3D=DIRECT3D1"},
        {"3D=software1\n", "driver3D=SOFTWARE"},
        {"TACTICAL=FAST\n", "tacticalMode=2"},
        {"TACTICAL=QUICK\n", "tacticalMode=1"},
        {"TACTICAL=DETAILED\n", "tacticalMode=0"},
        {"TACTICAL=ABSTRACT\n", "tacticalMode=2"},
        {"AUTOSAVE=on\n", "autoSave=0"},
        {"AUTOSAVE=\n", "autoSave=0"},
        {"TOOLTIPS=OFF\n", "toolTips=0"},
        {"RANDOMEVENTS=YES\n", "randomEvents=0"},
        {"TURNSTATUS=ON\n", "turnStatus=1"},
        {"MOVIEON=OFF\n", "movieOn=0"},
        {"LANGUAGE=GERMAN\n", "language=1"},
        {"LANGUAGE=SPANISH\n", "language=2"},
        {"VICTORY=BUDDYKILL\n", "victory=1"},
        {"VICTORY=KILL5\n", "victory=2"},
        {"CURRENTGAME=11\n", "currentGame=11"},
        {"CURRENTGAME= 7\n", "currentGame=7"},
        {"CURRENTGAME=5th\n", "currentGame=5"},
        {"SHAPE=0\n", "galaxyShape=0"},
        {"SIZE=2\n", "galaxySize=2"},
        {"RACENUM=1\n", "raceNum=1"},
        {"DIFFICULTY=5\n", "difficulty=5"},
        {"CIVLEVEL5=4\n", "civLevel4=4"},
        {"CIVLEVEL1=0\n", "civLevel0=0"},
        {"TIMELIMIT=2147483647\n", "timeLimit=2147483647"},
        {"TACTIMELIMIT=90\n", "tacTimeLimit=90"},
        {"ECONFILTER=007\n", "econFilter=7"},
        {"MUSICVOLUME=255\n", "musicVolume=255"},
        {"FXVOLUME=1\n", "fxVolume=1"},
        {"STARTINGSEED=123456789\n", "startingSeed=123456789"},
        {"CDPATH=D:\\My Games\\ VKR \n", "cdPath=D:\\My Games\\ VKR "},
        {"HDPATH=C:\\Program Files\\Halvane\n", "hdPath=C:\\Program Files\\Halvane"},
        {"CDPATH\n", "cdPath="},
        {"CDPATH=E:\\a=b\n", "cdPath=E:\\a"},
        {"==SIZE==0==\n", "galaxySize=0"},
        {"SOUNDON=ON\r\n", "soundOn=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        PrefSetDefaults();
        GPreferences.cdPath[0] = 'x';   // so that an empty path shows as a change
        // The added line feed lets the first line, cdPath, be found by the same search as the
        // others, which looks for a line feed followed by the name.
        std::string before = "\n" + Describe(GPreferences);
        EXPECT_EQ(ReadText(c.line), "");
        std::string after = "\n" + Describe(GPreferences);
        // Exactly the named line differs (or none, when it held that value).
        std::string name = std::string(c.field).substr(0, std::string(c.field).find('=') + 1);
        // The name keeps its equals sign, so "galaxySize=2" is searched as "galaxySize=". The
        // match starts at the line feed, hence the offsets of 1 below: with a match at 0 and the
        // next line feed at 13, the 12 characters between them are compared.
        size_t at = after.find("\n" + name);
        ASSERT_NE(at, std::string::npos);
        size_t end = after.find('\n', at + 1);
        EXPECT_EQ(after.substr(at + 1, end - at - 1), c.field);
        // The position is searched again in the older text, because the two values may differ in
        // length, as SOFTWARE and 3DFX do. The text on both sides of the line must then be equal.
        size_t beforeAt = before.find("\n" + name);
        size_t beforeEnd = before.find('\n', beforeAt + 1);
        EXPECT_EQ(before.substr(0, beforeAt), after.substr(0, at));
        EXPECT_EQ(before.substr(beforeEnd), after.substr(end));
    }
}

// Values the reader refuses: the message, and the setting keeps its value.
TEST_F(PrefTest, RefusedValuesKeepTheSetting)
{
    // Several numbers probe the width of the range check. 65539 and 65537 would turn into the
    // valid 3 and 1 if cut to 16 bits, 2147483648 is one above the largest 32-bit signed value,
    // and the row of nines exceeds 64 bits. Refusal can also be silent: an empty number, a key in
    // lower case, and the SCREENVOLATILE and INSTALLED lines change nothing and print nothing.
    struct Case {
        const char *line;
        const char *output;
    } cases[] = {
        {"SHAPE=4\n", "The 4 definition for the SHAPE preference in the HVVKR.INI file is out of range\n"},
        {"SIZE=3\n", "The 3 definition for the SIZE preference in the HVVKR.INI file is out of range\n"},
        {"RACENUM=0\n", "The 0 definition for the RACENUM preference in the HVVKR.INI file is out of range\n"},
        {"RACENUM=4\n", "The 4 definition for the RACENUM preference in the HVVKR.INI file is out of range\n"},
        {"CIVLEVEL3=5\n",
         "The 5 definition for the CIVLEVEL3 preference in the HVVKR.INI file is out of range\n"},
        {"DIFFICULTY=0\n",
         "The 0 definition for the DIFFICULTY preference in the HVVKR.INI file is out of range\n"},
        {"DIFFICULTY=6\n",
         "The 6 definition for the DIFFICULTY preference in the HVVKR.INI file is out of range\n"},
        {"DIFFICULTY=99999\n",
         "The 99999 definition for the DIFFICULTY preference in the HVVKR.INI file is out of range\n"},
        {"DIFFICULTY=65539\n",
         "The 65539 definition for the DIFFICULTY preference in the HVVKR.INI file is out of range\n"},
        {"CURRENTGAME=12\n",
         "The 12 definition for the CURRENTGAME preference in the HVVKR.INI file is out of range\n"},
        {"CURRENTGAME=-1\n",
         "The -1 definition for the CURRENTGAME preference in the HVVKR.INI file is out of range\n"},
        {"CURRENTGAME=65537\n",
         "The 65537 definition for the CURRENTGAME preference in the HVVKR.INI file is out of range\n"},
        {"MUSICVOLUME=300\n",
         "The 300 definition for the MUSICVOLUME preference in the HVVKR.INI file is out of range\n"},
        {"VOICEVOLUME=256\n",
         "The 256 definition for the VOICEVOLUME preference in the HVVKR.INI file is out of range\n"},
        {"TIMELIMIT=2147483648\n",
         "The 2147483648 definition for the TIMELIMIT preference in the HVVKR.INI file is out of range\n"},
        {"ECONFILTER=99999999999999999999999\n",
         "The 99999999999999999999999 definition for the ECONFILTER preference in the HVVKR.INI file "
         "is out of range\n"},
        {"VICTORY=KILLNONE\n",
         "The KILLNONE definition for the VICTORY preference in the HVVKR.INI file is undefined\n"},
        {"VICTORY=\n", "The  definition for the VICTORY preference in the HVVKR.INI file is undefined\n"},
        {"LANGUAGE=french\n",
         "The french definition for the LANGUAGE preference in the HVVKR.INI file is undefined\n"},
        {"SOUNDON=YES\n", "The YES definition for the SOUNDON preference in the HVVKR.INI file is undefined\n"},
        {"MOVIEON=off\n", "The off definition for the MOVIEON preference in the HVVKR.INI file is undefined\n"},
        {"SIZE=1x\n", "Misspelling in pref definition x\n"},
        {"TIMELIMIT=+5\n", "Misspelling in pref definition +5\n"},
        {"SHAPE=\n", ""},
        {"CURRENTGAME=none\n", ""},
        {"shape=2\n", ""},
        {"SCREENVOLATILE=YES\n", ""},
        {"INSTALLED=TYPICAL\n", ""},
        {"DIRECT X NOT INSTALLED BY VKR\n", ""},
        {"\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        PrefSetDefaults();
        // The message alone would not show whether a bad value was stored anyway, so the whole
        // record is compared too. For 65539 it is the reverse: a cut value of 3 equals the default
        // difficulty, and the message is what tells them apart.
        std::string before = Describe(GPreferences);
        EXPECT_EQ(ReadText(c.line), c.output);
        EXPECT_EQ(Describe(GPreferences), before);
    }
}

TEST_F(PrefTest, RefusedValueKeepsTheValueReadBefore)
{
    // Lines apply in order, and a refused one neither overwrites nor resets: after SHAPE=1 and
    // SHAPE=9 the shape is 1, not the default 3.
    EXPECT_NE(ReadText("SHAPE=1\nSHAPE=9\nLANGUAGE=GERMAN\nLANGUAGE=WOBBLISH\nSOUNDON=ON\nSOUNDON=1\n"), "");
    EXPECT_EQ(GPreferences.galaxyShape, 1);
    EXPECT_EQ(GPreferences.language, 1);
    EXPECT_EQ(GPreferences.soundOn, 1);
}

TEST_F(PrefTest, OverlongLinesAreCutAndTheirRestSkipped)
{
    // The first 254 bytes count; what follows up to the line feed would read
    // as "SIZE=0" if it were taken as a line of its own.
    std::string longPath(247, 'a');
    // "CDPATH=" has 7 characters, so 247 more fill the 254 bytes exactly and SIZE=0 begins at the
    // first byte dropped. The 600-character path is cut to 247 in the same way.
    std::string text = "CDPATH=" + longPath + "SIZE=0\n" + "HDPATH=" + std::string(600, 'b') + "\n" +
                       "TIMELIMIT=" + std::string(400, '9') + "\n" + "SHAPE=2\n";
    std::string output = ReadText(text);
    EXPECT_EQ(std::string(GPreferences.cdPath), longPath);
    EXPECT_EQ(std::string(GPreferences.hdPath), std::string(247, 'b'));
    // Still the default, so the dropped tail was not read as a line. The nines, though cut, remain
    // out of range and leave the time limit at 0, and SHAPE=2 shows that reading resumes at the
    // next line.
    EXPECT_EQ(GPreferences.galaxySize, 1);
    EXPECT_EQ(GPreferences.timeLimit, 0);
    EXPECT_EQ(GPreferences.galaxyShape, 2);
    EXPECT_NE(output.find("TIMELIMIT preference"), std::string::npos) << output;
}

TEST_F(PrefTest, FileNameMatchesWithoutRegardToCase)
{
    // The file carries the lower-case name, while PrefWrite below is given the upper-case one.
    // Both must end up at this same file, or a folder that tells case apart would hold two
    // competing sets of preferences.
    WriteFile("hvvkr.ini", "SHAPE=0\n");
    PrefRead();
    EXPECT_EQ(GPreferences.galaxyShape, 0);

    // Writing replaces that file rather than adding a second one.
    GPreferences.galaxyShape = 2;
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    EXPECT_FALSE(Exists("HVVKR.INI"));
    EXPECT_NE(ReadFile("hvvkr.ini").find("\nSHAPE=2\n"), std::string::npos);
    EXPECT_FALSE(Exists("HVVKR.INI.tmp"));
}

TEST_F(PrefTest, InstallLineSetsDataPathsAndIsWrittenFromThem)
{
    // The value of INSTALL in the file is not carried over. Its presence makes the data paths
    // point at the path buffers, and on writing the word is chosen anew: MINIMUM when the two
    // paths differ, TYPICAL when they are equal. The first two cases therefore come back with the
    // opposite word, and two empty paths count as equal.
    struct Case {
        const char *file;
        const char *install;
        bool dataPathsSet;
    } cases[] = {
        {"CDPATH=D:\\\nHDPATH=C:\\VKR\\\nINSTALL=TYPICAL\n", "INSTALL=MINIMUM\n", true},
        {"CDPATH=C:\\VKR\\\nHDPATH=C:\\VKR\\\nINSTALL=MINIMUM\n", "INSTALL=TYPICAL\n", true},
        {"CDPATH=D:\\\nHDPATH=C:\\VKR\\\n", "INSTALL=MINIMUM\n", false},
        {"", "INSTALL=TYPICAL\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Also clears the data path pointers, which would otherwise remain set from the case
        // before and spoil the cases without an INSTALL line.
        PrefSetDefaults();
        ReadText(c.file);
        if (c.dataPathsSet) {
            // Compares addresses, not text: the pointers must refer to the buffers inside the
            // record itself.
            EXPECT_EQ(GPreferences.cdDataPath, GPreferences.cdPath);
            EXPECT_EQ(GPreferences.hdDataPath, GPreferences.hdPath);
        } else {
            EXPECT_EQ(GPreferences.cdDataPath, nullptr);
            EXPECT_EQ(GPreferences.hdDataPath, nullptr);
        }
        ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
        EXPECT_NE(ReadFile("HVVKR.INI").find("\n" + std::string(c.install)), std::string::npos);
    }
}

TEST_F(PrefTest, WriteAndReadBackEveryField)
{
    Preferences_t &p = GPreferences;
    strcpy(p.cdPath, "D:\\Disc One\\");
    strcpy(p.hdPath, "C:\\Games\\Halvane VKR\\");
    // Set by hand because reading the INSTALL line will set them; without this the description
    // taken now would differ from the one after reading.
    p.cdDataPath = p.cdPath;
    p.hdDataPath = p.hdPath;
    p.currentGame = 11;
    p.language = 2;
    p.victory = 1;
    strcpy(p.driver3D, "DIRECT3D");
    p.tacticalMode = 1;
    p.soundOn = 1;
    p.movieOn = 0;
    p.autoSave = 0;
    p.toolTips = 0;
    p.randomEvents = 0;
    p.turnStatus = 1;
    p.timeLimit = 300;
    p.tacTimeLimit = 2147483647;
    p.galaxyShape = 0;
    p.galaxySize = 2;
    p.raceNum = 1;
    p.difficulty = 5;
    // Five different levels, so that two swapped lines or an index off by one would show in the
    // file.
    for (int i = 0; i < PREF_CIV_LEVELS; i++)
        p.civLevel[i] = i;
    p.econFilter = 1;
    p.eventFilter = 0;
    p.militaryFilter = 255;
    p.musicVolume = 255;
    p.fxVolume = 128;
    p.videoVolume = 1;
    p.voiceVolume = 200;
    p.startingSeed = 987654321;
    std::string written = Describe(p);

    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    // The whole file is compared, so the order of lines is fixed as well as their spelling. A new
    // setting in the writer needs its line here and in the default file.
    EXPECT_EQ(ReadFile("HVVKR.INI"),
              "CDPATH=D:\\Disc One\\\n"
              "HDPATH=C:\\Games\\Halvane VKR\\\n"
              "CURRENTGAME=11\n"
              "LANGUAGE=SPANISH\n"
              "VICTORY=BUDDYKILL\n"
              "INSTALL=MINIMUM\n"
              "3D=DIRECT3D\n"
              "TACTICAL=QUICK\n"
              "SOUNDON=ON\n"
              "MOVIEON=OFF\n"
              "AUTOSAVE=OFF\n"
              "TOOLTIPS=OFF\n"
              "RANDOMEVENTS=OFF\n"
              "TURNSTATUS=ON\n"
              "TIMELIMIT=300\n"
              "TACTIMELIMIT=2147483647\n"
              "SHAPE=0\n"
              "SIZE=2\n"
              "RACENUM=1\n"
              "DIFFICULTY=5\n"
              "CIVLEVEL1=0\n"
              "CIVLEVEL2=1\n"
              "CIVLEVEL3=2\n"
              "CIVLEVEL4=3\n"
              "CIVLEVEL5=4\n"
              "ECONFILTER=1\n"
              "EVENTFILTER=0\n"
              "MILITARYFILTER=255\n"
              "MUSICVOLUME=255\n"
              "FXVOLUME=128\n"
              "VIDEOVOLUME=1\n"
              "VOICEVOLUME=200\n"
              "SCREENVOLATILE=NO\n"
              "DIRECT X NOT INSTALLED BY VKR\n"
              "STARTINGSEED=987654321\n");

    // Wiping the record matters for tacticalMode, tacTimeLimit and startingSeed, which
    // PrefSetDefaults would leave standing. After this their values can come from the file alone.
    memset(&GPreferences, 0, sizeof(GPreferences));
    PrefSetDefaults();
    testing::internal::CaptureStdout();
    PrefRead();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Describe(GPreferences), written);
}

TEST_F(PrefTest, EnumerationsOutsideTheirNamesAreWrittenAsTheFirstName)
{
    // The values lie above and below the named range. Writing must still succeed and put a valid
    // name in the line, with no lookup outside the list of names.
    GPreferences.language = 9;
    GPreferences.victory = -1;
    GPreferences.tacticalMode = 7;
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    std::string text = ReadFile("HVVKR.INI");
    EXPECT_NE(text.find("\nLANGUAGE=ENGLISH\n"), std::string::npos);
    EXPECT_NE(text.find("\nVICTORY=KILLALL\n"), std::string::npos);
    EXPECT_NE(text.find("\nTACTICAL=ABSTRACT\n"), std::string::npos);
}

TEST_F(PrefTest, FlagsOtherThanZeroAreWrittenAsSet)
{
    // Any nonzero value counts as set, including a negative number and the largest byte, so the
    // writer may not compare with 1.
    struct Case {
        uint8_t sound;
        int32_t lowMemory;
        const char *soundLine;
        const char *lowMemoryLine;
    } cases[] = {
        {0, 0, "\nSOUNDON=OFF\n", "\nSCREENVOLATILE=NO\n"},
        {1, 1, "\nSOUNDON=ON\n", "\nSCREENVOLATILE=YES\n"},
        {2, -3, "\nSOUNDON=ON\n", "\nSCREENVOLATILE=YES\n"},
        {255, 7, "\nSOUNDON=ON\n", "\nSCREENVOLATILE=YES\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lowMemory);
        GPreferences.soundOn = c.sound;
        GPreferences.screenVolatile = c.lowMemory;
        ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
        std::string text = ReadFile("HVVKR.INI");
        EXPECT_NE(text.find(c.soundLine), std::string::npos) << text;
        EXPECT_NE(text.find(c.lowMemoryLine), std::string::npos) << text;
    }
}

// What the provider below hands out; the test changes it between two writes to move from no game
// to a running one.
PrefGameSettings_t gGame;

void ProvideGame(PrefGameSettings_t *out)
{
    *out = gGame;
}

TEST_F(PrefTest, WritingDuringAGameStoresItsSettings)
{
    PrefSetGameSettingsProvider(ProvideGame);

    // The leading zeros are the inProgress flag and the shape, followed by size 2, race 1,
    // difficulty 5 and the five levels. With the flag at 0 these numbers must be ignored, so the
    // record still equals the defaults after the write.
    gGame = {0, 0, 2, 1, 5, {4, 3, 2, 1, 0}};
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    EXPECT_EQ(Describe(GPreferences), defaults);

    gGame.inProgress = 1;
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    // A write during a game changes the record in memory as well as the file, so code that uses
    // GPreferences afterwards sees the settings of the running game.
    EXPECT_EQ(GPreferences.galaxyShape, 0);
    EXPECT_EQ(GPreferences.galaxySize, 2);
    EXPECT_EQ(GPreferences.raceNum, 1);
    EXPECT_EQ(GPreferences.difficulty, 5);
    for (int i = 0; i < PREF_CIV_LEVELS; i++)
        EXPECT_EQ(GPreferences.civLevel[i], 4 - i);
    EXPECT_NE(ReadFile("HVVKR.INI")
                  .find("SHAPE=0\nSIZE=2\nRACENUM=1\nDIFFICULTY=5\nCIVLEVEL1=4\nCIVLEVEL2=3\n"
                        "CIVLEVEL3=2\nCIVLEVEL4=1\nCIVLEVEL5=0\n"),
              std::string::npos);
}

TEST_F(PrefTest, FailedWriteReportsAndKeepsTheOldFile)
{
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    std::string old = ReadFile("HVVKR.INI");
    // Makes the next content differ from the file on disk; otherwise a failed write that damaged
    // nothing and one that went through would look alike.
    GPreferences.galaxyShape = 0;

    // A folder that does not exist.
    testing::internal::CaptureStdout();
    EXPECT_EQ(PrefWrite("nofolder\\HVVKR.INI"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open hvvkr.ini file\n");

    // The temporary file cannot be made (a folder stands in its place).
    ASSERT_EQ(mkdir("HVVKR.INI.tmp", 0777), 0);
    testing::internal::CaptureStdout();
    // The new text goes to a temporary file first, so failing at that step leaves the existing
    // preferences byte for byte as they were.
    EXPECT_EQ(PrefWrite("HVVKR.INI"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open hvvkr.ini file\n");
    EXPECT_EQ(ReadFile("HVVKR.INI"), old);
    rmdir("HVVKR.INI.tmp");

    // The target cannot be replaced (it is a folder that holds a file); the
    // temporary file does not stay behind.
    ASSERT_EQ(mkdir("TARGET.INI", 0777), 0);
    WriteFile("TARGET.INI/keep", "x");
    testing::internal::CaptureStdout();
    EXPECT_EQ(PrefWrite("TARGET.INI"), 0);
    // A different message from the one above: here the temporary file could be made, and it was
    // the final replacement that failed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't replace hvvkr.ini file\n");
    EXPECT_FALSE(Exists("TARGET.INI.tmp"));
    // The file inside has to go first, since rmdir removes empty folders only.
    unlink("TARGET.INI/keep");
    rmdir("TARGET.INI");

    // The game goes on and the next write succeeds.
    ASSERT_EQ(PrefWrite("HVVKR.INI"), 1);
    // The shape changed before the failures reaches the file now, so the failed attempts lost
    // nothing from the record.
    EXPECT_NE(ReadFile("HVVKR.INI").find("\nSHAPE=0\n"), std::string::npos);
}

}  // namespace
