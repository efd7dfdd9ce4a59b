// The world of the military order and mission tests: the fleet world with
// the military order routines, helpers that make and find military orders,
// and a picture of the fleet records to compare before and after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "tests/source/game/military/fleetworld.h"

class MilOrderWorld : public FleetWorld {
protected:
    // A military order of the empire with the payload, submitted.
    static void Submit(int32_t empire, const MilitaryOrder_t &payload)
    {
        Order_t *order = OrdersNew(ORDER_MILITARY, empire);
        *MilitaryOrderGetData(order) = payload;
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }

    static MilitaryOrder_t Payload(int32_t kind, int32_t taskForceId)
    {
        MilitaryOrder_t p;
        MilitaryOrderAllocData(&p, kind);
        p.taskForceId = (int16_t)taskForceId;
        return p;
    }

    // A mission order of the task force's owner, in its sector.
    static MilitaryOrder_t MissionOrder(int32_t taskForceId, int32_t mission, int32_t param = -1)
    {
        const TaskForce_t *taskForce = ShipTaskForceGet(taskForceId, 0);
        MilitaryOrder_t p = Payload(MILITARY_ORDER_MISSION, taskForceId);
        p.mission = mission;
        p.sectorPos = taskForce->sectorPos;
        p.param = param;
        p.afterCombat = 1;
        return p;
    }

    static void SubmitImage(int32_t empire, const TaskForce_t &image)
    {
        Order_t *order = OrdersNew(ORDER_MP_SHIP_UPDATE, empire);
        uint8_t bytes[TASKFORCE_FILE_SIZE];
        FieldTableEncode(&GTaskForceTable, &image, bytes);
        OrdersSetShipUpdateData(order, sizeof(bytes), bytes);
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }

    // The payloads of the pending military orders of the kind (-1 any) naming
    // the task force (-1 any).
    static std::vector<MilitaryOrder_t> Pending(int32_t kind, int32_t taskForceId = -1)
    {
        std::vector<MilitaryOrder_t> out;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o)) {
            if (o->typeId != ORDER_MILITARY)
                continue;
            const MilitaryOrder_t *p = MilitaryOrderGetData(o);
            if ((kind == -1 || p->typeId == kind) && (taskForceId == -1 || p->taskForceId == taskForceId))
                out.push_back(*p);
        }
        return out;
    }

    static int32_t CountOfType(int32_t type)
    {
        int32_t n = 0;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            n += o->typeId == type;
        return n;
    }

    // Every task force (in id order) and every ship, byte for byte.
    static std::vector<uint8_t> FleetPicture()
    {
        std::vector<uint8_t> out;
        const struct {
            GHeap_t *heap;
            size_t idAt;
        } heaps[] = {{GTForceList, offsetof(TaskForce_t, taskForceId)}, {GShipList, offsetof(Ship_t, shipId)}};
        for (const auto &h : heaps) {
            GHeap_t *heap = h.heap;
            const size_t idAt = h.idAt;
            std::vector<std::vector<uint8_t>> records;
            const uint32_t size = GHeapGetElementSize(heap);
            for (int32_t i = 0; i < GHeapGetSize(heap); i++) {
                const uint8_t *at = (const uint8_t *)GHeapGetElement(heap, i);
                records.emplace_back(at, at + size);
            }
            std::sort(records.begin(), records.end(), [idAt](const auto &a, const auto &b) {
                return (int16_t)(a[idAt] | a[idAt + 1] << 8) < (int16_t)(b[idAt] | b[idAt + 1] << 8);
            });
            for (const auto &r : records)
                out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    }

    static std::vector<const Result_t *> MilitaryResults(int32_t subKind)
    {
        std::vector<const Result_t *> out;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_MILITARY && ResultsGetDetail(r) == ((uint32_t)subKind << RESULT_DETAIL_SHIFT))
                out.push_back(r);
        return out;
    }
};
