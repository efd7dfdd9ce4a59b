// The multiplayer message dispatcher. No session exists yet: nothing to do.
#include "source/comms/comms.h"

intptr_t CommsDispatchMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}
