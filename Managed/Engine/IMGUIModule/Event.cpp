#include "Managed/Engine/IMGUIModule/Event.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {

using Obj = native::Obj;

// One row of the key-name table: what a key name of the key-string parser produces.
enum class NoCharacterFlag { Unchanged, Set, Cleared };
struct KeyNameRow {
    const char* name;
    char16_t character;
    int32_t keyCode;
    NoCharacterFlag flag;
};

// Value i of the table is row i; the names are lower-case, since the parser lower-cases the key name first.
constexpr KeyNameRow kKeyNameRows[] = {
    {"[0]", u'0', 256, NoCharacterFlag::Unchanged}, {"[1]", u'1', 257, NoCharacterFlag::Unchanged},
    {"[2]", u'2', 258, NoCharacterFlag::Unchanged}, {"[3]", u'3', 259, NoCharacterFlag::Unchanged},
    {"[4]", u'4', 260, NoCharacterFlag::Unchanged}, {"[5]", u'5', 261, NoCharacterFlag::Unchanged},
    {"[6]", u'6', 262, NoCharacterFlag::Unchanged}, {"[7]", u'7', 263, NoCharacterFlag::Unchanged},
    {"[8]", u'8', 264, NoCharacterFlag::Unchanged}, {"[9]", u'9', 265, NoCharacterFlag::Unchanged},
    {"[.]", u'.', 266, NoCharacterFlag::Unchanged}, {"[/]", u'/', 267, NoCharacterFlag::Unchanged},
    {"[-]", u'-', 269, NoCharacterFlag::Unchanged}, {"[+]", u'+', 270, NoCharacterFlag::Unchanged},
    {"[=]", u'=', 272, NoCharacterFlag::Unchanged}, {"equals", u'=', 272, NoCharacterFlag::Unchanged},
    {"[enter]", u'\n', 271, NoCharacterFlag::Unchanged},
    {"up", 0, 273, NoCharacterFlag::Set}, {"down", 0, 274, NoCharacterFlag::Set},
    {"left", 0, 276, NoCharacterFlag::Set}, {"right", 0, 275, NoCharacterFlag::Set},
    {"insert", 0, 277, NoCharacterFlag::Set}, {"home", 0, 278, NoCharacterFlag::Set}, {"end", 0, 279, NoCharacterFlag::Set},
    {"page down", 0, 281, NoCharacterFlag::Set}, {"page up", 0, 280, NoCharacterFlag::Set},
    {"pgup", 0, 280, NoCharacterFlag::Set}, {"pgdown", 0, 281, NoCharacterFlag::Set},
    {"backspace", 0, 8, NoCharacterFlag::Set}, {"delete", 0, 127, NoCharacterFlag::Set},
    {"tab", 0, 9, NoCharacterFlag::Unchanged},
    {"f1", 0, 282, NoCharacterFlag::Set}, {"f2", 0, 283, NoCharacterFlag::Set}, {"f3", 0, 284, NoCharacterFlag::Set},
    {"f4", 0, 285, NoCharacterFlag::Set}, {"f5", 0, 286, NoCharacterFlag::Set}, {"f6", 0, 287, NoCharacterFlag::Set},
    {"f7", 0, 288, NoCharacterFlag::Set}, {"f8", 0, 289, NoCharacterFlag::Set}, {"f9", 0, 290, NoCharacterFlag::Set},
    {"f10", 0, 291, NoCharacterFlag::Set}, {"f11", 0, 292, NoCharacterFlag::Set}, {"f12", 0, 293, NoCharacterFlag::Set},
    {"f13", 0, 294, NoCharacterFlag::Set}, {"f14", 0, 295, NoCharacterFlag::Set}, {"f15", 0, 296, NoCharacterFlag::Set},
    {"escape", 0, 27, NoCharacterFlag::Unchanged},
    {"return", u'\n', 13, NoCharacterFlag::Cleared},
    {"space", u' ', 32, NoCharacterFlag::Cleared},
};
static_assert(std::size(kKeyNameRows) == 49);


