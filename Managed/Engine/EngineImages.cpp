/*
 * Connects each managed engine module's image with the function that fills it and hands the pairs
 * to the runtime. Start-up code calls the one public function, and later calls do nothing. The
 * registrars are defined by the modules themselves, so this code holds only their declarations and
 * the table of pairs.
 */
#include "Managed/Engine/EngineImages.h"

#include "Managed/Engine/AnalyticsModule/Analytics.h"
#include "Managed/Engine/ConnectModule/OrvanAdsSettings.h"
#include "Managed/Engine/GameCenterModule/GameCenterPlatform.h"
#include "Managed/Engine/WebRequestModule/Networking.h"
#include "Managed/Engine/WebRequestModule/WWW.h"
#include "Managed/Engine/XRModule/InputTracking.h"

namespace Managed::OrvanEngine {

// Declared here instead of through a header, so name, namespace and parameter must match the
// module's definition exactly or the program fails to link.
void RegisterAnimationModuleImage(zorbel::ImageBuilder& b);
void RegisterAudioModuleImage(zorbel::ImageBuilder& b);
void RegisterCoreModuleImage(zorbel::ImageBuilder& b);
void RegisterImageConversionModuleImage(zorbel::ImageBuilder& b);
void RegisterIMGUIModuleImage(zorbel::ImageBuilder& b);
void RegisterJSONSerializeModuleImage(zorbel::ImageBuilder& b);
void RegisterPhysics2DModuleImage(zorbel::ImageBuilder& b);
void RegisterPhysicsModuleImage(zorbel::ImageBuilder& b);
void RegisterParticleSystemModuleImage(zorbel::ImageBuilder& b);
void RegisterTextRenderingModuleImage(zorbel::ImageBuilder& b);
void RegisterUIModuleImage(zorbel::ImageBuilder& b);
void RegisterVideoModuleImage(zorbel::ImageBuilder& b);
void RegisterOrvanWebRequestWWWModuleImage(zorbel::ImageBuilder& b);
namespace Networking {
// Declared inside Networking because a declaration one level up would name a different function.
void RegisterOrvanWebRequestModuleImage(zorbel::ImageBuilder& b);
}
namespace Analytics {
void RegisterOrvanAnalyticsModuleImage(zorbel::ImageBuilder& b);
}
namespace SocialPlatforms::GameCenter {
void RegisterGameCenterModuleImage(zorbel::ImageBuilder& b);
}

namespace {
// Adds nothing to the builder: OrvanEngineImage is registered as an image, but this function puts
// no classes in it.
void RegisterFacadeImage(zorbel::ImageBuilder&) {}
}  // namespace

void RegisterManagedEngineImages() {
    // Several start-up paths may ask; the images are registered once.
    static bool registered = false;
    if (registered) return;
    // Set before the registrations, so a call made while they are running returns at once instead
    // of registering the images twice.
    registered = true;
    zorbel::RegisterImage(&OrvanEngineImage, &RegisterFacadeImage);
    // A new module needs a pair here, plus a declaration above unless one of the included headers
    // already provides its registrar.
    zorbel::RegisterImage(&CoreModuleImage, &RegisterCoreModuleImage);
    zorbel::RegisterImage(&JSONSerializeModuleImage, &RegisterJSONSerializeModuleImage);
    zorbel::RegisterImage(&Physics2DModuleImage, &RegisterPhysics2DModuleImage);
    zorbel::RegisterImage(&TextRenderingModuleImage, &RegisterTextRenderingModuleImage);
    zorbel::RegisterImage(&UIModuleImage, &RegisterUIModuleImage);
    zorbel::RegisterImage(&AnimationModuleImage, &RegisterAnimationModuleImage);
    zorbel::RegisterImage(&AudioModuleImage, &RegisterAudioModuleImage);
    zorbel::RegisterImage(&ImageConversionModuleImage, &RegisterImageConversionModuleImage);
    zorbel::RegisterImage(&IMGUIModuleImage, &RegisterIMGUIModuleImage);
    zorbel::RegisterImage(&ParticleSystemModuleImage, &RegisterParticleSystemModuleImage);
    // The leading :: picks the image object at global scope, while the registrar is looked up from
    // the engine namespace.
    zorbel::RegisterImage(&::OrvanWebRequestModuleImage, &Networking::RegisterOrvanWebRequestModuleImage);
    zorbel::RegisterImage(&::OrvanWebRequestWWWModuleImage, &RegisterOrvanWebRequestWWWModuleImage);
    zorbel::RegisterImage(&::OrvanAnalyticsModuleImage, &Analytics::RegisterOrvanAnalyticsModuleImage);
    // This registrar has no declaration above; it comes from an included module header, as does
    // the XR one below.
    zorbel::RegisterImage(&::OrvanConnectModuleImage, &Advertisements::RegisterOrvanConnectModuleImage);
    zorbel::RegisterImage(&PhysicsModuleImage, &RegisterPhysicsModuleImage);
    zorbel::RegisterImage(&::XRModuleImage, &RegisterXRModuleImage);
    zorbel::RegisterImage(&VideoModuleImage, &RegisterVideoModuleImage);
    zorbel::RegisterImage(&GameCenterModuleImage, &SocialPlatforms::GameCenter::RegisterGameCenterModuleImage);
}

}  // namespace Managed::OrvanEngine
