// The task types' modules: their method tables and after-load steps put
// into the task type table.
//
// Main thread only.
#pragma once

// Every type module's installation (AIInit).
void AITaskInstallTypes(void);
