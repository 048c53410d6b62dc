/*
 * Turns callbacks into text: each handler defined here appends one line to the shared journal, so
 * a test can compare the lines and their order with what it expects. Hub and listener handlers go
 * through one small writer, while the switch handlers push to the same journal directly. The macro
 * blocks describe the classes to the scripting runtime, and the registration function at the end
 * puts them into one image together with the scripts of four other groups.
 */
#include "Tests/Game/GameTestScripts.h"

#include <cstdio>

#include "Tests/Game/EffectTestScripts.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/TextFieldFakes.h"
#include "Tests/Game/UiTestScripts.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {

// Every class block below names this image and the registration passes its address, so it has to
// be declared ahead of them.
ZORBEL_IMAGE(GameTestImage, "GameTests.dll", "GameTests")

namespace {

// The null check comes first because ToString is called through the reference. A null argument and
// a string reading "null" therefore look the same in the journal.
std::string Text(const Ref<Managed::System::Object>& o)
{
    return zorbel::IsNull(o) ? "null" : o->ToString()->ToUtf8();
}

// Appends at the back, so the journal's order is the order of the calls, across all probes that
// write to it.
void Write(const std::string& line)
{
    Journal().push_back(line);
}

}  // namespace

// The object's name is read at each call and leads the line, which keeps several probes apart: one
// named "P" writes "P begin".
void HubProbe::OnNoticeBegin() { Write(get_name()->ToUtf8() + " begin"); }
void HubProbe::OnNoticeText(Ref<Managed::System::Object> text) { Write(get_name()->ToUtf8() + " text " + Text(text)); }
void HubProbe::OnNoticeEnd() { Write(get_name()->ToUtf8() + " end"); }
void HubProbe::OnMenuProceed() { Write(get_name()->ToUtf8() + " proceed"); }
void HubProbe::OnMenuViewA() { Write(get_name()->ToUtf8() + " view A"); }
void HubProbe::OnMenuViewB() { Write(get_name()->ToUtf8() + " view B"); }
void HubProbe::OnSequenceStarted() { Write(get_name()->ToUtf8() + " started"); }
void HubProbe::OnSequenceEnded() { Write(get_name()->ToUtf8() + " ended"); }
// %g drops trailing zeros, so (1, 2.5, 0) on a probe named "P" gives "P position 1 2.5 0".
void HubProbe::OnStepPosition(Managed::OrvanEngine::Vector3 p)
{
    // A float printed with %g takes at most 12 characters, such as -1.23457e-05, so the text needs
    // at most 49 bytes with its terminator.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, " position %g %g %g", p.x, p.y, p.z);
    Write(get_name()->ToUtf8() + buffer);
}
void HubProbe::OnStepNumber(int32_t number) { Write(get_name()->ToUtf8() + " number " + std::to_string(number)); }
void HubProbe::OnPlayerStart() { Write(get_name()->ToUtf8() + " player start"); }
void HubProbe::OnIntroOpened() { Write(get_name()->ToUtf8() + " intro opened"); }
// Takes no argument, so the line shows only that the call arrived; the two relay handlers below
// also record what was passed.
void HubProbe::OnRelayedName() { Write(get_name()->ToUtf8() + " relayed"); }
void HubProbe::OnRelayA(Ref<Managed::System::Object> name) { Write(get_name()->ToUtf8() + " relayA " + Text(name)); }
void HubProbe::OnRelayB(Ref<Managed::System::Object> name) { Write(get_name()->ToUtf8() + " relayB " + Text(name)); }
// Reads the static options at the moment of the call, so a value set only for the duration of a
// broadcast is caught. The line carries no object name.
void HubProbe::OnOptionProbe() { Write("options " + std::to_string(Game::EventBroadcaster::sendOptions)); }

// The question is journaled before the answer, so a refused event still leaves its "asked" line.
// The answer is the acceptAll field alone, whatever the event's name.
bool RecordingListener::Accepts(Ref<String> eventName)
{
    Write(label->ToUtf8() + " asked " + eventName->ToUtf8());
    return acceptAll;
}

// The brackets make an empty argument visible: label "L" and event "E" give "L handles E []".
void RecordingListener::Handle(Ref<String> eventName, Ref<String> argumentText)
{
    Write(label->ToUtf8() + " handles " + eventName->ToUtf8() + " [" + argumentText->ToUtf8() + "]");
}

