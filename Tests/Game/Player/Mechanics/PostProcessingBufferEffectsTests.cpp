// The post-processing effects that record camera command buffers (ambient occlusion, motion blur, deferred fog,
// screen-space reflection) and depth of field's image-chain blits, over the real engine: one table per effect
// from settings to what the buffer holds, written out as text, and the sizes and constants each derives.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/CommandBuffer/CommandPayloads.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Game/Player/Mechanics/BlitRecorder.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tools/SampleData/SampleShaders.h"

namespace {

using MechanicsTests::MechanicsPlayerTest;
using Managed::System::String;
using zorbel::Ref;
namespace Engine = Managed::OrvanEngine;
namespace Names = Game::PostNames;
using Lines = std::vector<std::string>;

// Turns a property id back into its name, so the expected tables can use names and do not depend
// on which number an id happened to get.
std::string Prop(int32_t id)
{
    FastPropertyName name;
    name.index = id;
    return GetFastPropertyNameString(name);
}

// Default stream formatting: up to six significant digits without trailing zeros. So 0.75 prints
// as "0.75", 3 as "3", a third as "0.333333", and a negative zero keeps its sign as "-0". The
// expected lines are written in this form.
std::string Number(float v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// A buffer's commands as text: temporaries with their size, format and filter ("lin" for linear read-write,
// "d" with a depth buffer), blits as source>destination with the material's label and pass, global values, draws
// and target changes. Materials are named by the labels given for their instance ids.
class BufferText
{
public:
    // Label by material instance id. A recorded material without an entry here is printed as "?",
    // so it stands out in a comparison.
    std::map<int32_t, std::string> materials;

    // Walks the native command stream behind the managed handle. Each command is a 4-byte kind,
    // padding up to its payload's alignment, the payload, then padding to the next multiple of 4.
    // The layout table gives the alignment and size for each kind, so this walk must follow the
    // same packing as the recorder. An empty stream gives no lines.
    Lines Of(Ref<Engine::Rendering::CommandBuffer> buffer) const
    {
        const auto& native = *reinterpret_cast<const RenderingCommandBuffer*>(buffer->m_NativeHandle.value);
        Lines lines;
        const uint8_t* data = native.Stream().Data();
        size_t at = 0;
        while (at + 4 <= native.Stream().Size())
        {
            uint32_t kind;
            std::memcpy(&kind, data + at, 4);
            const CommandPayloadLayout& layout = GetCommandPayloadLayout(kind);
            // Rounds the offset after the kind up to the payload's alignment. With a command at 24
            // and an alignment of 8, the kind ends at 28 and the payload starts at (28 + 7) / 8 *
            // 8 = 32.
            const size_t payload = (at + 4 + layout.alignment - 1) / layout.alignment * layout.alignment;
            lines.push_back(Line(native, CommandKind(kind), data + payload));
            // A variable-sized command has more bytes than fixedBytes tells, so the next command
            // cannot be found from it. Its own line is kept, and the text ends there.
            if (IsVariableCommandKind(kind))
                break;
            // The next kind starts at a multiple of 4: a 13-byte payload at 32 ends at 45, so the
            // walk goes on at 48.
            at = (payload + layout.fixedBytes + 3) / 4 * 4;
        }
        return lines;
    }

private:
    // Copies the bytes out instead of casting the pointer, so the stream's address needs no
    // particular alignment. T has to be a plain, trivially copyable payload struct.
    template<class T>
    static T Read(const uint8_t* at)
    {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    }
    // ids: the side list the target's object was recorded in (textures read, or targets drawn into).
    static std::string Target(const dynamic_array<int32_t>& ids, const RecordedTarget& t)
    {
        // These types refer to an object in the side list, so they mean nothing when the index is
        // negative or the listed id is 0. The index is tested first, which keeps ids from being
        // read at a negative position. With a real id they fall through to "texture" unless a case
        // below matches.
        if ((t.type == -1 || t.type == -2 || t.type == kUnusedTargetType) && (t.listIndex < 0 || ids[t.listIndex] == 0))
            return "nothing";
        switch (t.type)
        {
            case -4: return Prop(t.nameID);
            case 2: return "camera";
            case 10: return "gbuffer0";
            case 0: return "none";
            default: return "texture";
        }
    }
    std::string Material(const RenderingCommandBuffer& native, int32_t index) const
    {
        // No material, either by index or by an id of 0, means a plain copy.
        if (index < 0 || native.MaterialIDs()[index] == 0)
            return "copy";
        const auto found = materials.find(native.MaterialIDs()[index]);
        return found == materials.end() ? "?" : found->second;
    }
    // One command as one line of text. The side lists in the native buffer hold the instance ids
    // of textures, render targets and materials, and the payloads only carry indices into them, so
    // each reference is resolved against the list it was recorded in.
    std::string Line(const RenderingCommandBuffer& native, CommandKind kind, const uint8_t* at) const
    {
        switch (kind)
        {
            case CommandKind::GetTemporaryRT:
            {
                const auto p = Read<GetTemporaryRTPayload>(at);
                std::string text = "get " + Prop(p.nameID) + " " + std::to_string(p.desc.width) + "x" + std::to_string(p.desc.height) + " f" +
                    std::to_string(p.desc.colorFormat) + (p.filterMode == 0 ? " point" : " bilinear");
                // Linear is printed and sRGB is not: "lin" stands for a descriptor whose sRGB flag
                // is clear.
                if ((p.desc.flags & kRecordedDescSRGB) == 0)
                    text += " lin";
                if (p.desc.depthClass != 0)
                    text += " d";
                return text;
            }
            case CommandKind::ReleaseTemporaryRT: return "release " + Prop(Read<ReleaseTemporaryRTPayload>(at).nameID);
            case CommandKind::Blit:
            {
                const auto p = Read<BlitPayload>(at);
                const std::string material = Material(native, p.materialIndex);
                // A plain copy prints without a pass number, since the pass only means something
                // together with a material.
                const std::string how = material == "copy" ? material : material + "#" + std::to_string(p.shaderPass);
                // The source is looked up among the textures read and the destination among the
                // targets drawn into. Swapping the lists would resolve an index to an unrelated
                // object.
                return Target(native.TextureIDs(), p.source) + ">" + Target(native.RenderTargetIDs(), p.destination) + " " + how;
            }
            case CommandKind::SetGlobalTexture:
            {
                const auto p = Read<SetGlobalTexturePayload>(at);
                // The payload stores the target's parts separately, so they are put back together
                // in order to share the naming in Target.
                return "tex " + Prop(p.nameID) + "=" + Target(native.TextureIDs(), RecordedTarget{p.type, p.targetNameID, p.textureListIndex});
            }
            case CommandKind::SetGlobalFloat:
            {
                const auto p = Read<SetGlobalFloatPayload>(at);
                return "float " + Prop(p.nameID) + "=" + Number(p.value);
            }
            case CommandKind::SetGlobalVector:
            {
                const auto p = Read<SetGlobalVectorPayload>(at);
                return "vec " + Prop(p.nameID) + "=" + Number(p.value[0]) + "," + Number(p.value[1]) + "," + Number(p.value[2]) + "," +
                    Number(p.value[3]);
            }
            case CommandKind::DrawMesh:
            {
                const auto p = Read<DrawMeshPayload>(at);
                return "draw " + Material(native, p.materialIndex) + "#" + std::to_string(p.shaderPass);
            }
            case CommandKind::SetRenderTargetMulti:
            {
                const auto p = Read<SetRenderTargetMultiPayload>(at);
                std::string text = "targets";
                // Only the first colorCount entries of the fixed arrays are read.
                for (int32_t i = 0; i < p.colorCount; ++i)
                    text += " " + Target(native.RenderTargetIDs(), RecordedTarget{p.colorType[i], p.colorNameID[i], p.colorListIndex[i]});
                return text + " depth " + Target(native.RenderTargetIDs(), RecordedTarget{p.depthType, p.depthNameID, p.depthListIndex});
            }
            // A kind without its own text still gets a line, so an unexpected command breaks the
            // comparison instead of vanishing from it.
            default: return "kind " + std::to_string(uint32_t(kind));
        }
    }
};

::Material& NativeMaterial(Ref<Engine::Material> material) { return *reinterpret_cast<::Material*>(material->m_CachedPtr.value); }
// The way back from Prop: the id that belongs to a property name, for reading values off the
// native material.
FastPropertyName PropertyName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}
float FloatOf(Ref<Engine::Material> material, const char* property) { return NativeMaterial(material).GetFloat(PropertyName(property)); }
// Vector properties are read through the colour getter, so x, y, z and w arrive as r, g, b and a.
std::vector<float> VectorOf(Ref<Engine::Material> material, const char* property)
{
    const ColorRGBAf c = NativeMaterial(material).GetColor(PropertyName(property));
    return {c.r, c.g, c.b, c.a};
}
// All enabled keywords as one string. Comparing the whole string also catches a keyword left on
// from an earlier setting.
std::string KeywordsOf(Ref<Engine::Material> material) { return NativeMaterial(material).GetShaderKeywords().c_str(); }

// Gives each test a context of profile, camera, material cache and texture pool, plus one command
// buffer. A test binds an effect to the context, changes the profile's settings, records, and
// compares the buffer's text or the material's values. The starting point is a 64 x 64 screen with
// HDR off. The screen size and device capabilities reach beyond the test, so TearDown puts them
// back.
class PostProcessingBufferEffectsTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        profile = Engine::ScriptableObject::CreateInstance<Game::PostProcessingProfile>();
        camera = Make("EffectCamera")->AddComponent<Engine::Camera>();
        context = zorbel::New<Game::PostProcessingContext>();
        context->profile = profile;
        context->camera = camera;
        context->materialCache = zorbel::New<Game::PostMaterialFactory>();
        context->texturePool = zorbel::New<Game::PostRenderTextureFactory>();
        buffer = zorbel::New<Engine::Rendering::CommandBuffer>();
        camera->set_allowHDR(false);
        SetScreen(64, 64);
        // The null device samples and renders no format; here it does the 8-bit ones the history and the
        // circle of confusion are made in.
        GraphicsCaps& caps = GetGraphicsCaps();
        for (GraphicsFormat format : kFormats)
        {
            // Saved in the order of kFormats, before the bits are added; TearDown pairs the two by
            // index.
            usages.push_back(caps.formatUsage[format]);
            caps.formatUsage[format] |= (1u << kUsageSample) | (1u << kUsageRender);
        }
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Restored backwards on purpose. If two entries of kFormats name the same format, the
        // later save already holds the added bits, and going in reverse lets the first, original
        // value be written last.
        for (size_t i = std::size(kFormats); i-- > 0;)
            caps.formatUsage[kFormats[i]] = usages[i];
        // Puts the capabilities back and also touches the native camera, so it has to run before
        // the base TearDown.
        SetDeferred(false);
        buffer->Dispose();
        context->texturePool->ReleaseAll();
        context->materialCache->Dispose();
        Engine::Object::DestroyImmediate(profile);
        SetScreen(MechanicsTests::kScreenWidth, MechanicsTests::kScreenHeight);
        MechanicsPlayerTest::TearDown();
    }
    ::Camera& Native() { return *reinterpret_cast<::Camera*>(camera->m_CachedPtr.value); }
    // Stand-in materials (of the sprite shader) under the effect's shader names, labelled for the buffer text.
    void StandIns(std::initializer_list<std::pair<const char*, const char*>> shaders)
    {
        Ref<Engine::Shader> sprite = Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName));
        for (const auto& [name, label] : shaders)
        {
            Ref<Engine::Material> material = zorbel::New<Engine::Material>(sprite);
            // Filed in the cache under the name the effect asks for, so the effect draws with this
            // material. MaterialOf reads the same dictionary, which lets a test look at the values
            // the effect set.
            context->materialCache->materials->Add(String::FromUtf8(name), material);
            // The buffer records materials by instance id, so the label is stored under that id.
            text.materials[material->GetInstanceID()] = label;
        }
    }
    Ref<Engine::Material> MaterialOf(const char* shader)
    {
        Ref<Engine::Material> material;
        // A missing entry is reported but does not stop the test; the returned reference is then
        // null.
        EXPECT_TRUE(context->materialCache->materials->TryGetValue(String::FromUtf8(shader), material));
        return material;
    }
    // A perspective camera drawing through the G-buffer (the device says it can, with 8 targets), or the forward default.
    void SetDeferred(bool on)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // The device's values are saved only on the first switch to deferred. A second call with
        // true would otherwise save the forced values as if they were the device's.
        if (on && !deferredSet)
        {
            savedDeferred = caps.supportsDeferred;
            savedTargets = caps.renderTargetCount;
        }
        // Turning it off when it was never on leaves the capabilities alone, since nothing has
        // been saved yet. The camera's projection and path are set in either case.
        if (on || deferredSet)
        {
            caps.supportsDeferred = on ? true : savedDeferred;
            caps.renderTargetCount = on ? 8 : savedTargets;
        }
        deferredSet = on;
        Native().SetOrthographic(!on);
        Native().SetRenderingPath(on ? 3 : -1);
    }
    // Records the effect once into an emptied buffer and returns the text. It calls RecordCommands
    // whatever IsActive says, so a test can record an effect that is switched off. A managed
    // exception becomes a test failure, and the commands recorded before it are still returned.
    template<class Effect>
    Lines Recorded(Ref<Effect> effect)
    {
        buffer->Clear();
        try
        {
            effect->RecordCommands(buffer);
        }
        catch (const zorbel::ManagedException& e)
        {
            ADD_FAILURE() << "raised " << MechanicsTests::Describe(e);
        }
        return text.Of(buffer);
    }

    Ref<Game::PostProcessingProfile> profile;
    Ref<Engine::Camera> camera;
    Ref<Game::PostProcessingContext> context;
    Ref<Engine::Rendering::CommandBuffer> buffer;
    BufferText text;
    // deferredSet says that the capabilities are overridden at the moment and that the saved
    // values are valid.
    bool deferredSet = false, savedDeferred = false;
    const GraphicsFormat kFormats[5] = {kFormatRGBA8_UNorm, kFormatRGBA8_SRGB, GetGraphicsFormatForTextureFormat(kTexFormatARGB32, false),
        GetGraphicsFormatForTextureFormat(kTexFormatARGB32, true), kFormatR8_UNorm};
    // The usage bits from before SetUp, parallel to kFormats.
    std::vector<uint32_t> usages;
    int32_t savedTargets = 1;
};

