// The battle exchange of a multiplayer game: each human's combat orders, the
// per-combat-turn checks, the battle list check and the battle records, with
// the messages going through the multiplayer layer's transport table and the
// message dispatcher. Every wrong or forged message is dropped and the game
// goes on; a check value that differs ends the program naming the peer.
//
// The battles are built by hand: the phase's battle list, a sector and the
// combat engine's entities and groups, over the fleet world's ships.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/tactical/tc.h"
#include "platform/os/osassert.h"
#include "platform/os/osmsg.h"
#include "source/comms/comms.h"
#include "source/comms/multiplayer.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battle.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/battlestate.h"
#include "source/game/view.h"
#include "source/util/random.h"
#include "lib/archive/crc16.h"
#include "tests/source/game/military/battlephase.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

// Class ids that Classes() gives to the fleet world. The fighter, role 0, makes up the task
// forces; the outpost, role 6, is the class of both starbases built in SetUp.
constexpr int16_t kFighter = 1;
constexpr int16_t kOutpost = 7;
// Player ids are deliberately unlike empire numbers, so code that mixes the two up cannot pass by
// chance. SetUp assigns them to the empires in humanMask alone: 100, 200 and 300 go to empires 0
// to 2, while empires 3 and 4 get player id 0.
constexpr uint32_t kPlayerId[MAX_EMPIRES] = {100, 200, 300, 400, 500};
const char *const kPlayerName[MAX_EMPIRES] = {"Ada", "Bo", "Cy", "Di", "Ed"};
// Goes both into GCurrentGame.turn and into the hand-made orders. The forged case for another turn
// sends kTurn - 1, which is 4.
constexpr int32_t kTurn = 5;

// The entities of the hand-made battle 0.
enum : int32_t {
    // These values index entities_, and through it GTcEntity. Group numbers share the same small
    // range, so a target of 1 can mean kRemoteShip or group 1; targetLocked in a message, or
    // TC_SHIP_TARGET_IS_ENTITY on a ship, decides which.
    kOwnShip = 0,      // empire 0, group 0, side 0
    kRemoteShip = 1,   // empire 1, group 1 (leads it), side 1
    kRemoteBase = 2,   // empire 1's starbase, side 1
    kRemoteWing = 3,   // empire 1, group 1, side 1
    // Also the first index past the array, 4, which the forged orders use as an entity and as a
    // locked target.
    kEntities = 4,
};

// What the transport sent.
struct Sent {
    int32_t type;
    std::vector<uint8_t> payload;
};
// Shared by all tests of the program. The fixture's SetUp clears it; a plain TEST that counts
// messages has to clear it itself.
std::vector<Sent> gSent;

// Stands in for the network. It copies the bytes, since the payload belongs to the caller and the
// tests look at it after the call has returned, and answers 1 for a message sent.
int32_t RecordSend(void *context, int32_t type, const void *payload, int32_t size)
{
    (void)context;
    const uint8_t *bytes = (const uint8_t *)payload;
    gSent.push_back({type, std::vector<uint8_t>(bytes, bytes + size)});
    return 1;
}

// The idle pass the waits run: the test's step, counted.
std::function<void()> gIdleStep;
// Tells how a wait ended: 0 means that everything awaited was there already, so the wait did not
// have to idle.
int32_t gIdlePasses = 0;
int32_t TestIdle()
{
    // Counted before the step runs, so a wait that is satisfied by what its first step delivers
    // leaves the count at 1.
    gIdlePasses++;
    if (gIdleStep)
        gIdleStep();
    return 1;
}

// How often the player-wait dialog was opened and closed. The record exchange has to keep the two
// equal, or the dialog would stay on screen.
int32_t gWaitShown = 0;
int32_t gWaitClosed = 0;
void CountWaitShown() { gWaitShown++; }
void CountWaitClosed() { gWaitClosed++; }

// The file image of a message as the exchange sends it.
const FieldTable_t *TableOf(const BattleOrdersMessage_t &) { return &GBattleOrdersMessageTable; }
const FieldTable_t *TableOf(const BattleListCrcMessage_t &) { return &GBattleListCrcMessageTable; }
const FieldTable_t *TableOf(const BattleHeartBeatMessage_t &) { return &GBattleHeartBeatMessageTable; }
const FieldTable_t *TableOf(const BattleTurnMessage_t &) { return &GBattleTurnMessageTable; }

// Encodes through the field table rather than copying the struct, because the layout in memory may
// hold padding or differ in size from the file image. The TableOf overload is picked by the
// message type, so a new message type needs an overload of its own before it can be used here.
template <typename T>
std::vector<uint8_t> Bytes(const T &value)
{
    std::vector<uint8_t> image(TableOf(value)->fileSize);
    FieldTableEncode(TableOf(value), &value, image.data());
    return image;
}

// A message arrives from the player and is dispatched.
void Deliver(uint32_t sender, int32_t type, const std::vector<uint8_t> &payload)
{
    // Takes the same two steps as a real arrival: the bytes enter the receive queue, then the
    // dispatcher is told the sender and the queue id and finds the message by both. A failed
    // ASSERT leaves this helper only, not the test that called it.
    const int32_t id = MultiPlayerReceivePost(sender, type, payload.data(), (int32_t)payload.size());
    ASSERT_GT(id, 0);
    CommsDispatchMessage(WM_USER, sender, id);
}

// Sets up one machine's view of a battle phase. The phase and the combat engine are globals that
// point into this object's arrays, so the arrays must keep their size and place while a test runs,
// and TearDown must cut the pointers before the object goes. A test speaks as a peer through
// Deliver and reads this machine's own messages from gSent.
class BattleExchange : public FleetWorld {
public:
    std::vector<FleetClass> Classes() const override
    {
        FleetClass fighter;
        fighter.id = kFighter;
        fighter.role = 0;
        FleetClass outpost;
        outpost.id = kOutpost;
        outpost.role = 6;
        outpost.buildCost = 200;
        return {fighter, outpost};
    }

    void SetUp() override
    {
        // The base comes first, because the task forces, starbases and sector made below live in
        // its world; TearDown takes it down last for the same reason.
        FleetWorld::SetUp();
        BattleStartup();
        gSent.clear();
        gIdleStep = nullptr;
        gIdlePasses = 0;
        gWaitShown = gWaitClosed = 0;
        GCurrentGame.multiPlayer = 1;
        GCurrentGame.turn = kTurn;
        // Bits 0 to 2: empires 0, 1 and 2 are humans, 3 and 4 are computers. Seen from machine 0
        // that leaves two peers, which is where the expected record count of 2 comes from.
        GCurrentGame.humanMask = 0x07;
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            PlayerInfo_t *player = &GCurrentGame.pInfo[e];
            std::snprintf(player->name, sizeof(player->name), "%s", kPlayerName[e]);
            // A computer empire gets id 0. For empire 3 the test is 0x07 & 0x08, which is 0, so no
            // sender used by the tests maps to it.
            player->playerId = (GCurrentGame.humanMask & (1u << e)) != 0 ? kPlayerId[e] : 0;
            player->empire = (uint8_t)e;
        }
        BecomeMachine(0);

        // Battle 0 in sector (1, 1) between empires 0 and 1; battle 1 in
        // (2, 2) between empires 1 and 3 (a computer); battle 2 in (3, 1)
        // between 0 and 2.
        battles_[0] = BattleTestEntry(kBattleHere, 0x03);
        // Masks hold one bit per empire: 0x0A is bits 1 and 3, 0x05 is bits 0 and 2. Machine 0
        // thus has a battle it fights now, one it merely hears about and one it fights later, and
        // the three are treated differently when a message arrives.
        battles_[1] = BattleTestEntry(kBattleThere, 0x0A);
        battles_[2] = BattleTestEntry(kBattleFar, 0x05);
        ownTaskForce_ = NewTaskForce(0, kBattleHere, {kFighter});
        remoteTaskForce_ = NewTaskForce(1, kBattleHere, {kFighter, kFighter});
        thereTaskForce_ = NewTaskForce(1, kBattleThere, {kFighter});
        // Stands in a sector without a battle. Its ship is real and belongs to empire 1, so a
        // record naming it is wrong in its place alone.
        elsewhereTaskForce_ = NewTaskForce(1, At(0, 3), {kFighter});
        remoteBase_ = NewBase(1, kBattleHere, kOutpost, true);
        thereBase_ = NewBase(3, kBattleThere, kOutpost, true);
        // A copy taken after the units are placed; the phase is given the address of this copy,
        // not the galaxy's own sector.
        sector_ = *GalaxyGetSector(kBattleHere);

