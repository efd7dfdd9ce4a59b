// The multiplayer session interface. No session can be opened yet.
#include "source/comms/multiplayer.h"

int32_t MultiPlayerIsConnected(void) { return 0; }

int32_t MultiPlayerIsHost(void) { return 0; }

void MultiPlayerCloseSession(void) {}

void MultiPlayerShutdown(void) {}

int32_t MultiPlayerSendToAll(int32_t messageType, const void *payload, int32_t size)
{
    (void)messageType;
    (void)payload;
    (void)size;
    return 0;
}

int32_t MultiPlayerReceiveGetMessageSize(int32_t messageId, uint32_t sender)
{
    (void)messageId;
    (void)sender;
    return 0;
}

int32_t MultiPlayerReceiveGetMessage(int32_t messageId, void *buffer, uint32_t sender)
{
    (void)messageId;
    (void)buffer;
    (void)sender;
    return 0;
}
