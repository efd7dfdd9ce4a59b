// The multiplayer session interface: whether a session is open and whether
// this machine hosts it, sending a guaranteed message to every other player,
// taking complete received messages, and closing the session.
//
// A session is a transport table (MultiPlayerTransport_t) that whoever opens
// the session installs: how a message goes out to the other players, and
// who this machine is. While none is installed no session is open: nothing
// is connected, sends report 0 and no message arrives.
//
// Arriving messages are kept in the receive queue below until their module
// takes them: the transport queues each complete message
// (MultiPlayerReceivePost) and has the dispatcher (comms.h) called with the
// sender and the message id the queue gave it. The queue has a lock of its
// own, so a receive thread may queue while the main thread takes.
//
// Main thread only, but for MultiPlayerReceivePost.
#pragma once

#include <cstdint>

// Complete messages the receive queue holds at most.
#define MULTIPLAYER_RECEIVE_QUEUE_SIZE 64
// The largest payload the receive queue takes.
#define MULTIPLAYER_MAX_PAYLOAD (1 << 20)

// How this machine reaches the others of a session.
typedef struct MultiPlayerTransport_t {
    // Sends a guaranteed message to every other player: non-zero when sent.
    int32_t (*sendToAll)(void *context, int32_t messageType, const void *payload, int32_t size);
    void *context;
    int32_t isHost;           // 1 when this machine hosts the session
    uint32_t localPlayerId;   // this machine's session player id
} MultiPlayerTransport_t;

// Opens (a table, copied) or closes (NULL) the session's transport. Closing
// empties the receive queue.
void MultiPlayerSetTransport(const MultiPlayerTransport_t *transport);

// 1 while a multiplayer session is open.
int32_t MultiPlayerIsConnected(void);
// 1 when this machine hosts the session.
int32_t MultiPlayerIsHost(void);
// This machine's session player id; 0 without a session.
uint32_t MultiPlayerLocalPlayerId(void);
// Closes the running session to new players.
void MultiPlayerCloseSession(void);
// Closes the session and the network layer and releases the session list.
void MultiPlayerShutdown(void);
// Sends a guaranteed message of the type to all other players; 0 when no
// session is open.
int32_t MultiPlayerSendToAll(int32_t messageType, const void *payload, int32_t size);

// Queues a complete message of the sender (copied): its message id (1 and
// up), or 0 when it is refused (no session, a size below 0 or above
// MULTIPLAYER_MAX_PAYLOAD, the queue full, no memory).
int32_t MultiPlayerReceivePost(uint32_t sender, int32_t messageType, const void *payload, int32_t size);
// The type of a queued message; -1 when there is no such message.
int32_t MultiPlayerReceiveGetMessageType(int32_t messageId, uint32_t sender);
// The payload size in bytes of a complete received message (0: none).
int32_t MultiPlayerReceiveGetMessageSize(int32_t messageId, uint32_t sender);
// Copies the payload of a complete received message into buffer (room for
// its size) and removes it from the receive queue: 1, or 0 when there is no
// such message.
int32_t MultiPlayerReceiveGetMessage(int32_t messageId, void *buffer, uint32_t sender);
// Removes a queued message unread (nothing when there is none).
void MultiPlayerReceiveDrop(int32_t messageId, uint32_t sender);
// Queued messages.
int32_t MultiPlayerReceiveCount(void);
