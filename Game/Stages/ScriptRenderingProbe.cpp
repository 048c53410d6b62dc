#include "Game/Stages/ScriptRenderingProbe.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace Game {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::GL;
using Managed::OrvanEngine::Graphics;
using Managed::OrvanEngine::RenderTexture;
using Managed::OrvanEngine::Texture2D;

namespace {
// The texture calls the stage needs, until the managed Texture2D offers them: creation in 8-bit sRGB with mips,
// a block of colours at mip 0, and the upload with mips rebuilt.
using ProbeObj = Managed::OrvanEngine::native::Obj;
using Managed::OrvanEngine::native::Raw;
constexpr int32_t kRgba8Srgb = 4;
constexpr int32_t kMipChainFlag = 1;

bool CreateTexture2D(Ref<Texture2D> texture, int32_t width, int32_t height) {
    using Native = bool(ProbeObj, int32_t, int32_t, int32_t, int32_t, intptr_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Texture2D::Internal_CreateImpl(OrvanEngine.Texture2D,System.Int32,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,"
                                "OrvanEngine.Experimental.Rendering.TextureCreationFlags,System.IntPtr)")(
        Raw(texture), width, height, kRgba8Srgb, kMipChainFlag, 0);
}
void SetTexturePixels(Ref<Texture2D> texture, int32_t width, int32_t height, Ref<Managed::System::Array<Color>> colours) {
    using Native = void(ProbeObj, int32_t, int32_t, int32_t, int32_t, ProbeObj, int32_t, int32_t);
    ZORBEL_ICALL(Native, "OrvanEngine.Texture2D::SetPixelsImpl(System.Int32,System.Int32,System.Int32,System.Int32,OrvanEngine.Color[],"
                         "System.Int32,System.Int32)")(Raw(texture), 0, 0, width, height, Raw(colours), 0, 0);
}
void ApplyTexture(Ref<Texture2D> texture) {
    ZORBEL_ICALL(void(ProbeObj, bool, bool), "OrvanEngine.Texture2D::ApplyImpl(System.Boolean,System.Boolean)")(Raw(texture), true, false);
}
}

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
    source = zorbel::New<Texture2D>();
    if (!CreateTexture2D(source, SourceSize, SourceSize)) return;
    // Whole texels when the 4 x 4 texture is stretched.
    source->set_filterMode(Managed::OrvanEngine::FilterMode::Point);
    Ref<Managed::System::Array<Color>> colours = Managed::System::Array<Color>::New(SourceSize * SourceSize);
    for (int32_t y = 0; y < SourceSize; ++y)
        for (int32_t x = 0; x < SourceSize; ++x) (*colours)[y * SourceSize + x] = QuadrantColour(x, y);
    SetTexturePixels(source, SourceSize, SourceSize, colours);
    ApplyTexture(source);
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