bool IsKeyType(int32_t type) { return type == 4 || type == 5; }
bool IsMouseType(int32_t type) { return (type >= 0 && type <= 3) || type == 16 || type == 20 || type == 21; }

const char* TypeName(int32_t type) {
    const zorbel::Class& c = zorbel::ClassOf<EventType>();
    for (const zorbel::EnumValue& v : c.enumValues)
        if (v.value == type) return v.name;
    return nullptr;
}

std::string TypeText(int32_t type) {
    const char* name = TypeName(type);
    return name != nullptr ? name : std::to_string(type);
}

void LogWarning(const std::string& text) { Debug::LogWarning(Ref<System::Object>(System::String::FromUtf8(text))); }
void LogError(const std::string& text) { Debug::LogError(Ref<System::Object>(System::String::FromUtf8(text))); }

// The key-code member of that name, compared without case; false when there is none.
bool ParseKeyCodeName(const std::string& name, int32_t& keyCode) {
    const zorbel::Class& c = zorbel::ClassOf<KeyCode>();
    for (const zorbel::EnumValue& v : c.enumValues) {
        if (std::strlen(v.name) != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(v.name[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) {
            keyCode = static_cast<int32_t>(v.value);
            return true;
        }
    }
    return false;
}

std::string AsciiLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void Event::ctor() { ctor(0); }

void Event::ctor(int32_t displayIndex) {
    System::Object::ctor();
    nativeEvent.value = ZORBEL_ICALL(intptr_t(int32_t), "OrvanEngine.Event::Internal_Create(System.Int32)")(displayIndex);
}

int32_t Event::get_rawType() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Event::get_rawType()")(this); }
EventType Event::get_type() { return static_cast<EventType>(ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Event::get_type()")(this)); }
void Event::set_type(EventType value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Event::set_type(OrvanEngine.EventType)")(this, static_cast<int32_t>(value));
}
Vector2 Event::get_mousePosition() {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, native::Out), "OrvanEngine.Event::get_mousePosition_Injected(OrvanEngine.Vector2&)")(this, &value);
    return value;
}
EventModifiers Event::get_modifiers() {
    return static_cast<EventModifiers>(ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Event::get_modifiers()")(this));
}
void Event::set_modifiers(EventModifiers value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Event::set_modifiers(OrvanEngine.EventModifiers)")(this, static_cast<int32_t>(value));
}
int32_t Event::get_clickCount() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Event::get_clickCount()")(this); }
int32_t Event::get_button() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Event::get_button()")(this); }
char16_t Event::get_character() { return ZORBEL_ICALL(char16_t(Obj), "OrvanEngine.Event::get_character()")(this); }
void Event::set_character(char16_t value) {
    ZORBEL_ICALL(void(Obj, char16_t), "OrvanEngine.Event::set_character(System.Char)")(this, value);
}
KeyCode Event::get_keyCode() { return static_cast<KeyCode>(ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Event::get_keyCode()")(this)); }
void Event::set_keyCode(KeyCode value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Event::set_keyCode(OrvanEngine.KeyCode)")(this, static_cast<int32_t>(value));
}
void Event::set_displayIndex(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Event::set_displayIndex(System.Int32)")(this, value);
}
Ref<System::String> Event::get_commandName() {
    return ZORBEL_ICALL(native::Str(Obj), "OrvanEngine.Event::get_commandName()")(this);
}

bool Event::PopEvent(Ref<Event> outEvent) {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Event::PopEvent(OrvanEngine.Event)")(outEvent.Object());
}
void Event::Internal_SetNativeEvent(intptr_t record) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(record);
}
void Event::Internal_Use() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Event::Internal_Use()")(this); }
void Event::Internal_Destroy(intptr_t record) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.Event::Internal_Destroy(System.IntPtr)")(record);
}

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex) {
    if (zorbel::IsNull(s_MasterEvent)) {
        s_MasterEvent = zorbel::New<Event>(displayIndex);
    }
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->nativeEvent.value);
}

int64_t Event::KeyIdentity() { return ZORBEL_ICALL(int64_t(Obj), "OrvanEngine.Event::Internal_GetKeyIdentity()")(this); }

bool Event::IsKey() { return IsKeyType(static_cast<int32_t>(get_type())); }
bool Event::IsMouse() { return IsMouseType(static_cast<int32_t>(get_type())); }

void Event::Consume() {
    const EventType type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
        LogWarning("Event.Consume called during the " + TypeText(static_cast<int32_t>(type)) +
                   " event, which no control should consume.");
    Internal_Use();
}

Ref<Event> Event::FromKeyString(Ref<System::String> key) {
    Ref<Event> e = zorbel::New<Event>(0);
    e->set_type(EventType::KeyDown);
    if (System::String::IsNullOrEmpty(key)) return e;

    const std::u16string_view text = key->View();
    int32_t flags = 0;
    size_t start = 0;
    for (; start < text.size(); ++start) {
        const char16_t c = text[start];
        if (c == u'#') flags |= 1;
        else if (c == u'%') flags |= 8;
        else if (c == u'&') flags |= 4;
        else if (c == u'^') flags |= 2;
        else break;
    }
    e->set_modifiers(static_cast<EventModifiers>(flags));
    const Ref<System::String> rest = System::String::New(text.substr(start));
    const std::string name = AsciiLower(rest->ToUtf8());

    if (zorbel::IsNull(s_KeyNameTable)) {
        auto table = zorbel::New<System::Collections::Generic::Dictionary<Ref<System::String>, int32_t>>();
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKeyNameRows)); ++i)
            table->Add(System::String::FromUtf8(kKeyNameRows[i].name), i);
        s_KeyNameTable = table;
    }

    int32_t row = -1;
    if (s_KeyNameTable->TryGetValue(System::String::FromUtf8(name), row)) {
        const KeyNameRow& r = kKeyNameRows[row];
        if (r.character != 0) e->set_character(r.character);
        e->set_keyCode(static_cast<KeyCode>(r.keyCode));
        if (r.flag == NoCharacterFlag::Set) flags |= kNoCharacterModifier;
        else if (r.flag == NoCharacterFlag::Cleared) flags &= ~kNoCharacterModifier;
        e->set_modifiers(static_cast<EventModifiers>(flags));
        return e;
    }

    if (rest->get_Length() == 1) {
        const char16_t lower = static_cast<char16_t>(std::towlower(static_cast<wint_t>(rest->View()[0])));
        e->set_character(lower);
        e->set_keyCode(static_cast<KeyCode>(lower));
        if (flags != 0) e->set_character(0);
        return e;
    }

    int32_t keyCode = 0;
    if (ParseKeyCodeName(name, keyCode))
        e->set_keyCode(static_cast<KeyCode>(keyCode));
    else
        LogError("Unable to find key name that matches '" + name + "'");
    return e;
}

