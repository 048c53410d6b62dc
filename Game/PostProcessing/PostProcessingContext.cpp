/*
 * Lends materials and temporary render textures to the effects and keeps track of both. Materials
 * are cached by shader name and stay until Dispose destroys them; textures go on a list when
 * handed out and come off it when released, so ReleaseAll can return whatever is still out. The
 * context carries references to the two pools, but its Reset only lets go of them and cleans up
 * neither. The static helpers keep one white texture and one quad mesh, built on first request.
 * The tables at the end describe the classes to the image builder.
 */
#include "Game/PostProcessing/PostProcessingContext.h"

#include <string>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Zorbel/Exception.h"

namespace Game {

using Managed::System::String;
using Managed::System::Collections::Generic::Dictionary;
using Managed::System::Collections::Generic::List;

namespace {
constexpr int32_t kDeferredShadingPath = 3;
// PostNames::OwnObjectHideFlags holds the same value separately, so a change here does not reach
// it.
constexpr int32_t kDontSaveHideFlags = 52;
constexpr int32_t kTriangleStrip = 5;
constexpr float kQuadDepth = 0.1f;
}  // namespace

void PostMaterialFactory::ctor() { materials = zorbel::New<Dictionary<Ref<String>, Ref<Engine::Material>>>(); }

// Keeps what follows the last separator: "Orvan/PostProcessing/Bloom" has its last slash at index
// 20, so the tail starts at 21 and the result is "Post processing: Bloom". A name without a
// separator is kept whole.
Ref<String> PostMaterialFactory::MaterialNameFor(Ref<String> shaderName) {
    const std::string name = shaderName->ToUtf8();
    const size_t separator = name.rfind(PostNames::ShaderNameSeparator);
    const std::string tail = separator == std::string::npos ? name : name.substr(separator + std::char_traits<char>::length(PostNames::ShaderNameSeparator));
    return String::FromUtf8(std::string(PostNames::MaterialPrefix) + tail);
}

Ref<Engine::Material> PostMaterialFactory::Get(Ref<String> shaderName) {
    Ref<Engine::Material> material;
    if (materials->TryGetValue(shaderName, material)) return material;
    Ref<Engine::Shader> shader = Engine::Shader::Find(shaderName);
    if (zorbel::IsNull(shader)) zorbel::RaiseArgument((std::string(PostNames::UnknownShaderText) + shaderName->ToUtf8()).c_str());
    material = zorbel::New<Engine::Material>(shader);
    material->set_name(MaterialNameFor(shaderName));
    material->set_hideFlags(kDontSaveHideFlags);
    // Added last, after the lookup above missed, so the key cannot be a duplicate and a failed
    // shader lookup leaves no entry behind.
    materials->Add(shaderName, material);
    return material;
}

// The caller owns the reported flag and nothing here clears it. Two shaders sharing one flag
// therefore give one warning between them, for whichever is missed first.
Ref<Engine::Material> PostMaterialFactory::TryGet(Ref<String> shaderName, bool& reported) {
    Ref<Engine::Material> material;
    if (materials->TryGetValue(shaderName, material)) return material;
    // Tested here so that Get below does not raise. The first successful call looks the shader up
    // twice; later ones are answered from the cache.
    if (zorbel::IsNull(Engine::Shader::Find(shaderName))) {
        if (!reported) Engine::Debug::LogWarning(String::FromUtf8(std::string(PostNames::MissingShaderText) + shaderName->ToUtf8()));
        reported = true;
        return nullptr;
    }
    return Get(shaderName);
}

void PostMaterialFactory::Dispose() {
    materials->ForEach([](const Ref<String>&, const Ref<Engine::Material>& material) { PostProcessingUtilities::Destroy(material); });
    // Without this, a later Get would hand out destroyed materials; with it, the factory can be
    // used again after Dispose.
    materials->Clear();
}

void PostRenderTextureFactory::ctor() { handedOut = zorbel::New<List<Ref<Engine::RenderTexture>>>(); }

Ref<Engine::RenderTexture> PostRenderTextureFactory::Get(int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t readWrite,
    int32_t filterMode, int32_t wrapMode, Ref<String> name) {
    Ref<Engine::RenderTexture> rt = Engine::RenderTexture::GetTemporary(width, height, depthBits, static_cast<Engine::RenderTextureFormat>(format),
        static_cast<Engine::RenderTextureReadWrite>(readWrite));
    // A pooled texture may still carry the settings of its last use, so filter, wrap and name are
    // set on every loan.
    rt->set_filterMode(static_cast<Engine::FilterMode>(filterMode));
    rt->set_wrapMode(static_cast<Engine::TextureWrapMode>(wrapMode));
    rt->set_name(name);
    handedOut->Add(rt);
    return rt;
}

Ref<Engine::RenderTexture> PostRenderTextureFactory::Get(Ref<Engine::RenderTexture> source) {
    const int32_t readWrite = static_cast<int32_t>(source->get_sRGB() ? Engine::RenderTextureReadWrite::sRGB : Engine::RenderTextureReadWrite::Linear);
    return Get(source->get_width(), source->get_height(), source->get_depth(), static_cast<int32_t>(source->get_format()), readWrite,
        static_cast<int32_t>(source->get_filterMode()), static_cast<int32_t>(source->get_wrapMode()), Lit(PostNames::TemporaryTextureName));
}

void PostRenderTextureFactory::Release(Ref<Engine::RenderTexture> rt) {
    if (zorbel::IsNull(rt)) return;
    // Also catches a second Release of the same texture, because the first one took it off the
    // list.
    if (!handedOut->Contains(rt)) zorbel::RaiseArgument((std::string(PostNames::ForeignTextureText) + rt->ToString()->ToUtf8()).c_str());
    handedOut->Remove(rt);
    Engine::RenderTexture::ReleaseTemporary(rt);
}

void PostRenderTextureFactory::ReleaseAll() {
    // The list stays unchanged during the loop and is emptied afterwards, so no index shifts.
    // Callers must drop their references: passing one of these textures to Release later raises.
    for (int32_t i = 0; i < handedOut->get_Count(); ++i) Engine::RenderTexture::ReleaseTemporary(handedOut->get_Item(i));
    handedOut->Clear();
}

// Drops the references without releasing textures or destroying materials. The camera must be set
// again before the size, HDR, viewport or G-buffer getters are called, since they dereference it.
Ref<PostProcessingContext> PostProcessingContext::Reset() {
    profile = nullptr;
    camera = nullptr;
    materialCache = nullptr;
    texturePool = nullptr;
    halted = false;
    return Ref<PostProcessingContext>(this);
}

bool PostProcessingContext::get_HasGBuffer() { return camera->get_actualRenderingPath() == kDeferredShadingPath; }

bool PostProcessingUtilities::get_LinearSpaceActive() {
    return Engine::QualitySettings::get_activeColorSpace() == Engine::ColorSpace::Linear;
}

Ref<Engine::Texture2D> PostProcessingUtilities::get_PlainWhiteTexture() {
    // An engine object can be destroyed while its reference is still non-null, so a null test
    // would not be enough.
    if (Engine::Object::EngineObjectIsAlive(whiteTexture.Get())) return whiteTexture;
    whiteTexture = zorbel::New<Engine::Texture2D>(1, 1, Engine::TextureFormat::ARGB32, false);
    whiteTexture->SetPixel(0, 0, Engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // SetPixel changes the copy in main memory; Apply uploads it to the graphics device.
    whiteTexture->Apply();
    return whiteTexture;
}

// Corners run from -1 to 1, and each texture coordinate is (position + 1) / 2: vertex 2 at (1, -1)
// gets (1, 0).
Ref<Engine::Mesh> PostProcessingUtilities::get_FullscreenQuad() {
    if (Engine::Object::EngineObjectIsAlive(quadMesh.Get())) return quadMesh;
    using Managed::System::Array;
    Ref<Array<Engine::Vector3>> vertices = Array<Engine::Vector3>::New(4);
    vertices[0] = {-1.0f, -1.0f, 0.0f};
    vertices[1] = {1.0f, 1.0f, 0.0f};
    vertices[2] = {1.0f, -1.0f, 0.0f};
    vertices[3] = {-1.0f, 1.0f, 0.0f};
    Ref<Array<Engine::Vector2>> uvs = Array<Engine::Vector2>::New(4);
    uvs[0] = {0.0f, 0.0f};
    uvs[1] = {1.0f, 1.0f};
    uvs[2] = {1.0f, 0.0f};
    uvs[3] = {0.0f, 1.0f};
    Ref<Array<int32_t>> triangles = Array<int32_t>::New(6);
    // Both triangles share the diagonal from 0 to 1 and wind the same way, so culling treats them
    // alike.
    const int32_t order[6] = {0, 1, 2, 1, 0, 3};
    for (int32_t i = 0; i < 6; ++i) triangles[i] = order[i];
    quadMesh = zorbel::New<Engine::Mesh>();
    // Vertices go in first because the triangle indices refer to them.
    quadMesh->set_vertices(vertices);
    quadMesh->set_uv(uvs);
    quadMesh->set_triangles(triangles);
    quadMesh->RecalculateNormals();
    quadMesh->RecalculateBounds();
    return quadMesh;
}

// Draws with its own corners in the 0 to 1 space of LoadOrtho and does not use the quad mesh. The
// matrix push and pop leave the caller's matrices as they were.
void PostProcessingUtilities::DrawFullscreenQuad(Ref<Engine::Material> material, int32_t pass) {
    Engine::GL::PushMatrix();
    Engine::GL::LoadOrtho();
    // The pass has to be active before Begin, or the vertices are drawn with whatever was set
    // before.
    material->SetPass(pass);
    Engine::GL::Begin(kTriangleStrip);
    // Zigzag order: the strip forms triangles from corners 0, 1, 2 and 1, 2, 3, which together
    // fill the square. Going round the edge instead would overlap them and leave a gap.
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& corner : corners) {
        // A vertex takes the texture coordinate current when it is issued, so the coordinate comes
        // first.
        Engine::GL::TexCoord2(corner[0], corner[1]);
        Engine::GL::Vertex3(corner[0], corner[1], kQuadDepth);
    }
    Engine::GL::End();
    Engine::GL::PopMatrix();
}

void PostProcessingUtilities::Destroy(Ref<Engine::Object> obj) {
    if (Engine::Object::EngineObjectIsAlive(obj.Get())) Engine::Object::Destroy(obj);
}

void PostProcessingUtilities::Dispose() {
    Destroy(quadMesh);
    quadMesh = nullptr;
}

// The constructor is registered as ".ctor", which C++ cannot use as a method name. The texture
// pool's Get is overloaded, so its entry spells out the signature that takes a source texture.
ZORBEL_CLASS_BEGIN(PostMaterialFactory, "", "PostMaterialFactory", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(materials, zorbel::kPrivate)
    ZORBEL_METHOD(Get, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PostRenderTextureFactory, "", "PostRenderTextureFactory", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(handedOut, zorbel::kPrivate)
    ZORBEL_METHOD_SIG(Get, Ref<Engine::RenderTexture> (Self::*)(Ref<Engine::RenderTexture>), zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    ZORBEL_METHOD(ReleaseAll, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PostProcessingContext, "", "PostProcessingContext", GameImage)
    ZORBEL_FIELD(profile, zorbel::kPublic)
    ZORBEL_FIELD(camera, zorbel::kPublic)
    ZORBEL_FIELD(materialCache, zorbel::kPublic)
    ZORBEL_FIELD(texturePool, zorbel::kPublic)
    ZORBEL_FIELD(halted, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
    ZORBEL_METHOD(Halt, zorbel::kPublic)
    ZORBEL_METHOD(get_HasGBuffer, zorbel::kPublic)
    ZORBEL_METHOD(get_Width, zorbel::kPublic)
    ZORBEL_METHOD(get_Height, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PostProcessingUtilities, "", "PostProcessingUtilities", GameImage)
    ZORBEL_METHOD(get_LinearSpaceActive, zorbel::kPublic)
    ZORBEL_METHOD(get_PlainWhiteTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_FullscreenQuad, zorbel::kPublic)
    ZORBEL_METHOD(DrawFullscreenQuad, zorbel::kPublic)
    ZORBEL_METHOD(Destroy, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPostProcessingContext(zorbel::ImageBuilder& b) {
    b.Add<PostMaterialFactory>();
    b.Add<PostRenderTextureFactory>();
    b.Add<PostProcessingContext>();
    b.Add<PostProcessingUtilities>();
}

}  // namespace Game
