/*
 * Builds the force field that a board piece carries, the scene script that asks for such a piece,
 * the tone it plays and the touch lines that tap a disabled cell. AddLevelFieldElement makes the
 * element's parts in the prefabs file and returns its script with the references set, or null. The
 * tone's clip points into the level's shared resource file, so the bytes of LevelFieldToneBytes
 * have to stand exactly at LevelFieldToneOffset, after the tap, loop and sound cues. The starter
 * goes in the scene and needs the board to be there already.
 */
#include "Tools/SampleData/LevelFieldPiece.h"

#include <cstdio>
#include <utility>

#include "Game/Board/ForceFieldElements.h"
#include "Game/Stages/LevelFieldPieceStarter.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelSoundCues.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
template<class T>
zorbel::Ref<T> FieldWrapped(Object& object)
{
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&object))));
}

// Over the board's cells and under the piece's own looks, so the stream shows round the piece.
constexpr int16_t kFieldParticleOrder = kLevelPieceOrder - 1;
constexpr int32_t kFieldParticleSeed = 15;
constexpr float kFieldMagnitude = -20.0f;

AudioClip* MakeFieldToneClip(SampleFileBuilder& prefabs)
{
    AudioClip* clip = prefabs.Create<AudioClip>(kLevelFieldToneClipLocalID);
    if (clip == nullptr)
        return nullptr;
    clip->SetName("FieldTone");
    // The clip stores a place, not samples: the file name, the offset and the byte size of the
    // whole WAV file.
    clip->SetResource({core::string(kLevelResourceName), LevelFieldToneOffset(), ToneWav(kLevelFieldTone).size()});
    clip->SetFrequency(static_cast<int32_t>(kLevelFieldTone.sampleRate));
    clip->SetChannels(1);
    clip->SetBitsPerSample(16);
    // 4800 frames at 48000 a second last 0.1 seconds, in which a 150 Hz tone makes 15 full
    // periods.
    clip->SetLength(static_cast<float>(kLevelFieldTone.frames) / kLevelFieldTone.sampleRate);
    return clip;
}

// A seeded, looping stream that rises from a small cone, drawn behind the sprites.
ParticleSystem* AddRisingStream(SampleFileBuilder& prefabs, GameObject& host, int64_t localID)
{
    ParticleSystem* system = prefabs.Create<ParticleSystem>(localID);
    if (system == nullptr)
        return nullptr;
    system->Reset();
    system->readOnlyState->looping = true;
    system->readOnlyState->autoRandomSeed = false;
    system->readOnlyState->randomSeed = kFieldParticleSeed;
    ParticleSystemModules& modules = *system->modules;
    // At 30 particles a second that live 0.8 seconds, about 24 are alive once the stream is
    // steady, and at speed 1.5 each travels about 1.2 units.
    MinMaxCurveReset(modules.initial.startLifetime, kMinMaxStateConstant, 0.8f);
    MinMaxCurveReset(modules.initial.startSpeed, kMinMaxStateConstant, 1.5f);
    MinMaxCurveReset(modules.initial.startSize, kMinMaxStateConstant, kLevelFieldParticleSize);
    const uint8_t (&c)[3] = kLevelFieldParticleColour;
    // Bytes become fractions of 255: 120, 0, 255 gives about 0.47, 0 and 1.
    modules.initial.startColor.maxColor = ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
    MinMaxCurveReset(modules.emission.emissionData.rateOverTime, kMinMaxStateConstant, 30.0f);
    host.AppendComponentNoAwake(*system);
    // The renderer is not required: without it the system is still returned and the element goes
    // on.
    if (auto* renderer = prefabs.Create<ParticleSystemRenderer>(kLevelFieldRendererLocalID))
    {
        renderer->Reset();
        FillSampleSpriteRendererFields(*renderer, SampleSpriteMaterialInstanceID(prefabs));
        renderer->SetMaterialCount(2);
        renderer->SetSortingOrder(kFieldParticleOrder);
        host.AppendComponentNoAwake(*renderer);
    }
    return system;
}
}

std::vector<uint8_t> LevelFieldToneBytes() { return ToneWav(kLevelFieldTone); }

// The sum has to follow the order in which the cues stand in the resource file; a cue put in
// before the field tone must be added here, or the clip reads from the wrong byte.
size_t LevelFieldToneOffset() { return ToneWav(kLevelTapCue).size() + ToneWav(kLevelLoopCue).size() + LevelSoundCueBytes().size(); }

