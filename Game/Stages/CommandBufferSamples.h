// The command-buffers stage's script, on the camera: at start it lists a command buffer at the camera's last
// event that copies the camera's image into a screen-size temporary and blits it back through the sample
// inverting shader.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/CommandBuffer.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"

namespace Game {

using zorbel::Ref;

class CommandBufferInvert final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(CommandBufferInvert, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* ShaderName = "Sample/ImageInvert";
    static constexpr const char* GrabName = "_InvertGrab";
    static constexpr const char* BufferName = "Invert the camera image";
    // The camera's event after everything else it draws.
    static constexpr int32_t CameraEvent = 20;
    Ref<Managed::OrvanEngine::Material> material;
    Ref<Managed::OrvanEngine::Rendering::CommandBuffer> buffer;
    void Start();
};

void RegisterCommandBufferSamples(zorbel::ImageBuilder& b);

}  // namespace Game
