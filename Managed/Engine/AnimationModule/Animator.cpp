/*
 * Passes Animator's script calls to native functions looked up by their managed signature, and
 * registers the types of the animation module. SetBool, SetTrigger and ResetTrigger reach native
 * code through the String variants here.
 */
#include "Managed/Engine/AnimationModule/Animator.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

void Animator::StopPlayback() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Animator::StopPlayback()")(this); }
bool Animator::get_hasBoundPlayables() {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Animator::get_hasBoundPlayables()")(this);
}
// The leading Obj is this, which the managed signature leaves out; the string reference crosses as
// the plain pointer from Get.
void Animator::SetBoolString(Ref<System::String> name, bool value) {
    ZORBEL_ICALL(void(Obj, Str, bool), "OrvanEngine.Animator::SetBoolString(System.String,System.Boolean)")(
        this, name.Get(), value);
}
void Animator::SetTriggerString(Ref<System::String> name) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Animator::SetTriggerString(System.String)")(this, name.Get());
}
void Animator::ResetTriggerString(Ref<System::String> name) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Animator::ResetTriggerString(System.String)")(this, name.Get());
}

ZORBEL_IMAGE(AnimationModuleImage, "OrvanEngine.AnimationModule.dll", "OrvanEngine.AnimationModule")

ZORBEL_CLASS_BEGIN(Animator, "OrvanEngine", "Animator", AnimationModuleImage)
    ZORBEL_METHOD(SetBool, zorbel::kPublic)
    ZORBEL_METHOD(SetTrigger, zorbel::kPublic)
    ZORBEL_METHOD(ResetTrigger, zorbel::kPublic)
    ZORBEL_METHOD(StopPlayback, zorbel::kPublic)
    ZORBEL_METHOD(get_hasBoundPlayables, zorbel::kPublic)
ZORBEL_CLASS_END()

namespace Animations {
// Has to be declared inside Animations, where the function is defined; declared one level up, it
// would name a different function and fail to link.
void RegisterAnimationPlayables(zorbel::ImageBuilder& b);
}
void RegisterAnimationClasses(zorbel::ImageBuilder& b);
void RegisterAnimationModuleTypes(zorbel::ImageBuilder& b);

// Gathers the module's types from several registration functions into one builder; a new group
// needs its call here.
void RegisterAnimationModuleImage(zorbel::ImageBuilder& b) {
    b.Add<Animator>();
    RegisterAnimationClasses(b);
    RegisterAnimationModuleTypes(b);
    Animations::RegisterAnimationPlayables(b);
}

}  // namespace Managed::OrvanEngine
