/*
 * Supplies the input source, raycaster, input module and event receivers that the UI event tests
 * drive and observe. Tests write the shared scripted input, and the input source answers queries
 * from it. Receivers append "object:event" entries to the shared journal, so a test can compare
 * the exact order of delivery across objects. The scripted input and the click hook are static and
 * outlive a single test, so values set there remain until something resets them. The classes are
 * described to the runtime in tables and then added to an image builder at the end.
 */
#include "Tests/Game/UiEventTestScripts.h"

#include <cmath>
#include <string>

#include "Managed/UI/UiEventSystem.h"
#include "Tests/Game/GameTestFixture.h"
#include "Zorbel/Exception.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

ScriptedInput& Scripted() {
    // Created on the first call and shared by every caller, so a test and the input source see the
    // same values.
    static ScriptedInput input;
    return input;
}

// Fields without a parameter stay zero. The phase and type are stored as plain integers, hence the
// casts.
Managed::OrvanEngine::Touch ScriptedTouch(int32_t finger, Managed::OrvanEngine::TouchPhase phase, float x, float y,
                                          Managed::OrvanEngine::TouchType type) {
    Managed::OrvanEngine::Touch touch{};
    touch.m_FingerId = finger;
    touch.m_Position = Managed::OrvanEngine::Vector2{x, y};
    touch.m_Phase = static_cast<int32_t>(phase);
    touch.m_Type = static_cast<int32_t>(type);
    return touch;
}

// Axis names other than these two read as 0.
float ScriptedInputSource::GetAxisRaw(Ref<Managed::System::String> axis) {
    const std::string name = axis->ToUtf8();
    return name == "Horizontal" ? Scripted().horizontal : (name == "Vertical" ? Scripted().vertical : 0.0f);
}

// Reading does not clear the flag: a button counts as pressed on every query until the test resets
// it. Unknown names give false.
bool ScriptedInputSource::GetButtonDown(Ref<Managed::System::String> button) {
    const std::string name = button->ToUtf8();
    const ScriptedInput& s = Scripted();
    return (name == "Horizontal" && s.horizontalDown) || (name == "Vertical" && s.verticalDown) ||
           (name == "Submit" && s.submitDown) || (name == "Cancel" && s.cancelDown);
}

void ColumnRaycaster::ctor() {
    columns = zorbel::New<UiEv::UiList<Ref<Managed::OrvanEngine::GameObject>>>();
    // The lowest possible value, so that any other priority a test sets on one raycaster outranks
    // one left alone.
    sortPriority = INT32_MIN;
    renderPriority = INT32_MIN;
    UiRaycasterBase::ctor();
}

// Splits the screen into columns 100 units wide and reports at most one hit, whatever the y. For
// example, x = 250 gives column 2.
void ColumnRaycaster::Raycast(Ref<UiEv::PointerEventInfo> pointer, Ref<UiEv::RaycastResultList> results) {
    // floor matters left of the screen: x = -50 gives -1 and is rejected below, while a plain cast
    // would round to column 0.
    const int32_t column = static_cast<int32_t>(std::floor(pointer->position.x / 100.0f));
    // A null entry is a gap: the column exists but yields no hit.
    if (column < 0 || column >= columns->get_Count() || !columns->get_Item(column)) return;
    UiEv::RaycastResult hit{};
    hit.m_GameObject = columns->get_Item(column);
    hit.raycaster = this;
    hit.distance = distance;
    // The number of hits already in the list, so raycasters filling one list get rising indices,
    // and full ties sort in the order they were asked.
    hit.index = static_cast<float>(results->get_Count());
    hit.screenPosition = pointer->position;
    results->Add(hit);
}

void AllKindsProbe::ctor() {
    // Matches none of the kinds passed below, so the probe raises only when a test picks a kind.
    raiseOn = -1;
    MonoBehaviour::ctor();
}

// The entry is written before the raise, so the journal also shows the call that failed.
void AllKindsProbe::Note(int32_t kind, const char* name) {
    Journal().push_back(get_gameObject()->get_name()->ToUtf8() + ":" + name);
    if (kind == raiseOn) zorbel::RaiseInvalidOperation("probe receiver failed");
}

void AllKindsProbe::HandleDeselect(Ref<UiEv::UiSystemEventData> e) {
    Note(13, "Deselect");
    // Runs while the selection change that sent this event is still in progress, which is how a
    // test provokes reentry. If Note raises, this line is not reached.
    if (reselect) e->SetSelectedObject(reselect);
}

