// The view services: what the game rules ask of the screens, the display, the
// fonts, the cursors, the turn countdowns, the event reports, the victory
// questions, the shell's idle pass and the sound, without knowing them. The
// shell installs the table at start-up (MainInstallHooks). The services are
// listed once, in viewlist.h: the table's members, the View... wrappers and
// the shell's installer are all made from that list.
//
// The rules call the View... function of a member. While no table is
// installed, or its member is NULL, an action does nothing and a query
// answers 0: so a game plays headless from the same code (autoplay, the
// model's tests), and nothing the game computes depends on what is shown.
//
// The ids the rules pass (screens, cursors, label kinds) are in viewids.h.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/viewids.h"
#include "source/game/viewlist.h"

struct OrderOfBattle_t;
struct Result_t;
struct Sector_t;

// What the battle screen's replay is doing (tacticalReplayState): finished
// (also while no screen is installed), playing, or stopped at the end of the
// turn it shows, waiting to be put back into its order state.
#define VIEW_REPLAY_FINISHED 0
#define VIEW_REPLAY_PLAYING 1
#define VIEW_REPLAY_STOPPED 2

#define VIEW_MEMBER_DO_(member, Name, impl, params, args) void(*member) params;
#define VIEW_MEMBER_ASK_(member, Name, impl, Result, fallback, params, args) Result(*member) params;
typedef struct ViewServices_t {
    VIEW_SERVICE_LIST(VIEW_MEMBER_DO_, VIEW_MEMBER_ASK_)
} ViewServices_t;
#undef VIEW_MEMBER_DO_
#undef VIEW_MEMBER_ASK_

// The members by name, for ViewHasService.
#define VIEW_ENUM_(member, ...) VIEW_SERVICE_##member,
typedef enum ViewService_t { VIEW_SERVICE_LIST(VIEW_ENUM_, VIEW_ENUM_) VIEW_SERVICE_COUNT } ViewService_t;
#undef VIEW_ENUM_

// Installs the table (copied; NULL removes it).
void ViewSetServices(const ViewServices_t *services);
// 1 when the installed table has the member.
int32_t ViewHasService(ViewService_t service);

// The wrappers: ViewScreensSwitchTo for screensSwitchTo, and so on.
#define VIEW_DECLARE_DO_(member, Name, impl, params, args) void View##Name params;
#define VIEW_DECLARE_ASK_(member, Name, impl, Result, fallback, params, args) Result View##Name params;
VIEW_SERVICE_LIST(VIEW_DECLARE_DO_, VIEW_DECLARE_ASK_)
#undef VIEW_DECLARE_DO_
#undef VIEW_DECLARE_ASK_

// 1 while the automatic-orders option is on, and while the screen is missing.
inline int32_t ViewTacticalAutoOrders(void) { return !ViewTacticalManualOrders(); }
