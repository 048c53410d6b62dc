/*
 * Answers each ads settings query by an internal call into the engine, named by its full managed
 * signature. Nothing is cached on the managed side, so every call asks the engine again. The
 * module's image is also defined here, with its one class registered for it.
 */
#include "Managed/Engine/ConnectModule/OrvanAdsSettings.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Zorbel/Metadata.h"

// Stands outside the namespace because the header declares the image at global scope too.
ZORBEL_IMAGE(OrvanConnectModuleImage, "OrvanEngine.OrvanConnectModule.dll", "OrvanEngine.OrvanConnectModule")

namespace Managed::OrvanEngine::Advertisements {

bool OrvanAdsSettings::get_enabled() { return ZORBEL_ICALL(bool(), "OrvanEngine.Advertisements.OrvanAdsSettings::get_enabled()")(); }

bool OrvanAdsSettings::get_initializeOnStartup() {
    return ZORBEL_ICALL(bool(), "OrvanEngine.Advertisements.OrvanAdsSettings::get_initializeOnStartup()")();
}

bool OrvanAdsSettings::get_testMode() { return ZORBEL_ICALL(bool(), "OrvanEngine.Advertisements.OrvanAdsSettings::get_testMode()")(); }

// The platform crosses as a plain 32-bit integer, which is why the signature string names
// System.Int32 and not the enum; IPhonePlayer goes over as 8.
Ref<System::String> OrvanAdsSettings::GetGameId(RuntimePlatform platform) {
    return ZORBEL_ICALL(native::Str(int32_t), "OrvanEngine.Advertisements.OrvanAdsSettings::GetGameId(System.Int32)")(
        static_cast<int32_t>(platform));
}

ZORBEL_CLASS_BEGIN(OrvanAdsSettings, "OrvanEngine.Advertisements", "OrvanAdsSettings", OrvanConnectModuleImage)
    ZORBEL_METHOD(get_enabled, zorbel::kPublic)
    ZORBEL_METHOD(get_initializeOnStartup, zorbel::kPublic)
    ZORBEL_METHOD(get_testMode, zorbel::kPublic)
    ZORBEL_METHOD(GetGameId, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterOrvanConnectModuleImage(zorbel::ImageBuilder& b) { b.Add<OrvanAdsSettings>(); }

}  // namespace Managed::OrvanEngine::Advertisements