Game::ForceField* AddLevelFieldElement(SampleFileBuilder& prefabs, LevelScripts& scripts, GameObject& element, int64_t elementID)
{
    // The element's block: its object at elementID, the source, the effector's object and effector, the effect
    // root and its stream, the field script last.
    AudioSource* source = prefabs.Create<AudioSource>(elementID + 2);
    AudioClip* clip = MakeFieldToneClip(prefabs);
    GameObject* effectorObject = MakeLevelObject(prefabs, elementID + 3, "FieldEffector", kUntagged, &element);
    PointEffector2D* effector = prefabs.Create<PointEffector2D>(elementID + 5);
    // The ten IDs of the block are all taken, 0 to 9 with a transform after each object, so the
    // collider, the stream's renderer and the clip use fixed IDs elsewhere. Those would collide on
    // a second call for the same prefabs file.
    CircleCollider2D* area = prefabs.Create<CircleCollider2D>(kLevelFieldColliderLocalID);
    GameObject* effects = MakeLevelObject(prefabs, elementID + 6, "FieldEffects", kUntagged, &element);
    // All parts but the stream and the script are made before this one test, so the wiring below
    // can use them without further checks.
    if (source == nullptr || clip == nullptr || effectorObject == nullptr || effector == nullptr || area == nullptr ||
        effects == nullptr)
        return nullptr;
    source->Reset();
    source->SetPlayOnAwake(false);
    source->SetAudioClip(clip);
    source->SetLoop(true);
    source->SetVolume(kLevelFieldToneVolume);
    element.AppendComponentNoAwake(*source);
    // Shown only while the field is on; a negative magnitude pulls.
    effectorObject->SetIsActiveInternal(false);
    area->SetRadius(1.0f);
    // A trigger lets bodies enter the circle, and the effector acts on those inside the collider
    // marked for it.
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    effector->SetForceMagnitude(kFieldMagnitude);
    effectorObject->AppendComponentNoAwake(*area);
    effectorObject->AppendComponentNoAwake(*effector);
    effects->SetIsActiveInternal(false);
    // The cone's axis, the object's z, turned to the view's up.
    effects->GetTransformPtr<Transform>()->SetLocalRotation(Quaternionf(-0.70710678f, 0.0f, 0.0f, 0.70710678f));
    ParticleSystem* stream = AddRisingStream(prefabs, *effects, elementID + 8);
    auto* field = stream != nullptr
        ? dynamic_cast<Game::ForceField*>(static_cast<Managed::System::Object*>(
              scripts.Add(element, elementID + 9, Game::ForceField::StaticClass())))
        : nullptr;
    if (field == nullptr)
        return nullptr;
    field->effector = FieldWrapped<Managed::OrvanEngine::PointEffector2D>(*effector);
    field->effectRoot = FieldWrapped<Managed::OrvanEngine::GameObject>(*effects);
    field->sizedParticles = Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::ParticleSystem>>::New(1);
    (*field->sizedParticles)[0] = FieldWrapped<Managed::OrvanEngine::ParticleSystem>(*stream);
    field->fieldSound = FieldWrapped<Managed::OrvanEngine::AudioSource>(*source);
    return field;
}

// The board is found by its local ID, so it must be made in the scene first. Without it an error
// is logged and the scene has no starter.
void AddLevelFieldPieceStarter(SampleFileBuilder& scene, LevelScripts& scripts)
{
    auto* board = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kLevelBoardLocalID)));
    auto* starter = board != nullptr
        ? dynamic_cast<Game::FieldPieceStarter*>(static_cast<Managed::System::Object*>(
              scripts.Add(*board, kLevelFieldStarterLocalID, Game::FieldPieceStarter::StaticClass())))
        : nullptr;
    if (starter == nullptr)
    {
        ErrorString("The level's field piece starter could not be made.");
        return;
    }
    starter->placeFrame = kLevelFieldPieceStartFrame;
    starter->cellIndex = kLevelFieldPieceCell;
    starter->pieceKind = kLevelFieldPieceKind;
    starter->runDuration = kLevelFieldPieceDuration;
    starter->deniedCellIndex = kLevelDeniedCell;
}

std::string LevelDeniedCellTapLines()
{
    // The default device's 375 by 667 points span the camera's height of twice its size.
    const double pointsPerUnit = 667.0 / (2.0 * kLevelDeniedTapCameraSize);
    // Cells run nine to a row from the upper left. Cell 61 is column 7 (61 % 9) and row 6 (61 / 9,
    // whole division), so it lies 6.23 units right of the first cell and 5.34 below it.
    const double x = 375.0 / 2.0 + (kLevelBoardX + (kLevelDeniedCell % 9) * 0.89) * pointsPerUnit;
    // World y grows upwards and window points grow downwards, hence the minus; the half sizes put
    // the camera's centre at 187.5, 333.5.
    const double y = 667.0 / 2.0 - (kLevelBoardY - (kLevelDeniedCell / 9) * 0.89) * pointsPerUnit;
    std::string lines = "# A tap on the cell the field piece's starter disabled.\n";
    for (const auto& [frame, phase] : {std::pair{kLevelDeniedCellTapFrame, "began"}, std::pair{kLevelDeniedCellTapFrame + 2, "ended"}})
    {
        char text[160];
        std::snprintf(text, sizeof text, "{\"frame\":%llu,\"type\":\"touch\",\"touches\":[{\"id\":8,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n",
            static_cast<unsigned long long>(frame), phase, x, y);
        lines += text;
    }
    return lines;
}
}
