// The multiplayer session interface: the installed transport and the receive
// queue.
#include "source/comms/multiplayer.h"

#include <cstring>
#include <mutex>
#include <vector>

// Keeps the installed transport table and a fixed array of received messages. Sends go straight
// through the table's callback. A received message is copied into a free entry by
// MultiPlayerReceivePost, which returns a new id; the receiver then asks for type and size by id
// and sender, and takes or drops the message, which frees the entry. An id of 0 marks a free
// entry, and removing the transport empties the array.
typedef struct _MultiPlayerMessage_t {
    int32_t id;            // 0: a free entry
    uint32_t sender;
    int32_t type;
    std::vector<uint8_t> payload;
} _MultiPlayerMessage_t;

static MultiPlayerTransport_t _multiPlayerTransport;
static int32_t _multiPlayerConnected;
// Guards the queue entries and _multiPlayerNextId. The mutex is not recursive, so code that holds
// it must not call another function here that locks it; _MultiPlayerFind takes no lock for that
// reason.
static std::mutex _multiPlayerQueueLock;
static _MultiPlayerMessage_t _multiPlayerQueue[MULTIPLAYER_RECEIVE_QUEUE_SIZE];
static int32_t _multiPlayerNextId = 1;

static void _MultiPlayerEmptyQueue(void)
{
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    for (_MultiPlayerMessage_t &message : _multiPlayerQueue) {
        message.id = 0;
        message.payload.clear();
        // Gives back the payload memory at the end of a session; a message taken or dropped during
        // one only clears its vector, so the entry can reuse the storage.
        message.payload.shrink_to_fit();
    }
}

void MultiPlayerSetTransport(const MultiPlayerTransport_t *transport)
{
    if (transport != NULL) {
        _multiPlayerTransport = *transport;
        _multiPlayerConnected = 1;
        return;
    }
    std::memset(&_multiPlayerTransport, 0, sizeof(_multiPlayerTransport));
    _multiPlayerConnected = 0;
    _MultiPlayerEmptyQueue();
}

int32_t MultiPlayerIsConnected(void) { return _multiPlayerConnected; }

int32_t MultiPlayerIsHost(void) { return _multiPlayerConnected && _multiPlayerTransport.isHost ? 1 : 0; }

uint32_t MultiPlayerLocalPlayerId(void) { return _multiPlayerConnected ? _multiPlayerTransport.localPlayerId : 0; }

void MultiPlayerCloseSession(void) {}

void MultiPlayerShutdown(void) { MultiPlayerSetTransport(NULL); }

int32_t MultiPlayerSendToAll(int32_t messageType, const void *payload, int32_t size)
{
    if (!_multiPlayerConnected || _multiPlayerTransport.sendToAll == NULL || size < 0 ||
        (size > 0 && payload == NULL))
        return 0;
    return _multiPlayerTransport.sendToAll(_multiPlayerTransport.context, messageType, payload, size) != 0 ? 1 : 0;
}

// The queued message of that id and sender; NULL when none. Under the lock.
static _MultiPlayerMessage_t *_MultiPlayerFind(int32_t messageId, uint32_t sender)
{
    // Id 0 must be refused here: a freed entry has id 0 but keeps its old sender, so the search
    // below could match it.
    if (messageId <= 0)
        return NULL;
    for (_MultiPlayerMessage_t &message : _multiPlayerQueue)
        if (message.id == messageId && message.sender == sender)
            return &message;
    return NULL;
}

int32_t MultiPlayerReceivePost(uint32_t sender, int32_t messageType, const void *payload, int32_t size)
{
    if (!_multiPlayerConnected || size < 0 || size > MULTIPLAYER_MAX_PAYLOAD || (size > 0 && payload == NULL))
        return 0;
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    for (_MultiPlayerMessage_t &message : _multiPlayerQueue) {
        if (message.id != 0)
            continue;
        // A size of 0 gives an empty payload, and the pointer may then be NULL.
        message.payload.assign((const uint8_t *)payload, (const uint8_t *)payload + size);
        message.sender = sender;
        message.type = messageType;
        message.id = _multiPlayerNextId;
        // Ids stay positive; a wrapped id cannot meet a message still queued
        // after two thousand million others.
        _multiPlayerNextId = _multiPlayerNextId == INT32_MAX ? 1 : _multiPlayerNextId + 1;
        return message.id;
    }
    return 0;
}

int32_t MultiPlayerReceiveGetMessageType(int32_t messageId, uint32_t sender)
{
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    const _MultiPlayerMessage_t *message = _MultiPlayerFind(messageId, sender);
    return message != NULL ? message->type : -1;
}

int32_t MultiPlayerReceiveGetMessageSize(int32_t messageId, uint32_t sender)
{
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    const _MultiPlayerMessage_t *message = _MultiPlayerFind(messageId, sender);
    // 0 stands for a missing message and for an empty payload alike. The type query tells them
    // apart, as it gives -1 for a missing one.
    return message != NULL ? (int32_t)message->payload.size() : 0;
}

int32_t MultiPlayerReceiveGetMessage(int32_t messageId, void *buffer, uint32_t sender)
{
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    _MultiPlayerMessage_t *message = _MultiPlayerFind(messageId, sender);
    // A call refused for want of a buffer leaves the message queued. The buffer's size is not
    // passed in, so the caller must get the size first and provide at least that much room.
    if (message == NULL || (buffer == NULL && !message->payload.empty()))
        return 0;
    if (!message->payload.empty())
        std::memcpy(buffer, message->payload.data(), message->payload.size());
    message->id = 0;
    message->payload.clear();
    return 1;
}

void MultiPlayerReceiveDrop(int32_t messageId, uint32_t sender)
{
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    _MultiPlayerMessage_t *message = _MultiPlayerFind(messageId, sender);
    // Finding nothing is the normal case after a receiver has taken its message, since the
    // dispatcher drops every handled id afterwards.
    if (message == NULL)
        return;
    message->id = 0;
    message->payload.clear();
}

int32_t MultiPlayerReceiveCount(void)
{
    std::lock_guard<std::mutex> hold(_multiPlayerQueueLock);
    int32_t count = 0;
    for (const _MultiPlayerMessage_t &message : _multiPlayerQueue)
        count += message.id != 0;
    return count;
}
