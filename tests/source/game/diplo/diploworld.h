// The world of the diplomacy tests: the fleet tests' small galaxy (four
// systems in a row, the empires, the order and result lists, empty fleet
// heaps) with the diplomacy routines registered, an empty treaty store, a
// minor race living in system 3, and helpers that give orders, run the two
// diplomacy steps and read back the results and the credit transfers the
// treaties ordered.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "tests/source/game/military/fleetworld.h"

// A credit transfer a treaty ordered.
struct Payment {
    int32_t payer;
    int32_t payee;
    int32_t amount;
    bool operator==(const Payment &o) const { return payer == o.payer && payee == o.payee && amount == o.amount; }
};

inline std::ostream &operator<<(std::ostream &out, const Payment &p)
{
    return out << p.payer << "->" << p.payee << ":" << p.amount;
}

// A diplomacy result as a test compares it.
struct Seen {
    uint32_t detail;
    int32_t race;
    int32_t payloadRace;
    uint8_t mask;
    uint32_t flags;
    bool operator==(const Seen &o) const
    {
        return detail == o.detail && race == o.race && payloadRace == o.payloadRace && mask == o.mask &&
               flags == o.flags;
    }
};

inline std::ostream &operator<<(std::ostream &out, const Seen &s)
{
    return out << std::hex << "{" << s.detail << std::dec << " race " << s.race << " p " << s.payloadRace << " mask "
               << (int)s.mask << " flags " << s.flags << "}";
}

class DiploWorld : public FleetWorld {
protected:
    static constexpr int32_t kMinor = 12;      // lives in system 3
    static constexpr int16_t kMinorHome = 3;
    static constexpr int32_t kClass = 1;

    std::vector<FleetClass> Classes() const override
    {
        FleetClass c;
        c.id = kClass;
        c.role = 1;
        return {c};
    }

    void SetUp() override
    {
        FleetWorld::SetUp();
        DiploRegister();
        DiploInit();
        GCurrentGame.turn = 1;
        GRaceHomeSystem[kMinor] = kMinorHome;
        RaceSetAdd(&GCurrentGame.racesInGame, kMinor);
        AlienInit(kMinor);
        SolarSystem_t *home = GalaxyGetSystem(kMinorHome);
        home->inhabitants = kMinor;
        home->population = 50;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            for (int32_t r = 0; r < RACE_MAX; r++)
                RaceSetAdd(&GEmpires[e].racesMet, r);
    }

    void TearDown() override
    {
        for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
            if (GAliens[race].taskForceIdList != NULL)
                GdlListDestroy(GAliens[race].taskForceIdList);
            GAliens[race].taskForceIdList = NULL;
        }
        std::memset(GAliens, 0, sizeof(GAliens));
        DiploShutdown();
        FleetWorld::TearDown();
    }

public:
    // A treaty record of the type between the two races.
    static Treaty_t Terms(int32_t type, int32_t a, int32_t b)
    {
        Treaty_t treaty;
        TreatyInit(&treaty);
        treaty.type = type;
        treaty.partyA = (int16_t)a;
        treaty.partyB = (int16_t)b;
        treaty.duration = TREATY_DURATION_UNLIMITED;
        return treaty;
    }

    // Submits a diplomacy order of the issuer; returns its number.
    static uint32_t Order(int32_t issuer, int32_t subType, const Treaty_t *treaty, int32_t target = -1,
                         int32_t treatyId = -1, const char *statement = nullptr)
    {
        Order_t *order = OrdersNew(ORDER_DIPLOMACY, issuer);
        DiploOrder_t *data = DiploOrderGetData(order);
        data->subType = subType;
        if (treaty != nullptr)
            data->treaty = *treaty;
        data->targetRace = (int16_t)target;
        data->treatyId = treatyId;
        data->turnCreated = GCurrentGame.turn;
        if (statement != nullptr) {
            data->hasStatement = 1;
            std::memcpy(data->statement, statement, std::min(std::strlen(statement), sizeof(data->statement)));
        }
        const uint32_t seqno = order->seqno;
        OrdersSubmit(order);
        OrdersFree(order);
        return seqno;
    }
    static uint32_t Propose(const Treaty_t &t) { return Order(t.partyA, DIPLO_PROPOSE, &t); }
    static uint32_t Accept(const Treaty_t &t) { return Order(t.partyB, DIPLO_ACCEPT, &t, t.partyA); }
    static uint32_t Reject(const Treaty_t &t) { return Order(t.partyB, DIPLO_REJECT, &t, t.partyA); }

    // A treaty stored and put into force as a new game or an acceptance does.
    static int32_t Make(const Treaty_t &t)
    {
        const int32_t id = TreatyCreate(&t);
        TreatyEnact(id);
        return id;
    }

    // Starts turn n: last turn's results cleared, as the turn driver does.
    static void Turn(int32_t n)
    {
        GCurrentGame.turn = n;
        ResultsClear();
    }

    // The diplomacy results in list order.
    static std::vector<Seen> Results()
    {
        std::vector<Seen> seen;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_DIPLOMACY) {
                const DiploResult_t *d = DiploResultData(r);
                seen.push_back({r->detail, r->race, d->race, r->visibleMask, r->flags});
            }
        return seen;
    }

    // The last diplomacy result of the list (NULL when none).
    static const Result_t *LastDiplo()
    {
        const Result_t *last = nullptr;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_DIPLOMACY)
                last = r;
        return last;
    }

    static std::vector<uint32_t> Details()
    {
        std::vector<uint32_t> details;
        for (const Seen &s : Results())
            details.push_back(s.detail);
        return details;
    }

    // The credit transfers waiting in the order list, taken out of it.
    static std::vector<Payment> TakePayments()
    {
        std::vector<Payment> payments;
        std::vector<Order_t *> taken;
        for (Order_t *o = (Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr; o = (Order_t *)GdlListGetNext(o))
            if (o->typeId == ORDER_ECONOMY) {
                const EconOrder_t *d = (const EconOrder_t *)o->data;
                if (d->typeId == ECON_CREDIT_TRANSFER) {
                    payments.push_back({o->empire, d->targetRace, d->amount});
                    taken.push_back(o);
                }
            }
        for (Order_t *o : taken) {
            GdlListRemove(OrdersGetList(), o);
            OrdersFree(o);
        }
        return payments;
    }

    // The diplomacy orders still in the list.
    static int32_t DiploOrderCount()
    {
        int32_t n = 0;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            n += o->typeId == ORDER_DIPLOMACY;
        return n;
    }

    static std::vector<int32_t> StoredTypes()
    {
        std::vector<int32_t> types;
        for (const Treaty_t *t = TreatyGetFirst(); t != nullptr; t = TreatyGetNext(t))
            types.push_back(t->type);
        return types;
    }
};