        BattleTestSetPhase(battles_, 3, &sector_, records_, kRecordRoom);
        // Needs the task forces and the starbase from above, since it copies their ships and base
        // data into the entities.
        BuildEntities();
        BattleMpAllocate(kSlots);
        // Has to follow BattleMpAllocate, which starts the record bookkeeping over. The count is
        // the number of other humans, empires 1 and 2.
        BattleMpSetExpectedRecords(2);
    }

    void TearDown() override
    {
        BattleMpFree();
        *BattleGetPhase() = BattlePhase_t{};
        // These point into the fixture's vectors, which are destroyed after TearDown; left in
        // place they would dangle into the next test.
        GTcEntity = nullptr;
        GTcEntityCount = 0;
        GTcGroup = nullptr;
        GTcGroupCount = 0;
        ViewSetServices(NULL);
        MultiPlayerSetTransport(NULL);
        BattleShutdown();
        OsAssertSetHandler(nullptr);
        FleetWorld::TearDown();
    }

    // This process plays the machine of the empire.
    void BecomeMachine(int32_t empire)
    {
        // Set before the reset at the end, so that the exchange starts over as the new empire.
        // Calling this again in the middle of a test replaces the transport and the view services
        // and discards the exchange state gathered so far.
        GCurrentGame.playerEmpire = (uint8_t)empire;
        MultiPlayerTransport_t transport = {};
        transport.sendToAll = RecordSend;
        transport.localPlayerId = kPlayerId[empire];
        MultiPlayerSetTransport(&transport);
        ViewServices_t view = {};
        view.mainModalIdle = TestIdle;
        view.comDlgShowPlayerWait = CountWaitShown;
        view.comDlgClosePlayerWait = CountWaitClosed;
        ViewSetServices(&view);
        BattleResetMultiplayerState();
    }

    int32_t ShipOf(int32_t taskForce, int32_t slot) const { return ShipTaskForceGet(taskForce, 0)->ships[slot]; }
    int32_t ShipThere() const { return ShipOf(thereTaskForce_, 0); }
    int32_t ShipElsewhere() const { return ShipOf(elsewhereTaskForce_, 0); }
    int32_t ShipHere() const { return ShipOf(remoteTaskForce_, 0); }

    void BuildEntities()
    {
        // Both vectors get their final size here. GTcEntity and GTcGroup are aimed at their
        // storage below, so growing either one later would leave the engine with stale pointers.
        entities_.assign(kEntities, TcEntity_t{});
        groups_.assign(2, TcGroup_t{});
        auto ship = [&](int32_t index, int32_t shipId, int32_t group) {
            TcEntity_t *entity = &entities_[index];
            entity->type = TC_ENTITY_SHIP;
            entity->flags = TC_FLAG_ACTIVE;
            entity->group = group;
            // The ship is copied by value, so orders applied to the entity do not alter the
            // fleet's own ship. Hold with target -1 is the starting state against which the tests
            // see whether received orders took effect.
            entity->ship.shipData = *ShipGet(shipId);
            entity->ship.shipData.order = TACTIC_HOLD;
            entity->ship.shipData.target = -1;
        };
        ship(kOwnShip, ShipOf(ownTaskForce_, 0), 0);
        ship(kRemoteShip, ShipOf(remoteTaskForce_, 0), 1);
        ship(kRemoteWing, ShipOf(remoteTaskForce_, 1), 1);
        TcEntity_t *base = &entities_[kRemoteBase];
        base->type = TC_ENTITY_STARBASE;
        base->flags = TC_FLAG_ACTIVE;
        // A starbase belongs to no group and carries its side itself, while a ship's side is found
        // through its group. Orders for the base therefore name group -1.
        base->group = -1;
        base->base.baseData = *ShipStarbaseGet(remoteBase_);
        base->base.side = 1;
        base->base.target = -1;
        groups_[0].side = 0;
        groups_[0].leader = kOwnShip;
        // Unset in both groups, so that a tactic found there later can only have come from a
        // leader's orders.
        groups_[0].tactic = TACTIC_UNSET;
        groups_[1].side = 1;
        groups_[1].leader = kRemoteShip;
        groups_[1].tactic = TACTIC_UNSET;
        GTcEntity = entities_.data();
        GTcEntityCount = kEntities;
        GTcGroup = groups_.data();
        GTcGroupCount = 2;
    }

    // Orders of empire 1's leading ship at empire 0's ship.
    BattleOrdersMessage_t RemoteOrders() const
    {
        // Valid in every field as long as empire 1 sends it during battle 0. The forged cases
        // start from here and change what they need, so a new check on orders must still accept
        // this message.
        BattleOrdersMessage_t message = {};
        message.turn = kTurn;
        message.battleNumber = 0;
        message.sectorRow = kBattleHere.row;
        message.sectorCol = kBattleHere.col;
        message.group = 1;
        message.entity = kRemoteShip;
        // The message names the unit twice, by entity index and by the low 16 bits of its id. Both
        // have to agree with the receiver's own array, or the orders are dropped.
        message.unitId = (uint16_t)entities_[kRemoteShip].ship.shipData.shipId;
        message.targetShipId = (uint16_t)entities_[kOwnShip].ship.shipData.shipId;
        message.order = TACTIC_CLOSE_FLYBY;
        message.target = kOwnShip;
        // Makes target an entity index, here 0 for kOwnShip, backed by targetShipId. With 0 in
        // this field the same number would mean group 0 and targetShipId would have to be 0.
        message.targetLocked = 1;
        message.commanded = 1;
        return message;
    }

    BattleOrdersMessage_t RemoteBaseOrders() const
    {
        BattleOrdersMessage_t message = {};
        message.turn = kTurn;
        message.battleNumber = 0;
        message.sectorRow = kBattleHere.row;
        message.sectorCol = kBattleHere.col;
        // The order and targetLocked stay 0 in a starbase's message. For a ship order 0 is
        // refused, so the receiver has to know what kind of unit it is dealing with before it
        // judges the order.
        message.group = -1;
        message.entity = kRemoteBase;
        message.unitId = (uint16_t)remoteBase_;
        message.targetShipId = (uint16_t)entities_[kOwnShip].ship.shipData.shipId;
        message.target = kOwnShip;
        // Once applied, the tests expect the base to hold its fire and also to carry
        // TC_BASE_ORDERS_GIVEN, a mark that the receiver adds by itself.
        message.baseFlags = 1;
        return message;
    }

    // Takes the combat turn and the seed from this process, so the result agrees with the machine
    // under test by construction. Build it after seeding and after setting GTcCombatTurn,
    // otherwise the values are out of date and the comparison ends the program.
    static BattleHeartBeatMessage_t HeartBeat(int32_t empire, int32_t battle)
    {
        BattleHeartBeatMessage_t beat = {};
        beat.empireId = (uint8_t)empire;
        beat.battleNumber = battle;
        beat.combatTurn = GTcCombatTurn;
        beat.seed = RandomGetCombatSeed();
        return beat;
    }

    // The sender is given as a mask with a single bit: empire 1 becomes 1 << 1 = 2. The forged
    // cases send 3, two bits, and 0, no bit, and both are refused.
    static BattleTurnMessage_t TurnMessage(int32_t empire, uint32_t battle)
    {
        return BattleTurnMessage_t{battle, 1u << empire};
    }

    // A record of battle 1 (empire 1 against a computer) of the kind and unit.
    static BattleRecord_t Record(int32_t kind, int32_t unitId, int32_t battle = 1)
    {
        // The defaults fit battle 1, whose mask 0x0A is empires 1 and 3. A record for another
        // battle needs its empireMask set by the caller, as RunMachine does with 0x03.
        BattleRecord_t record = {};
        record.kind = kind;
        record.battleIndex = battle;
        record.unitId = (uint16_t)unitId;
        record.empireMask = 0x0A;
        record.hull = 40;
        return record;
    }

    // The payload is the plain sequence of encoded records without a count in front, so the
    // receiver has to work the number out from the length. An empty list gives zero bytes, which
    // is still a valid message and uses up the sender's turn.
    static std::vector<uint8_t> RecordBytes(const std::vector<BattleRecord_t> &records)
    {
        std::vector<uint8_t> images(records.size() * GBattleRecordTable.fileSize);
        FieldTableEncodeArray(&GBattleRecordTable, records.data(), records.size(), images.data());
        return images;
    }

    // Everything a dropped message could have changed.
    struct Snapshot {
        // Entities and groups are kept as raw bytes, so a change to a field the tests do not name
        // is noticed as well.
        std::vector<uint8_t> entities;
        std::vector<uint8_t> groups;
        int32_t pendingOrders;
        uint8_t turnMask[3];
        uint8_t heartBeatMask[3];
        uint8_t crcMask;
        int32_t queuedRecords;
        int32_t recordCount;
        bool operator==(const Snapshot &o) const
        {
            // The two mask arrays hold one byte for each of the three battles, hence the length of
            // 3.
            return entities == o.entities && groups == o.groups && pendingOrders == o.pendingOrders &&
                   std::memcmp(turnMask, o.turnMask, 3) == 0 && std::memcmp(heartBeatMask, o.heartBeatMask, 3) == 0 &&
                   crcMask == o.crcMask && queuedRecords == o.queuedRecords && recordCount == o.recordCount;
        }
    };

    Snapshot Take() const
    {
        Snapshot s;
        const uint8_t *e = (const uint8_t *)entities_.data();
        s.entities.assign(e, e + entities_.size() * sizeof(TcEntity_t));
        const uint8_t *g = (const uint8_t *)groups_.data();
        s.groups.assign(g, g + groups_.size() * sizeof(TcGroup_t));
        // The bookkeeping is read through the exchange's getters, the record count straight from
        // the phase. A new piece of state that a message can change should be added both here and
        // in the comparison.
        s.pendingOrders = BattleMpPendingOrders();
        for (int32_t b = 0; b < 3; b++) {
            s.turnMask[b] = BattleMpGetTurnMask(b);
            s.heartBeatMask[b] = BattleMpGetHeartBeatMask(b);
        }
        s.crcMask = BattleGetReceivedCrcMask();
        s.queuedRecords = BattleMpQueuedRecordMessages();
        s.recordCount = BattleGetPhase()->recordCount;
        return s;
    }

    // The game goes on after the message: received orders applied, queued
    // records read.
    static void GoOn()
    {
        // Arrival merely stores orders and queues records; some checks are made when they are
        // used. A forged message can therefore get past its arrival and be refused here, so a test
        // has to run this before it compares snapshots.
        BattleApplyReceivedOrders();
        while (BattleReadRecordMessage()) {
        }
    }

    static constexpr SectorPos_t kBattleHere = {1, 1};
    static constexpr SectorPos_t kBattleThere = {2, 2};
    static constexpr SectorPos_t kBattleFar = {3, 1};
    // Orders that can wait at the same time. AFullSlotTableDropsTheOrdersThatFindNoRoom fills
    // exactly this many.
    static constexpr int32_t kSlots = 4;
    static constexpr int32_t kRecordRoom = 16;

    BattleEntry_t battles_[3] = {};
    BattleRecord_t records_[kRecordRoom] = {};
    Sector_t sector_ = {};
    std::vector<TcEntity_t> entities_;
    std::vector<TcGroup_t> groups_;
    int32_t ownTaskForce_ = -1;
    int32_t remoteTaskForce_ = -1;
    int32_t thereTaskForce_ = -1;
    int32_t elsewhereTaskForce_ = -1;
    int32_t remoteBase_ = -1;
    int32_t thereBase_ = -1;
};