void AllKindsProbe::HandleMove(Ref<UiEv::UiMoveEventData> e) {
    // Indexed by the numeric value of moveDirection, so the names must stay in the enum's order: a
    // value of 2 is noted as "MoveRight".
    static const char* const directions[] = {"Left", "Up", "Right", "Down", "None"};
    Note(14, (std::string("Move") + directions[static_cast<int32_t>(e->moveDirection)]).c_str());
}

// The count and the journal entry are stored before the hook runs, so the hook can read both.
void ClickProbe::HandlePointerClick(Ref<UiEv::PointerEventInfo> e) {
    lastClickCount = e->clickCount;
    Journal().push_back(get_gameObject()->get_name()->ToUtf8() + ":Click");
    if (Hook()) Hook()(*this);
}

// One hook serves all click probes. It starts empty, which the caller tests for, and stays
// installed until replaced, so a test that sets it should clear it.
std::function<void(ClickProbe&)>& ClickProbe::Hook() {
    static std::function<void(ClickProbe&)> hook;
    return hook;
}

void PressProbe::Note(const char* kind) { Journal().push_back(get_gameObject()->get_name()->ToUtf8() + ":" + kind); }

void DropProbe::HandleDrop(Ref<UiEv::PointerEventInfo>) {
    Journal().push_back(get_gameObject()->get_name()->ToUtf8() + ":Drop");
}

void ModuleProbe::ctor() {
    // Modules are supported unless a test says otherwise, so a fresh one can be chosen without
    // setup.
    supported = true;
    UiInputModuleBase::ctor();
}

// These tables list each class's receiver interfaces and fields. A handler added to a probe needs
// its interface listed here too.
ZORBEL_CLASS_BEGIN(ScriptedInputSource, "GameTests", "ScriptedInputSource", GameTestImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ColumnRaycaster, "GameTests", "ColumnRaycaster", GameTestImage)
    ZORBEL_FIELD(columns, zorbel::kPublic)
    ZORBEL_FIELD(camera, zorbel::kPublic)
    ZORBEL_FIELD(sortPriority, zorbel::kPublic)
    ZORBEL_FIELD(renderPriority, zorbel::kPublic)
    ZORBEL_FIELD(distance, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AllKindsProbe, "GameTests", "AllKindsProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(UiEv::UiEventReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerEnterReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerExitReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerDownReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerUpReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerClickReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DragCandidateReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DragBeginReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DragReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DragEndReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DropReceiver)
    ZORBEL_IMPLEMENTS(UiEv::ScrollReceiver)
    ZORBEL_IMPLEMENTS(UiEv::SelectedUpdateReceiver)
    ZORBEL_IMPLEMENTS(UiEv::SelectReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DeselectReceiver)
    ZORBEL_IMPLEMENTS(UiEv::MoveReceiver)
    ZORBEL_IMPLEMENTS(UiEv::SubmitReceiver)
    ZORBEL_IMPLEMENTS(UiEv::CancelReceiver)
    ZORBEL_FIELD(raiseOn, zorbel::kPublic)
    ZORBEL_FIELD(reselect, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ClickProbe, "GameTests", "ClickProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(UiEv::UiEventReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerClickReceiver)
    ZORBEL_FIELD(lastClickCount, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PressProbe, "GameTests", "PressProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(UiEv::UiEventReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerDownReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerUpReceiver)
    ZORBEL_IMPLEMENTS(UiEv::PointerClickReceiver)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DropProbe, "GameTests", "DropProbe", GameTestImage)
    ZORBEL_IMPLEMENTS(UiEv::UiEventReceiver)
    ZORBEL_IMPLEMENTS(UiEv::DropReceiver)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ModuleProbe, "GameTests", "ModuleProbe", GameTestImage)
    ZORBEL_FIELD(wants, zorbel::kPublic)
    ZORBEL_FIELD(supported, zorbel::kPublic)
    ZORBEL_FIELD(ticks, zorbel::kPublic)
    ZORBEL_FIELD(processed, zorbel::kPublic)
    ZORBEL_FIELD(activations, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillUiEventTestScripts(zorbel::ImageBuilder& b) {
    // Every class with a table above is added here, so a new script class needs both a table and a
    // line in this list.
    b.Add<ScriptedInputSource>();
    b.Add<ColumnRaycaster>();
    b.Add<AllKindsProbe>();
    b.Add<ClickProbe>();
    b.Add<PressProbe>();
    b.Add<DropProbe>();
    b.Add<ModuleProbe>();
}

}  // namespace GameTests