bool Event::Equals(Ref<System::Object> other) {
    if (zorbel::IsNull(other)) return false;
    if (other.Object() == this) return true;
    if (other->klass_ != klass_) return false;
    Ref<Event> e = zorbel::As<Event>(other);
    const int32_t type = static_cast<int32_t>(get_type());
    if (type != static_cast<int32_t>(e->get_type())) return false;
    const int32_t mine = static_cast<int32_t>(get_modifiers());
    const int32_t theirs = static_cast<int32_t>(e->get_modifiers());
    if ((mine & ~kEqualityIgnoredModifier) != (theirs & ~kEqualityIgnoredModifier)) return false;
    if (IsKeyType(type)) return get_keyCode() == e->get_keyCode();
    if (IsMouseType(type)) return get_mousePosition() == e->get_mousePosition();
    return false;
}

int32_t Event::GetHashCode() {
    int32_t value = 1;
    const int32_t type = static_cast<int32_t>(get_type());
    if (IsKeyType(type)) value = static_cast<uint16_t>(get_keyCode());
    if (IsMouseType(type)) value = get_mousePosition().GetHashCode();
    return (value * 37) | static_cast<int32_t>(get_modifiers());
}

Ref<System::String> Event::ToString() {
    const int32_t type = static_cast<int32_t>(get_type());
    const std::string flags = std::to_string(static_cast<int32_t>(get_modifiers()));
    if (IsKeyType(type)) {
        const std::string key = std::to_string(static_cast<int32_t>(get_keyCode()));
        if (get_character() != 0)
            return System::String::FromUtf8("Event:" + TypeText(type) + "   Character:" +
                                            std::to_string(static_cast<int32_t>(get_character())) + "   Modifiers:" + flags +
                                            "   KeyCode:" + key);
        return System::String::FromUtf8("Event:" + TypeText(type) + "   Modifiers:" + flags + "   KeyCode:" + key);
    }
    if (IsMouseType(type)) {
        const Vector2 p = get_mousePosition();
        return System::String::FromUtf8("Event:" + TypeText(type) + "   Position:" + p.ToString()->ToUtf8() +
                                        "   Modifiers:" + flags);
    }
    if (type == kValidateCommand || type == kExecuteCommand)
        return System::String::FromUtf8("Event:" + TypeText(type) + "  \"" + get_commandName()->ToUtf8() + "\"");
    return System::String::FromUtf8(TypeText(type));
}

