// The game's program. For now it starts the services that exist - memory
// pools, the install folder, the preferences, the resource archive, the
// timers and the dictionary - shows what it found, and stops them again in
// the exit order. The window, the display and the opening menu come with the
// program shell.
#include <cstdio>
#include <cstdlib>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/ospath.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/sysassert.h"
#include "source/system/tmr.h"
#include "source/util/random.h"

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    MemoryInit();

    // The install folder becomes the current folder; without one the
    // current folder stays.
    const char *install = std::getenv("HVVKR_INSTALLPATH");
    if (install != nullptr && install[0] != '\0' && !OsSetCurrentDirectory(install))
        std::printf("The install folder %s cannot be entered; the current folder stays.\n", install);

    PrefSetDefaults();
    PrefRead();
    RandomSetStartingSeed(GPreferences.startingSeed);

    char archive[PREF_PATH_SIZE + 16];
    std::snprintf(archive, sizeof(archive), "%s\\%s", GPreferences.hdPath, "HVVKR.RES");
    UnzipOpenArchive(archive);
    TmrInit(nullptr, 10);
    LexiconLoad();

    std::printf("HV:VKR build %d: %d words in the dictionary. The five empires:\n", SYS_BUILD_NUMBER,
                (int)LexiconGetWordCount());
    for (int32_t empire = 0; empire < 5; empire++)
        std::printf("  %s\n", LexiconGetEmpireName(empire));
    std::printf("The game's window and screens are not built yet.\n");

    PrefWrite("HVVKR.INI");
    TmrPause();
    LexiconFree();
    TmrShutdown();
    UnzipCloseArchive();
    MemoryShutdown();
    return 0;
}
