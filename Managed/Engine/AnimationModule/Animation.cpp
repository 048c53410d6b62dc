#include "Managed/Engine/AnimationModule/Animation.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

bool Animation::Enumerator::MoveNext() {
    const int32_t count = m_Outer->GetStateCount();
    ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

bool Animation::get_isPlaying() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Animation::get_isPlaying()")(this); }

bool Animation::Play(Ref<System::String> animation, PlayMode mode) {
    return ZORBEL_ICALL(bool(Obj, Str, int32_t), "OrvanEngine.Animation::Play(System.String,OrvanEngine.PlayMode)")(
        this, animation.Get(), static_cast<int32_t>(mode));
}

bool Animation::PlayDefaultAnimation(PlayMode mode) {
    return ZORBEL_ICALL(bool(Obj, int32_t), "OrvanEngine.Animation::PlayDefaultAnimation(OrvanEngine.PlayMode)")(
        this, static_cast<int32_t>(mode));
}

Ref<AnimationState> Animation::GetStateAtIndex(int32_t index) {
    return Result<AnimationState>(
        ZORBEL_ICALL(Obj(Obj, int32_t), "OrvanEngine.Animation::GetStateAtIndex(System.Int32)")(this, index));
}

int32_t Animation::GetStateCount() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Animation::GetStateCount()")(this); }

Ref<System::Collections::IEnumerator> Animation::GetEnumerator() {
    Ref<Enumerator> walker = zorbel::New<Enumerator>(Ref<Animation>(this));
    return Ref<System::Collections::IEnumerator>::FromObject(walker.Get());
}

void Animation::INTERNAL_CALL_Stop(Ref<Animation> self) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.Animation::INTERNAL_CALL_Stop(OrvanEngine.Animation)")(Raw(self));
}

void AnimationEvent::ctor() {
    System::Object::ctor();
    m_FunctionName = System::String::Empty();
    m_StringParameter = System::String::Empty();
}

void AnimatorOverrideController::OnInvalidateOverrideController(Ref<AnimatorOverrideController> controller) {
    Ref<OverrideControllerDirtyCallback> callback = controller.operator->()->OnOverrideControllerDirty;
    if (!zorbel::IsNull(callback)) callback->Invoke();
}

ZORBEL_CLASS_BEGIN(AnimationState, "OrvanEngine", "AnimationState", AnimationModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Animation, "OrvanEngine", "Animation", AnimationModuleImage)
    ZORBEL_METHOD(Stop, zorbel::kPublic)
    ZORBEL_METHOD(get_isPlaying, zorbel::kPublic)
    ZORBEL_METHOD(PlayDefaultAnimation, zorbel::kPublic)
    ZORBEL_METHOD(GetStateAtIndex, zorbel::kAssembly)
    ZORBEL_METHOD(GetStateCount, zorbel::kAssembly)
    ZORBEL_METHOD(GetEnumerator, zorbel::kPublic)
    ZORBEL_NESTED(Enumerator)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Animation::Enumerator, Animation, "Enumerator", AnimationModuleImage)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_FIELD(m_Outer, zorbel::kPrivate)
    ZORBEL_FIELD(m_CurrentIndex, zorbel::kPrivate)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimationEvent, "OrvanEngine", "AnimationEvent", AnimationModuleImage)
    ZORBEL_FIELD(m_Time, zorbel::kAssembly)
    ZORBEL_FIELD(m_FunctionName, zorbel::kAssembly)
    ZORBEL_FIELD(m_StringParameter, zorbel::kAssembly)
    ZORBEL_FIELD(m_ObjectReferenceParameter, zorbel::kAssembly)
    ZORBEL_FIELD(m_FloatParameter, zorbel::kAssembly)
    ZORBEL_FIELD(m_IntParameter, zorbel::kAssembly)
    ZORBEL_FIELD(m_MessageOptions, zorbel::kAssembly)
    ZORBEL_FIELD(m_Source, zorbel::kAssembly)
    ZORBEL_FIELD(m_StateSender, zorbel::kAssembly)
    ZORBEL_FIELD(m_AnimatorStateInfo, zorbel::kAssembly)
    ZORBEL_FIELD(m_AnimatorClipInfo, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimatorOverrideController, "OrvanEngine", "AnimatorOverrideController", AnimationModuleImage)
    ZORBEL_FIELD(OnOverrideControllerDirty, zorbel::kAssembly)
    ZORBEL_METHOD(OnInvalidateOverrideController, zorbel::kAssembly)
    ZORBEL_NESTED(OverrideControllerDirtyCallback)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(AnimatorOverrideController::OverrideControllerDirtyCallback, AnimatorOverrideController,
    "OverrideControllerDirtyCallback", AnimationModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StateMachineBehaviour, "OrvanEngine", "StateMachineBehaviour", AnimationModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::PlayMode, "OrvanEngine", "PlayMode", Managed::OrvanEngine::AnimationModuleImage)
    ZORBEL_ENUM_VALUE(StopSameLayer)
    ZORBEL_ENUM_VALUE(StopAll)
ZORBEL_ENUM_END()

namespace Managed::OrvanEngine {

void RegisterAnimationClasses(zorbel::ImageBuilder& b) {
    b.Add<PlayMode>();
    b.Add<AnimationState>();
    b.Add<Animation>();
    b.Add<AnimationEvent>();
    b.Add<AnimatorOverrideController>();
    b.Add<StateMachineBehaviour>();
}

}  // namespace Managed::OrvanEngine
