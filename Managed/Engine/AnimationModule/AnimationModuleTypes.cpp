#include "Managed/Engine/AnimationModule/AnimationModuleTypes.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_STRUCT_BEGIN(AnimatorStateInfo, "OrvanEngine", "AnimatorStateInfo", AnimationModuleImage)
    ZORBEL_FIELD(m_Name, zorbel::kPrivate)
    ZORBEL_FIELD(m_Path, zorbel::kPrivate)
    ZORBEL_FIELD(m_FullPath, zorbel::kPrivate)
    ZORBEL_FIELD(m_NormalizedTime, zorbel::kPrivate)
    ZORBEL_FIELD(m_Length, zorbel::kPrivate)
    ZORBEL_FIELD(m_Speed, zorbel::kPrivate)
    ZORBEL_FIELD(m_SpeedMultiplier, zorbel::kPrivate)
    ZORBEL_FIELD(m_Tag, zorbel::kPrivate)
    ZORBEL_FIELD(m_Loop, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(AnimatorClipInfo, "OrvanEngine", "AnimatorClipInfo", AnimationModuleImage)
    ZORBEL_FIELD(m_ClipInstanceID, zorbel::kPrivate)
    ZORBEL_FIELD(m_Weight, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SharedBetweenAnimatorsAttribute, "OrvanEngine", "SharedBetweenAnimatorsAttribute", AnimationModuleImage)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Animations::AnimationPlayableOutput, "OrvanEngine.Animations", "AnimationPlayableOutput", AnimationModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
    ZORBEL_METHOD(GetHandle, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAnimationModuleTypes(zorbel::ImageBuilder& b) {
    b.Add<AnimatorStateInfo>();
    b.Add<AnimatorClipInfo>();
    b.Add<SharedBetweenAnimatorsAttribute>();
    b.Add<Animations::AnimationPlayableOutput>();
}

}  // namespace Managed::OrvanEngine
