/*
 * Builds a text object under the player's piece and links it to the scripts that drive it. The
 * engine components are made first, then the pulse, distance and logger scripts, whose local IDs
 * rise from 9705 to 9707, so each reference points at something with a lower ID that is loaded by
 * then. The first step that fails ends the build with false, and what was made up to then stays in
 * the file.
 */
#include "Tools/SampleData/LevelDistanceLabel.h"

#include "Game/Framework/AnimationPlayers.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/TriggerBehaviours.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelClips.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// About 30 screen pixels high at the level's zoom; drawn over the level's sprites.
constexpr float kDistanceCharacterSize = 0.14f;
constexpr int16_t kDistanceSortingOrder = 100;

// A null reference and an instance of another class both come out as null, so callers need one
// test.
template<class T>
T* DistanceLabelInstance(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

template<class T>
zorbel::Ref<T> DistanceLabelWrapper(Object* object)
{
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(object))));
}

// With automatic play off and no default clip set, neither clip starts by itself when the label
// becomes active; the pulse script holds the names of the two.
Animation* AddLabelAnimation(SampleFileBuilder& file, GameObject& label)
{
    Animation* animation = file.Create<Animation>(kLevelDistanceLabelLocalID + 4);
    if (animation == nullptr)
        return nullptr;
    animation->Reset();
    dynamic_array<int32_t> clips(kMemAnimation);
    clips.push_back(file.InstanceIDOf(kLevelClipsLocalID + kLabelInClipSlot));
    clips.push_back(file.InstanceIDOf(kLevelClipsLocalID + kLabelOutClipSlot));
    animation->SetClips(clips);
    animation->SetPlayAutomatically(false);
    label.AppendComponentNoAwake(*animation);
    return animation;
}
}

bool AddLevelDistanceLabel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& piece, const Vector3f& referencePoint)
{
    GameObject* label = MakeLevelObject(file, kLevelDistanceLabelLocalID, "DistanceLabel", 0, &piece);
    // Each creation runs only if the one before it worked, so the single test of renderer covers
    // all three.
    auto* text = label != nullptr ? file.Create<TextRenderingPrivate::TextMesh>(kLevelDistanceLabelLocalID + 2) : nullptr;
    auto* renderer = text != nullptr ? file.Create<MeshRenderer>(kLevelDistanceLabelLocalID + 3) : nullptr;
    if (renderer == nullptr)
        return false;
    label->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(kLevelDistanceLabelOffsetX, 0.0f, 0.0f));
    text->Reset();
    text->m_Anchor = TextRendering::kTextAnchorMiddleCenter;
    text->m_Alignment = TextRendering::kLineAlignmentCenter;
    text->m_CharacterSize = kDistanceCharacterSize;
    text->m_FontSize = 40;
    renderer->Reset();
    // One empty slot: the text mesh fills it with its font's material.
    renderer->SetMaterialCount(1);
    renderer->SetSortingOrder(kDistanceSortingOrder);
    // The renderer, 9703, joins the object ahead of the text mesh, 9702: component order follows
    // these calls, not the IDs.
    label->AppendComponentNoAwake(*renderer);
    label->AppendComponentNoAwake(*text);
    if (AddLabelAnimation(file, *label) == nullptr)
        return false;

    // The three scripts are chained the same way, so a non-null logger means that pulse and
    // distance exist too.
    auto* pulse = DistanceLabelInstance<Game::TwoStateAnimation>(
        scripts.Add(*label, kLevelDistanceLabelLocalID + 5, Game::TwoStateAnimation::StaticClass()));
    auto* distance = pulse != nullptr ? DistanceLabelInstance<Game::TaggedDistanceLabel>(
        scripts.Add(*label, kLevelDistanceLabelLocalID + 6, Game::TaggedDistanceLabel::StaticClass())) : nullptr;
    auto* logger = distance != nullptr ? DistanceLabelInstance<Game::LevelEventLogger>(
        scripts.Add(*label, kLevelDistanceLabelLocalID + 7, Game::LevelEventLogger::StaticClass())) : nullptr;
    if (logger == nullptr)
        return false;
    pulse->inClip = Managed::System::String::FromUtf8(kLabelInClipName);
    pulse->outClip = Managed::System::String::FromUtf8(kLabelOutClipName);
    distance->animation = zorbel::Ref<Game::TwoStateAnimation>(pulse);
    distance->label = DistanceLabelWrapper<Managed::OrvanEngine::TextMesh>(text);
    distance->referencePoint = Managed::OrvanEngine::Vector3{referencePoint.x, referencePoint.y, referencePoint.z};
    distance->labelActive = true;
    // Its place and its text at the captured frames.
    logger->poseFrames = LevelPoseFrames();
    logger->textMesh = distance->label;
    // A text mesh without a usable wrapper would leave both scripts with no label, so that counts
    // as failure.
    return !zorbel::IsNull(distance->label);
}
}
