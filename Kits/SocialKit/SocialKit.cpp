/*
 * Holds the kit's whole state in one lock-guarded object and lets a set of C functions read and
 * change it. Activations and named events are counted once initialisation has succeeded; before
 * that they are logged and dropped. Configure decides whether a later initialise succeeds, and
 * reset puts the starting values back.
 */
#include "Kits/SocialKit/SocialKit.h"

#include <mutex>

#include "Host/Foundation/Log.h"

namespace
{
struct SocialKitState
{
    std::mutex lock;
    bool available = true;
    bool initialized = false;
    uint64_t activations = 0;
    uint64_t events = 0;
};

SocialKitState& Social()
{
    // Built on the first call; the language makes that construction happen once even when several
    // threads arrive together.
    static SocialKitState state;
    return state;
}
}

extern "C" {
void socialkit_configure(int serviceAvailable)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    state.available = serviceAvailable != 0;
}

void socialkit_initialize(SocialKitCompletion completion, void* context)
{
    SocialKitState& state = Social();
    {
        // The inner scope gives the lock back before the completion runs. std::mutex is not
        // recursive, so a completion calling socialkit_activate_app with the lock held would lock
        // it twice.
        std::lock_guard guard(state.lock);
        if (!state.available)
        {
            host::foundation::Log("Social kit: initialise, service unavailable");
            // Leaves initialized as it was, so an earlier success still stands.
            return;
        }
        state.initialized = true;
        host::foundation::Log("Social kit: initialised");
    }
    if (completion)
        completion(context);
}

int socialkit_is_initialized(void)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    return state.initialized ? 1 : 0;
}

void socialkit_activate_app(void)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    if (!state.initialized)
    {
        host::foundation::Log("Social kit: app activation refused, not initialised");
        return;
    }
    ++state.activations;
    host::foundation::Log("Social kit: app activation %llu", static_cast<unsigned long long>(state.activations));
}

void socialkit_log_app_event(const char* eventName)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    // Checked first, so a null name never reaches the %s below.
    if (eventName == nullptr || *eventName == '\0')
    {
        host::foundation::Log("Social kit: app event without a name refused");
        return;
    }
    if (!state.initialized)
    {
        host::foundation::Log("Social kit: app event %s refused, not initialised", eventName);
        return;
    }
    ++state.events;
    host::foundation::Log("Social kit: app event %s", eventName);
}

uint64_t socialkit_activation_count(void)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    return state.activations;
}

uint64_t socialkit_event_count(void)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    return state.events;
}

void socialkit_reset(void)
{
    SocialKitState& state = Social();
    std::lock_guard guard(state.lock);
    state.available = true;
    state.initialized = false;
    state.activations = 0;
    state.events = 0;
}
}
