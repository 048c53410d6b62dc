// Test doubles of the UI event system: receivers that write "object:Kind" into the journal, an input source
// answering from a scripted frame, and a raycaster that hits the object of the 100-pixel column under a pointer.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Managed/UI/UiEventReceivers.h"
#include "Managed/UI/UiInputModules.h"

namespace GameTests {

using zorbel::Ref;
namespace UiEv = Managed::OrvanEngine::UI;

void FillUiEventTestScripts(zorbel::ImageBuilder& b);

// What the scripted input source answers this frame.
struct ScriptedInput {
    // get_touchCount is the size of this list and GetTouch reads it by index, so adding or
    // removing a touch here changes both answers together.
    std::vector<Managed::OrvanEngine::Touch> touches;
    // With the next field this makes a fresh script a touch device without a mouse; a mouse test
    // has to set mousePresent itself.
    bool touchSupported = true;
    bool mousePresent = false;
    Managed::OrvanEngine::Vector2 mouse{};
    Managed::OrvanEngine::Vector2 scroll{};
    // Indexed directly by the button number the source is asked for, so that number must be 0, 1
    // or 2. Down, up and held are separate flags: setting one does not change the others, and a
    // test that scripts a press followed by a hold sets each in turn.
    bool mouseDown[3] = {}, mouseUp[3] = {}, mouseHeld[3] = {};
    float horizontal = 0, vertical = 0;
    bool horizontalDown = false, verticalDown = false, submitDown = false, cancelDown = false;
};
// Returns a reference to the scripted state, so a test writes a field in place and the next
// question to the source already gets the new answer.
ScriptedInput& Scripted();
// The type defaults to Direct, so a test names it only when the kind of touch matters to it.
Managed::OrvanEngine::Touch ScriptedTouch(int32_t finger, Managed::OrvanEngine::TouchPhase phase, float x, float y,
                                          Managed::OrvanEngine::TouchType type = Managed::OrvanEngine::TouchType::Direct);

// The inline answers come from Scripted() at the moment of the call and nothing is kept in the
// object, so two sources alive in one test agree with each other and with the last thing the test
// wrote.
class ScriptedInputSource final : public UiEv::UiInputSource {
    ZORBEL_CLASS(ScriptedInputSource, UiEv::UiInputSource)
    void ctor() { UiInputSource::ctor(); }
    bool get_mousePresent() override { return Scripted().mousePresent; }
    bool GetMouseButtonDown(int32_t b) override { return Scripted().mouseDown[b]; }
    bool GetMouseButtonUp(int32_t b) override { return Scripted().mouseUp[b]; }
    bool GetMouseButton(int32_t b) override { return Scripted().mouseHeld[b]; }
    Managed::OrvanEngine::Vector2 get_mousePosition() override { return Scripted().mouse; }
    Managed::OrvanEngine::Vector2 get_mouseScrollDelta() override { return Scripted().scroll; }
    bool get_touchSupported() override { return Scripted().touchSupported; }
    int32_t get_touchCount() override { return static_cast<int32_t>(Scripted().touches.size()); }
    // at() raises std::out_of_range for a bad index instead of reading past the list. A negative
    // index becomes a very large size_t in the cast and is refused in the same way.
    Managed::OrvanEngine::Touch GetTouch(int32_t i) override { return Scripted().touches.at(static_cast<size_t>(i)); }
    float GetAxisRaw(Ref<Managed::System::String> axis) override;
    bool GetButtonDown(Ref<Managed::System::String> button) override;
};

// Hits columns->get_Item(floor(x / 100)) when that entry is set; its camera and priorities order its hits.
class ColumnRaycaster final : public UiEv::UiRaycasterBase {
    ZORBEL_CLASS(ColumnRaycaster, UiEv::UiRaycasterBase)
    Ref<UiEv::UiList<Ref<Managed::OrvanEngine::GameObject>>> columns;
    // Handed out as it stands by get_eventCamera, so a raycaster whose camera was left null
    // reports a null camera.
    Ref<Managed::OrvanEngine::Camera> camera;
    // The two priorities are returned unchanged by the overrides below. A test can therefore
    // change the order of two raycasters between frames by assigning these fields.
    int32_t sortPriority;
    int32_t renderPriority;
    float distance;
    void ctor();
    void Raycast(Ref<UiEv::PointerEventInfo> pointer, Ref<UiEv::RaycastResultList> results) override;
    Ref<Managed::OrvanEngine::Camera> get_eventCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return sortPriority; }
    int32_t get_renderOrderPriority() override { return renderPriority; }
};

