// OrvanEngine.Event and OrvanEngine.GUIUtility as far as the UI's text field uses them: a reusable event record that
// takes the next event of the immediate-mode GUI's queue, and the system clipboard.
#pragma once
#include <cstdint>

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

enum class EventModifiers : int32_t { None = 0, Shift = 1, Control = 2, Alt = 4, Command = 8 };

// The native record behind the handle is made by the constructor and released once by Dispose or the finaliser.
class Event final : public System::Object {
    ZORBEL_CLASS(Event, System::Object)
    static constexpr int32_t kKeyDown = 4;
    static constexpr int32_t kValidateCommand = 13;
    static constexpr int32_t kExecuteCommand = 14;

    void ctor();
    // Copies the next queued event into the record and removes it from the queue; false when the queue is empty.
    static bool PopEvent(Ref<Event> outEvent);
    int32_t get_rawType();
    // The raw type, except that a command event reads as validate (13) or execute (14) by its record.
    int32_t get_type();
    int32_t get_keyCode();
    char16_t get_character();
    int32_t get_modifiers();
    Ref<System::String> get_commandName();
    void Dispose();
    void Finalize() override { Dispose(); }

    System::IntPtr m_Ptr;
};
static_assert(offsetof(Event, m_Ptr) == 16, "bindings read the record where an engine object keeps its address");

class GUIUtility final : public System::Object {
    ZORBEL_CLASS(GUIUtility, System::Object)
    static Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(Ref<System::String> value);
};

void RegisterImmediateEvents(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::EventModifiers)