// Ambient occlusion by source and output: the estimate at half size (odd widths round down), the blurs at full
// size, then the composite through a copy, the G-buffer's ambient with two targets, or the debug view that halts.
TEST_F(PostProcessingBufferEffectsTest, AmbientOcclusionRecordsItsSourceBlursAndOutput)
{
    StandIns({{Names::OcclusionBlitShader, "B"}, {Names::OcclusionShader, "O"}});
    Ref<Game::AmbientOcclusionEffect> ao = zorbel::New<Game::AmbientOcclusionEffect>();
    ao->Bind(context, profile->ambientOcclusionConfig);
    Game::AmbientOcclusionConfig& config = *profile->ambientOcclusionConfig;
    EXPECT_FALSE(ao->IsActive()) << "off until enabled";
    config.enabled = true;
    EXPECT_TRUE(ao->IsActive());
    config.values.intensity = 0.0f;
    EXPECT_FALSE(ao->IsActive()) << "no strength, no effect";
    // Back to the default values for the table. The enabled switch lies outside values, so the
    // effect stays on.
    config.values = Game::AmbientOcclusionValues::Default();

    const Lines blurs = {"tex _MainTex=_PostOcclusionTex"};
    const struct
    {
        bool deferred, hdr, ambientOnly, highPrecision, downsample;
        int32_t debugMode, width;
        // The source picks the estimate's pass: 0, 1 and 2 draw with O#0, O#1 and O#2, and source
        // 2 also moves the first blur from pass 3 to pass 4. The event is 21 only where the result
        // goes into the ambient target, and 12 otherwise.
        int32_t source, depthModes, event;
        // Left empty where only the derived values are checked and not the commands. In the filled
        // rows the colour copy has format 7 without HDR and 9 with it, and the first row halves
        // 1919 to 959.
        Lines lines;
    } rows[] = {
        {false, false, false, false, true, 0, 1919, 1, 2, 12,
            {"get _PostOcclusionTex 959x32 f0 bilinear lin", "nothing>_PostOcclusionTex O#1", "get _PostOcclusionBlur1 1919x64 f0 bilinear lin",
                "tex _MainTex=_PostOcclusionTex", "_PostOcclusionTex>_PostOcclusionBlur1 O#3", "release _PostOcclusionTex",
                "get _PostOcclusionBlur2 1919x64 f0 bilinear lin", "tex _MainTex=_PostOcclusionBlur1", "_PostOcclusionBlur1>_PostOcclusionBlur2 O#5",
                "release _PostOcclusionBlur1", "get _PostTarget1 1919x64 f7 bilinear", "camera>_PostTarget1 B#0", "tex _MainTex=_PostTarget1",
                "_PostTarget1>camera O#6", "release _PostTarget1", "release _PostOcclusionBlur2"}},
        {false, true, false, true, false, 0, 64, 0, 3, 12,
            {"get _PostOcclusionTex 64x64 f0 bilinear lin", "nothing>_PostOcclusionTex O#0", "get _PostOcclusionBlur1 64x64 f0 bilinear lin",
                "tex _MainTex=_PostOcclusionTex", "_PostOcclusionTex>_PostOcclusionBlur1 O#3", "release _PostOcclusionTex",
                "get _PostOcclusionBlur2 64x64 f0 bilinear lin", "tex _MainTex=_PostOcclusionBlur1", "_PostOcclusionBlur1>_PostOcclusionBlur2 O#5",
                "release _PostOcclusionBlur1", "get _PostTarget1 64x64 f9 bilinear", "camera>_PostTarget1 B#0", "tex _MainTex=_PostTarget1",
                "_PostTarget1>camera O#6", "release _PostTarget1", "release _PostOcclusionBlur2"}},
        {true, true, true, false, true, 0, 64, 2, 0, 21,
            {"get _PostOcclusionTex 32x32 f0 bilinear lin", "nothing>_PostOcclusionTex O#2", "get _PostOcclusionBlur1 64x64 f0 bilinear lin",
                "tex _MainTex=_PostOcclusionTex", "_PostOcclusionTex>_PostOcclusionBlur1 O#4", "release _PostOcclusionTex",
                "get _PostOcclusionBlur2 64x64 f0 bilinear lin", "tex _MainTex=_PostOcclusionBlur1", "_PostOcclusionBlur1>_PostOcclusionBlur2 O#5",
                "release _PostOcclusionBlur1", "targets gbuffer0 camera depth camera", "draw O#7", "release _PostOcclusionBlur2"}},
        // Ambient-only output needs HDR: without it the deferred camera composites at event 12.
        {true, false, true, false, true, 0, 64, 2, 0, 12, {}},
        {true, true, true, false, true, 4, 64, 2, 0, 12,
            {"get _PostOcclusionTex 32x32 f0 bilinear lin", "nothing>_PostOcclusionTex O#2", "get _PostOcclusionBlur1 64x64 f0 bilinear lin",
                "tex _MainTex=_PostOcclusionTex", "_PostOcclusionTex>_PostOcclusionBlur1 O#4", "release _PostOcclusionTex",
                "get _PostOcclusionBlur2 64x64 f0 bilinear lin", "tex _MainTex=_PostOcclusionBlur1", "_PostOcclusionBlur1>_PostOcclusionBlur2 O#5",
                "release _PostOcclusionBlur1", "tex _MainTex=_PostOcclusionBlur2", "_PostOcclusionBlur2>camera O#8", "release _PostOcclusionBlur2"}},
    };
    for (const auto& row : rows)
    {
        SetScreen(row.width, 64);
        SetDeferred(row.deferred);
        camera->set_allowHDR(row.hdr);
        config.values.ambientOnlyOutput = row.ambientOnly;
        config.values.highPrecisionDepth = row.highPrecision;
        config.values.downsample = row.downsample;
        profile->debugViewsConfig->values.mode = row.debugMode;
        // Debug mode 4 sets this flag and the check below reads it, so each row has to start with
        // it cleared.
        context->halted = false;
        const std::string what = std::to_string(row.deferred) + std::to_string(row.hdr) + std::to_string(row.ambientOnly) +
            std::to_string(row.highPrecision) + " mode " + std::to_string(row.debugMode);
        EXPECT_EQ(ao->DepthSourceKind(), row.source) << what;
        EXPECT_EQ(ao->DepthModesNeeded(), row.depthModes) << what;
        EXPECT_EQ(ao->CommandEvent(), row.event) << what;
        // Recorded for the row without lines too, because the halted flag and the downsample value
        // checked below are set while recording.
        const Lines lines = Recorded(ao);
        if (!row.lines.empty())
        {
            EXPECT_EQ(lines, row.lines) << what;
        }
        EXPECT_EQ(context->halted, row.debugMode == 4) << what;
        EXPECT_EQ(FloatOf(MaterialOf(Names::OcclusionShader), Names::OcclusionDownsample), row.downsample ? 0.5f : 1.0f);
    }
    // The last row leaves the camera deferred with high-precision depth off. The forced forward
    // path then has something to override, and the answer is 1 rather than the 0 that high
    // precision gives on a forward camera.
    camera->set_allowHDR(false);
    profile->debugViewsConfig->values.mode = 0;
    config.values.forceForwardPath = true;
    EXPECT_EQ(ao->DepthSourceKind(), 1) << "forced forward on a deferred camera reads the depth and normals";
    EXPECT_FALSE(ao->CanWriteAmbient());
}