void Event::Finalize() {
    if (nativeEvent.value != 0) {
        const intptr_t record = nativeEvent.value;
        nativeEvent.value = 0;
        Internal_Destroy(record);
    }
    System::Object::Finalize();
}

ZORBEL_CLASS_BEGIN(Event, "OrvanEngine", "Event", IMGUIModuleImage)
    ZORBEL_FIELD(nativeEvent, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(s_Current, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_MasterEvent, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_KeyNameTable, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Event::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Event::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD(get_rawType, zorbel::kPublic)
    ZORBEL_METHOD(get_type, zorbel::kPublic)
    ZORBEL_METHOD(set_type, zorbel::kPublic)
    ZORBEL_METHOD(get_mousePosition, zorbel::kPublic)
    ZORBEL_METHOD(get_modifiers, zorbel::kPublic)
    ZORBEL_METHOD(set_modifiers, zorbel::kPublic)
    ZORBEL_METHOD(get_clickCount, zorbel::kPublic)
    ZORBEL_METHOD(get_button, zorbel::kPublic)
    ZORBEL_METHOD(get_character, zorbel::kPublic)
    ZORBEL_METHOD(set_character, zorbel::kPublic)
    ZORBEL_METHOD(get_keyCode, zorbel::kPublic)
    ZORBEL_METHOD(set_keyCode, zorbel::kPublic)
    ZORBEL_METHOD(set_displayIndex, zorbel::kPublic)
    ZORBEL_METHOD(get_commandName, zorbel::kPublic)
    ZORBEL_METHOD(PopEvent, zorbel::kPublic)
    ZORBEL_METHOD(Internal_SetNativeEvent, zorbel::kAssembly)
    ZORBEL_METHOD(Internal_Use, zorbel::kAssembly)
    ZORBEL_METHOD(Internal_Destroy, zorbel::kPrivate)
    ZORBEL_METHOD(GetCurrent, zorbel::kPublic)
    ZORBEL_METHOD(Internal_MakeMasterEventCurrent, zorbel::kPrivate)
    ZORBEL_METHOD(IsKey, zorbel::kPublic)
    ZORBEL_METHOD(IsMouse, zorbel::kPublic)
    ZORBEL_METHOD(Consume, zorbel::kPublic)
    ZORBEL_METHOD(FromKeyString, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
