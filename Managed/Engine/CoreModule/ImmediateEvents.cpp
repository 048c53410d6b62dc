/*
 * Wraps the engine's event record and the system clipboard. The constructor has a native record
 * made and keeps its address in m_Ptr, PopEvent lets the engine fill it, and the getters pass the
 * object so that the engine can read the record back. No value is cached, so popping again into
 * the same object changes what its getters return. Read what is needed before the next pop and
 * before Dispose.
 */
#include "Managed/Engine/CoreModule/ImmediateEvents.h"

#include "Managed/Engine/CoreModule/NativeCall.h"

namespace Managed::OrvanEngine {

void Event::ctor() {
    System::Object::ctor();
    m_Ptr.value = ZORBEL_ICALL(intptr_t(), "OrvanEngine.Event::Internal_Create")();
}

bool Event::PopEvent(Ref<Event> outEvent) {
    // Checked here so that a null argument raises a managed exception naming the parameter and
    // never reaches the engine.
    if (zorbel::IsNull(outEvent)) zorbel::RaiseArgumentNull("outEvent");
    return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.Event::PopEvent")(outEvent.Object());
}

int32_t Event::get_rawType() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Event::get_rawType")(this); }
int32_t Event::get_type() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Event::get_type")(this); }
int32_t Event::get_keyCode() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Event::get_keyCode")(this); }
// One UTF-16 unit, so a character beyond U+FFFF does not fit in a single result.
char16_t Event::get_character() {
    return ZORBEL_ICALL(char16_t(native::Obj), "OrvanEngine.Event::get_character")(this);
}
int32_t Event::get_modifiers() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Event::get_modifiers")(this); }
Ref<System::String> Event::get_commandName() {
    return ZORBEL_ICALL(native::Str(native::Obj), "OrvanEngine.Event::get_commandName")(this);
}

// The handle is cleared before the engine frees the record. Finalize calls this too, and after an
// explicit Dispose it finds 0 and returns at once.
void Event::Dispose() {
    if (m_Ptr.value == 0) return;
    const intptr_t handle = m_Ptr.value;
    m_Ptr.value = 0;
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.Event::Internal_Destroy")(handle);
}

Ref<System::String> GUIUtility::get_systemCopyBuffer() {
    return ZORBEL_ICALL(native::Str(), "OrvanEngine.GUIUtility::get_systemCopyBuffer")();
}

void GUIUtility::set_systemCopyBuffer(Ref<System::String> value) {
    ZORBEL_ICALL(void(native::Str), "OrvanEngine.GUIUtility::set_systemCopyBuffer")(value.Get());
}

ZORBEL_CLASS_BEGIN(Event, "OrvanEngine", "Event", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD(PopEvent, zorbel::kPublic)
    ZORBEL_METHOD(get_rawType, zorbel::kPublic)
    ZORBEL_METHOD(get_type, zorbel::kPublic)
    ZORBEL_METHOD(get_keyCode, zorbel::kPublic)
    ZORBEL_METHOD(get_character, zorbel::kPublic)
    ZORBEL_METHOD(get_modifiers, zorbel::kPublic)
    ZORBEL_METHOD(get_commandName, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(GUIUtility, "OrvanEngine", "GUIUtility", CoreModuleImage)
    ZORBEL_METHOD(get_systemCopyBuffer, zorbel::kPublic)
    ZORBEL_METHOD(set_systemCopyBuffer, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterImmediateEvents(zorbel::ImageBuilder& b) {
    b.Add<EventModifiers>();
    b.Add<Event>();
    b.Add<GUIUtility>();
}

}  // namespace Managed::OrvanEngine

// The values are separate bits and combine by addition: 5 is Shift with Alt.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::EventModifiers, "OrvanEngine", "EventModifiers", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(Shift)
    ZORBEL_ENUM_VALUE(Control)
    ZORBEL_ENUM_VALUE(Alt)
    ZORBEL_ENUM_VALUE(Command)
ZORBEL_ENUM_END()