// ---------------------------------------------------------------------------
// Single player and no session

TEST_F(BattleExchange, ASinglePlayerGameExchangesNothingAndNeverWaits)
{
    // The transport from SetUp is still in place, so it is this flag and not a missing session
    // that keeps the exchange silent.
    GCurrentGame.multiPlayer = 0;
    EXPECT_EQ(BattleCheckListCrc(), 1);
    BattleSendEntityOrders(kOwnShip);
    BattleSendTurnMessage();
    BattleSendHeartBeat();
    BattleExchangeRecords();
    EXPECT_EQ(BattleReadRecordMessage(), 0);
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gIdlePasses, 0);
}

TEST_F(BattleExchange, WithoutAnIdlePassTheWaitsGoOnAtOnce)
{
    // No peer answers in this test. With no idle pass nothing could ever arrive, so each of the
    // three waits has to give up by itself and log it instead of looping for good.
    ViewSetServices(NULL);
    testing::internal::CaptureStderr();
    BattleSendTurnMessage();
    BattleSendHeartBeat();
    BattleExchangeRecords();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no idle pass"), std::string::npos) << log;
    // Sent all the same: the turn message, the heartbeat and the records.
    ASSERT_EQ(gSent.size(), 3u);
    EXPECT_EQ(gSent[0].type, BATTLE_MSG_TURN);
    EXPECT_EQ(gSent[1].type, BATTLE_MSG_HEARTBEAT);
    EXPECT_EQ(gSent[2].type, BATTLE_MSG_RECORDS);
}

// ---------------------------------------------------------------------------
// What is sent

TEST_F(BattleExchange, AShipsOrdersGoOutAsOneMessage)
{
    TcEntity_t *own = &entities_[kOwnShip];
    own->ship.shipData.order = TACTIC_STANDOFF_ASSAULT;
    own->ship.shipData.target = kRemoteBase;
    // Without this flag the target, 2, would be read as a group number. With it the message
    // carries targetLocked 1 and the starbase's id in targetShipId.
    own->ship.shipData.flags |= TC_SHIP_TARGET_IS_ENTITY;
    own->ship.shipFlags |= TC_SHIPFLAG_COMMANDED;
    BattleSendEntityOrders(kOwnShip);
    ASSERT_EQ(gSent.size(), 1u);
    ASSERT_EQ(gSent[0].type, BATTLE_MSG_ORDERS);
    // The fixed size of an encoded orders message. The receiver insists on it: the forged cases
    // with 47 and 49 bytes are dropped.
    ASSERT_EQ(gSent[0].payload.size(), 48u);
    BattleOrdersMessage_t message{};
    FieldTableDecode(&GBattleOrdersMessageTable, gSent[0].payload.data(), &message);
    EXPECT_EQ(message.turn, kTurn);
    EXPECT_EQ(message.battleNumber, 0);
    EXPECT_EQ(message.sectorRow, kBattleHere.row);
    EXPECT_EQ(message.sectorCol, kBattleHere.col);
    EXPECT_EQ(message.group, 0);
    EXPECT_EQ(message.entity, kOwnShip);
    EXPECT_EQ(message.unitId, (uint16_t)own->ship.shipData.shipId);
    EXPECT_EQ(message.targetShipId, (uint16_t)remoteBase_);
    EXPECT_EQ(message.order, TACTIC_STANDOFF_ASSAULT);
    EXPECT_EQ(message.target, kRemoteBase);
    EXPECT_EQ(message.baseFlags, 0);
    EXPECT_EQ(message.targetLocked, 1);
    EXPECT_EQ(message.commanded, 1);
}

TEST_F(BattleExchange, AGroupTargetCarriesNoTargetId)
{
    TcEntity_t *own = &entities_[kOwnShip];
    // TC_SHIP_TARGET_IS_ENTITY is left clear, so the target set below is a group even though an
    // entity 1 exists too. A group has no unit id to compare, so the id goes out as 0.
    own->ship.shipData.order = TACTIC_CLOSE_ASSAULT;
    own->ship.shipData.target = 1;  // group 1
    BattleSendEntityOrders(kOwnShip);
    ASSERT_EQ(gSent.size(), 1u);
    BattleOrdersMessage_t message{};
    FieldTableDecode(&GBattleOrdersMessageTable, gSent[0].payload.data(), &message);
    EXPECT_EQ(message.target, 1);
    EXPECT_EQ(message.targetLocked, 0);
    EXPECT_EQ(message.targetShipId, 0);
    EXPECT_EQ(message.commanded, 0);
}

// ---------------------------------------------------------------------------
// Orders received and applied

TEST_F(BattleExchange, AShipsReceivedOrdersAreAppliedAndItsGroupTakesTheTactic)
{
    // Orders pass through two stores: the receive queue, emptied on dispatch, and an order slot,
    // emptied when the orders are applied. The entity does not change before the second step.
    Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(RemoteOrders()));
    EXPECT_EQ(BattleMpPendingOrders(), 1);
    BattleApplyReceivedOrders();
    EXPECT_EQ(BattleMpPendingOrders(), 0);
    const TcEntity_t *ship = &entities_[kRemoteShip];
    EXPECT_EQ(ship->ship.shipData.order, TACTIC_CLOSE_FLYBY);
    EXPECT_EQ(ship->ship.shipData.target, kOwnShip);
    EXPECT_NE(ship->ship.shipData.flags & TC_SHIP_TARGET_IS_ENTITY, 0);
    // This mark and TC_SHIPFLAG_HAS_TARGET are not fields of the message; applying the orders has
    // to set them.
    EXPECT_NE(ship->ship.shipData.flags & TC_SHIP_ORDERS_GIVEN, 0);
    EXPECT_NE(ship->ship.shipFlags & TC_SHIPFLAG_HAS_TARGET, 0u);
    EXPECT_NE(ship->ship.shipFlags & TC_SHIPFLAG_COMMANDED, 0u);
    EXPECT_EQ(groups_[1].tactic, TACTIC_CLOSE_FLYBY);
    EXPECT_EQ(MultiPlayerReceiveCount(), 0);
}

TEST_F(BattleExchange, AShipThatDoesNotLeadLeavesItsGroupsTactic)
{
    BattleOrdersMessage_t message = RemoteOrders();
    // The wing shares group 1 with kRemoteShip but is not its leader. Its own order changes, while
    // the tactic of the group must stay unset.
    message.entity = kRemoteWing;
    message.unitId = (uint16_t)entities_[kRemoteWing].ship.shipData.shipId;
    message.order = TACTIC_EVADE;
    message.target = 0;  // group 0
    message.targetShipId = 0;
    message.targetLocked = 0;
    message.commanded = 0;
    Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(message));
    BattleApplyReceivedOrders();
    const TcEntity_t *ship = &entities_[kRemoteWing];
    EXPECT_EQ(ship->ship.shipData.order, TACTIC_EVADE);
    EXPECT_EQ(ship->ship.shipData.target, 0);
    EXPECT_EQ(ship->ship.shipData.flags & TC_SHIP_TARGET_IS_ENTITY, 0);
    EXPECT_EQ(ship->ship.shipFlags & TC_SHIPFLAG_COMMANDED, 0u);
    EXPECT_EQ(groups_[1].tactic, TACTIC_UNSET);
}

TEST_F(BattleExchange, AStarbasesReceivedOrdersAreApplied)
{
    Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(RemoteBaseOrders()));
    BattleApplyReceivedOrders();
    const TcEntity_t *base = &entities_[kRemoteBase];
    EXPECT_EQ(base->base.target, kOwnShip);
    EXPECT_NE(base->base.baseFlags & TC_BASE_HOLD_FIRE, 0u);
    EXPECT_NE(base->base.baseFlags & TC_BASE_ORDERS_GIVEN, 0u);
}

TEST_F(BattleExchange, OrdersOfABattleStillToComeWaitForIt)
{
    // Battle 2 (empires 0 and 2) is fought after battle 0.
    BattleOrdersMessage_t message = RemoteOrders();
    message.battleNumber = 2;
    message.sectorRow = kBattleFar.row;
    message.sectorCol = kBattleFar.col;
    // Sent by empire 2, which takes part in battle 2 (mask 0x05), so the orders are accepted and
    // keep their slot while battle 0 is the current one.
    Deliver(kPlayerId[2], BATTLE_MSG_ORDERS, Bytes(message));
    BattleApplyReceivedOrders();
    EXPECT_EQ(BattleMpPendingOrders(), 1);
    // Once battle 0 is over, orders of battle 0 that come late go.
    BattleOrdersMessage_t late = RemoteOrders();
    Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(late));
    // Moving on makes both waiting messages due: the one for battle 0 is now too late, the one for
    // battle 2 is current.
    BattleGetPhase()->currentBattle = 2;
    BattleApplyReceivedOrders();
    EXPECT_EQ(BattleMpPendingOrders(), 0);
    // Neither message may touch the ship. The late one belongs to a finished battle, and the other
    // comes from empire 2 but names a ship of empire 1.
    EXPECT_EQ(entities_[kRemoteShip].ship.shipData.order, TACTIC_HOLD);
}