// The occlusion shader gets the fog of a forward camera (its mode's keyword and the parameters) and the
// fog-off keyword when the scene has none or the camera draws through the G-buffer.
TEST_F(PostProcessingBufferEffectsTest, AmbientOcclusionFollowsTheScenesFog)
{
    StandIns({{Names::OcclusionBlitShader, "B"}, {Names::OcclusionShader, "O"}});
    Ref<Game::AmbientOcclusionEffect> ao = zorbel::New<Game::AmbientOcclusionEffect>();
    ao->Bind(context, profile->ambientOcclusionConfig);
    RenderSettings& scene = *GetRenderSettingsPtr();
    // The render settings are shared by the whole scene, so the fog switch and mode are kept here
    // and put back at the end.
    const bool fog = scene.m_Fog;
    const int32_t mode = scene.m_FogMode;
    const struct
    {
        bool fog, deferred;
        int32_t mode;
        // The rows share one material, so each expected string also shows that the keyword of the
        // row before was switched off. Mode 7 matches no keyword and must leave none on.
        const char* keywords;
    } rows[] = {{false, false, 1, Names::FogOffKeyword}, {true, false, 1, Names::FogLinearKeyword}, {true, false, 2, Names::FogExponentialKeyword},
        {true, false, 3, Names::FogExponentialSquaredKeyword}, {true, false, 7, ""}, {true, true, 1, Names::FogOffKeyword}};
    for (const auto& row : rows)
    {
        scene.m_Fog = row.fog;
        scene.m_FogMode = row.mode;
        SetDeferred(row.deferred);
        Recorded(ao);
        EXPECT_EQ(KeywordsOf(MaterialOf(Names::OcclusionShader)), row.keywords) << row.fog << " " << row.mode << " " << row.deferred;
    }
    scene.m_Fog = fog;
    scene.m_FogMode = mode;
}

