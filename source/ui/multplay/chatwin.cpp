// The chat window. Never shown yet.
#include "source/ui/multplay/chatwin.h"

static int32_t _chatWindowOpen;

int32_t ChatWindowIsOpen(void) { return _chatWindowOpen; }

void ChatWindowClose(void) { _chatWindowOpen = 0; }