TEST_F(BattleExchange, OrdersOfABattleWithoutThisPlayerAreDroppedAtOnce)
{
    // Battle 1 is empire 1's against a computer.
    BattleOrdersMessage_t message = RemoteOrders();
    message.battleNumber = 1;
    message.sectorRow = kBattleThere.row;
    message.sectorCol = kBattleThere.col;
    Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(message));
    // Read without applying anything first, which shows that the orders were refused on arrival
    // and did not take one of the few slots.
    EXPECT_EQ(BattleMpPendingOrders(), 0);
    EXPECT_EQ(MultiPlayerReceiveCount(), 0);
}

TEST_F(BattleExchange, AFullSlotTableDropsTheOrdersThatFindNoRoom)
{
    // The same orders four times take four slots; repeated orders for a unit are not merged. The
    // starbase's orders that follow are the fifth message, and its missing TC_BASE_ORDERS_GIVEN
    // shows that they were not kept anywhere.
    for (int32_t i = 0; i < kSlots; i++)
        Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(RemoteOrders()));
    EXPECT_EQ(BattleMpPendingOrders(), kSlots);
    testing::internal::CaptureStderr();
    Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(RemoteBaseOrders()));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("order slots are taken"), std::string::npos) << log;
    EXPECT_EQ(BattleMpPendingOrders(), kSlots);
    BattleApplyReceivedOrders();
    EXPECT_EQ(entities_[kRemoteBase].base.baseFlags & TC_BASE_ORDERS_GIVEN, 0u);
}

// ---------------------------------------------------------------------------
// Malformed and forged messages

struct BadMessage {
    // One row of the table of bad messages. The payload is a function of the fixture and not a
    // ready byte array, because the table is built once for the whole program while the ship and
    // base ids exist only after SetUp has run.
    const char *what;
    int32_t type;
    // An index into kPlayerId. For -1 the test sends as player 999, an id that no empire holds.
    int32_t senderEmpire;  // -1: a player of no empire
    std::function<std::vector<uint8_t>(const BattleExchange *)> payload;
    bool countsAsArrived = false;  // a record message of its sender: the wait for it ends
};

using T = const BattleExchange *;

template <typename F>
std::function<std::vector<uint8_t>(T)> OrdersWith(F change)
{
    // The change is captured by value because this function has returned long before the message
    // is built. The valid orders are made anew at each call, so one case's change cannot leak into
    // another.
    return [change](T f) {
        BattleOrdersMessage_t message = f->RemoteOrders();
        change(&message, f);
        return Bytes(message);
    };
}

template <typename F>
std::function<std::vector<uint8_t>(T)> BeatWith(F change)
{
    // The beat is built when the case runs, so its combat turn and seed are the current ones, and
    // what the case changes is the reason for the drop.
    return [change](T f) {
        BattleHeartBeatMessage_t beat = BattleExchange::HeartBeat(1, 0);
        change(&beat);
        (void)f;
        return Bytes(beat);
    };
}

std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size)
{
    // Cuts from the end or pads with zeros. The bytes that remain are still valid, so the length
    // is the fault.
    bytes.resize(size, 0);
    return bytes;
}

const std::vector<BadMessage> &BadMessages()
{
    using O = BattleOrdersMessage_t *;
    using F = const BattleExchange *;
    // Built on the first call and then kept. To add a case, start from a message that would be
    // accepted and break one thing, otherwise an earlier check may drop it and the intended one
    // goes untested.
    static const std::vector<BadMessage> table = {
        // 110
        {"orders one byte short", BATTLE_MSG_ORDERS, 1, [](T f) { return Resized(Bytes(f->RemoteOrders()), 47); }},
        {"orders one byte long", BATTLE_MSG_ORDERS, 1, [](T f) { return Resized(Bytes(f->RemoteOrders()), 49); }},
        {"orders of a player of no empire", BATTLE_MSG_ORDERS, -1, OrdersWith([](O, F) {})},
        {"orders that claim this machine's empire", BATTLE_MSG_ORDERS, 0, OrdersWith([](O, F) {})},
        {"orders of a battle past the list", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->battleNumber = 3; })},
        {"orders of a negative battle", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->battleNumber = -1; })},
        {"orders of another turn", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->turn = kTurn - 1; })},
        {"orders for a battle without the sender", BATTLE_MSG_ORDERS, 2, OrdersWith([](O, F) {})},
        {"orders for another sector", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->sectorCol = 3; })},
        {"orders for a unit of another empire", BATTLE_MSG_ORDERS, 1,
         OrdersWith([](O m, F f) {
             // Empire 0's ship with orders at empire 1's: only its owner is wrong.
             m->entity = kOwnShip;
             // Group, unit id and target are all made to fit empire 0's ship, so neither the group
             // check nor the id check can be the one that drops this message.
             m->group = 0;
             m->unitId = (uint16_t)f->entities_[kOwnShip].ship.shipData.shipId;
             m->target = kRemoteWing;
             m->targetShipId = (uint16_t)f->entities_[kRemoteWing].ship.shipData.shipId;
         })},
        {"orders with another ship id", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->unitId += 1; })},
        {"orders with another group", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->group = 0; })},
        {"orders for an entity past the array", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->entity = kEntities; })},
        {"orders for a negative entity", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->entity = -1; })},
        {"order 0", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->order = 0; })},
        {"order 14", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->order = 14; })},
        {"a locked target of the own side", BATTLE_MSG_ORDERS, 1,
         OrdersWith([](O m, F) {
             m->target = kRemoteWing;
             m->targetShipId = (uint16_t)0;
         })},
        {"a locked target with another id", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->targetShipId += 1; })},
        {"a locked target past the array", BATTLE_MSG_ORDERS, 1, OrdersWith([](O m, F) { m->target = kEntities; })},
        {"a group target of the own side", BATTLE_MSG_ORDERS, 1,
         OrdersWith([](O m, F) {
             // Group 1 is on the sender's own side. The id is cleared along with the lock because
             // a group target carries none.
             m->target = 1;
             m->targetLocked = 0;
             m->targetShipId = 0;
         })},
        {"a group target past the groups", BATTLE_MSG_ORDERS, 1,
         OrdersWith([](O m, F) {
             // Two groups exist, 0 and 1, so 2 is the first number past them.
             m->target = 2;
             m->targetLocked = 0;
             m->targetShipId = 0;
         })},
        {"a starbase's target of its own side", BATTLE_MSG_ORDERS, 1,
         [](T f) {
             BattleOrdersMessage_t m = f->RemoteBaseOrders();
             m.target = kRemoteShip;
             // The id does match the entity at that index, which leaves the shared side 1 as the
             // reason to refuse the target.
             m.targetShipId = (uint16_t)f->ShipHere();
             return Bytes(m);
         }},
        {"a starbase with another id", BATTLE_MSG_ORDERS, 1,
         [](T f) {
             BattleOrdersMessage_t m = f->RemoteBaseOrders();
             m.unitId += 1;
             return Bytes(m);
         }},
        // 111
        {"records of a player of no empire", BATTLE_MSG_RECORDS, -1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipThere())}); }},
        {"records that claim this machine's empire", BATTLE_MSG_RECORDS, 0,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipThere())}); }},
        {"records of broken length", BATTLE_MSG_RECORDS, 1,
         [](T f) {
             return Resized(BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipThere())}),
                            59);
         },
         true},
        {"records of a battle with this player", BATTLE_MSG_RECORDS, 1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipHere(), 0)}); },
         true},
        {"records of a battle without the sender", BATTLE_MSG_RECORDS, 2,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipThere())}); },
         true},
        {"records of a battle past the list", BATTLE_MSG_RECORDS, 1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipThere(), 3)}); },
         true},
        {"a record of kind 0", BATTLE_MSG_RECORDS, 1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(0, f->ShipThere())}); }, true},
        {"a record of kind 5", BATTLE_MSG_RECORDS, 1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(5, f->ShipThere())}); }, true},
        {"a ship record of a ship elsewhere", BATTLE_MSG_RECORDS, 1,
         [](T f) {
             // The summary in front is acceptable and the ship record behind it is not. The
             // snapshot demands an unchanged record count, so the receiver has to check the whole
             // message before it writes its first record.
             return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SUMMARY, 0),
                                                  BattleExchange::Record(BATTLE_RECORD_SHIP, f->ShipElsewhere())});
         },
         true},
        {"a ship record of no ship", BATTLE_MSG_RECORDS, 1,
         [](T) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_SHIP, 30000)}); }, true},
        {"a monster record of a ship elsewhere", BATTLE_MSG_RECORDS, 1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_MONSTER, f->ShipElsewhere())}); },
         true},
        {"a starbase record of a starbase elsewhere", BATTLE_MSG_RECORDS, 1,
         [](T f) { return BattleExchange::RecordBytes({BattleExchange::Record(BATTLE_RECORD_STARBASE, f->remoteBase_)}); },
         true},
        // 112
        {"a list check of 3 bytes", BATTLE_MSG_LIST_CRC, 1, [](T) { return Resized(Bytes(BattleListCrcMessage_t{1, 0, 7}), 3); }},
        {"a list check of 5 bytes", BATTLE_MSG_LIST_CRC, 1, [](T) { return Resized(Bytes(BattleListCrcMessage_t{1, 0, 7}), 5); }},
        {"a list check that claims another empire", BATTLE_MSG_LIST_CRC, 1,
         [](T) { return Bytes(BattleListCrcMessage_t{2, 0, 7}); }},
        {"a list check of a player of no empire", BATTLE_MSG_LIST_CRC, -1,
         [](T) { return Bytes(BattleListCrcMessage_t{3, 0, 7}); }},
        {"a list check of this machine's empire", BATTLE_MSG_LIST_CRC, 0,
         [](T) { return Bytes(BattleListCrcMessage_t{0, 0, 7}); }},
        // 134
        {"a heartbeat of 19 bytes", BATTLE_MSG_HEARTBEAT, 1,
         [](T) { return Resized(Bytes(BattleExchange::HeartBeat(1, 0)), 19); }},
        {"a heartbeat of 21 bytes", BATTLE_MSG_HEARTBEAT, 1,
         [](T) { return Resized(Bytes(BattleExchange::HeartBeat(1, 0)), 21); }},
        {"a heartbeat that claims another empire", BATTLE_MSG_HEARTBEAT, 1,
         BeatWith([](BattleHeartBeatMessage_t *b) { b->empireId = 2; })},
        {"a heartbeat of a player of no empire", BATTLE_MSG_HEARTBEAT, -1,
         BeatWith([](BattleHeartBeatMessage_t *b) { b->empireId = 3; })},
        {"a heartbeat of a battle past the list", BATTLE_MSG_HEARTBEAT, 1,
         BeatWith([](BattleHeartBeatMessage_t *b) { b->battleNumber = 3; })},
        {"a heartbeat of a battle without the sender", BATTLE_MSG_HEARTBEAT, 2,
         BeatWith([](BattleHeartBeatMessage_t *b) {
             // The claim fits the sender here, empire 2, so the drop has to come from the battle:
             // the mask 0x03 of battle 0 has no bit 2.
             b->empireId = 2;
             b->battleNumber = 0;
         })},
        // 135
        {"a turn message of 7 bytes", BATTLE_MSG_TURN, 1,
         [](T) { return Resized(Bytes(BattleTurnMessage_t{0, 2}), 7); }},
        {"a turn message of 9 bytes", BATTLE_MSG_TURN, 1,
         [](T) { return Resized(Bytes(BattleTurnMessage_t{0, 2}), 9); }},
        {"a turn message of two empires", BATTLE_MSG_TURN, 1, [](T) { return Bytes(BattleTurnMessage_t{0, 3}); }},
        {"a turn message of no empire", BATTLE_MSG_TURN, 1, [](T) { return Bytes(BattleTurnMessage_t{0, 0}); }},
        {"a turn message that claims another empire", BATTLE_MSG_TURN, 1,
         [](T) { return Bytes(BattleTurnMessage_t{2, 4}); }},
        {"a turn message of a battle past the list", BATTLE_MSG_TURN, 1,
         [](T) { return Bytes(BattleTurnMessage_t{3, 2}); }},
        {"a turn message of a battle without the sender", BATTLE_MSG_TURN, 2,
         [](T) { return Bytes(BattleTurnMessage_t{0, 4}); }},
        {"a turn message of a player of no empire", BATTLE_MSG_TURN, -1,
         [](T) { return Bytes(BattleTurnMessage_t{1, 8}); }},
    };
    return table;
}

