// The view services: the installed table and the calls through it.
#include "source/game/view.h"

#include <cstring>

static ViewServices_t _view;

void ViewSetServices(const ViewServices_t *services)
{
    if (services != NULL)
        _view = *services;
    else
        std::memset(&_view, 0, sizeof(_view));
}

int32_t ViewHasService(ViewService_t service)
{
    switch (service) {
#define VIEW_HAS_(member, ...) \
    case VIEW_SERVICE_##member: return _view.member != NULL;
        VIEW_SERVICE_LIST(VIEW_HAS_, VIEW_HAS_)
#undef VIEW_HAS_
    case VIEW_SERVICE_COUNT: break;
    }
    return 0;
}

// An action does nothing while its member is missing; a query answers its
// fallback.
#define VIEW_CALL_DO_(member, Name, impl, params, args) \
    void View##Name params                                \
    {                                                     \
        if (_view.member != NULL)                         \
            _view.member args;                            \
    }
#define VIEW_CALL_ASK_(member, Name, impl, Result, fallback, params, args) \
    Result View##Name params                                                \
    {                                                                       \
        return _view.member != NULL ? _view.member args : (Result)(fallback); \
    }
VIEW_SERVICE_LIST(VIEW_CALL_DO_, VIEW_CALL_ASK_)
#undef VIEW_CALL_DO_
#undef VIEW_CALL_ASK_
