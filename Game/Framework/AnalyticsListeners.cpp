#include "Game/Framework/AnalyticsListeners.h"

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::System::Collections::Generic::List;
using NameList = List<Ref<String>>;

namespace {

Ref<NameList> MakeList(std::initializer_list<const char*> texts) {
    Ref<NameList> list = zorbel::New<NameList>();
    for (const char* text : texts) list->Add(Lit(text));
    return list;
}

bool Contains(const Ref<NameList>& names, const Ref<String>& name) {
    for (int32_t i = 0; i < names->get_Count(); ++i)
        if (names->get_Item(i) == name) return true;
    return false;
}

}  // namespace

void AnalyticsEventListener::ctor() {
    Managed::System::Object::ctor();
    using namespace GameText;
    names = MakeList({SessionStartEvent, PlayerReportedEvent, SessionEndEvent, SessionEventA, GoalReachedEvent,
        SessionQuitEvent, ChooseLevelEvent, LevelReadyEvent, BackEvent, SwitchAppliedEvent, MenuProceedEvent,
        ReservedEventA, ReservedEventB});
}

bool AnalyticsEventListener::Accepts(Ref<String> eventName) { return Contains(names, eventName); }

void AnalyticsEventListener::Handle(Ref<String>, Ref<String>) {
    Managed::OrvanEngine::ReportUnsupportedEntryPoint("AnalyticsEventListener.Handle");
}

void AnalyticsContextListener::ctor() {
    Managed::System::Object::ctor();
    using namespace GameText;
    names = MakeList({ReservedEventC, PopupClosedEvent, PopupOpenedEvent, PageShownEvent});
}

bool AnalyticsContextListener::Accepts(Ref<String> eventName) { return Contains(names, eventName); }

void AnalyticsContextListener::Handle(Ref<String>, Ref<String>) {
    Managed::OrvanEngine::ReportUnsupportedEntryPoint("AnalyticsContextListener.Handle");
}

ZORBEL_CLASS_BEGIN(AnalyticsEventListener, "", "AnalyticsEventListener", GameImage)
    ZORBEL_IMPLEMENTS(IGameEventListener)
    ZORBEL_FIELD(names, zorbel::kPrivate)
    ZORBEL_METHOD(Accepts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Handle, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnalyticsContextListener, "", "AnalyticsContextListener", GameImage)
    ZORBEL_IMPLEMENTS(IGameEventListener)
    ZORBEL_FIELD(names, zorbel::kPrivate)
    ZORBEL_METHOD(Accepts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Handle, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