TEST_F(BattleExchange, EveryMalformedOrForgedMessageIsDroppedAndTheGameGoesOn)
{
    for (const BadMessage &bad : BadMessages()) {
        SCOPED_TRACE(bad.what);
        // Taken anew for each case and compared after GoOn, so an effect that shows up only when
        // orders are applied or records are read is caught too.
        const Snapshot before = Take();
        const int32_t expected = BattleMpGetExpectedRecords();
        const uint32_t sender = bad.senderEmpire >= 0 ? kPlayerId[bad.senderEmpire] : 999;
        testing::internal::CaptureStderr();
        Deliver(sender, bad.type, bad.payload(this));
        GoOn();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(" dropped: "), std::string::npos) << log;
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(MultiPlayerReceiveCount(), 0);
        // A bad record message from a known peer still ends the wait for that peer, so the count
        // goes from 2 to 1; otherwise one broken message would hang the game. A message from an
        // unknown player, or one claiming this machine's empire, leaves it at 2.
        EXPECT_EQ(BattleMpGetExpectedRecords(), expected - (bad.countsAsArrived ? 1 : 0));
        // The sender's one record message was used up; the next case starts
        // a phase afresh.
        BattleMpAllocate(kSlots);
        BattleMpSetExpectedRecords(2);
    }
}

TEST_F(BattleExchange, ASecondListCheckOfOneSenderIsDropped)
{
    // Works out the check value a peer with the same battle list would send: CRC-16 over the
    // encoded entries, battleCount of them. The last line of the test confirms that this machine
    // sends the same value.
    const BattlePhase_t *phase = BattleGetPhase();
    std::vector<uint8_t> list((size_t)phase->battleCount * GBattleEntryTable.fileSize);
    FieldTableEncodeArray(&GBattleEntryTable, phase->battle, (size_t)phase->battleCount, list.data());
    const uint16_t crc = (uint16_t)Crc16(list.data(), (int32_t)list.size());
    Deliver(kPlayerId[1], BATTLE_MSG_LIST_CRC, Bytes(BattleListCrcMessage_t{1, 0, crc}));
    Deliver(kPlayerId[2], BATTLE_MSG_LIST_CRC, Bytes(BattleListCrcMessage_t{2, 0, crc}));
    // Bits 1 and 2 come from the two deliveries. Bit 0, this machine's own, is already set
    // although its check goes out only in BattleCheckListCrc below.
    EXPECT_EQ(BattleGetReceivedCrcMask(), 0x07);
    testing::internal::CaptureStderr();
    // A wrong value on purpose. If it replaced the first one, BattleCheckListCrc would end the
    // program instead of returning 1.
    Deliver(kPlayerId[1], BATTLE_MSG_LIST_CRC, Bytes(BattleListCrcMessage_t{1, 0, (uint16_t)(crc + 1)}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("arrived already"), std::string::npos) << log;
    // The first check stands: the lists agree.
    EXPECT_EQ(BattleCheckListCrc(), 1);
    EXPECT_EQ(gIdlePasses, 0);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].payload, Bytes(BattleListCrcMessage_t{0, 0, crc}));
}

TEST_F(BattleExchange, ASecondRecordMessageOfOneSenderIsDropped)
{
    Deliver(kPlayerId[1], BATTLE_MSG_RECORDS, RecordBytes({Record(BATTLE_RECORD_SHIP, ShipOf(thereTaskForce_, 0))}));
    // The count drops from 2 to 1 on arrival, not when the records are read; the message itself
    // stays queued until BattleReadRecordMessage takes it.
    EXPECT_EQ(BattleMpGetExpectedRecords(), 1);
    EXPECT_EQ(BattleMpQueuedRecordMessages(), 1);
    testing::internal::CaptureStderr();
    Deliver(kPlayerId[1], BATTLE_MSG_RECORDS, RecordBytes({Record(BATTLE_RECORD_STARBASE, thereBase_)}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("arrived already"), std::string::npos) << log;
    EXPECT_EQ(BattleMpGetExpectedRecords(), 1);
    EXPECT_EQ(BattleMpQueuedRecordMessages(), 1);
}

TEST_F(BattleExchange, ASecondHeartBeatOfOneSenderInOneCombatTurnIsDropped)
{
    Deliver(kPlayerId[1], BATTLE_MSG_HEARTBEAT, Bytes(HeartBeat(1, 0)));
    EXPECT_EQ(BattleMpGetHeartBeatMask(0), 0x02);
    BattleHeartBeatMessage_t other = HeartBeat(1, 0);
    // A seed that does not agree. If this beat overwrote the stored one, sending this machine's
    // own heartbeat would end the program.
    other.seed += 1;
    testing::internal::CaptureStderr();
    Deliver(kPlayerId[1], BATTLE_MSG_HEARTBEAT, Bytes(other));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("arrived already"), std::string::npos) << log;
    // The stored values are the first heartbeat's: this machine agrees.
    BattleSendHeartBeat();
    // Battle 0 has two humans. Once both beats are in and agree, the mask is cleared and is ready
    // for the next combat turn.
    EXPECT_EQ(BattleMpGetHeartBeatMask(0), 0);
}

// ---------------------------------------------------------------------------
// The waits

TEST_F(BattleExchange, TheTurnMessageWaitsForTheOtherHumanAndAppliesItsOrders)
{
    int32_t step = 0;
    gIdleStep = [&]() {
        // The counter is compared before it is raised, so the first pass does nothing and the
        // second delivers; that is why two idle passes are expected.
        if (step++ == 1) {
            // The orders go ahead of the turn message, as on a real link. The turn message ends
            // the wait, so orders arriving after it might miss the combat turn.
            Deliver(kPlayerId[1], BATTLE_MSG_ORDERS, Bytes(RemoteOrders()));
            Deliver(kPlayerId[1], BATTLE_MSG_TURN, Bytes(TurnMessage(1, 0)));
        }
    };
    BattleSendTurnMessage();
    EXPECT_EQ(gIdlePasses, 2);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].payload, Bytes(TurnMessage(0, 0)));
    EXPECT_EQ(BattleMpGetTurnMask(0), 0);
    EXPECT_EQ(entities_[kRemoteShip].ship.shipData.order, TACTIC_CLOSE_FLYBY);
}

