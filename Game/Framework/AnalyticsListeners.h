// The two hub listeners that turn chosen game events into analytics custom events of the same name, with parameters
// that describe the running level (and, for the help popup's events, its page).
#pragma once
#include "Game/Framework/EventBroadcaster.h"
#include "Managed/Engine/AnalyticsModule/Analytics.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

class AnalyticsEventListener final : public Managed::System::Object, public IGameEventListener {
    ZORBEL_CLASS(AnalyticsEventListener, Managed::System::Object)
    Ref<Managed::System::Collections::Generic::List<Ref<String>>> names;
    void ctor();
    bool Accepts(Ref<String> eventName) override;
    void Handle(Ref<String> eventName, Ref<String> argumentText) override;
};

class AnalyticsContextListener final : public Managed::System::Object, public IGameEventListener {
    ZORBEL_CLASS(AnalyticsContextListener, Managed::System::Object)
    Ref<Managed::System::Collections::Generic::List<Ref<String>>> names;
    void ctor();
    bool Accepts(Ref<String> eventName) override;
    void Handle(Ref<String> eventName, Ref<String> argumentText) override;
    // A new dictionary: the level's first text and name, its number and attempts, and the seconds since it began;
    // outside a level the no-level text twice and zeros.
    static Ref<Managed::OrvanEngine::Analytics::ParameterDictionary> CommonParameters();
};

}  // namespace Game
