/*
 * Registers itself by address for its whole lifetime, so the static callback can find the counter
 * again through the user data pointer.
 */
#pragma once
// Counts the engine-wide audio-configuration-changed callbacks while it lives, running `onChange` in each.
#include <functional>

#include "Runtime/Core/GlobalCallbacks.h"

namespace orvan::test
{
class ConfigurationChangeCounter
{
public:
    ConfigurationChangeCounter() { GetGlobalCallbacks().audioConfigurationChanged.Register(nullptr, &Changed, this); }
    ~ConfigurationChangeCounter() { GetGlobalCallbacks().audioConfigurationChanged.Unregister(&Changed, this); }
    // A copy would share no registration, yet its destructor would still unregister.
    ConfigurationChangeCounter(const ConfigurationChangeCounter&) = delete;
    ConfigurationChangeCounter& operator=(const ConfigurationChangeCounter&) = delete;

    int calls = 0;
    std::function<void()> onChange;

private:
    static void Changed(const void* self)
    {
        auto* me = static_cast<ConfigurationChangeCounter*>(const_cast<void*>(self));
        // Counted before onChange runs, so the hook already sees its own call included.
        ++me->calls;
        // Calling an empty std::function would throw.
        if (me->onChange)
            me->onChange();
    }
};
}
