/*
 * Draws a test picture through blits and immediate-mode calls, then reads part of it back from the
 * screen. Start builds the textures, the material and the readback texture, and also runs the
 * refused calls and the compute dispatch. OnPostRender redraws the picture after each camera
 * render and takes the first reading inside the frame. That sets readInFrame, which lets a later
 * Update take one more reading outside the frame. Both readings go through ReadCentre into the
 * shared readback texture, so each is logged before the next overwrites it.
 */
#include "Game/Stages/ScriptRenderingProbe.h"

#include <cstdio>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/ComputeShader.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/DrawTextureArguments.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace Game {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GL;
using Managed::OrvanEngine::Graphics;
using Managed::OrvanEngine::Rect;
using Managed::OrvanEngine::RenderTexture;
using Managed::OrvanEngine::Screen;
using Managed::OrvanEngine::Texture2D;

// Splits the texture at SourceSize / 2, which is 2: texel (1, 2) is left and top, so blue, and
// texel (2, 1) is right and bottom, so green.
Color ScriptRenderingProbe::QuadrantColour(int32_t x, int32_t y) {
    const bool right = x >= SourceSize / 2;
    const bool top = y >= SourceSize / 2;
    if (top) return right ? Color{1, 1, 1, 1} : Color{0, 0, 1, 1};
    return right ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
}

// Source and target must both exist before the blit between them. The readback texture comes last,
// and Update and OnPostRender skip their reads while it is null.
void ScriptRenderingProbe::Start() {
    MakeSource();
    MakeTarget();
    Graphics::Blit(source, target);
    TryImmediateRefusals();
    DispatchCompute();
    Ref<Managed::OrvanEngine::Shader> sprite = Managed::OrvanEngine::Shader::Find(Managed::System::String::FromUtf8("Sample/Sprite"));
    // When the shader is not found the material stays null, and DrawTintedCorner then draws
    // nothing.
    if (!zorbel::IsNull(sprite)) tintMaterial = zorbel::New<Managed::OrvanEngine::Material>(sprite);
    // 8-bit RGBA without mips, readable.
    readback = zorbel::New<Texture2D>(ReadbackSize, ReadbackSize, Managed::OrvanEngine::TextureFormat::RGBA32, false);
}

// Runs one dispatch whose output is not read back here; each early return leaves only this part
// undone, and Start goes on to the material and the readback texture.
void ScriptRenderingProbe::DispatchCompute() {
    namespace Engine = Managed::OrvanEngine;
    auto text = [](const char* value) { return Managed::System::String::FromUtf8(value); };
    Ref<Engine::ComputeShader> shader = Engine::Resources::Load<Engine::ComputeShader>(text(ComputePath));
    if (zorbel::IsNull(shader)) {
        Engine::Debug::LogError(text("ScriptRenderingProbe: no compute shader resource"));
        return;
    }
    // Without compute the dispatch alone shows the engine's refusal.
    if (!Engine::SystemInfo::get_supportsComputeShaders()) {
        // Kernel 0 is passed directly, as no kernel is looked up by name on this path.
        shader->Dispatch(0, 1, 1, 1);
        return;
    }
    const int32_t kernel = shader->FindKernel(text("Fill"));
    // Eight elements of 16 bytes each, 128 bytes in all.
    Ref<Engine::ComputeBuffer> buffer = zorbel::New<Engine::ComputeBuffer>(ComputeElements, 16);
    shader->SetVector(text("_Tint"), Engine::Vector4{0.25f, 0.5f, 0.75f, 1.0f});
    shader->SetBuffer(kernel, text("Result"), buffer);
    // 8 / 4 gives two thread groups along x and one along y and z.
    shader->Dispatch(kernel, ComputeElements / 4, 1, 1);
    // The buffer is local to this call, so it is released here rather than in a later callback.
    buffer->Release();
}

void ScriptRenderingProbe::Update() {
    // After the first frame the back buffer is the active target and no frame is being drawn.
    if (!readInFrame || readInUpdate || zorbel::IsNull(readback)) return;
    // Set before the read, so the reading outside the frame is tried once whatever its outcome.
    readInUpdate = true;
    // Overwrites the corner texel left by the reading inside the frame, so that old colour cannot
    // pass for a new result in the line logged below.
    readback->SetPixel(0, 0, Color{0, 0, 0, 0});
    ReadCentre();
    const Color c = readback->GetPixelBilinear(0.0f, 0.0f);
    char text[128];
    std::snprintf(text, sizeof text, "%sin Update (0.00, 0.00): RGBA(%.3f, %.3f, %.3f, %.3f)", ReadbackPrefix, c.r, c.g, c.b, c.a);
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(text));
}

// Needs a non-null readback texture, which both callers check first.
void ScriptRenderingProbe::ReadCentre() {
    // Half the block is taken from half the screen, in whole pixels: a width of 1280 gives 640 -
    // 32 = 608, so the block covers columns 608 to 671.
    const float x = static_cast<float>(Screen::get_width() / 2 - ReadbackSize / 2);
    const float y = static_cast<float>(Screen::get_height() / 2 - ReadbackSize / 2);
    // The block lands at texel (0, 0) and fills the texture exactly. The last argument asks for no
    // mip update, as the texture was made without mips.
    readback->ReadPixels(Rect{x, y, static_cast<float>(ReadbackSize), static_cast<float>(ReadbackSize)}, 0, 0, false);
}

