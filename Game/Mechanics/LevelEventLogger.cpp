/*
 * Turns engine messages and chosen frame numbers into log lines, which all leave through Write.
 * The event handlers write as soon as they are called, while Update compares the frame count with
 * the requested frames. PoseText builds the pose for both the single frame and the frame list, so
 * the two stay alike. The wording and number formats matter, because replays compare the lines.
 */
#include "Game/Mechanics/LevelEventLogger.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Vector3;

void LevelEventLogger::Write(const std::string& text) {
    // The object's name follows the prefix, so an object named Ball that hears a tap logs "Level:
    // Ball tap heard".
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(Prefix + get_name()->ToUtf8() + " " + text));
}

void LevelEventLogger::OnLevelValue(float value) {
    char text[64];
    // %g keeps six significant digits and drops trailing zeros, so 0.5 at frame 120 reads "value
    // 0.5 at frame 120". Even the longest float and frame number fit the 64 bytes.
    std::snprintf(text, sizeof text, "value %g at frame %d", static_cast<double>(value),
                  Managed::OrvanEngine::Time::get_frameCount());
    Write(text);
}

void LevelEventLogger::Update() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    // Comes before the list check, so it works without a list. A frame that is also in the list
    // gets two lines, the first without its number.
    if (poseFrame > 0 && frame == poseFrame) LogPose();
    if (!poseFrames) return;
    for (int32_t i = 0; i < poseFrames->Length(); ++i)
        if (poseFrames[i] == frame) {
            std::string line = "frame " + std::to_string(frame) + " " + PoseText();
            if (textMesh) {
                Ref<Managed::System::String> text = textMesh->get_text();
                // A text mesh with a null text still adds its part, as empty quotes.
                line += " text \"" + (text ? text->ToUtf8() : std::string()) + "\"";
            }
            Write(line);
            // Stops at the first match, so a frame listed twice is logged once; the list needs no
            // order.
            return;
        }
}

std::string LevelEventLogger::NameOf(Ref<Managed::OrvanEngine::Component> component) {
    return component ? " " + component->get_gameObject()->get_name()->ToUtf8() : std::string();
}

void LevelEventLogger::OnClipEvent(Ref<Managed::System::String> text) {
    Write("clip event " + (text ? text->ToUtf8() : std::string()) + " at frame " +
          std::to_string(Managed::OrvanEngine::Time::get_frameCount()));
}

void LevelEventLogger::OnJointBreak2D(Ref<Managed::OrvanEngine::Joint2D> joint) {
    // A joint without a connected body adds no name, leaving just "joint break".
    Write("joint break" + (joint ? NameOf(joint->get_connectedBody()) : std::string()));
}

void LevelEventLogger::OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision) {
    // -1 marks a missing collision object and stays distinct from a real count of 0.
    Write("collision enter, contacts " + std::to_string(collision ? collision->m_ContactCount : -1));
}

void LevelEventLogger::OnParticleSystemStopped() {
    Write("OnParticleSystemStopped at frame " + std::to_string(Managed::OrvanEngine::Time::get_frameCount()));
}

void LevelEventLogger::LogPose() {
    Write(PoseText());
}

std::string LevelEventLogger::PoseText() {
    const Vector3 p = get_transform()->get_position();
    // Position and angle are in world space, but the scale is the local x alone. Euler angles are
    // read from 0 to 360, so a turn of -90 logs as 270.000.
    const float angle = get_transform()->get_eulerAngles().z;
    const float scale = get_transform()->get_localScale().x;
    char text[160];
    std::snprintf(text, sizeof text, "pose (%.4f, %.4f) angle %.3f scale %.4f", static_cast<double>(p.x),
        static_cast<double>(p.y), static_cast<double>(angle), static_cast<double>(scale));
    // Copied out before the buffer is used again for the camera size.
    std::string line = text;
    if (Ref<Managed::OrvanEngine::Camera> camera = GetComponent<Managed::OrvanEngine::Camera>()) {
        std::snprintf(text, sizeof text, ", camera size %.4f", static_cast<double>(camera->get_orthographicSize()));
        line += text;
    }
    return line;
}

ZORBEL_CLASS_BEGIN(LevelEventLogger, "", "LevelEventLogger", GameImage)
    ZORBEL_FIELD(poseFrame, zorbel::kPublic)
    ZORBEL_FIELD(poseFrames, zorbel::kPublic)
    ZORBEL_FIELD(textMesh, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnCollisionEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnJointBreak2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnParticleSystemStopped, zorbel::kPrivate)
    ZORBEL_METHOD(OnLevelTap, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelValue, zorbel::kPublic)
    ZORBEL_METHOD(OnFramesFinished, zorbel::kPublic)
    ZORBEL_METHOD(OnClipEvent, zorbel::kPublic)
    ZORBEL_METHOD(LogPose, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLevelEventLogger(zorbel::ImageBuilder& b) { b.Add<LevelEventLogger>(); }

}  // namespace Game
