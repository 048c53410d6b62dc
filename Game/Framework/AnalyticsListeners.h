// The two hub listeners that turn chosen game events into analytics events. They know their events; recording
// waits for the analytics service, so a listed event is reported as not supported yet.
#pragma once
#include "Game/Framework/EventBroadcaster.h"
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
};

}  // namespace Game
