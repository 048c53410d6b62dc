/*
 * Forwards chosen game events to analytics. Each listener builds its list of event names once in
 * its constructor, Accepts tests a name against that list, and Handle sends the event under its
 * own name. Both take their parameters from CommonParameters, which reads the current level's
 * progress at the moment of the call; the context listener then adds the page name. The event's
 * argument text is not sent by either.
 */
#include "Game/Framework/AnalyticsListeners.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"

namespace Game {

using Managed::System::Collections::Generic::List;
using NameList = List<Ref<String>>;
using Parameters = Managed::OrvanEngine::Analytics::ParameterDictionary;
using Managed::System::Object;

namespace {

Ref<NameList> MakeList(std::initializer_list<const char*> texts) {
    Ref<NameList> list = zorbel::New<NameList>();
    for (const char* text : texts) list->Add(Lit(text));
    return list;
}

bool Contains(const Ref<NameList>& names, const Ref<String>& name) {
    // A linear scan that stops at the first match; an empty list accepts nothing.
    for (int32_t i = 0; i < names->get_Count(); ++i)
        if (names->get_Item(i) == name) return true;
    return false;
}

}  // namespace

void AnalyticsEventListener::ctor() {
    Managed::System::Object::ctor();
    using namespace GameText;
    // An event missing from this list is not accepted by this listener, so a new event has to be
    // added here or to the context listener's list to be reported.
    names = MakeList({SessionStartEvent, PlayerReportedEvent, SessionEndEvent, SessionEventA, GoalReachedEvent,
        SessionQuitEvent, ChooseLevelEvent, LevelReadyEvent, BackEvent, SwitchAppliedEvent, MenuProceedEvent,
        ReservedEventA, ReservedEventB});
}

bool AnalyticsEventListener::Accepts(Ref<String> eventName) { return Contains(names, eventName); }

void AnalyticsEventListener::Handle(Ref<String> eventName, Ref<String>) {
    Managed::OrvanEngine::Analytics::Analytics::CustomEvent(eventName, AnalyticsContextListener::CommonParameters());
}

void AnalyticsContextListener::ctor() {
    Managed::System::Object::ctor();
    using namespace GameText;
    names = MakeList({ReservedEventC, PopupClosedEvent, PopupOpenedEvent, PageShownEvent});
}

bool AnalyticsContextListener::Accepts(Ref<String> eventName) { return Contains(names, eventName); }

void AnalyticsContextListener::Handle(Ref<String> eventName, Ref<String>) {
    // The dictionary is new on each call, so adding the page entry here cannot leak into the
    // parameters of other events.
    Ref<Parameters> parameters = CommonParameters();
    parameters->Add(Lit(GameText::PageParam), Ref<Object>(ProgressManager::get_Instance()->CurrentPageName()));
    Managed::OrvanEngine::Analytics::Analytics::CustomEvent(eventName, parameters);
}

Ref<Parameters> AnalyticsContextListener::CommonParameters() {
    // The defaults stand when no level is running, so the same five keys are sent either way and
    // only their values differ.
    Ref<String> text = Lit(GameText::NoLevelText);
    Ref<String> name = text;
    int32_t number = 0;
    int32_t attempts = 0;
    float elapsed = 0.0f;
    // The progress is asked for only when a director instance exists; a missing director and a
    // missing progress both leave the defaults in place.
    Ref<LevelProgressController> progress = GameDirector::get_Instance() ? GameDirector::CurrentProgress() : nullptr;
    if (progress) {
        text = progress->textA;
        name = progress->levelName;
        number = progress->levelNumber;
        attempts = progress->attempts;
        // Elapsed time is a difference on the engine's clock: a level with startTime 12.5 reported
        // at time 20.0 gives 7.5.
        elapsed = Managed::OrvanEngine::Time::get_time() - progress->startTime;
    }
    Ref<Parameters> parameters = zorbel::New<Parameters>();
    parameters->Add(Lit(GameText::LevelParamA), Ref<Object>(text));
    parameters->Add(Lit(GameText::LevelParamB), Ref<Object>(name));
    // The dictionary holds object references, so the numbers have to be boxed, while the strings
    // above go in as they are.
    parameters->Add(Lit(GameText::LevelParamC), Ref<Object>::FromObject(zorbel::Box(number)));
    parameters->Add(Lit(GameText::LevelParamD), Ref<Object>::FromObject(zorbel::Box(attempts)));
    parameters->Add(Lit(GameText::LevelTimeParam), Ref<Object>::FromObject(zorbel::Box(elapsed)));
    return parameters;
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
    ZORBEL_METHOD(CommonParameters, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