TEST_F(BattleExchange, TheTurnMessagesOfABattleWithoutThisPlayerAreCounted)
{
    Deliver(kPlayerId[1], BATTLE_MSG_TURN, Bytes(TurnMessage(1, 1)));
    // The bit of empire 1 stays set because empire 3, the other side of battle 1, is a computer
    // and this machine does not fight there.
    EXPECT_EQ(BattleMpGetTurnMask(1), 0x02);
}

TEST_F(BattleExchange, AHeartBeatOfABattleWithoutThisPlayerIsIgnored)
{
    testing::internal::CaptureStderr();
    Deliver(kPlayerId[1], BATTLE_MSG_HEARTBEAT, Bytes(HeartBeat(1, 1)));
    const std::string log = testing::internal::GetCapturedStderr();
    // An empty log separates ignoring from dropping: the message is in order, it simply does not
    // concern this machine, and a drop would have been logged.
    EXPECT_EQ(log, "");
    EXPECT_EQ(BattleMpGetHeartBeatMask(1), 0);
}

TEST_F(BattleExchange, TheHeartBeatWaitsForTheOtherHumansEqualState)
{
    // A seed and a combat turn set by the test, so that agreement is not just a match of untouched
    // values.
    RandomSeedCombat(1234, 1);
    GTcCombatTurn = 3;
    // The beat is made inside the step, after the seed and the turn were set, so it carries the
    // very values this machine sends.
    gIdleStep = [&]() { Deliver(kPlayerId[1], BATTLE_MSG_HEARTBEAT, Bytes(HeartBeat(1, 0))); };
    BattleSendHeartBeat();
    EXPECT_EQ(gIdlePasses, 1);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].payload, Bytes(HeartBeat(0, 0)));
    EXPECT_EQ(BattleMpGetHeartBeatMask(0), 0);
    // A global that this fixture's SetUp and TearDown do not set, so the test puts it back itself.
    GTcCombatTurn = 0;
}

TEST_F(BattleExchange, APlayerLeavingReleasesTheRecordWait)
{
    // Empires 1 and 2 owe records; 1's arrive, then 2's player leaves.
    int32_t step = 0;
    // Pass 0 brings empire 1's records, pass 1 brings nothing and shows that the wait goes on for
    // empire 2, and pass 2 reports that player as gone. That makes the three passes checked below.
    gIdleStep = [&]() {
        if (step == 0)
            Deliver(kPlayerId[1], BATTLE_MSG_RECORDS, RecordBytes({Record(BATTLE_RECORD_STARBASE, thereBase_)}));
        if (step == 2)
            CommsDispatchMessage(WM_USER + 2, COMMS_SYSTEM_PLAYER_LEFT, (intptr_t)kPlayerId[2]);
        step++;
    };
    BattleExchangeRecords();
    EXPECT_EQ(gIdlePasses, 3);
    EXPECT_EQ(BattleMpGetExpectedRecords(), 0);
    // Battle 1 is empire 1's alone: the waiting dialog was shown and closed.
    EXPECT_EQ(gWaitShown, 1);
    EXPECT_EQ(gWaitClosed, 1);
    // The records were queued during the wait and are read only now. One message gives one
    // successful read, then 0; the departure of empire 2 left nothing to read.
    EXPECT_EQ(BattleReadRecordMessage(), 1);
    EXPECT_EQ(BattleReadRecordMessage(), 0);
    ASSERT_EQ(BattleGetPhase()->recordCount, 1);
    EXPECT_EQ(BattleGetPhase()->record[0].unitId, (uint16_t)thereBase_);
}

TEST_F(BattleExchange, APlayerWhoseRecordsCameLeavesTheWaitAsItIs)
{
    // An empty list counts as the sender's records. When the player leaves afterwards the count
    // must not fall a second time, or the wait would end while empire 2 still owes its own.
    Deliver(kPlayerId[1], BATTLE_MSG_RECORDS, RecordBytes({}));
    EXPECT_EQ(BattleMpGetExpectedRecords(), 1);
    CommsDispatchMessage(WM_USER + 2, COMMS_SYSTEM_PLAYER_LEFT, (intptr_t)kPlayerId[1]);
    EXPECT_EQ(BattleMpGetExpectedRecords(), 1);
    // Its later turn messages and heartbeats are not awaited either.
    EXPECT_EQ(BattleMpHumanMask(), 0x05);
}

TEST_F(BattleExchange, RecordsThatCameBeforeTheCountAndPlayersWhoLeftAreNotAwaited)
{
    // Starts over without setting a count, as on a machine whose peer is faster. The later
    // BattleMpSetExpectedRecords(2) has to subtract the message that is already there: 2 - 1 = 1.
    BattleMpAllocate(kSlots);
    Deliver(kPlayerId[1], BATTLE_MSG_RECORDS, RecordBytes({}));
    BattleMpSetExpectedRecords(2);
    EXPECT_EQ(BattleMpGetExpectedRecords(), 1);
    EXPECT_EQ(BattleMpQueuedRecordMessages(), 1);
    BattleMpAllocate(kSlots);
    EXPECT_EQ(BattleMpQueuedRecordMessages(), 0);
    // Takes the empire number, not the player id. The departure comes before the count is set and
    // is subtracted in the same way.
    BattleRecordSenderLeft(2);
    BattleMpSetExpectedRecords(2);
    EXPECT_EQ(BattleMpGetExpectedRecords(), 1);
}

TEST_F(BattleExchange, RecordsTooManyForTheRoomAreDroppedNotWritten)
{
    // Lowers the limit the reader has to respect while records_ keeps its 16 entries, so a record
    // written too far would show up in records_[1] without damaging other memory.
    BattleGetPhase()->recordCapacity = 1;
    Deliver(kPlayerId[1], BATTLE_MSG_RECORDS,
            RecordBytes({Record(BATTLE_RECORD_SUMMARY, 0), Record(BATTLE_RECORD_STARBASE, thereBase_)}));
    testing::internal::CaptureStderr();
    // The message counts as read although its second record found no room, so a loop that reads
    // until 0 still comes to an end.
    EXPECT_EQ(BattleReadRecordMessage(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no room"), std::string::npos) << log;
    EXPECT_EQ(BattleGetPhase()->recordCount, 1);
    EXPECT_EQ(records_[1].kind, 0);
}

// ---------------------------------------------------------------------------
// A check value that differs ends the program, naming the peer

TEST_F(BattleExchange, ADifferentBattleListEndsTheProgramNamingThePeer)
{
    // The two peers agree with each other and differ from this machine, and the first of them is
    // the one expected in the message. EXPECT_EXIT runs its block in a child process, so the
    // assert handler set there and the exit do not reach the remaining tests.
    Deliver(kPlayerId[1], BATTLE_MSG_LIST_CRC, Bytes(BattleListCrcMessage_t{1, 0, 0x1234}));
    Deliver(kPlayerId[2], BATTLE_MSG_LIST_CRC, Bytes(BattleListCrcMessage_t{2, 0, 0x1234}));
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);
            BattleCheckListCrc();
        },
        testing::ExitedWithCode(255), "Battle list CRC error: empire 1 \\(player \"Bo\"\\)");
}

// One way in which a heartbeat can differ, with the text of the check that must fail. The text is
// used as a regular expression, so the brackets of an array index have to be escaped.
struct DifferentBeat {
    const char *what;
    void (*change)(BattleHeartBeatMessage_t *);
    const char *check;
};

const DifferentBeat kDifferentBeats[] = {
    {"combat turn", [](BattleHeartBeatMessage_t *b) { b->combatTurn += 1; }, "combatTurn == battleHeartBeat.combatTurn"},
    {"seed", [](BattleHeartBeatMessage_t *b) { b->seed += 1; }, "seed == battleHeartBeat.seed"},
    {"event payloads", [](BattleHeartBeatMessage_t *b) { b->crc[0] ^= 1; }, "eventListCRC\\[0\\] == battleHeartBeat.crc\\[0\\]"},
    {"event headers", [](BattleHeartBeatMessage_t *b) { b->crc[1] ^= 1; }, "eventListCRC\\[1\\] == battleHeartBeat.crc\\[1\\]"},
};

TEST_F(BattleExchange, ADifferentHeartBeatEndsTheProgramNamingThePeer)
{
    // Once before the loop is enough: the program ends take place in child processes, so the seed
    // of this process stays put.
    RandomSeedCombat(77, 1);
    for (const DifferentBeat &different : kDifferentBeats) {
        SCOPED_TRACE(different.what);
        // The peer's heartbeat came first: this machine's own differs.
        BattleHeartBeatMessage_t beat = HeartBeat(1, 0);
        // Built from this machine's state and then changed in one field, so the check named in the
        // table is the one that fails.
        different.change(&beat);
        Deliver(kPlayerId[1], BATTLE_MSG_HEARTBEAT, Bytes(beat));
        EXPECT_EXIT(
            {
                OsAssertSetHandler(NULL);
                BattleSendHeartBeat();
            },
            testing::ExitedWithCode(255), std::string(different.check) + ".*empire 1 \\(player \"Bo\"\\)");
        // Two peers that differ: the later one is named with the first.
        BecomeMachine(0);
        BattleMpAllocate(kSlots);
        // Adds bit 2 so that empire 2 takes part in battle 0; with 0x03 its heartbeat would be
        // dropped as coming from outside the battle.
        battles_[0].empireMask = 0x07;
        // Stored outside the child process and in agreement with this machine. The different beat
        // of empire 1 is then compared with it on arrival, before this machine has sent its own.
        Deliver(kPlayerId[2], BATTLE_MSG_HEARTBEAT, Bytes(HeartBeat(2, 0)));
        EXPECT_EXIT(
            {
                OsAssertSetHandler(NULL);
                Deliver(kPlayerId[1], BATTLE_MSG_HEARTBEAT, Bytes(beat));
            },
            testing::ExitedWithCode(255),
            std::string(different.check) + ".*empire 1 \\(player \"Bo\"\\) against empire 2 \\(player \"Cy\"\\)");
        // Back to the two-empire battle and an empty exchange, so that empire 2's heartbeat does
        // not carry over into the next row of the table.
        battles_[0].empireMask = 0x03;
        BattleMpAllocate(kSlots);
    }
}

