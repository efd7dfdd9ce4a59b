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
// The type's methods and after-load step (AITaskInstallTypes).
void AISysDevInstallType(void);
