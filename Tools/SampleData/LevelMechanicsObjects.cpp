/*
 * Fills the level scene with what the player acts on and what a replay compares.
 * AddLevelMechanicsObjects takes the camera, makes the edge box, the grab, the tilt ball and the
 * pulse target through Placed, and finds objects stored earlier through Existing. It must
 * therefore run after the game root, the box, the circle, the L shape and the spring weight are in
 * the file: a missing one is passed over and the rest still gets built. Components and scripts
 * take fixed offsets from their object's local ID, so a new one needs an offset that is still
 * free.
 */
#include "Tools/SampleData/LevelMechanicsObjects.h"

#include "Game/Stages/MouseMessageLogger.h"

#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/PinchZoomCamera.h"
#include "Game/Mechanics/ScreenEdges.h"
#include "Game/Mechanics/SpriteFrameBehaviours.h"
#include "Game/Mechanics/TapScripts.h"
#include "Game/Mechanics/TiltControl.h"
#include "Game/Mechanics/TouchGrab.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Game/Mechanics/SampleAudioFilters.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelInputScript.h"
#include "Tools/SampleData/LevelMixerObjects.h"
#include "Tools/SampleData/LevelPhysics2DObjects.h"
#include "Tools/SampleData/LevelSpawnerPit.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
namespace
{
constexpr int kIgnoreRaycastLayer = 2;

// With no parent given, the new object starts as a scene root, so x and y are world units at depth
// 0. The result is null when the object could not be made, and callers test it before adding
// components.
GameObject* Placed(SampleFileBuilder& file, int64_t localID, const char* name, float x, float y)
{
    GameObject* go = MakeLevelObject(file, localID, name, kUntagged, nullptr);
    if (go != nullptr)
        go->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return go;
}

// Goes from the local ID to the file's instance ID and then to the live object. The cast makes the
// result null when nothing is registered there or when it is not a GameObject.
GameObject* Existing(SampleFileBuilder& file, int64_t localID)
{
    return dynamic_cast<GameObject*>(InstanceIdToObject(file.InstanceIDOf(localID)));
}

// Takes a pointer so that the result of Existing can be passed straight in.
void AddLogger(LevelScripts& scripts, GameObject* go, int64_t localID)
{
    if (go == nullptr)
        return;
    // The script comes back as an untyped reference. The cast reaches its own fields, and a script
    // of another class is left as it was added.
    if (auto* logger = dynamic_cast<Game::LevelEventLogger*>(
            static_cast<Managed::System::Object*>(scripts.Add(*go, localID, Game::LevelEventLogger::StaticClass()))))
    {
        // Frame 300 is also in the list below, which holds the captured frames; the two fields are
        // set separately, so changing one constant does not move the other.
        logger->poseFrame = kLevelPoseFrame;
        logger->poseFrames = LevelPoseFrames();
    }
}

// The ball's flipbook: each look in turn once its time has run out, then its logger hears it finish.
void AddTiltBallFlipbook(LevelScripts& scripts, GameObject& ball, LevelSprites& sprites)
{
    auto* flipbook = dynamic_cast<Game::AnimatedSpriteFrames*>(static_cast<Managed::System::Object*>(
        scripts.Add(ball, kLevelTiltFlipbookLocalID, Game::AnimatedSpriteFrames::StaticClass())));
    if (flipbook == nullptr)
        return;
    // The count sizes both arrays, and entry i of one belongs to entry i of the other: look 1 is
    // the orange ball, shown for 1.25 seconds. The four times add up to 3.5 seconds, which is when
    // the last look runs out.
    const int32_t count = static_cast<int32_t>(std::size(kTiltBallFrames));
    flipbook->frames = Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Sprite>>::New(count);
    flipbook->frameTimes = Managed::System::Array<float>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const TiltBallFrame& frame = kTiltBallFrames[i];
        // The sprite is found by name and look together. Entry 0 uses the same pair as the Draw
        // call for the ball, so the flipbook opens on the picture the ball already has.
        Object* sprite = InstanceIdToObject(sprites.SpriteOf(frame.name, frame.look));
        // The script's array holds managed references, so the native sprite goes in through its
        // wrapper.
        flipbook->frames[i] = zorbel::As<Managed::OrvanEngine::Sprite>(
            zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(sprite))));
        flipbook->frameTimes[i] = frame.seconds;
    }
}
}

// Builds a new array on each call, so two loggers do not share one. It has 13 entries, in the
// rising order of kLevelCaptureFrames, including the odd frames 197 and 245.
zorbel::Ref<Managed::System::Array<int32_t>> LevelPoseFrames()
{
    auto frames = Managed::System::Array<int32_t>::New(static_cast<int32_t>(std::size(kLevelCaptureFrames)));
    for (size_t i = 0; i < std::size(kLevelCaptureFrames); ++i)
        frames[static_cast<int32_t>(i)] = kLevelCaptureFrames[i];
    return frames;
}