// ---------------------------------------------------------------------------
// Simulated machines: one process each, linked by pipes through the
// multiplayer layer's transport table

// One machine's end of the links: a pipe to and from every other machine.
struct SimLinks {
    // An entry of -1 means no link. A machine has none to itself, and SimIdle also writes -1 into
    // in[] when a peer has closed its end.
    int32_t self = 0;
    int32_t count = 0;
    int out[MAX_EMPIRES] = {-1, -1, -1, -1, -1};
    int in[MAX_EMPIRES] = {-1, -1, -1, -1, -1};
};
// Filled in after the fork, so each process has its own copy and its own idea of self.
SimLinks gLinks;

// Precedes each payload on the pipe, because a pipe is a plain byte stream and the reader needs
// the size to find where a message ends. It is written as raw memory, which works since the
// processes are forks of one program and share the same layout.
struct SimFrame {
    uint32_t sender;
    int32_t type;
    int32_t size;
};

int32_t SimSend(void *context, int32_t type, const void *payload, int32_t size)
{
    (void)context;
    // Head and payload go out in a single write from one buffer. A short write counts as a failed
    // send, because half a frame would throw the reader out of step for the rest of the stream.
    std::vector<uint8_t> frame(sizeof(SimFrame) + (size_t)size);
    const SimFrame head = {kPlayerId[gLinks.self], type, size};
    std::memcpy(frame.data(), &head, sizeof(head));
    // A message without payload may come with a null pointer, which must not be handed to memcpy.
    if (size > 0)
        std::memcpy(frame.data() + sizeof(head), payload, (size_t)size);
    for (int32_t m = 0; m < gLinks.count; m++)
        if (m != gLinks.self && write(gLinks.out[m], frame.data(), frame.size()) != (ssize_t)frame.size())
            return 0;
    return 1;
}

bool SimReadAll(int fd, void *buffer, size_t size)
{
    uint8_t *bytes = (uint8_t *)buffer;
    while (size > 0) {
        // A pipe may return fewer bytes than were asked for, so the loop goes on until the size is
        // reached. Zero means that the other end is closed and -1 an error; both give false.
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= (size_t)got;
    }
    return true;
}

// The machine's idle pass: whatever arrived is queued and dispatched.
int32_t SimIdle()
{
    // The poll array is packed, leaving out this machine and closed links, so position i is not a
    // machine number; machine[i] leads back to it. On machine 1, for instance, positions 0 and 1
    // are machines 0 and 2.
    pollfd fds[MAX_EMPIRES];
    int32_t machine[MAX_EMPIRES];
    int32_t n = 0;
    for (int32_t m = 0; m < gLinks.count; m++) {
        if (m == gLinks.self || gLinks.in[m] < 0)
            continue;
        fds[n] = {gLinks.in[m], POLLIN, 0};
        machine[n++] = m;
    }
    if (poll(fds, (nfds_t)n, 10) <= 0)
        return 1;
    for (int32_t i = 0; i < n; i++) {
        // A peer that has finished its work raises POLLHUP, but its last frames may still be in
        // the pipe. They are read first, one frame per link and pass, and the end of the stream
        // shows up later as a failed read.
        if ((fds[i].revents & (POLLIN | POLLHUP)) == 0)
            continue;
        SimFrame head;
        if (!SimReadAll(fds[i].fd, &head, sizeof(head))) {
            // The end of the stream between two frames is the normal way for a machine to leave.
            // Marking the link as closed keeps a dead descriptor from waking each later poll.
            close(fds[i].fd);
            gLinks.in[machine[i]] = -1;
            continue;
        }
        // Once a head has been read its payload has to follow, so a stream that ends here is a
        // broken link and ends the process with code 90. Code 91 below means that the receive
        // queue refused the message.
        std::vector<uint8_t> payload((size_t)head.size);
        if (head.size > 0 && !SimReadAll(fds[i].fd, payload.data(), payload.size()))
            _exit(90);
        const int32_t id = MultiPlayerReceivePost(head.sender, head.type, payload.data(), head.size);
        if (id <= 0)
            _exit(91);
        CommsDispatchMessage(WM_USER, head.sender, id);
    }
    return 1;
}

// The order one machine's player gives its ship in a combat turn.
int32_t SimOrderOf(int32_t empire, int32_t combatTurn)
{
    // Gives 1 to 7. Empire 0 plays 2, 3, 4 in turns 1 to 3 and empire 1 plays 5, 6, 7, so an order
    // left over from the turn before, or one's own order taken for the other's, does not pass the
    // check.
    return 1 + (empire * 3 + combatTurn) % 7;
}

// Runs the phase in several processes at once, each with its own copy of the fixture's world made
// by fork, so that the messages are the sole thing the machines share after the start.
class SimulatedMachines : public BattleExchange {
protected:
    static constexpr int32_t kCombatTurns = 3;

    // What one machine does in the phase; its exit code: 0 when all held.
    int32_t RunMachine(int32_t empire)
    {
        // Makes the process this empire first, then replaces the recording transport with the
        // pipes. The exit codes tell the stage that failed: 1 the list check, 11 to 13 the orders
        // of that turn, 21 to 23 its heartbeat, 30 plus the count a wrong number of records, 40
        // wrong records.
        BecomeMachine(empire);
        MultiPlayerTransport_t transport = {};
        transport.sendToAll = SimSend;
        transport.localPlayerId = kPlayerId[empire];
        MultiPlayerSetTransport(&transport);
        ViewServices_t view = {};
        view.mainModalIdle = SimIdle;
        ViewSetServices(&view);
        // Battle 0 (empires 0 and 1) is the only one of the phase.
        BattleGetPhase()->battleCount = 1;
        // Follows the change of battleCount, so the exchange starts over with the one-battle list.
        // The three machines have to make the same change, as the list check covers the entries
        // counted.
        BattleMpAllocate(kSlots);
        // The fighters wait for two record messages as well, since the machine that does not fight
        // also sends one.
        BattleMpSetExpectedRecords(2);
        if (BattleCheckListCrc() != 1)
            return 1;
        const int32_t fights = empire == 0 || empire == 1;
        if (fights) {
            // The same seed on both fighters; with different ones the first heartbeat would end
            // the program.
            RandomSeedCombat(4242, 1);
            GTcCombatTurn = 0;
            const int32_t own = empire == 0 ? kOwnShip : kRemoteShip;
            const int32_t enemy = empire == 0 ? kRemoteShip : kOwnShip;
            for (int32_t turn = 1; turn <= kCombatTurns; turn++) {
                Ship_t *ship = &entities_[own].ship.shipData;
                ship->order = SimOrderOf(empire, turn);
                ship->target = enemy;
                ship->flags |= TC_SHIP_TARGET_IS_ENTITY | TC_SHIP_ORDERS_GIVEN;
                entities_[own].ship.shipFlags |= TC_SHIPFLAG_COMMANDED;
                // Orders first, turn message second. The pipe keeps that order, so when the peer's
                // turn message ends the wait its orders are already here and BattleSendTurnMessage
                // can apply them before it returns.
                BattleSendEntityOrders(own);
                BattleSendTurnMessage();
                // The other human's orders of this turn are in place.
                const Ship_t *other = &entities_[enemy].ship.shipData;
                // Entity numbers mean the same on both machines, so the enemy's target has to be
                // this machine's own ship. 1 - empire turns 0 into 1 and 1 into 0.
                if (other->order != SimOrderOf(1 - empire, turn) || other->target != own)
                    return 10 + turn;
                // The combat turn: the same draws on both machines.
                for (int32_t d = 0; d < turn; d++)
                    RandomCombatInt(__FILE_NAME__, __LINE__);
                // Raised after the draws and before the heartbeat, so the beat covers the seed
                // left by this turn's draws. The number of draws grows with the turn, 1, 2 and
                // then 3, which gives the seeds something to drift on if one machine is out of
                // step.
                GTcCombatTurn++;
                BattleSendHeartBeat();
                // A cleared mask means that both beats of this turn came in and agreed; a
                // difference would have ended the process before this line.
                if (BattleMpGetHeartBeatMask(0) != 0)
                    return 20 + turn;
            }
            // Both write the same records of the battle.
            BattlePhase_t *phase = BattleGetPhase();
            BattleRecord_t summary = Record(BATTLE_RECORD_SUMMARY, 0, 0);
            summary.empireMask = 0x03;
            BattleRecord_t ownRecord = Record(BATTLE_RECORD_SHIP, entities_[kOwnShip].ship.shipData.shipId, 0);
            BattleRecord_t otherRecord = Record(BATTLE_RECORD_SHIP, entities_[kRemoteShip].ship.shipData.shipId, 0);
            ownRecord.empireMask = otherRecord.empireMask = 0x03;
            // The order matters: the third machine checks these records by position, and both
            // fighters write them alike.
            phase->record[0] = summary;
            phase->record[1] = ownRecord;
            phase->record[2] = otherRecord;
            phase->recordCount = 3;
        }
        // The machine that does not fight gets here at once and idles in this call until the
        // fighters have finished their turns and sent their records.
        BattleExchangeRecords();
        while (BattleReadRecordMessage()) {
        }
        const BattlePhase_t *phase = BattleGetPhase();
        // The fighters keep their own records; the third machine has each
        // unit once although both fighters sent it.
        if (phase->recordCount != 3)
            return 30 + phase->recordCount;
        // Beyond the count of 3, the third machine must hold the fighters' records in the order
        // they were written, so that a duplicate standing in for a missing unit is noticed.
        if (!fights && (phase->record[0].kind != BATTLE_RECORD_SUMMARY ||
                        phase->record[1].unitId != (uint16_t)entities_[kOwnShip].ship.shipData.shipId ||
                        phase->record[2].unitId != (uint16_t)entities_[kRemoteShip].ship.shipData.shipId))
            return 40;
        return 0;
    }
};

