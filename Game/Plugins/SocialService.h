// The social login and sharing service's managed wrapper: the four calls the game makes of it, over the social kit.
#pragma once
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Runtime.h"

namespace Game {

class SocialService final : public Managed::System::Object {
    ZORBEL_CLASS(SocialService, Managed::System::Object)
    static bool IsInitialized();
    // Calls onInitComplete once the service is ready; the hide callback and the authentication response may be
    // null. The application's identifier and other settings are the kit's own.
    static void Initialize(zorbel::Ref<Managed::System::Action<>> onInitComplete,
                           zorbel::Ref<Managed::System::Delegate> onHide,
                           zorbel::Ref<Managed::System::String> authResponse);
    static void ActivateApp();
    // A value to sum and parameters are not sent by the game; they must be absent.
    static void LogAppEvent(zorbel::Ref<Managed::System::String> eventName, zorbel::Ref<Managed::System::Object> valueToSum,
                            zorbel::Ref<Managed::System::Object> parameters);
};

void RegisterSocialService(zorbel::ImageBuilder& b);

}  // namespace Game
