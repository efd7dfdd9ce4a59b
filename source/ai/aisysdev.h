// The system-development task: one per star system of a computer-run
// empire. It runs the system's power and labour and chooses and orders the
// system's next structure or upgrade; its plan says what the system is for
// (0 shipbuilding, 1 civil).
//
// Main thread only.
#pragma once

#include <cstdint>

struct AIAgent_t;
struct AITask_t;

#define AI_SYSDEV_PLAN_SHIPBUILDING 0
#define AI_SYSDEV_PLAN_CIVIL 1

// A task's description fills at most this many bytes of the caller's
// buffer.
#define AI_TASK_TEXT_SIZE 128

// The task's type data, saved raw after the task record (12 bytes).
typedef struct AISysDevData_t {
    int32_t task;       // the owning task's id (set again at load)
    int16_t systemId;   // -1 none
    int16_t unused6;
    int32_t plan;       // AI_SYSDEV_PLAN_...
} AISysDevData_t;
static_assert(sizeof(AISysDevData_t) == 12, "AISysDevData_t is 12 bytes");

// A new development task of the agent for the system, plan civil.
struct AITask_t *AISysDevCreateTask(struct AIAgent_t *agent, int16_t systemId);
void AISysDevSetPlan(int16_t taskId, int32_t plan);
// The plan; -1 for an id that names no development task.
int32_t AISysDevTaskGetPlan(int16_t taskId);
// 1 when the task would build something in its system now.
int32_t AISysDevWantsBuild(struct AITask_t *task);
// 1 when the system's own development task still has a build planned for
// it.
int32_t AISysDevHasPlannedBuild(struct AITask_t *task, int16_t systemId);

// Energy orders for the system's structures: a shipyard powered, the
// defence structure (id 5) up to one per 50 people and shields (benefit 19)
// only while a threat can reach the system (assumeThreat: take one as
// given), every other structure that uses energy powered.
void AISysDevSetPower(struct AITask_t *task, int32_t assumeThreat);
// The labour order of the system: farms and power first, then research and
// intelligence by their shares in whole structures, the rest in factories.
void AISysDevSetLabor(struct AITask_t *task);
// The research (intelligence 0) or intelligence (1) share of the workers
// left after food and energy for a system in use or idle, the plan and the
// empire's production focus 0-4.
double AISysDevShare(int32_t inUse, int32_t plan, int32_t focus, int32_t intelligence);
// The structure choice in its order: 1 when something is to be built (and,
// with order, its build order submitted), else 0.
int32_t AISysDevChooseBuild(struct AITask_t *task, int32_t order);
// A structure or an upgrade of the build type that completes within 30
// turns at the system's industry: 1, the order submitted when asked.
int32_t AISysDevTryBuild(struct AITask_t *task, int32_t structureId, int32_t order);
int32_t AISysDevTryUpgrade(struct AITask_t *task, int32_t buildType, int32_t order);
// 1 when the empire has a pending structure or upgrade order for the
// system.
int32_t AISysDevBuildPending(struct AITask_t *task);
// 1 when the system's current structure build or upgrade needs more than
// 30 further turns.
int32_t AISysDevBuildSlow(struct AITask_t *task);
// The type's methods and after-load step (AITaskInstallTypes).
void AISysDevInstallType(void);
