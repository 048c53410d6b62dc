#include "Managed/Engine/CoreModule/PlayerPrefs.h"

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine {

using System::String;

bool PlayerPrefs::TrySetInt(Ref<String> key, int32_t value) {
    return ZORBEL_ICALL(bool(String*, int32_t), "OrvanEngine.PlayerPrefs::TrySetInt")(key.Get(), value);
}

bool PlayerPrefs::TrySetSetString(Ref<String> key, Ref<String> value) {
    return ZORBEL_ICALL(bool(String*, String*), "OrvanEngine.PlayerPrefs::TrySetSetString")(key.Get(), value.Get());
}

void PlayerPrefs::SetInt(Ref<String> key, int32_t value) {
    if (!TrySetInt(key, value))
        zorbel::Raise(zorbel::New<PlayerPrefsException>(String::FromUtf8(kRefusedWriteMessage)).Get());
}

void PlayerPrefs::SetString(Ref<String> key, Ref<String> value) {
    if (!TrySetSetString(key, value))
        zorbel::Raise(zorbel::New<PlayerPrefsException>(String::FromUtf8(kRefusedWriteMessage)).Get());
}

int32_t PlayerPrefs::GetInt(Ref<String> key, int32_t defaultValue) {
    return ZORBEL_ICALL(int32_t(String*, int32_t), "OrvanEngine.PlayerPrefs::GetInt")(key.Get(), defaultValue);
}

Ref<String> PlayerPrefs::GetString(Ref<String> key, Ref<String> defaultValue) {
    return ZORBEL_ICALL(String*(String*, String*), "OrvanEngine.PlayerPrefs::GetString")(key.Get(), defaultValue.Get());
}

void PlayerPrefs::DeleteAll() { ZORBEL_ICALL(void(), "OrvanEngine.PlayerPrefs::DeleteAll")(); }

ZORBEL_CLASS_BEGIN(PlayerPrefsException, "OrvanEngine", "PlayerPrefsException", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<String>), zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PlayerPrefs, "OrvanEngine", "PlayerPrefs", CoreModuleImage)
    ZORBEL_METHOD(SetInt, zorbel::kPublic)
    ZORBEL_METHOD(SetString, zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetInt, int32_t (*)(Ref<String>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetInt, int32_t (*)(Ref<String>), zorbel::kPublic)
    ZORBEL_METHOD(GetString, zorbel::kPublic)
    ZORBEL_METHOD(DeleteAll, zorbel::kPublic)
    ZORBEL_METHOD(TrySetInt, zorbel::kPrivate)
    ZORBEL_METHOD(TrySetSetString, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
