/*
 * Passes the managed social calls on to the C kit, turning names into UTF-8 and the completion
 * delegate into a plain function pointer with a context.
 */
#include "Game/Plugins/SocialService.h"

#include "Game/GameImage.h"
#include "Kits/SocialKit/SocialKit.h"

namespace Game {

namespace {
// The kit completes on the caller's thread before it returns, so the delegate is reached through the stack.
void RunSocialCompletion(void* context) {
    // The context is the address of Initialize's own parameter, valid only until Initialize
    // returns; a null delegate is skipped.
    zorbel::Ref<Managed::System::Action<>>& completion = *static_cast<zorbel::Ref<Managed::System::Action<>>*>(context);
    if (completion) completion->Invoke();
}
}  // namespace

bool SocialService::IsInitialized() { return socialkit_is_initialized() != 0; }

void SocialService::Initialize(zorbel::Ref<Managed::System::Action<>> onInitComplete, zorbel::Ref<Managed::System::Delegate>,
                               zorbel::Ref<Managed::System::String>) {
    // No reference is handed over here: a completion that came after the return would read a dead
    // stack slot.
    socialkit_initialize(RunSocialCompletion, &onInitComplete);
}

void SocialService::ActivateApp() { socialkit_activate_app(); }

void SocialService::LogAppEvent(zorbel::Ref<Managed::System::String> eventName, zorbel::Ref<Managed::System::Object>,
                                zorbel::Ref<Managed::System::Object>) {
    // A null name is logged as the empty text.
    const std::string name = eventName ? eventName->ToUtf8() : std::string();
    socialkit_log_app_event(name.c_str());
}

ZORBEL_CLASS_BEGIN(SocialService, "", "SocialService", GameImage)
    ZORBEL_METHOD(IsInitialized, zorbel::kPublic)
    ZORBEL_METHOD(Initialize, zorbel::kPublic)
    ZORBEL_METHOD(ActivateApp, zorbel::kPublic)
    ZORBEL_METHOD(LogAppEvent, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSocialService(zorbel::ImageBuilder& b) { b.Add<SocialService>(); }

}  // namespace Game
