/*
 * Start records the whole effect into a command buffer once and attaches it to the camera, which
 * then replays it whenever it renders, so there is no per-frame code here. The commands run in
 * recorded order: allocate the temporary, copy the image out, draw it back, release the temporary.
 */
#include "Game/Stages/CommandBufferSamples.h"

#include <string>

#include "Game/GameImage.h"
#include "Game/Stages/CustomRenderTextureSamples.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Displays.h"

namespace Game {

using Managed::OrvanEngine::Material;
using Managed::OrvanEngine::Shader;
using Managed::OrvanEngine::Rendering::CommandBuffer;
using Managed::OrvanEngine::Rendering::RenderTargetIdentifier;

void CommandBufferInvert::Start() {
    Ref<Managed::OrvanEngine::Camera> camera = GetComponent<Managed::OrvanEngine::Camera>();
    Ref<Shader> shader = Shader::Find(Managed::System::String::FromUtf8(ShaderName));
    // Leaves before anything is created, so on failure both fields stay unset and the camera keeps
    // its plain image.
    if (zorbel::IsNull(camera) || zorbel::IsNull(shader)) {
        Managed::OrvanEngine::Debug::LogError(Managed::System::String::FromUtf8(std::string("CommandBufferInvert needs a camera and the shader ") + ShaderName));
        return;
    }
    material = zorbel::New<Material>(shader);
    buffer = zorbel::New<CommandBuffer>();
    buffer->set_name(Managed::System::String::FromUtf8(BufferName));
    const int32_t grab = Shader::PropertyToID(Managed::System::String::FromUtf8(GrabName));
    constexpr int32_t kCameraTarget = 2;
    constexpr int32_t kBilinear = 1;
    // The size is read at recording time and stays fixed in the buffer. The 0 asks for no depth
    // buffer, since the temporary just holds colour.
    buffer->GetTemporaryRT(grab, Managed::OrvanEngine::Screen::get_width(), Managed::OrvanEngine::Screen::get_height(), 0, kBilinear);
    // The image goes through a temporary because a shader cannot reliably sample the target it is
    // drawing into.
    buffer->Blit(RenderTargetIdentifier::FromType(kCameraTarget), RenderTargetIdentifier::FromNameID(grab));
    // Pass -1 draws all the passes of the material's shader.
    buffer->Blit(RenderTargetIdentifier::FromNameID(grab), RenderTargetIdentifier::FromType(kCameraTarget), material, -1);
    buffer->ReleaseTemporaryRT(grab);
    camera->AddCommandBuffer(CameraEvent, buffer);
}

ZORBEL_CLASS_BEGIN(CommandBufferInvert, "", "CommandBufferInvert", GameImage)
    ZORBEL_FIELD(material, zorbel::kPrivate)
    ZORBEL_FIELD(buffer, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterCommandBufferSamples(zorbel::ImageBuilder& b) {
    b.Add<CommandBufferInvert>();
    // Registers the custom render texture script too, so one call covers both scripts of the
    // stage.
    RegisterCustomRenderTextureSamples(b);
}

}  // namespace Game
