// The game's program. For now it starts the foundation services and stops
// them again; the window, the display and the opening menu come with the
// program shell.
#include <cstdio>

#include "source/system/memory.h"
#include "source/system/sysassert.h"

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    MemoryInit();
    std::printf("HV:VKR build %d: foundation services started and stopped; "
                "the game's window is not built yet.\n", SYS_BUILD_NUMBER);
    MemoryShutdown();
    return 0;
}