// Lists each handler under its member name, so a rename in the class has to be repeated here. In
// the blocks that follow, methods that override a base or interface method also carry the virtual
// flag.
ZORBEL_CLASS_BEGIN(HubProbe, "GameTests", "HubProbe", GameTestImage)
    ZORBEL_METHOD(OnPlayerStart, zorbel::kPublic)
    ZORBEL_METHOD(OnIntroOpened, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeBegin, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeText, zorbel::kPublic)
    ZORBEL_METHOD(OnNoticeEnd, zorbel::kPublic)
    ZORBEL_METHOD(OnMenuProceed, zorbel::kPublic)
    ZORBEL_METHOD(OnMenuViewA, zorbel::kPublic)
    ZORBEL_METHOD(OnMenuViewB, zorbel::kPublic)
    ZORBEL_METHOD(OnSequenceStarted, zorbel::kPublic)
    ZORBEL_METHOD(OnSequenceEnded, zorbel::kPublic)
    ZORBEL_METHOD(OnStepPosition, zorbel::kPublic)
    ZORBEL_METHOD(OnStepNumber, zorbel::kPublic)
    ZORBEL_METHOD(OnRelayedName, zorbel::kPublic)
    ZORBEL_METHOD(OnRelayA, zorbel::kPublic)
    ZORBEL_METHOD(OnRelayB, zorbel::kPublic)
    ZORBEL_METHOD(OnOptionProbe, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RecordingListener, "GameTests", "RecordingListener", GameTestImage)
    ZORBEL_IMPLEMENTS(Game::IGameEventListener)
    ZORBEL_FIELD(label, zorbel::kPublic)
    ZORBEL_FIELD(acceptAll, zorbel::kPublic)
    ZORBEL_METHOD(Accepts, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Handle, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TapProbe, "GameTests", "TapProbe", GameTestImage)
    ZORBEL_FIELD(taps, zorbel::kPublic)
    ZORBEL_FIELD(presses, zorbel::kPublic)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ElementProbe, "GameTests", "ElementProbe", GameTestImage)
    ZORBEL_FIELD(answer, zorbel::kPublic)
    ZORBEL_FIELD(activations, zorbel::kPublic)
    ZORBEL_FIELD(deactivations, zorbel::kPublic)
    ZORBEL_FIELD(triggered, zorbel::kPublic)
    ZORBEL_FIELD(triggerCalls, zorbel::kPublic)
    ZORBEL_FIELD(registrations, zorbel::kPublic)
    ZORBEL_FIELD(lastRegistered, zorbel::kPublic)
    ZORBEL_METHOD(OnObjectRegistered, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetTriggered, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void SwitchProbe::OnSwitchOn(Ref<Managed::System::Object> name) { Journal().push_back("on " + name->ToString()->ToUtf8()); }
// The name written is the event's argument, not the probe's own object, so lines from two switch
// probes cannot be told apart.
void SwitchProbe::OnSwitchOff(Ref<Managed::System::Object> name) { Journal().push_back("off " + name->ToString()->ToUtf8()); }
void SwitchProbe::OnSwitchApplied() { Journal().push_back("applied"); }
void SwitchProbe::OnSwitchReverted() { Journal().push_back("reverted"); }

ZORBEL_CLASS_BEGIN(SwitchProbe, "GameTests", "SwitchProbe", GameTestImage)
    ZORBEL_METHOD(OnSwitchOn, zorbel::kPublic)
    ZORBEL_METHOD(OnSwitchOff, zorbel::kPublic)
    ZORBEL_METHOD(OnSwitchApplied, zorbel::kPublic)
    ZORBEL_METHOD(OnSwitchReverted, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterGameTestImage()
{
    // The lambda captures nothing and works only on the builder it is handed.
    zorbel::RegisterImage(&GameTestImage, [](zorbel::ImageBuilder& b) {
        b.Add<HubProbe>();
        b.Add<RecordingListener>();
        b.Add<TapProbe>();
        b.Add<ElementProbe>();
        b.Add<SwitchProbe>();
        // These receive the same builder, so whatever they add lands in this image too.
        FillFlowTestScripts(b);
        FillEffectTestScripts(b);
        FillUiTestScripts(b);
        FillTextFieldTestScripts(b);
    });
}

}  // namespace GameTests