void ScriptRenderingProbe::LogReadback() {
    // In a 64 x 64 block, 0.25 and 0.75 fall at texels 16 and 48, the middles of the halves and
    // well away from the edges between them.
    const float centres[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (const auto& uv : centres) {
        const Color c = readback->GetPixelBilinear(uv[0], uv[1]);
        char text[128];
        std::snprintf(text, sizeof text, "%s(%.2f, %.2f): RGBA(%.3f, %.3f, %.3f, %.3f)", ReadbackPrefix, uv[0], uv[1], c.r, c.g, c.b, c.a);
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(text));
    }
    // RGBA32 takes 4 bytes a texel, so 64 x 64 without mips should come to 16384 bytes.
    const int32_t bytes = readback->GetRawTextureData()->get_Length();
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(std::string(ReadbackPrefix) + "raw data: " + std::to_string(bytes) + " bytes"));
}

void ScriptRenderingProbe::MakeSource() {
    // 8-bit sRGB with mips.
    source = zorbel::New<Texture2D>(SourceSize, SourceSize);
    // Whole texels when the 4 x 4 texture is stretched.
    source->set_filterMode(Managed::OrvanEngine::FilterMode::Point);
    // A flat array, row by row from the bottom: texel (1, 2) is stored at 2 * 4 + 1 = 9.
    Ref<Managed::System::Array<Color>> colours = Managed::System::Array<Color>::New(SourceSize * SourceSize);
    for (int32_t y = 0; y < SourceSize; ++y)
        for (int32_t x = 0; x < SourceSize; ++x) (*colours)[y * SourceSize + x] = QuadrantColour(x, y);
    source->SetPixels(colours);
    // SetPixels alone changes only the CPU copy; Apply uploads it, which the blit in Start depends
    // on.
    source->Apply();
}

void ScriptRenderingProbe::MakeTarget() {
    target = zorbel::New<RenderTexture>();
    RenderTexture::Internal_Create(target);
    // The size is set before Create, which allocates the surface from it.
    target->set_width(TargetSize);
    target->set_height(TargetSize);
    target->Create();
}

void ScriptRenderingProbe::TryImmediateRefusals() {
    try {
        GL::Begin(3);
    } catch (const zorbel::ManagedException& e) {
        // The native exception carries the managed one, whose message is what gets logged.
        Ref<Managed::System::Exception> caught = Ref<Managed::System::Exception>::FromObject(e.Get());
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(std::string(CaughtPrefix) + caught->get_Message()->ToUtf8()));
    }
    // Fifteen saved matrices fit; the sixteenth push is refused once. The pops give back the fifteen.
    for (int32_t i = 0; i < 16; ++i) GL::PushMatrix();
    for (int32_t i = 0; i < 15; ++i) GL::PopMatrix();
}

void ScriptRenderingProbe::DrawTintedCorner() {
    if (zorbel::IsNull(tintMaterial)) return;
    // LoadOrtho replaces the current matrices, so they are saved here and restored by the pop
    // after the draw.
    GL::PushMatrix();
    GL::LoadOrtho();
    Managed::OrvanEngine::Internal_DrawTextureArguments args{};
    // With the orthographic matrices loaded the screen spans 0 to 1, so 0.2 is a fifth of each
    // side at any resolution. The source rectangle takes in the whole texture.
    args.screenRect = Rect{0.0f, 0.0f, 0.2f, 0.2f};
    args.sourceRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    args.color = Color{1, 1, 0, 1};
    args.pass = 0;
    args.texture = source;
    args.material = tintMaterial;
    Graphics::Internal_DrawTexture(args);
    GL::PopMatrix();
}

void ScriptRenderingProbe::OnPostRender() {
    if (zorbel::IsNull(target)) return;
    // A null destination means the screen. This has to precede the tinted corner, which the
    // full-screen blit would otherwise cover.
    Graphics::Blit(target, nullptr);
    DrawTintedCorner();
    // The drawing above repeats on each render, but the reading is taken only once.
    if (readInFrame || zorbel::IsNull(readback)) return;
    readInFrame = true;
    // Reads after both draws, while the frame is still being rendered, so the block holds this
    // frame's picture.
    ReadCentre();
    LogReadback();
}

// The four references and two flags are listed with the three engine callbacks; the helpers are
// plain C++ calls and are left out.
ZORBEL_CLASS_BEGIN(ScriptRenderingProbe, "", "ScriptRenderingProbe", GameImage)
    ZORBEL_FIELD(source, zorbel::kPrivate)
    ZORBEL_FIELD(target, zorbel::kPrivate)
    ZORBEL_FIELD(readback, zorbel::kPrivate)
    ZORBEL_FIELD(tintMaterial, zorbel::kPrivate)
    ZORBEL_FIELD(readInFrame, zorbel::kPrivate)
    ZORBEL_FIELD(readInUpdate, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnPostRender, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterScriptRenderingProbe(zorbel::ImageBuilder& b) { b.Add<ScriptRenderingProbe>(); }

}  // namespace Game
