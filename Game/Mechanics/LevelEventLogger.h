// A level's log of what happened to one object: its 2D trigger, collision, joint-break, particle-stop and clip-event
// messages as they come, and, at one fixed frame, its pose (and the size of its camera, when it has one); at each of a list of
// frames, the same pose with its frame ("frame N pose ..."), so captured frames can be read against it, and the text of
// its text mesh when it is given one. Replays compare these lines.
#pragma once
#include <cstdint>
#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using zorbel::Ref;

class LevelEventLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelEventLogger, Managed::OrvanEngine::MonoBehaviour)
    // The frame whose pose is logged; none when 0 or below.
    int32_t poseFrame;
    // The frames whose pose is logged with the frame's number; none when empty.
    Ref<Managed::System::Array<int32_t>> poseFrames;
    // When set, the frame lines end with its text: " text \"...\"".
    Ref<Managed::OrvanEngine::TextMesh> textMesh;

    static constexpr const char* Prefix = "Level: ";
    static constexpr const char* TapEvent = "OnLevelTap";
    static constexpr const char* ValueEvent = "OnLevelValue";

    void Update();
    // Trigger lines name the other collider's object, the joint-break line the joint's connected body.
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { Write("trigger enter" + NameOf(other)); }
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other) { Write("trigger exit" + NameOf(other)); }
    void OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision);
    void OnJointBreak2D(Ref<Managed::OrvanEngine::Joint2D> joint);
    // Sent by a particle system with the notify stop action once its last particle has died.
    void OnParticleSystemStopped();
    // The level's tap event, broadcast from the game root down.
    void OnLevelTap() { Write("tap heard"); }
    // A control's new value (a slider's step): "value V at frame N".
    void OnLevelValue(float value);
    // The flipbook's end, told to the object's hierarchy.
    void OnFramesFinished() { Write("frames finished"); }
    // An animation event of a clip the object's Animator plays: "clip event TEXT at frame N".
    void OnClipEvent(Ref<Managed::System::String> text);
    // Logs the object's pose now, with its camera's size when it has one.
    void LogPose();
    // The pose line: "pose (x, y) angle a scale s", and the camera's size when there is a camera.
    std::string PoseText();

private:
    void Write(const std::string& text);
    // " " and the component's object name; empty without one.
    static std::string NameOf(Ref<Managed::OrvanEngine::Component> component);
};

void RegisterLevelEventLogger(zorbel::ImageBuilder& b);

}  // namespace Game