// Depth of field's lens: the focal length from millimetres or from the field of view, the coefficient and the
// circle's limit (the defaults give 0.000935 and 0.00926 at 1080 rows), and finite values where the focus
// reaches the focal length or the f-number is 0.
TEST_F(PostProcessingBufferEffectsTest, DepthOfFieldDerivesItsLensFromTheSettings)
{
    using D = Game::DepthOfFieldEffect;
    Ref<D> dof = zorbel::New<D>();
    dof->Bind(context, profile->depthOfFieldConfig);
    Game::DepthOfFieldValues& v = profile->depthOfFieldConfig->values;
    // The default focal length is 50 mm, held in metres.
    EXPECT_FLOAT_EQ(dof->FocalLength(), 0.05f);
    const float s1 = D::FocusDistance(v.sharpDistance, 0.05f);
    EXPECT_FLOAT_EQ(s1, 10.0f);
    EXPECT_NEAR(D::LensCoefficient(0.05f, s1, v.aperture), 0.000935f, 1e-6f);
    // The limit is the kernel's radius as a share of the height: 10 / 1080 = 0.00926 by default,
    // and 18 / 1080 for kernel 3. At 64 rows 18 / 64 would be 0.28, so the cap of 0.05 takes over.
    EXPECT_NEAR(dof->CocLimit(1080.0f), 0.00926f, 1e-5f);
    v.blurKernel = 3;
    EXPECT_FLOAT_EQ(dof->CocLimit(1080.0f), 18.0f / 1080.0f);
    EXPECT_FLOAT_EQ(dof->CocLimit(64.0f), 0.05f) << "at most 0.05";
    // The field of view needs a perspective camera. Half of it, 30 degrees, gives 0.012 /
    // tan(30°), about 0.0208 m.
    Native().SetOrthographic(false);
    Native().SetFieldOfView(60.0f);
    v.focalFromFov = true;
    EXPECT_NEAR(dof->FocalLength(), 0.012f / std::tan(30.0f * 0.017453292f), 1e-6f);

    const struct
    {
        // Focus at the focal length, nearer than it, an f-number of 0, and a focus of 0 together
        // with an f-number of 0. Each could make a division by 0 or a negative coefficient if the
        // inputs were used as they are.
        float sharpDistance, focalLength, aperture;
    } degenerate[] = {{0.05f, 0.05f, 5.6f}, {0.01f, 0.05f, 5.6f}, {10.0f, 0.05f, 0.0f}, {0.0f, 0.2f, 0.0f}};
    for (const auto& row : degenerate)
    {
        const float focus = D::FocusDistance(row.sharpDistance, row.focalLength);
        const float coeff = D::LensCoefficient(row.focalLength, focus, row.aperture);
        // Strictly greater: the distance between focus and focal length must not reach 0, so
        // FocusDistance has to push a near focus beyond the focal length.
        EXPECT_GT(focus, row.focalLength) << row.sharpDistance << " " << row.aperture;
        EXPECT_TRUE(std::isfinite(coeff) && coeff > 0.0f) << row.sharpDistance << " " << row.aperture;
    }
}

