// OrvanEngine.Event: one GUI input event as GUI code sees it. Each event owns a native record and reads and writes
// its fields through internal calls; the GUI pass loads every event into the one master event it makes current.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/IMGUIModule/EventTypes.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class Event final : public System::Object {
    ZORBEL_CLASS(Event, System::Object)
    static constexpr int32_t kKeyDown = static_cast<int32_t>(EventType::KeyDown);
    static constexpr int32_t kValidateCommand = static_cast<int32_t>(EventType::ValidateCommand);
    static constexpr int32_t kExecuteCommand = static_cast<int32_t>(EventType::ExecuteCommand);
    // Flag 32 is left out of equality (not of the hash); flag 64 marks keys that type no character.
    static constexpr int32_t kEqualityIgnoredModifier = 32;
    static constexpr int32_t kNoCharacterModifier = 64;

    // A record for display 0, or for the given display (0 to 7).
    void ctor();
    void ctor(int32_t displayIndex);

    int32_t get_rawType();
    // The type the GUI pass of the event's display sees: a disabled GUI reads everything but repaint, layout and used
    // as ignore.
    EventType get_type();
    void set_type(EventType value);
    Vector2 get_mousePosition();
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers value);
    int32_t get_clickCount();
    // The pointer button of a pointer event (0 the first).
    int32_t get_button();
    char16_t get_character();
    void set_character(char16_t value);
    KeyCode get_keyCode();
    void set_keyCode(KeyCode value);
    void set_displayIndex(int32_t value);
    Ref<System::String> get_commandName();

    // Copies the oldest queued event into the record and removes it from the queue; false when the queue is empty.
    static bool PopEvent(Ref<Event> outEvent);
    static void Internal_SetNativeEvent(intptr_t record);
    void Internal_Use();
    static void Internal_Destroy(intptr_t record);

    static Ref<Event> GetCurrent() { return s_Current; }
    // Invoked by the native GUI pass before each event.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    // Type, key code and flags in one value: type << 48 | key code << 32 | flags.
    int64_t KeyIdentity();
    bool IsKey();
    bool IsMouse();
    bool get_modifier1Held() { return (static_cast<int32_t>(get_modifiers()) & 1) != 0; }
    bool get_modifier4Held() { return (static_cast<int32_t>(get_modifiers()) & 4) != 0; }
    // Marks the event used; during repaint and layout it also warns, since nothing may consume those.
    void Consume();
    // A key-press event from a key string: modifier prefixes ('#' 1, '^' 2, '&' 4, '%' 8), then a key name.
    static Ref<Event> FromKeyString(Ref<System::String> key);

    bool Equals(Ref<System::Object> other) override;
    int32_t GetHashCode() override;
    Ref<System::String> ToString() override;
    void Finalize() override;

    System::IntPtr nativeEvent;

    static inline Ref<Event> s_Current;
    static inline Ref<Event> s_MasterEvent;
    static inline Ref<System::Collections::Generic::Dictionary<Ref<System::String>, int32_t>> s_KeyNameTable;
};
static_assert(offsetof(Event, nativeEvent) == 16, "the native side reads the record where a handle keeps its address");

}  // namespace Managed::OrvanEngine
