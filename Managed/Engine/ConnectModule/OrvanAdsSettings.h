// The scripts' read-only view of the project's ads settings.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Application.h"
#include "Zorbel/Runtime.h"

ZORBEL_IMAGE_DECL(OrvanConnectModuleImage)   // "OrvanEngine.OrvanConnectModule.dll"

namespace Managed::OrvanEngine::Advertisements {

using zorbel::Ref;

class OrvanAdsSettings final : public System::Object {
    ZORBEL_CLASS(OrvanAdsSettings, System::Object)
    static bool get_enabled();
    static bool get_initializeOnStartup();
    static bool get_testMode();
    // The same game ID for every platform.
    static Ref<System::String> GetGameId(RuntimePlatform platform);
};

void RegisterOrvanConnectModuleImage(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::Advertisements
