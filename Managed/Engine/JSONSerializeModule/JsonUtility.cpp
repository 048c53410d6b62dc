#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"

#include <string>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

Ref<System::String> JsonUtility::ToJsonInternal(Ref<System::Object> obj, bool prettyPrint) {
    using Native = System::String*(System::Object*, bool);
    return Ref<System::String>(
        ZORBEL_ICALL(Native, "OrvanEngine.JsonUtility::ToJsonInternal(System.Object,System.Boolean)")(obj.Object(), prettyPrint));
}

Ref<System::Object> JsonUtility::FromJsonInternal(Ref<System::String> json, Ref<System::Object> objectToOverwrite,
    Ref<System::Type> type) {
    using Native = System::Object*(System::String*, System::Object*, System::Object*);
    return Ref<System::Object>(ZORBEL_ICALL(Native, "OrvanEngine.JsonUtility::FromJsonInternal(System.String,System.Object,System.Type)")(
        json.Get(), objectToOverwrite.Object(), type.Object()));
}

namespace {

constexpr const char* kEngineObjectToJson =
    "JsonUtility.ToJson does not support engine objects other than script components and scriptable objects.";
constexpr const char* kNewInstancePrefix = "Cannot deserialize JSON to new instances of type '";
constexpr const char* kNewInstanceSuffix = ".'";

bool DerivesFrom(const zorbel::Class* c, const zorbel::Class& base) { return zorbel::IsSubclassOf(c, &base, false); }

}  // namespace

Ref<System::String> JsonUtility::ToJson(Ref<System::Object> obj, bool prettyPrint) {
    if (!obj.Object()) return System::String::FromUtf8("");
    const zorbel::Class* c = obj.Object()->klass_;
    if (DerivesFrom(c, OrvanEngine::Object::StaticClass()) && !DerivesFrom(c, MonoBehaviour::StaticClass()) &&
        !DerivesFrom(c, ScriptableObject::StaticClass()))
        zorbel::RaiseArgument(kEngineObjectToJson);
    return ToJsonInternal(obj, prettyPrint);
}

Ref<System::Object> JsonUtility::FromJson(Ref<System::String> json, Ref<System::Type> type) {
    if (System::String::IsNullOrEmpty(json)) return nullptr;
    if (!type.Object()) zorbel::RaiseArgumentNull("type");
    const zorbel::Class* c = type->class_;
    if (c == nullptr || zorbel::ClassIsAbstract(c) || DerivesFrom(c, OrvanEngine::Object::StaticClass()))
        zorbel::RaiseArgument((kNewInstancePrefix + type->get_Name()->ToUtf8() + kNewInstanceSuffix).c_str());
    return FromJsonInternal(json, nullptr, type);
}

void JsonUtility::FromJsonOverwrite(Ref<System::String> json, Ref<System::Object> objectToOverwrite) {
    if (!json.Object() || json->ToUtf8().empty()) return;
    if (!objectToOverwrite.Object()) zorbel::RaiseArgumentNull("objectToOverwrite");
    FromJsonInternal(json, objectToOverwrite, nullptr);
}

ZORBEL_IMAGE(JSONSerializeModuleImage, "OrvanEngine.JSONSerializeModule.dll", "OrvanEngine.JSONSerializeModule")

ZORBEL_CLASS_BEGIN(JsonUtility, "OrvanEngine", "JsonUtility", JSONSerializeModuleImage)
    ZORBEL_METHOD(ToJsonInternal, zorbel::kPrivate)
    ZORBEL_METHOD(FromJsonInternal, zorbel::kPrivate)
    ZORBEL_METHOD_SIG(ToJson, Ref<System::String> (*)(Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ToJson, Ref<System::String> (*)(Ref<System::Object>, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(FromJson, Ref<System::Object> (*)(Ref<System::String>, Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD(FromJsonOverwrite, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterJSONSerializeModuleImage(zorbel::ImageBuilder& b) {
    b.Add<JsonUtility>();
}

}  // namespace Managed::OrvanEngine
