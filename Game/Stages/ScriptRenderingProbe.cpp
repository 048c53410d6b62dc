#include "Game/Stages/ScriptRenderingProbe.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace Game {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GL;
using Managed::OrvanEngine::Graphics;
using Managed::OrvanEngine::RenderTexture;
using Managed::OrvanEngine::Texture2D;

Color ScriptRenderingProbe::QuadrantColour(int32_t x, int32_t y) {
    const bool right = x >= SourceSize / 2;
    const bool top = y >= SourceSize / 2;
    if (top) return right ? Color{1, 1, 1, 1} : Color{0, 0, 1, 1};
    return right ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
}

void ScriptRenderingProbe::Start() {
    MakeSource();
    MakeTarget();
    Graphics::Blit(source, target);
    TryImmediateRefusals();
}

void ScriptRenderingProbe::MakeSource() {
    // 8-bit sRGB with mips.
    source = zorbel::New<Texture2D>(SourceSize, SourceSize);
    // Whole texels when the 4 x 4 texture is stretched.
    source->set_filterMode(Managed::OrvanEngine::FilterMode::Point);
    Ref<Managed::System::Array<Color>> colours = Managed::System::Array<Color>::New(SourceSize * SourceSize);
    for (int32_t y = 0; y < SourceSize; ++y)
        for (int32_t x = 0; x < SourceSize; ++x) (*colours)[y * SourceSize + x] = QuadrantColour(x, y);
    source->SetPixels(colours);
    source->Apply();
}

void ScriptRenderingProbe::MakeTarget() {
    target = zorbel::New<RenderTexture>();
    RenderTexture::Internal_Create(target);
    target->set_width(TargetSize);
    target->set_height(TargetSize);
    target->Create();
}

void ScriptRenderingProbe::TryImmediateRefusals() {
    try {
        GL::Begin(3);
    } catch (const zorbel::ManagedException& e) {
        Ref<Managed::System::Exception> caught = Ref<Managed::System::Exception>::FromObject(e.Get());
        Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(std::string(CaughtPrefix) + caught->get_Message()->ToUtf8()));
    }
    // Fifteen saved matrices fit; the sixteenth push is refused once. The pops give back the fifteen.
    for (int32_t i = 0; i < 16; ++i) GL::PushMatrix();
    for (int32_t i = 0; i < 15; ++i) GL::PopMatrix();
}

void ScriptRenderingProbe::OnPostRender() {
    if (zorbel::IsNull(target)) return;
    Graphics::Blit(target, nullptr);
}

ZORBEL_CLASS_BEGIN(ScriptRenderingProbe, "", "ScriptRenderingProbe", GameImage)
    ZORBEL_FIELD(source, zorbel::kPrivate)
    ZORBEL_FIELD(target, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnPostRender, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterScriptRenderingProbe(zorbel::ImageBuilder& b) { b.Add<ScriptRenderingProbe>(); }

}  // namespace Game