void AddLevelMechanicsObjects(SampleFileBuilder& file, LevelScripts& scripts, GameObject& camera, LevelSprites& sprites)
{
    // Offsets 3 and 4 go to these scripts because the camera component itself sits at 5.
    scripts.Add(camera, kLevelCameraLocalID + 3, Game::PinchZoomCamera::StaticClass());
    AddLogger(scripts, &camera, kLevelCameraLocalID + 4);

    // A trigger, so the bodies inside the view are not pushed out of a solid box that fills it; on the layer rays
    // ignore, so a finger's ray finds the body under it rather than the box around everything.
    if (GameObject* edges = Placed(file, kLevelEdgesLocalID, "ScreenEdges", 0.0f, 0.0f))
    {
        edges->SetLayer(kIgnoreRaycastLayer);
        if (BoxCollider2D* box = file.Create<BoxCollider2D>(kLevelEdgesLocalID + 2))
        {
            box->SetIsTrigger(true);
            edges->AppendComponentNoAwake(*box);
        }
        // Added once the box is on the object, so the script's ID and its place among the
        // components both follow the collider's.
        scripts.Add(*edges, kLevelEdgesLocalID + 3, Game::ScreenEdgeColliders::StaticClass());
    }
    if (GameObject* grab = Placed(file, kLevelGrabLocalID, "TouchGrab", 0.0f, 0.0f))
        scripts.Add(*grab, kLevelGrabLocalID + 2, Game::TouchGrab::StaticClass());

    if (GameObject* ball = Placed(file, kLevelTiltBodyLocalID, "TiltBall", kLevelTiltBodyX, kLevelTiltBodyY))
    {
        Rigidbody2D* body = file.Create<Rigidbody2D>(kLevelTiltBodyLocalID + 2);
        CircleCollider2D* circle = file.Create<CircleCollider2D>(kLevelTiltBodyLocalID + 3);
        // The ball needs both parts to move and collide. If either is missing, neither is attached
        // and the scripts, logger and sprite are left off too.
        if (body != nullptr && circle != nullptr)
        {
            // Makes the ball 0.8 units across.
            circle->SetRadius(0.4f);
            ball->AppendComponentNoAwake(*body);
            ball->AppendComponentNoAwake(*circle);
            scripts.Add(*ball, kLevelTiltBodyLocalID + 4, Game::TiltControl::StaticClass());
            // The logger goes on the ball itself, the object that carries the flipbook, since that
            // is where the finish is heard.
            AddLogger(scripts, ball, kLevelTiltBodyLocalID + 5);
            sprites.Draw(file, *ball, kLevelTiltBodyLocalID + 6, "TiltBall", looks::kTiltBall, kLevelBodyOrder);
            AddTiltBallFlipbook(scripts, *ball, sprites);
        }
    }
    // Under the game root (at the origin), so its logger hears the tap event the hub sends from the root down.
    if (GameObject* target = Placed(file, kLevelPulseTargetLocalID, "PulseTarget", kLevelPulseTargetX, kLevelPulseTargetY))
    {
        // With the root at the origin, the position (3, 6) set by Placed means the same point
        // before and after the parent is set.
        if (GameObject* root = Existing(file, kLevelRootLocalID))
            target->GetTransformPtr<Transform>()->SetParent(root->GetTransformPtr());
        if (BoxCollider2D* box = file.Create<BoxCollider2D>(kLevelPulseTargetLocalID + 2))
            target->AppendComponentNoAwake(*box);
        sprites.Draw(file, *target, kLevelPulseTargetLocalID + 6, "PulseTarget", looks::kPulseTarget, kLevelBodyOrder);
        if (auto* pulse = dynamic_cast<Game::ScalePulse*>(static_cast<Managed::System::Object*>(
                scripts.Add(*target, kLevelPulseTargetLocalID + 3, Game::ScalePulse::StaticClass()))))
        {
            // The pulse sends the event under the logger's own constant, so the name sent and the
            // name listened for cannot drift apart.
            pulse->tapEventName = Managed::System::String::FromUtf8(Game::LevelEventLogger::TapEvent);
            // Its own filter halves every sample of the object's sound.
            scripts.Add(*target, kLevelTapFilterLocalID, Game::HalfVolumeFilter::StaticClass());
            // The mixer is built around this source, so it is added only when the source exists;
            // without one the target still pulses but has no sound to name.
            if (AudioSource* sound = AddLevelTapSound(file, *target))
            {
                pulse->tapSound = zorbel::As<Managed::OrvanEngine::AudioSource>(
                    zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(sound))));
                AddLevelMixer(file, scripts, *sound, kLevelPulseTargetLocalID + 5);
            }
        }
        AddLogger(scripts, target, kLevelPulseTargetLocalID + 4);
        // The pointer's messages on the target, from the frame loop's mouse pass.
        scripts.Add(*target, kLevelPulseTargetLocalID + 9, Game::MouseMessageLogger::StaticClass());
    }

    // These four bodies were made by other builders, which leave offset 5 for the logger.
    AddLogger(scripts, Existing(file, kLevelBoxLocalID), kLevelBoxLocalID + 5);
    AddLogger(scripts, Existing(file, kLevelCircleLocalID), kLevelCircleLocalID + 5);
    AddLogger(scripts, Existing(file, kLevelLShapeLocalID), kLevelLShapeLocalID + 5);
    AddLogger(scripts, Existing(file, kLevelSpringWeightLocalID), kLevelSpringWeightLocalID + 5);
    AddLevelSpawnerAndPit(file, scripts, sprites);
}
}
