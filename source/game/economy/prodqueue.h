// Production queues: the build queue of every human-run star system (up to
// four distinct builds, each with a repeat count, the head item being the
// system's current build), and their exchange between the machines of a
// multiplayer game.
//
// A received message (116) is checked whole, kept per sending empire and
// applied when the turn's orders are merged, never during a turn.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/universe/solarsys.h"

#define PRODUCTION_QUEUE_MAXSIZE 4
#define PRODUCTION_QUEUE_MAX_COUNT 99
#define PRODUCTION_QUEUE_MESSAGE 116
#define PRODUCTION_QUEUE_ENTRY_SIZE 110  // system id (i16) and its queue's file image

// Build types.
#define BUILD_NONE 0
#define BUILD_STRUCTURE 1
#define BUILD_UPGRADE 2
#define BUILD_SHIP 3
#define BUILD_CREDITS 5
#define BUILD_UNREST 7

typedef struct ProductionQueueItem_t {
    Build_t build;
    int32_t count;  // 1 to 99 for a used item, 0 for a free one
} ProductionQueueItem_t;

typedef struct ProductionQueue_t {
    ProductionQueueItem_t items[PRODUCTION_QUEUE_MAXSIZE];
    int32_t distinctTotal;  // used items (0 to 4), from the front
    int32_t changed;        // 1 after every change
    int32_t bought;         // 1 when the player bought the current build
} ProductionQueue_t;
// The file images of a queue and its items (a system's saved queue, an
// entry of message 116).
#define PRODUCTION_QUEUE_ITEM_FILE_SIZE 24
#define PRODUCTION_QUEUE_FILE_SIZE 108
extern const FieldTable_t GProductionQueueItemTable;
extern const FieldTable_t GProductionQueueTable;

// A new empty queue (changed 1), from the strategic pool.
ProductionQueue_t *ProductionQueueCreate(void);
// Frees the system's queue and sets its pointer to NULL (assertions
// "system!=NULL", "system->productionQueue!=NULL").
void ProductionQueueFree(int16_t systemId);
// The system's queue, NULL when it has none.
ProductionQueue_t *ProductionQueueGet(int16_t systemId);
// distinctTotal, or -2 when the system has no queue.
int32_t ProductionQueueGetCount(int16_t systemId);
// 1 when the queue has no used item (also without a queue).
int32_t ProductionQueueIsEmpty(int16_t systemId);
// 1 when an add of build would need a fifth item.
int32_t ProductionQueueIsFullFor(int16_t systemId, const Build_t *build);
// Appends the build (or counts it on an equal last item); 1 when added or
// counted, 0 when refused.
int32_t ProductionQueueAdd(int16_t systemId, const Build_t *build);
// Takes amount units off item n (0-based); the item leaves when none stay.
void ProductionQueueRemove(int16_t systemId, int32_t n, int32_t amount);
// One unit of the head item is finished.
void ProductionQueueCompleteOne(int16_t systemId);
// Empties the queue and sets the current build to none.
void ProductionQueueClear(int16_t systemId);
// Removes every ship item.
void ProductionQueueDropShips(int16_t systemId);
// 1-based position of the upgrade item that upgrades from the structure, 0
// when none.
int32_t ProductionQueueFindUpgrade(int16_t systemId, int32_t structureId);
// Write and read the bought flag.
void ProductionQueueSetFlag(int16_t systemId, int32_t value);
int32_t ProductionQueueGetFlag(int16_t systemId);
// Equality of builds (by type: structure, upgrade target, ship class; types
// 5 and 7 always equal; any other type never).
int32_t ProductionQueueBuildEqual(const Build_t *build, const Build_t *item);

// With upgrade 0: 1 when an item builds the structure (type 5 stands for
// structure 18, type 7 for the unrest structures 27, 33, 39, 44, 51); with
// upgrade 1: when an upgrade item upgrades to it.
int32_t ProductionQueueHasStructure(int16_t systemId, int32_t structureId, int32_t upgrade);
// Every ship item of the old class builds the new one.
void ProductionQueueReplaceShipClass(int16_t systemId, int32_t oldClass, int32_t newClass);
// The owner's pending build and upgrade orders for the system into its
// current build; their number.
int32_t ProductionQueueSyncCurrentBuild(int16_t systemId);
// Brings the queue (created when missing) in line with the current build.
void ProductionQueueUpdate(int16_t systemId);

// The 116 message of the empire's queues (110 bytes per system of its
// province list, in list order); its size, -1 when capacity is too small.
int32_t ProductionQueueEncodeMessage(int32_t empire, uint8_t *out, int32_t capacity);
// Why a received 116 message is bad (NULL: good): its length, a
// distinctTotal outside 0-4, a used item's count, type or ids out of range,
// a free item not empty.
const char *ProductionQueueCheckMessage(const uint8_t *bytes, int32_t size);
// Keeps a received message of the empire for the next merge (replacing an
// earlier one); a bad message is dropped with a log line. 1 when kept.
int32_t ProductionQueueKeepMessage(int32_t empire, const uint8_t *bytes, int32_t size);
// At the merge of the turn's orders: every kept message overwrites the
// queues it names of its empire's systems (other entries are skipped).
void ProductionQueueApplyReceived(void);
// Multiplayer, at the end of the player's turn: sends the player's queues.
void ProductionQueueSendPacket(void);
// Multiplayer: the handler of a received production-queue message.
void ProductionQueueReceivePacket(int32_t messageId, uint32_t sender);