// Depth of field's blits: the circle from depth, steadied against the last frame's while temporal smoothing runs
// (its last circle read back, at the new size after a resize), the half-size copy, the kernel's blur and the filter back;
// the combined pass gets the blurred image and the circle, or the debug view that halts the rest.
TEST_F(PostProcessingBufferEffectsTest, DepthOfFieldBlitsTheCircleTheBlurAndHandsThemToTheCombinedPass)
{
    StandIns({{Names::DepthOfFieldShader, "D"}});
    Ref<Game::DepthOfFieldEffect> dof = zorbel::New<Game::DepthOfFieldEffect>();
    dof->Bind(context, profile->depthOfFieldConfig);
    profile->depthOfFieldConfig->enabled = true;
    ASSERT_TRUE(dof->IsActive());
    Ref<Engine::Material> material = MaterialOf(Names::DepthOfFieldShader);
    Ref<Engine::Material> uber = zorbel::New<Engine::Material>(Engine::Shader::Find(String::FromUtf8(orvan::sample::kSpriteShaderName)));
    Ref<Engine::RenderTexture> source = Engine::RenderTexture::GetTemporary(64, 64, 0, Engine::RenderTextureFormat::ARGB32);
    std::vector<const void*> seen;
    // Names textures by role so that the expected lines need no pointers: N for none, S for the
    // source, H for the circle the effect keeps, and T0, T1 and so on in order of first
    // appearance. H means whatever cocPrevious holds after the frame, so the circle kept from the
    // frame before shows up as a T.
    const auto named = [&](const void* t) -> std::string {
        if (t == nullptr)
            return "N";
        if (t == source.Get())
            return "S";
        if (t == dof->cocPrevious.Get())
            return "H";
        const auto at = std::find(seen.begin(), seen.end(), t);
        if (at == seen.end())
            seen.push_back(t);
        return "T" + std::to_string(std::find(seen.begin(), seen.end(), t) - seen.begin());
    };
    // Runs one frame of the effect and returns its blits as text. The recorded blits, the combined
    // pass's keywords and the halted flag are cleared first, so nothing carries over except the
    // effect's own history and the textures still out of the pool.
    const auto frame = [&](bool temporal) {
        MechanicsTests::RecordedBlits().clear();
        uber->set_shaderKeywords(nullptr);
        context->halted = false;
        dof->PrepareFrame(source, uber, temporal, Engine::Vector2{0.25f, 0.5f}, 0.85f);
        // Numbering starts again at T0 for each frame.
        seen.clear();
        Lines blits;
        for (const auto& blit : MechanicsTests::RecordedBlits())
        {
            EXPECT_EQ(blit.material, material.Get());
            blits.push_back(named(blit.source) + ">" + named(blit.destination) + " #" + std::to_string(blit.pass));
        }
        return blits;
    };
    // T0 is the circle and T1 the half-size copy. T1 is blurred into T2 with the default kernel's
    // pass 4 and filtered back into T1, so the result ends in T1 and T2 can go back to the pool.
    EXPECT_EQ(frame(false), (Lines{"N>T0 #0", "S>T1 #2", "T1>T2 #4", "T2>T1 #7"}));
    EXPECT_EQ(context->texturePool->get_HandedOutCount(), 2) << "the circle and the blurred image stay out for the frame";
    EXPECT_EQ(KeywordsOf(uber), Names::DepthOfFieldKeyword);
    const std::vector<float> params = VectorOf(uber, Names::DepthOfFieldUberParameters);
    // In order: the focus distance, the lens coefficient and the circle's limit. The effect's own
    // material gets the limit's reciprocal, 1 / 0.05 = 20.
    EXPECT_FLOAT_EQ(params[0], 10.0f);
    EXPECT_NEAR(params[1], 0.000935f, 1e-6f);
    EXPECT_FLOAT_EQ(params[2], 0.05f) << "64 rows: the limit of 0.05";
    EXPECT_FLOAT_EQ(FloatOf(material, Names::DepthOfFieldRcpMaxCoc), 20.0f);
    // Ends the frame for the pool, so that the next count of handed-out textures starts from 0.
    context->texturePool->ReleaseAll();

    // Temporal smoothing: the first frame has no usable history (blend 0); the next one reads it.
    EXPECT_EQ(frame(true), (Lines{"N>T0 #0", "N>H #1", "S>T1 #2", "T1>T2 #4", "T2>T1 #7"}));
    // The jitter passed in arrives in x and y. The third value is the blend, held at 0 instead of
    // the 0.85 passed in while there is no history to blend with.
    EXPECT_EQ(VectorOf(material, Names::DepthOfFieldTemporalParameters), (std::vector<float>{0.25f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(context->texturePool->get_HandedOutCount(), 1) << "the steadied circle is the effect's own";
    // Kept as a bare pointer only to compare identities after the next frame has replaced the
    // texture.
    const void* history = dof->cocPrevious.Get();
    context->texturePool->ReleaseAll();
    // The null device creates no texture, so its history is never usable: the blend stays 0 (the player's
    // frames show the blended history).
    EXPECT_FALSE(dof->PreviousCocUsable(64, 64));
    MechanicsTests::RecordedBlits().clear();
    frame(true);
    // Asserted because the second blit, the one that steadies the circle, is read by index next.
    ASSERT_GE(MechanicsTests::RecordedBlits().size(), 2u);
    EXPECT_EQ(MechanicsTests::RecordedBlits()[1].source, history) << "last frame's circle is read";
    EXPECT_NE(dof->cocPrevious.Get(), history);
    EXPECT_EQ(VectorOf(material, Names::DepthOfFieldTemporalParameters)[2], 0.0f);
    context->texturePool->ReleaseAll();
    // A width of 48 no longer fits the kept circle, so after the next frame the history has to
    // have the new width.
    SetScreen(48, 64);
    frame(true);
    EXPECT_EQ(dof->cocPrevious->get_width(), 48);
    context->texturePool->ReleaseAll();
    SetScreen(64, 64);

    // Kernel 3 changes only the blur's pass, from 4 to 6. View mode 6 leaves the blits alone but
    // swaps the combined pass's keyword and halts what follows.
    profile->depthOfFieldConfig->values.blurKernel = 3;
    profile->debugViewsConfig->values.mode = 6;
    EXPECT_EQ(frame(false), (Lines{"N>T0 #0", "S>T1 #2", "T1>T2 #6", "T2>T1 #7"}));
    EXPECT_EQ(KeywordsOf(uber), Names::DepthOfFieldViewKeyword);
    EXPECT_TRUE(context->halted);
    context->texturePool->ReleaseAll();
    dof->OnEffectDisable();
    EXPECT_TRUE(zorbel::IsNull(dof->cocPrevious));
    // The source came from the engine's temporary pool and not from the context's, so ReleaseAll
    // does not cover it.
    Engine::RenderTexture::ReleaseTemporary(source);
    Engine::Object::DestroyImmediate(uber);
}

// The velocity blur's sizes from the height (5 % of it, tiles of a multiple of 8), at least one pixel on small
// frames; the reconstruction's loop count from the samples.
TEST_F(PostProcessingBufferEffectsTest, MotionBlurSizesFollowTheHeightAndStayFiniteOnSmallFrames)
{
    // For 1080 rows: 5 % is 54, the next multiple of 8 is 56, the loop runs 56 / 8 = 7 times, and
    // the offset is -(7 - 1) / 2 = -3. For 16 rows 5 % is 0.8, which would round down to 0, so the
    // blur is raised to 1.
    const struct
    {
        int32_t height, maxBlur, tileSize;
        float offset;
        int32_t loop;
    } rows[] = {{1080, 54, 56, -3.0f, 7}, {720, 36, 40, -2.0f, 5}, {64, 3, 8, 0.0f, 1}, {16, 1, 8, 0.0f, 1}, {0, 1, 8, 0.0f, 1}};
    for (const auto& row : rows)
    {
        const Game::VelocityBlurSizes sizes = Game::VelocityBlurSizes::For(row.height);
        EXPECT_EQ(sizes.maxBlur, row.maxBlur) << row.height;
        EXPECT_EQ(sizes.tileSize, row.tileSize) << row.height;
        EXPECT_EQ(sizes.tileMaxOffset, row.offset) << row.height;
        EXPECT_EQ(sizes.tileMaxLoop, row.loop) << row.height;
    }
    // Half the samples, kept between 1 and 64: 10 gives 5, 200 is cut to 64, and both 1 and -4 end
    // at 1.
    for (const auto& [samples, loops] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {10, 5}, {128, 64}, {200, 64}, {-4, 1}})
        EXPECT_EQ(Game::VelocityBlurSizes::LoopCount(samples), loops) << samples;
    const Game::MotionBlurValues defaults = Game::MotionBlurValues::Default();
    EXPECT_EQ((std::vector<float>{defaults.shutterAngle, float(defaults.sampleCount), defaults.historyBlend}), (std::vector<float>{270.0f, 10.0f, 0.0f}));
}

// Motion blur's buffer: nothing on the first frame after enabling; the velocity blur's tile chain; frame
// blending's copy, blend and record; both together blend and record the velocity-blurred copy.
TEST_F(PostProcessingBufferEffectsTest, MotionBlurRecordsTheVelocityBlurAndFrameBlending)
{
    StandIns({{Names::MotionBlurShader, "M"}, {Names::CopyShader, "C"}});
    Ref<Game::MotionBlurEffect> blur = zorbel::New<Game::MotionBlurEffect>();
    blur->Bind(context, profile->motionBlurConfig);
    Game::MotionBlurConfig& config = *profile->motionBlurConfig;
    config.enabled = true;
    // A precondition of the next check: without motion vectors the velocity blur alone must not
    // make the effect active, so on a device that has them the expectation would not hold.
    ASSERT_FALSE(Engine::SystemInfo::get_supportsMotionVectors()) << "the test player maps no motion-vector shader";
    EXPECT_FALSE(blur->IsActive()) << "the velocity blur needs motion vectors";
    config.values.historyBlend = 0.5f;
    EXPECT_TRUE(blur->IsActive()) << "frame blending does not";
    EXPECT_EQ(blur->DepthModesNeeded(), 5);
    EXPECT_EQ(blur->CommandEvent(), 18);

    // This leaves the effect inactive on this device, but Recorded calls RecordCommands directly,
    // so the velocity blur's commands can still be examined.
    config.values.historyBlend = 0.0f;
    EXPECT_EQ(Recorded(blur), Lines{}) << "the first record after construction is empty";
    const Lines lines = Recorded(blur);
    ASSERT_FALSE(zorbel::IsNull(blur->reconstruction));
    // These formats are chosen for the device at run time, so they are put into the expected text
    // instead of being fixed there.
    const std::string tf = " f" + std::to_string(blur->reconstruction->tileFormat), vf = " f" + std::to_string(blur->reconstruction->velocityFormat);
    // For 64 rows the radius is 3, its reciprocal 0.333333 and the tile 8. The velocity is halved
    // three times, 32, 16 and 8, and the tile and neighbour textures are 64 / 8 = 8 wide. The
    // scale of 0.75 is the default shutter of 270 out of 360 degrees, and the loop count of 5 is
    // half of the 10 samples. Each temporary is released once the step that reads it has been
    // recorded.
    EXPECT_EQ(lines, (Lines{"get _PostMotionCopy 64x64 f7 point", "tex _MainTex=camera", "camera>_PostMotionCopy C#0", "float _PostVelocityScale=0.75",
                         "float _PostMaxBlurRadius=3", "float _PostRcpMaxBlurRadius=0.333333", "get _PostVelocityTex 64x64" + vf + " point lin",
                         "nothing>_PostVelocityTex M#0", "get _PostTile2 32x32" + tf + " point lin", "tex _MainTex=_PostVelocityTex",
                         "_PostVelocityTex>_PostTile2 M#1", "get _PostTile4 16x16" + tf + " point lin", "tex _MainTex=_PostTile2", "_PostTile2>_PostTile4 M#2",
                         "release _PostTile2", "get _PostTile8 8x8" + tf + " point lin", "tex _MainTex=_PostTile4", "_PostTile4>_PostTile8 M#2",
                         "release _PostTile4", "vec _PostTileMaxOffset=-0,-0,0,0", "float _PostTileMaxLoop=1", "get _PostTileTex 8x8" + tf + " point lin",
                         "tex _MainTex=_PostTile8", "_PostTile8>_PostTileTex M#3", "release _PostTile8", "get _PostNeighbourMaxTex 8x8" + tf + " point lin",
                         "tex _MainTex=_PostTileTex", "_PostTileTex>_PostNeighbourMaxTex M#4", "release _PostTileTex", "float _PostLoopCount=5",
                         "tex _MainTex=_PostMotionCopy", "_PostMotionCopy>camera M#5", "release _PostVelocityTex", "release _PostNeighbourMaxTex",
                         "release _PostMotionCopy"}));
    EXPECT_TRUE(blur->reconstruction->tileFormat == 13 || blur->reconstruction->tileFormat == 2 || blur->reconstruction->tileFormat == 0);

    // A 16-row camera: every size and the blur radius stay at least 1.
    SetScreen(16, 16);
    // The searches look for a width of 0, a height of 0, and an infinity such as the reciprocal of
    // a blur radius of 0.
    for (const std::string& line : Recorded(blur))
    {
        EXPECT_EQ(line.find(" 0x"), std::string::npos) << line;
        EXPECT_EQ(line.find("x0 "), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    SetScreen(64, 64);

    // A shutter angle of 0 switches the velocity blur off, which leaves frame blending alone.
    config.values.shutterAngle = 0.0f;
    config.values.historyBlend = 0.5f;
    const Lines blending = Recorded(blur);
    ASSERT_FALSE(zorbel::IsNull(blur->frameBlender));
    // Whether the history is compressed depends on the device, so the expected list is built for
    // whichever way the blender chose.
    const bool compressed = blur->frameBlender->compressHistory;
    Lines expected = {"get _PostMotionCopy 64x64 f7 point", "tex _MainTex=camera", "camera>_PostMotionCopy C#0"};
    // All four history slots are bound even when empty, with "none" as textures and a weight of 0,
    // so the blend reads nothing left over from before.
    for (int k = 1; k <= 4; ++k)
        for (const std::string& line : {"tex _PostHistory" + std::to_string(k) + "Luma=none", "tex _PostHistory" + std::to_string(k) + "Chroma=none",
                 "float _PostHistory" + std::to_string(k) + "Weight=0"})
            expected.push_back(line);
    for (const char* line : {"tex _MainTex=_PostMotionCopy", compressed ? "_PostMotionCopy>camera M#7" : "_PostMotionCopy>camera M#8",
             "tex _MainTex=_PostMotionCopy"})
        expected.push_back(line);
    // The compressed record draws luma and chroma into two textures in one go; the uncompressed
    // one is a single plain copy.
    if (compressed)
    {
        expected.push_back("targets texture texture depth texture");
        expected.push_back("draw M#6");
    }
    else
    {
        expected.push_back("_PostMotionCopy>texture copy");
    }
    expected.push_back("release _PostMotionCopy");
    EXPECT_EQ(blending, expected) << "nothing recorded yet weighs 0";

    config.values.shutterAngle = 270.0f;
    const Lines both = Recorded(blur);
    // The index of a line, or one past the end if it is missing. If the velocity blur's line were
    // absent, the comparison below would therefore fail.
    const auto at = [&](const std::string& line) { return std::find(both.begin(), both.end(), line) - both.begin(); };
    EXPECT_LT(at("camera>_PostMotionCopy M#5"), at(compressed ? "_PostMotionCopy>camera M#7" : "_PostMotionCopy>camera M#8"))
        << "the velocity blur fills the copy that is blended";
    EXPECT_EQ(both.back(), "release _PostMotionCopy");
    EXPECT_EQ(std::count(both.begin(), both.end(), "camera>_PostMotionCopy C#0"), 0) << "no plain copy: the velocity blur writes it";
}

// Frame blending's history: at most one record an engine frame (two cameras in one frame push one), the ring by
// the frame count, the weights by age, and a restart drops it.
TEST_F(PostProcessingBufferEffectsTest, FrameBlendingRecordsOnceAFrameAndWeighsFramesByAge)
{
    StandIns({{Names::MotionBlurShader, "M"}, {Names::CopyShader, "C"}});
    Ref<Engine::Material> material = MaterialOf(Names::MotionBlurShader);
    Ref<Game::FrameBlender> blender = zorbel::New<Game::FrameBlender>();
    // The compressed record draws into two targets at once.
    SetDeferred(true);
    for (bool compress : {false, true})
    {
        // Drops the records of the pass before, so the count of filled slots below can be exactly
        // 1.
        blender->Dispose();
        // Set by hand so that both ways are run, whatever the device would have chosen.
        blender->compressHistory = compress;
        // Together with the new frame this makes the blender take the first call as not yet
        // recorded; the second call in the same frame then has to be refused.
        blender->lastRecordedFrame = 0;
        Frame();
        const int32_t n = Engine::Time::get_frameCount();
        const auto camera = Engine::Rendering::RenderTargetIdentifier::FromType(2);
        buffer->Clear();
        blender->RecordFrame(buffer, camera, 64, 64, material);
        blender->RecordFrame(buffer, camera, 64, 64, material);
        const Lines lines = text.Of(buffer);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), compress ? "draw M#6" : "camera>texture copy"), 1) << "two cameras, one record";
        EXPECT_EQ(blender->lastRecordedFrame, n);
        // The slot is the frame count modulo 4: frame 10 goes into slot 2 and frame 14 overwrites
        // it.
        Game::BlendFrame& frame = blender->frames[n % 4];
        EXPECT_FALSE(zorbel::IsNull(frame.lumaBuffer));
        // The chroma texture exists only in a compressed record.
        EXPECT_EQ(zorbel::IsNull(frame.chromaBuffer), !compress);
        EXPECT_EQ(frame.time, Engine::Time::get_time());
        int32_t recorded = 0;
        for (int32_t i = 0; i < 4; ++i)
            recorded += zorbel::IsNull(blender->frames[i].lumaBuffer) ? 0 : 1;
        EXPECT_EQ(recorded, 1);
    }
    // A frame with all fields at zero counts as never recorded and weighs 0, however strong the
    // blending.
    Game::BlendFrame frame{};
    EXPECT_EQ(frame.HistoryWeight(0.5f, 3.0f), 0.0f) << "never recorded";
    // At time 3.0 this record is 0.1 s old. The weight is exp(-age * rate), with the rate falling
    // from 80 at strength 0 to 16 at strength 1: strength 0.5 gives a rate of 48 and exp(-4.8),
    // about 0.008. Strength 2 is treated like 1.
    frame.time = 2.9f;
    for (const auto& [strength, rate] : std::vector<std::pair<float, float>>{{0.0f, 80.0f}, {0.5f, 48.0f}, {1.0f, 16.0f}, {2.0f, 16.0f}})
        EXPECT_NEAR(frame.HistoryWeight(strength, 3.0f), std::exp(-0.1f * rate), 1e-6f) << strength;
    blender->Dispose();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(zorbel::IsNull(blender->frames[i].lumaBuffer) && zorbel::IsNull(blender->frames[i].chromaBuffer));

    Ref<Game::MotionBlurEffect> blur = zorbel::New<Game::MotionBlurEffect>();
    blur->Bind(context, profile->motionBlurConfig);
    profile->motionBlurConfig->values.historyBlend = 1.0f;
    // A new effect skips its first record. Clearing the flag lets this one through, and the
    // blender is created while recording it.
    blur->skipNextRecord = false;
    Recorded(blur);
    ASSERT_FALSE(zorbel::IsNull(blur->frameBlender));
    // Holding a reference lets the check below tell the kept blender from a newly made one.
    const Ref<Game::FrameBlender> kept = blur->frameBlender;
    blur->OnEffectDisable();
    EXPECT_EQ(blur->frameBlender.Get(), kept.Get()) << "disabling keeps the blender, without its textures";
    blur->OnEffectEnable();
    EXPECT_EQ(Recorded(blur), Lines{}) << "enabling skips one record";
    // Unlike disabling, a restart lets go of the blender itself.
    blur->RestartHistory();
    EXPECT_TRUE(zorbel::IsNull(blur->frameBlender));
}

// Deferred fog: only on a camera that draws through the G-buffer with the scene's fog on; the copy with depth,
// the pass with or without the sky, the mode's keyword and the colour made linear in a linear colour space.
TEST_F(PostProcessingBufferEffectsTest, DeferredFogRunsOnlyThroughTheGBufferWithTheScenesFog)
{
    StandIns({{Names::FogShader, "F"}});
    Ref<Game::FogEffect> fog = zorbel::New<Game::FogEffect>();
    fog->Bind(context, profile->fogConfig);
    profile->fogConfig->enabled = true;
    RenderSettings& scene = *GetRenderSettingsPtr();
    // The scene's fog and the player's colour space are global, so they are saved before the table
    // changes them and put back after it.
    const bool sceneFog = scene.m_Fog;
    const int32_t mode = scene.m_FogMode;
    const ColorRGBAf colour = scene.m_FogColor;
    PlayerSettings& player = *GetPlayerSettingsPtr();
    const int32_t space = player.GetActiveColorSpace();
    const struct
    {
        bool deferred, sceneFog, hdr, skipSky;
        int32_t mode, colourSpace;
        bool active;
        // Empty in an active row means the commands are not compared. In the filled rows skipSky
        // picks pass 1 over pass 0, and HDR changes the copy's format from 7 to 9.
        Lines lines;
        const char* keywords;
        // The red value sent for a scene colour of 0.5: unchanged in colour space 0, and converted
        // from sRGB in colour space 1, where ((0.5 + 0.055) / 1.055)^2.4 is about 0.214.
        float red;
    } rows[] = {
        {false, true, false, true, 1, 0, false, {}, "", 0.0f},
        {true, false, false, true, 1, 0, false, {}, "", 0.0f},
        {true, true, false, true, 1, 0, true, {"get _PostTarget1 64x64 f7 bilinear d", "camera>_PostTarget1 copy", "_PostTarget1>camera F#1", "release _PostTarget1"},
            Names::FogLinearKeyword, 0.5f},
        {true, true, true, false, 2, 0, true, {"get _PostTarget1 64x64 f9 bilinear d", "camera>_PostTarget1 copy", "_PostTarget1>camera F#0", "release _PostTarget1"},
            Names::FogExponentialKeyword, 0.5f},
        {true, true, false, true, 3, 1, true, {}, Names::FogExponentialSquaredKeyword, 0.214f},
        {true, true, false, true, 0, 1, true, {}, "", 0.214f},
    };
    for (const auto& row : rows)
    {
        SetDeferred(row.deferred);
        camera->set_allowHDR(row.hdr);
        scene.m_Fog = row.sceneFog;
        scene.m_FogMode = row.mode;
        scene.m_FogColor = ColorRGBAf{0.5f, 0.5f, 0.5f, 1.0f};
        player.SetActiveColorSpace(row.colourSpace);
        profile->fogConfig->values.skipSky = row.skipSky;
        const std::string what = std::to_string(row.deferred) + std::to_string(row.sceneFog) + " mode " + std::to_string(row.mode);
        EXPECT_EQ(fog->IsActive(), row.active) << what;
        // An inactive row ends here; its lines, keywords and colour are placeholders that are not
        // looked at.
        if (!row.active)
            continue;
        const Lines lines = Recorded(fog);
        if (!row.lines.empty())
        {
            EXPECT_EQ(lines, row.lines) << what;
        }
        Ref<Engine::Material> material = MaterialOf(Names::FogShader);
        EXPECT_EQ(KeywordsOf(material), row.keywords) << what;
        const std::vector<float> sent = VectorOf(material, Names::FogColour);
        EXPECT_NEAR(sent[0], row.red, 1e-3f) << what;
        // The conversion applies to the colour channels only.
        EXPECT_EQ(sent[3], 1.0f) << "alpha unchanged";
    }
    camera->set_allowHDR(false);
    player.SetActiveColorSpace(space);
    scene.m_Fog = sceneFog;
    scene.m_FogMode = mode;
    scene.m_FogColor = colour;
}

// Screen-space reflection: half-size buffers for any mode but 0 (a 1920 x 1080 chain of 960 x 540 down to
// 60 x 33), its blur chain, the switches and constants on its material, and never on a forward camera.
TEST_F(PostProcessingBufferEffectsTest, ScreenReflectionMarchesAtHalfSizeAndBlursFiveLevels)
{
    using R = Game::ScreenReflectionEffect;
    // The value is negative: 1920 / (-2 * tan(30°)) is about -1663.
    EXPECT_NEAR(R::PixelsPerMetre(1920, 60.0f), 1920.0f / (-2.0f * std::tan(30.0f * 3.1415927f / 180.0f)), 1e-2f);
    // An infinite far plane needs its own form, since near * far and near - far would not be
    // finite. It gives (near, -1, 1, 0), while the finite case gives (near * far, near - far, far,
    // 0): 0.5 * 100 = 50 and 0.5 - 100 = -99.5.
    const Engine::Vector4 infinite = R::ClipDistances(0.3f, std::numeric_limits<float>::infinity());
    EXPECT_EQ((std::vector<float>{infinite.x, infinite.y, infinite.z, infinite.w}), (std::vector<float>{0.3f, -1.0f, 1.0f, 0.0f}));
    const Engine::Vector4 finite = R::ClipDistances(0.5f, 100.0f);
    EXPECT_EQ((std::vector<float>{finite.x, finite.y, finite.z, finite.w}), (std::vector<float>{50.0f, -99.5f, 100.0f, 0.0f}));

    StandIns({{Names::ReflectionShader, "R"}});
    Ref<R> ssr = zorbel::New<R>();
    ssr->Bind(context, profile->screenReflectionConfig);
    profile->screenReflectionConfig->enabled = true;
    EXPECT_FALSE(ssr->IsActive()) << "a forward camera has no G-buffer";
    SetDeferred(true);
    EXPECT_TRUE(ssr->IsActive());
    ssr->OnEffectEnable();
    Ref<Engine::Material> material = MaterialOf(Names::ReflectionShader);
    // Picks the size out of each line that begins with "get _PostReflectionMip": the word between
    // the second and the third space, so "get _PostReflectionMip0 960x540 f0 bilinear" gives
    // "960x540". The lines' order is kept, so level 0 comes first.
    const auto mipSizes = [](const Lines& lines) {
        std::vector<std::string> sizes;
        for (const std::string& line : lines)
            if (line.rfind("get _PostReflectionMip", 0) == 0)
                sizes.push_back(line.substr(line.find(' ', 4) + 1, line.find(' ', line.find(' ', 4) + 1) - line.find(' ', 4) - 1));
        return sizes;
    };
    const struct
    {
        int32_t width, height, resolutionMode, blendMode;
        std::vector<std::string> mips;
        // half is 1 for any resolution mode other than 0, and additive is 1 only for blend mode 1.
        float half, additive;
    } rows[] = {
        {1920, 1080, 2, 0, {"960x540", "480x270", "240x135", "120x67", "60x33"}, 1.0f, 0.0f},
        {1920, 1080, 1, 1, {"960x540", "480x270", "240x135", "120x67", "60x33"}, 1.0f, 1.0f},
        {64, 64, 0, 2, {"64x64", "32x32", "16x16", "8x8", "4x4"}, 0.0f, 0.0f},
        // A small frame's last levels stay a pixel, never 0 (which would become the camera's size).
        {16, 16, 2, 0, {"8x8", "4x4", "2x2", "1x1", "1x1"}, 1.0f, 0.0f},
    };
    for (const auto& row : rows)
    {
        SetScreen(row.width, row.height);
        profile->screenReflectionConfig->values.resolutionMode = row.resolutionMode;
        profile->screenReflectionConfig->values.blendMode = row.blendMode;
        const Lines lines = Recorded(ssr);
        EXPECT_EQ(mipSizes(lines), row.mips) << row.width << " mode " << row.resolutionMode;
        // Only blits contain '>'. There are 4 up to the first mip, 2 for each of the 4 blurred
        // levels and 3 for the final image, 15 at any size.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find('>') != std::string::npos; }), 15);
        EXPECT_EQ(FloatOf(material, "_PostHalfResolution"), row.half);
        EXPECT_EQ(FloatOf(material, "_PostAdditiveReflection"), row.additive);
        // The same halving the effect does, with whole-number division, so the buffer size on the
        // material can be compared exactly.
        const int32_t rw = row.resolutionMode != 0 ? row.width / 2 : row.width, rh = row.resolutionMode != 0 ? row.height / 2 : row.height;
        EXPECT_EQ(VectorOf(material, "_PostReflectionBufferSize"), (std::vector<float>{float(rw), float(rh), 0.0f, 0.0f}));
    }
    SetScreen(64, 64);
    profile->screenReflectionConfig->values.resolutionMode = 2;
    // The whole recording at half size. The normals' buffer is recorded with a size of -1 as
    // given, while the others follow the 32 x 32 buffer. For each level the scratch has the next
    // level's size: the level is blurred along x into it, then along y from it into the next
    // level. The axis and level are set before each blit because they are global values read when
    // that blit runs.
    EXPECT_EQ(Recorded(ssr), (Lines{"get _PostNormalRoughness -1x-1 f0 point lin", "get _PostHitPoint 32x32 f2 bilinear lin",
                                 "get _PostReflectionMip0 32x32 f0 bilinear", "get _PostReflectionMip1 16x16 f0 bilinear",
                                 "get _PostReflectionMip2 8x8 f0 bilinear", "get _PostReflectionMip3 4x4 f0 bilinear", "get _PostReflectionMip4 2x2 f0 bilinear",
                                 "get _PostFilteredReflection 32x32 f0 point", "get _PostFinalReflection 32x32 f0 point", "camera>_PostNormalRoughness R#6",
                                 "camera>_PostHitPoint R#0", "camera>_PostFilteredReflection R#5", "_PostFilteredReflection>_PostReflectionMip0 R#8",
                                 "get _PostBlurScratch 16x16 f0 bilinear", "vec _PostBlurAxis=1,0,0,0", "float _PostMipLevel=0",
                                 "_PostReflectionMip0>_PostBlurScratch R#2", "vec _PostBlurAxis=0,1,0,0", "_PostBlurScratch>_PostReflectionMip1 R#2",
                                 "release _PostBlurScratch", "get _PostBlurScratch 8x8 f0 bilinear", "vec _PostBlurAxis=1,0,0,0", "float _PostMipLevel=1",
                                 "_PostReflectionMip1>_PostBlurScratch R#2", "vec _PostBlurAxis=0,1,0,0", "_PostBlurScratch>_PostReflectionMip2 R#2",
                                 "release _PostBlurScratch", "get _PostBlurScratch 4x4 f0 bilinear", "vec _PostBlurAxis=1,0,0,0", "float _PostMipLevel=2",
                                 "_PostReflectionMip2>_PostBlurScratch R#2", "vec _PostBlurAxis=0,1,0,0", "_PostBlurScratch>_PostReflectionMip3 R#2",
                                 "release _PostBlurScratch", "get _PostBlurScratch 2x2 f0 bilinear", "vec _PostBlurAxis=1,0,0,0", "float _PostMipLevel=3",
                                 "_PostReflectionMip3>_PostBlurScratch R#2", "vec _PostBlurAxis=0,1,0,0", "_PostBlurScratch>_PostReflectionMip4 R#2",
                                 "release _PostBlurScratch", "_PostReflectionMip0>_PostFinalReflection R#3", "get _PostFullScratch 64x64 f0 bilinear",
                                 "camera>_PostFullScratch R#1", "_PostFullScratch>camera copy", "release _PostFullScratch"}));
    EXPECT_EQ((std::vector<float>{FloatOf(material, "_PostRayStepPixels"), FloatOf(material, "_PostBilateralUpsample"), FloatOf(material, "_PostBackfaceMiss"),
                  FloatOf(material, "_PostBehindObjects"), FloatOf(material, "_PostHighlightDamping"), FloatOf(material, "_PostRayMaxSteps"),
                  FloatOf(material, "_PostScreenEdgeFade")}),
        (std::vector<float>{3.0f, 1.0f, 0.0f, 1.0f, 0.0f, 256.0f, 0.03f}));
    // The sign agrees with PixelsPerMetre above; the magnitude depends on the camera's field of
    // view.
    EXPECT_LT(FloatOf(material, "_PostPixelsPerMetre"), 0.0f);
    // The second component is near - far, the finite form checked at the start, so the camera's
    // real planes reached the material.
    EXPECT_EQ(VectorOf(material, "_PostClipInfo")[1], camera->get_nearClipPlane() - camera->get_farClipPlane());
}

}  // namespace
