// The managed JSON utility: script objects and plain serializable objects to JSON text and back.
#pragma once
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class JsonUtility final : public System::Object {
    ZORBEL_CLASS(JsonUtility, System::Object)
    static Ref<System::String> ToJsonInternal(Ref<System::Object> obj, bool prettyPrint);
    static Ref<System::Object> FromJsonInternal(Ref<System::String> json, Ref<System::Object> objectToOverwrite,
        Ref<System::Type> type);

    static Ref<System::String> ToJson(Ref<System::Object> obj) { return ToJson(obj, false); }
    // A null object gives the empty string; engine objects other than script components and scriptable objects
    // raise ArgumentException.
    static Ref<System::String> ToJson(Ref<System::Object> obj, bool prettyPrint);
    // A null or empty text gives null, whatever the type; a null type raises ArgumentNullException, an abstract
    // or engine-object type ArgumentException.
    static Ref<System::Object> FromJson(Ref<System::String> json, Ref<System::Type> type);
    template<class T>
    static Ref<T> FromJson(Ref<System::String> json)
    {
        return zorbel::Cast<T>(FromJson(json, Ref<System::Type>(TypeOf<T>())));
    }
    // Members present in the text overwrite the object's fields; the others keep their values.
    static void FromJsonOverwrite(Ref<System::String> json, Ref<System::Object> objectToOverwrite);

private:
    template<class T>
    static System::Type* TypeOf()
    {
        return static_cast<System::Type*>(zorbel::TypeObjectOf(&T::StaticClass()));
    }
};

}  // namespace Managed::OrvanEngine