TEST_F(SimulatedMachines, TwoHumansFightInStepAndAThirdMachineAppliesEachUnitOnce)
{
    constexpr int32_t kMachines = 3;
    // pipes[a][b] carries messages from machine a to machine b, with the read end in [0] and the
    // write end in [1]. Three machines need 3 * 2 = 6 pipes; the entries with a == b stay unset
    // and must not be touched.
    int pipes[kMachines][kMachines][2];
    for (int32_t a = 0; a < kMachines; a++)
        for (int32_t b = 0; b < kMachines; b++)
            if (a != b) {
                ASSERT_EQ(pipe(pipes[a][b]), 0);
            }
    // Text still buffered at the fork would be copied into the children and printed again when
    // they flush.
    std::fflush(nullptr);
    pid_t children[kMachines];
    for (int32_t m = 0; m < kMachines; m++) {
        children[m] = fork();
        ASSERT_GE(children[m], 0);
        if (children[m] != 0)
            continue;
        // A machine that waits for a message that does not come is killed by SIGALRM after 30
        // seconds. The parent then finds WIFEXITED false instead of hanging in waitpid.
        alarm(30);
        gLinks.self = m;
        gLinks.count = kMachines;
        // A child inherits both ends of all the pipes and keeps just its own. A write end left
        // open in some other process would hide the end of the stream from the reader.
        for (int32_t a = 0; a < kMachines; a++)
            for (int32_t b = 0; b < kMachines; b++) {
                if (a == b)
                    continue;
                if (a == m)
                    gLinks.out[b] = pipes[a][b][1];
                else
                    close(pipes[a][b][1]);
                if (b == m)
                    gLinks.in[a] = pipes[a][b][0];
                else
                    close(pipes[a][b][0]);
            }
        const int32_t result = RunMachine(m);
        // _exit does not flush stdio, so the child's messages have to be written out by hand.
        // Leaving through _exit also keeps the child from going on with the test runner it was
        // copied from.
        std::fflush(nullptr);
        _exit(result);
    }
    // Comes after the last fork, since the children inherit the ends from here, and before the
    // waiting, so that the parent does not hold a write end open.
    for (int32_t a = 0; a < kMachines; a++)
        for (int32_t b = 0; b < kMachines; b++)
            if (a != b) {
                close(pipes[a][b][0]);
                close(pipes[a][b][1]);
            }
    for (int32_t m = 0; m < kMachines; m++) {
        int status = 0;
        // Waiting in a fixed order is fine, as a child that ended earlier keeps its status until
        // it is collected.
        ASSERT_EQ(waitpid(children[m], &status, 0), children[m]);
        EXPECT_TRUE(WIFEXITED(status)) << "machine " << m << " status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "machine " << m;
    }
}

// ---------------------------------------------------------------------------
// The multiplayer layer the exchange goes through

TEST(MultiPlayerLayer, WithoutASessionNothingIsSentOrQueued)
{
    // These tests run without the fixture, so each sets the transport it needs and takes it away
    // again at the end.
    MultiPlayerSetTransport(NULL);
    const uint8_t byte = 1;
    EXPECT_EQ(MultiPlayerIsConnected(), 0);
    EXPECT_EQ(MultiPlayerIsHost(), 0);
    EXPECT_EQ(MultiPlayerLocalPlayerId(), 0u);
    EXPECT_EQ(MultiPlayerSendToAll(BATTLE_MSG_TURN, &byte, 1), 0);
    // With no session even a well-formed message is refused, shown by id 0; accepted messages get
    // ids above 0.
    EXPECT_EQ(MultiPlayerReceivePost(200, BATTLE_MSG_TURN, &byte, 1), 0);
    EXPECT_EQ(MultiPlayerReceiveCount(), 0);
}

TEST(MultiPlayerLayer, AQueuedMessageIsTakenOnceAndClosingTheSessionEmptiesTheQueue)
{
    // No SetUp has run for this test, so messages recorded by earlier ones may still be here.
    gSent.clear();
    MultiPlayerTransport_t transport = {};
    transport.sendToAll = RecordSend;
    transport.isHost = 1;
    transport.localPlayerId = 100;
    MultiPlayerSetTransport(&transport);
    EXPECT_EQ(MultiPlayerIsConnected(), 1);
    EXPECT_EQ(MultiPlayerIsHost(), 1);
    EXPECT_EQ(MultiPlayerLocalPlayerId(), 100u);
    const uint8_t payload[3] = {7, 8, 9};
    EXPECT_EQ(MultiPlayerSendToAll(BATTLE_MSG_TURN, payload, 3), 1);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].payload, std::vector<uint8_t>(payload, payload + 3));
    // A null payload is refused when its size is 3, and a negative size is refused on receipt.
    // Null together with size 0 is accepted further down, which is what an empty record message
    // needs.
    EXPECT_EQ(MultiPlayerSendToAll(BATTLE_MSG_TURN, nullptr, 3), 0);
    EXPECT_EQ(MultiPlayerReceivePost(200, BATTLE_MSG_TURN, payload, -1), 0);

    const int32_t id = MultiPlayerReceivePost(200, BATTLE_MSG_ORDERS, payload, 3);
    const int32_t empty = MultiPlayerReceivePost(300, BATTLE_MSG_RECORDS, nullptr, 0);
    ASSERT_GT(id, 0);
    ASSERT_GT(empty, 0);
    EXPECT_NE(id, empty);
    // A message is found by its id and its sender together.
    EXPECT_EQ(MultiPlayerReceiveGetMessageType(id, 300), -1);
    EXPECT_EQ(MultiPlayerReceiveGetMessageType(id, 200), BATTLE_MSG_ORDERS);
    EXPECT_EQ(MultiPlayerReceiveGetMessageSize(id, 200), 3);
    EXPECT_EQ(MultiPlayerReceiveGetMessageType(empty, 300), BATTLE_MSG_RECORDS);
    uint8_t out[3] = {};
    // Reading the message also takes it out of the queue, so the second read fails and the count
    // falls to the one empty message, which the closing of the session then removes.
    EXPECT_EQ(MultiPlayerReceiveGetMessage(id, out, 200), 1);
    EXPECT_EQ(std::memcmp(out, payload, 3), 0);
    EXPECT_EQ(MultiPlayerReceiveGetMessage(id, out, 200), 0);
    EXPECT_EQ(MultiPlayerReceiveCount(), 1);
    MultiPlayerSetTransport(NULL);
    EXPECT_EQ(MultiPlayerReceiveCount(), 0);
}

TEST(MultiPlayerLayer, AFullQueueRefusesTheNextMessageAndADroppedOneMakesRoom)
{
    MultiPlayerTransport_t transport = {};
    transport.sendToAll = RecordSend;
    MultiPlayerSetTransport(&transport);
    std::vector<int32_t> ids;
    // Each message carries its own number, though the test looks only at the ids. The queue is
    // full after this loop and the next post has to return 0 without pushing an older message out.
    for (int32_t i = 0; i < MULTIPLAYER_RECEIVE_QUEUE_SIZE; i++)
        ids.push_back(MultiPlayerReceivePost(200, BATTLE_MSG_TURN, &i, (int32_t)sizeof(i)));
    for (int32_t id : ids)
        EXPECT_GT(id, 0);
    EXPECT_EQ(MultiPlayerReceivePost(200, BATTLE_MSG_TURN, &transport, 4), 0);
    // Drops one from the middle, named by id and sender, to show that its place can be used again
    // without emptying the messages queued before it.
    MultiPlayerReceiveDrop(ids[5], 200);
    EXPECT_GT(MultiPlayerReceivePost(200, BATTLE_MSG_TURN, &transport, 4), 0);
    MultiPlayerSetTransport(NULL);
}

TEST(MultiPlayerLayer, TheDispatcherTakesOutAMessageNobodyReceives)
{
    MultiPlayerTransport_t transport = {};
    transport.sendToAll = RecordSend;
    MultiPlayerSetTransport(&transport);
    const uint8_t byte = 0;
    // A type that no receiver handles. The dispatcher still has to remove the message, or such
    // messages would pile up until the queue refuses good ones.
    const int32_t id = MultiPlayerReceivePost(200, 999, &byte, 1);
    EXPECT_EQ(CommsDispatchMessage(WM_USER, 200, id), 1);
    EXPECT_EQ(MultiPlayerReceiveCount(), 0);
    // An id the queue does not hold, and a system message of no known kind.
    EXPECT_EQ(CommsDispatchMessage(WM_USER, 200, id), 0);
    // A system message passes its kind where a queued one passes its sender, and it needs no entry
    // in the queue. 77 is not a kind the dispatcher knows, so it answers 0.
    EXPECT_EQ(CommsDispatchMessage(WM_USER + 2, 77, 0), 0);
    MultiPlayerSetTransport(NULL);
}

}  // namespace