// Every kind; raises on the kind of raiseOn (-1: none); on deselect, selects reselect when it is set.
class AllKindsProbe final : public Managed::OrvanEngine::MonoBehaviour, public UiEv::PointerEnterReceiver, public UiEv::PointerExitReceiver,
                            public UiEv::PointerDownReceiver, public UiEv::PointerUpReceiver, public UiEv::PointerClickReceiver,
                            public UiEv::DragCandidateReceiver, public UiEv::DragBeginReceiver, public UiEv::DragReceiver,
                            public UiEv::DragEndReceiver, public UiEv::DropReceiver, public UiEv::ScrollReceiver,
                            public UiEv::SelectedUpdateReceiver, public UiEv::SelectReceiver, public UiEv::DeselectReceiver,
                            public UiEv::MoveReceiver, public UiEv::SubmitReceiver, public UiEv::CancelReceiver {
    ZORBEL_CLASS(AllKindsProbe, Managed::OrvanEngine::MonoBehaviour)
    int32_t raiseOn;
    // Read when the probe is deselected; together with HandleDeselect it lets a test change the
    // selection from inside a selection change.
    Ref<Managed::OrvanEngine::GameObject> reselect;
    void ctor();
    // The kind is the number a test puts in raiseOn to make that receiver raise, and the name is
    // the word for the journal. Numbers follow the order of the receivers in the base list,
    // starting at 0: raiseOn = 4 picks the click, and -1 matches no kind.
    void Note(int32_t kind, const char* name);
    // The inline receivers leave their event data unnamed: what they note depends on the kind
    // alone, not on the pointer or its position.
    void HandlePointerEnter(Ref<UiEv::PointerEventInfo>) override { Note(0, "Enter"); }
    void HandlePointerExit(Ref<UiEv::PointerEventInfo>) override { Note(1, "Exit"); }
    void HandlePointerDown(Ref<UiEv::PointerEventInfo>) override { Note(2, "Down"); }
    void HandlePointerUp(Ref<UiEv::PointerEventInfo>) override { Note(3, "Up"); }
    void HandlePointerClick(Ref<UiEv::PointerEventInfo>) override { Note(4, "Click"); }
    void HandleDragCandidate(Ref<UiEv::PointerEventInfo>) override { Note(5, "Candidate"); }
    void HandleDragBegin(Ref<UiEv::PointerEventInfo>) override { Note(6, "DragBegin"); }
    void HandleDrag(Ref<UiEv::PointerEventInfo>) override { Note(7, "Drag"); }
    void HandleDragEnd(Ref<UiEv::PointerEventInfo>) override { Note(8, "DragEnd"); }
    void HandleDrop(Ref<UiEv::PointerEventInfo>) override { Note(9, "Drop"); }
    void HandleScroll(Ref<UiEv::PointerEventInfo>) override { Note(10, "Scroll"); }
    void HandleSelectedUpdate(Ref<UiEv::UiSystemEventData>) override { Note(11, "Update"); }
    void HandleSelect(Ref<UiEv::UiSystemEventData>) override { Note(12, "Select"); }
    // Deselect and move take the two numbers the inline receivers leave free, 13 and 14 in base
    // list order. Both name their event argument, unlike the others.
    void HandleDeselect(Ref<UiEv::UiSystemEventData> e) override;
    void HandleMove(Ref<UiEv::UiMoveEventData> e) override;
    void HandleSubmit(Ref<UiEv::UiSystemEventData>) override { Note(15, "Submit"); }
    void HandleCancel(Ref<UiEv::UiSystemEventData>) override { Note(16, "Cancel"); }
};

// Only the click kind; after noting a click it runs the hook when one is set (the test clears it).
class ClickProbe final : public Managed::OrvanEngine::MonoBehaviour, public UiEv::PointerClickReceiver {
    ZORBEL_CLASS(ClickProbe, Managed::OrvanEngine::MonoBehaviour)
    int32_t lastClickCount;
    void ctor() { MonoBehaviour::ctor(); }
    void HandlePointerClick(Ref<UiEv::PointerEventInfo> e) override;
    // One hook shared by all click probes, which is why it gets the clicked probe as its argument.
    // It is returned by reference so a test can assign and clear it in place; a hook left set
    // would run on a later test's click, when locals it captured by reference are gone.
    static std::function<void(ClickProbe&)>& Hook();
};

// Presses, releases and clicks.
class PressProbe final : public Managed::OrvanEngine::MonoBehaviour, public UiEv::PointerDownReceiver,
                         public UiEv::PointerUpReceiver, public UiEv::PointerClickReceiver {
    ZORBEL_CLASS(PressProbe, Managed::OrvanEngine::MonoBehaviour)
    void ctor() { MonoBehaviour::ctor(); }
    // Press, release and click go through the same Note, so a test can check their order in the
    // one journal.
    void HandlePointerDown(Ref<UiEv::PointerEventInfo>) override { Note("Down"); }
    void HandlePointerUp(Ref<UiEv::PointerEventInfo>) override { Note("Up"); }
    void HandlePointerClick(Ref<UiEv::PointerEventInfo>) override { Note("Click"); }
    void Note(const char* kind);
};

// Only the drop kind.
class DropProbe final : public Managed::OrvanEngine::MonoBehaviour, public UiEv::DropReceiver {
    ZORBEL_CLASS(DropProbe, Managed::OrvanEngine::MonoBehaviour)
    void ctor() { MonoBehaviour::ctor(); }
    void HandleDrop(Ref<UiEv::PointerEventInfo> e) override;
};

// Counts the event system's calls on it; wants to activate when `wants` is set.
class ModuleProbe final : public UiEv::UiInputModuleBase {
    ZORBEL_CLASS(ModuleProbe, UiEv::UiInputModuleBase)
    bool wants;
    bool supported;
    // The three counters are raised by Tick, Process and Activate in turn, so a test can tell a
    // module that was merely ticked from one that was chosen to process input.
    int32_t ticks;
    int32_t processed;
    int32_t activations;
    void ctor();
    // Counts and does nothing else: no input is read and no event is sent while this module is the
    // one being processed.
    void Process() override { ++processed; }
    void Tick() override { ++ticks; }
    // Does not call the base version, so this probe counts the activation without any of the base
    // module's own work on activation.
    void Activate() override { ++activations; }
    bool IsSupported() override { return supported; }
    // Both sides must agree: setting wants is not enough when the base refuses. With wants unset
    // the base is not asked at all, because && stops at the first false.
    bool ShouldActivate() override { return wants && UiInputModuleBase::ShouldActivate(); }
};

}  // namespace GameTests
