// The managed Shader, Material and Texture over real native shaders, materials and textures: lookups by name,
// materials made from shaders and copies, properties by name and identifier, and the texture sampler setters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Materials.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
namespace engine = Managed::OrvanEngine;
namespace System = Managed::System;
using zorbel::Ref;

// Widens each char to one UTF-16 unit without decoding, so the text must be plain ASCII: a
// two-byte UTF-8 letter would arrive as two wrong characters.
Ref<System::String> Text(const char* text)
{
    return System::String::New(std::u16string(text, text + std::char_traits<char>::length(text)));
}

class MaterialBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        CreateSharedPassContext();
        shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Lit", false));
        // The mapper already in the global slot is kept so TearDown can put it back; this test's
        // own mapper then knows just the shaders added here.
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        // Shader::Find looks names up through the mapper, so without this entry "Test/Lit" would
        // not be found and NewMaterial would pass a null shader to the constructor.
        mapper->AddShader(shader->GetInstanceID(), core::string("Test/Lit"));
    }
    void TearDown() override
    {
        // Goes from newest to oldest, and skips wrappers whose native object is already gone,
        // because GetCachedPtr returns null for those.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object* object = GetCachedPtr(it->Object()))
                DestroyObjectImmediately(object);
        // The slot is given back before the mapper is deleted, so the global never points at a
        // deleted object.
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        DestroySharedPassContext();
        BindingTest::TearDown();
    }

    // Takes the shader through Shader::Find, as a script would, and records the material in made
    // so that TearDown destroys its native side.
    Ref<engine::Material> NewMaterial()
    {
        Ref<engine::Material> material = zorbel::New<engine::Material>(engine::Shader::Find(Text("Test/Lit")));
        made.push_back(material);
        return material;
    }
    // Dereferences the cached pointer without a check, so it may be called only while the native
    // material is alive.
    static Material& Native(Ref<engine::Material> material) { return *static_cast<Material*>(GetCachedPtr(material.Object())); }
    static FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        InitFastPropertyName(name, text);
        return name;
    }

    // "Class(parameter)" of the managed exception the call raised, or "nothing".
    template<class F>
    static std::string RaisedClass(F&& call)
    {
        try
        {
            call();
        }
        catch (const zorbel::ManagedException& e)
        {
            auto* exception = static_cast<System::Exception*>(e.Get());
            std::string text = zorbel::ClassName(zorbel::ObjectClass(exception));
            // The parameter is added only for an ArgumentException that carries a name, as in
            // "ArgumentNullException(shader)"; other exceptions give the bare class name.
            if (auto* argument = dynamic_cast<System::ArgumentException*>(exception); argument && argument->_paramName.Object())
                text += "(" + argument->_paramName->ToUtf8() + ")";
            return text;
        }
        return "nothing";
    }

    orvan::test::MaterialShaderScope shaders;
    // Loaded afresh by SetUp. A test that destroys it sets this to null.
    Shader* shader = nullptr;
    ScriptMapper* mapper = nullptr;
    GameManager* previousMapper = nullptr;
    // Holds what the tests create through the managed constructors. A material built without
    // NewMaterial has to be pushed here by hand.
    std::vector<Ref<engine::Object>> made;
};

TEST_F(MaterialBindingTest, ShadersAreFoundByNameAndPropertyNamesKeepTheirIdentifiers)
{
    Ref<engine::Shader> found = engine::Shader::Find(Text("Test/Lit"));
    ASSERT_TRUE(found);
    // The wrapper leads to the very shader that was loaded, not to a copy.
    EXPECT_EQ(GetCachedPtr(found.Object()), shader);
    EXPECT_FALSE(engine::Shader::Find(Text("Test/Missing")));
    // A null name gives a null shader, just as an unknown name does, and raises nothing.
    EXPECT_FALSE(engine::Shader::Find(Ref<System::String>()));
    const int32_t gloss = engine::Shader::PropertyToID(Text("_Glossiness"));
    // The managed identifier is the native name's index, so either side can use a number obtained
    // from the other.
    EXPECT_EQ(gloss, Name("_Glossiness").index);
    EXPECT_EQ(engine::Shader::PropertyToID(Text("_Glossiness")), gloss);
    // A null name gets -1 instead of an exception.
    EXPECT_EQ(engine::Shader::PropertyToID(Ref<System::String>()), -1);
}

TEST_F(MaterialBindingTest, AMaterialNeedsALiveShaderAndTakesItsName)
{
    Ref<engine::Material> material = NewMaterial();
    EXPECT_EQ(Native(material).GetShader(), shader);
    EXPECT_EQ(std::string(Native(material).GetName()), "Test/Lit");
    EXPECT_EQ(GetCachedPtr(material->get_shader().Object()), shader);
    EXPECT_EQ(RaisedClass([] { zorbel::New<engine::Material>(Ref<engine::Shader>()); }), "ArgumentNullException(shader)");
    // This shader stays alive in spite of the variable's name; it is the one put back on the
    // material at the end.
    Ref<engine::Shader> lost = engine::Shader::Find(Text("Test/Lit"));
    // A shader the script still holds but whose engine object is gone is refused the same way.
    Shader* second = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Gone", false));
    mapper->AddShader(second->GetInstanceID(), core::string("Test/Gone"));
    // The wrapper must be fetched while the shader still exists, so that the script side holds a
    // reference whose engine object then disappears.
    Ref<engine::Shader> gone = engine::Shader::Find(Text("Test/Gone"));
    DestroyObjectImmediately(second);
    EXPECT_EQ(RaisedClass([&] { zorbel::New<engine::Material>(gone); }), "ArgumentNullException(shader)");
    // A null or destroyed shader leaves the material without a shader reference.
    material->set_shader(gone);
    // Compares the stored ID, not the resolved pointer: 0 shows that the reference itself was
    // cleared.
    EXPECT_EQ(Native(material).GetShaderInstanceID(), 0);
    material->set_shader(lost);
    EXPECT_EQ(Native(material).GetShader(), shader);
}

TEST_F(MaterialBindingTest, PropertiesWrittenByNameOrIdentifierReachTheNativeMaterial)
{
    Ref<engine::Material> material = NewMaterial();
    struct IntCase { int32_t value; float stored; };
    // Integers are kept as floats, so 3 reads back as 3.0f. The negative values show that -1 and
    // -2 are stored like any other number.
    for (IntCase c : {IntCase{3, 3.0f}, IntCase{-1, -1.0f}, IntCase{-2, -2.0f}})
    {
        material->SetInt(Text("_Glossiness"), c.value);
        EXPECT_EQ(Native(material).GetFloat(Name("_Glossiness")), c.stored) << c.value;
    }
    // Writes by identifier and reads by name below, which proves that both address the same
    // property.
    material->SetFloat(engine::Shader::PropertyToID(Text("_Glossiness")), 0.25f);
    EXPECT_EQ(Native(material).GetFloat(Name("_Glossiness")), 0.25f);
    material->SetColor(Text("_Color"), engine::Color{0.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(Native(material).GetColor(Name("_Color")), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
    // Vectors take the colour path: the same four numbers leave the same state.
    material->SetVector(engine::Shader::PropertyToID(Text("_Color")), engine::Vector4{0.5f, 0.25f, 0.0f, 1.0f});
    // Each component is exact in binary, so the colours can be compared without a tolerance.
    EXPECT_EQ(Native(material).GetColor(Name("_Color")), ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f));
    material->set_renderQueue(2450);
    EXPECT_EQ(Native(material).GetCustomRenderQueue(), 2450);
}

TEST_F(MaterialBindingTest, TexturesAreSetReadAndClearedAndTheOffsetIsNeverTheScale)
{
    Ref<engine::Material> material = NewMaterial();
    // This texture is not added to made; the test destroys it itself further down.
    Texture2D* texture = CreateObject<Texture2D>();
    texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1);
    Ref<engine::Texture> managed = zorbel::As<engine::Texture>(Ref<System::Object>(WrapperForObject(texture)));
    ASSERT_TRUE(managed);
    material->SetTexture(Text("_MainTex"), managed);
    EXPECT_EQ(Native(material).GetTexture(Name("_MainTex")), texture);
    EXPECT_EQ(GetCachedPtr(material->get_mainTexture().Object()), texture);
    // All four numbers differ, so an offset getter that returned the scale would give 2 and 3
    // instead of 0.25 and 0.5. Writing natively keeps the managed setters out of the check.
    Native(material).SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2.0f, 3.0f), Vector2f(0.25f, 0.5f));
    const engine::Vector2 offset = material->GetTextureOffset(Text("_MainTex"));
    EXPECT_EQ(offset.x, 0.25f);
    EXPECT_EQ(offset.y, 0.5f);
    // The sampler setters apply on the native texture, on all axes.
    managed->set_wrapMode(engine::TextureWrapMode::Clamp);
    managed->set_filterMode(engine::FilterMode::Point);
    managed->set_mipMapBias(-10.0f);
    // Clamp is stored as 1. The V and W axes are read directly because a setter that changed a
    // single axis could still satisfy the managed getter below.
    EXPECT_EQ(texture->GetSettings().m_WrapV, 1);
    EXPECT_EQ(texture->GetSettings().m_WrapW, 1);
    EXPECT_EQ(managed->get_wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(managed->get_filterMode(), engine::FilterMode::Point);
    // The bias is stored as given, with no clamping at -10.
    EXPECT_EQ(texture->GetSettings().m_MipBias, -10.0f);
    // A destroyed texture clears the property, as a null one does.
    DestroyObjectImmediately(texture);
    material->SetTexture(Text("_MainTex"), managed);
    // An ID of 0 means the property no longer refers to a texture at all, rather than holding on
    // to the ID of a destroyed one.
    EXPECT_EQ(Native(material).GetTextureInstanceID(Name("_MainTex")), 0);
}

TEST_F(MaterialBindingTest, CopiesKeepTheSourcesValuesAndTextMaterialsAreRefused)
{
    Ref<engine::Material> source = NewMaterial();
    source->SetFloat(Text("_Glossiness"), 0.75f);
    // The source gets a float and a keyword, because the copy has to carry over both property
    // values and keywords.
    source->EnableKeyword(Text("FX_ON"));
    Ref<engine::Material> copy = zorbel::New<engine::Material>(source);
    made.push_back(copy);
    // The copy has a native material of its own, so the equal values below are not just one object
    // read twice.
    EXPECT_NE(GetCachedPtr(copy.Object()), GetCachedPtr(source.Object()));
    EXPECT_EQ(Native(copy).GetShader(), shader);
    EXPECT_EQ(Native(copy).GetFloat(Name("_Glossiness")), 0.75f);
    EXPECT_EQ(Native(copy).GetShaderKeywords(), Native(source).GetShaderKeywords());
    EXPECT_EQ(RaisedClass([] { zorbel::New<engine::Material>(Ref<engine::Material>()); }), "ArgumentNullException(source)");
    orvan::test::LogCapture log;
    Ref<engine::Material> text = zorbel::New<engine::Material>(Text("Shader \"X\" {}"));
    made.push_back(text);
    // The string constructor does not raise: it logs the message and still leaves a live material,
    // which is why the result is tracked for TearDown.
    EXPECT_TRUE(engine::Object::EngineObjectIsAlive(text.Object()));
    EXPECT_TRUE(log.HasMessage("Trying to create a material from string - this is no longer supported."));
}

TEST_F(MaterialBindingTest, APassTheShaderLacksIsRefusedWithItsIndexAndCount)
{
    Ref<engine::Material> material = NewMaterial();
    const int32_t passes = Native(material).GetPassCount();
    // Valid indices run from 0 to passes - 1, so these are the nearest bad ones on either side.
    // With two passes they would be -1 and 2.
    for (int32_t pass : {-1, passes})
    {
        // A new capture for each index keeps the previous round's message out of the comparison.
        orvan::test::LogCapture log;
        EXPECT_FALSE(material->SetPass(pass));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Trying to access pass " + std::to_string(pass) + ", but material 'Test/Lit' subshader (0) has only " +
                                                           std::to_string(passes) + " valid passes."});
    }
}

// A pass that asks for soft vegetation is refused, silently, while no quality level turns it on.
TEST_F(MaterialBindingTest, ASoftVegetationPassIsRefusedSilentlyWhileTheQualityLevelHasItOff)
{
    // SetPass works on the current graphics device, so a recording one stands in for the length of
    // the test.
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    Ref<engine::Material> material = NewMaterial();
    const KestrandShader* runtime = shader->GetKestrandShader();
    ASSERT_NE(runtime, nullptr);
    // Reaches the same pass that SetPass(0) selects: the first one of the active subshader.
    Pass* pass = runtime->subShaders[static_cast<size_t>(runtime->activeSubShader)]->passes[0];
    // The test relies on there being no quality settings at all, which counts as soft vegetation
    // being off.
    ASSERT_EQ(GetQualitySettingsPtr(), nullptr);
    for (const bool soft : {true, false})
    {
        SCOPED_TRACE(soft);
        // Sets the option in the first round and clears it in the second. The same pass is then
        // accepted, so the option alone caused the refusal.
        pass->options = soft ? (pass->options | kPassOptionSoftVegetation) : (pass->options & ~kPassOptionSoftVegetation);
        orvan::test::LogCapture log;
        EXPECT_EQ(material->SetPass(0), !soft);
        EXPECT_EQ(log.Count(), 0u);
    }
    // The accepted pass left its channels behind; clearing them keeps that state from reaching
    // later tests.
    SetImmediatePassChannels(0);
    // The recording device is a local, so the global has to be pointed back before it goes out of
    // scope.
    SetGfxDeviceInstance(previous);
}

TEST_F(MaterialBindingTest, GLBeginDrawsWithTheLastSetPassUntilItsShaderIsDestroyed)
{
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    // Starts from a known 0, so that a positive value below can only come from SetPass.
    SetImmediatePassChannels(0);
    Ref<engine::Material> material = NewMaterial();
    ASSERT_TRUE(material->SetPass(0));
    const int32_t channels = GetImmediatePassChannels();
    EXPECT_GT(channels, 0);
    // A refused pass leaves what the last good one set up.
    orvan::test::LogCapture log;
    // An index far out of range fails and logs once, and the channels keep the value of the
    // earlier good pass.
    EXPECT_FALSE(material->SetPass(99));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(GetImmediatePassChannels(), channels);
    DestroyObjectImmediately(shader);
    shader = nullptr;
    // Destroying the shader sets the channels to -1. That differs from the 0 the test began with,
    // so it cannot be mistaken for a plain reset.
    EXPECT_EQ(GetImmediatePassChannels(), -1);
    SetImmediatePassChannels(0);
    SetGfxDeviceInstance(previous);
}

TEST_F(MaterialBindingTest, APropertyBlockReleasesItsNativeSheetOnceHoweverOftenItIsDisposed)
{
    ShaderPropertySheet* sheet = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    // The sheet starts with one reference and this makes two: one for the block to release and one
    // for the test, so the count can still be read after Dispose.
    sheet->Retain();
    Ref<engine::MaterialPropertyBlock> block = zorbel::Allocate<engine::MaterialPropertyBlock>();
    // The block takes over one reference through its raw handle, with no count added here.
    block->m_NativeHandle.value = reinterpret_cast<intptr_t>(sheet);
    block->Dispose();
    EXPECT_EQ(block->m_NativeHandle.value, 0);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    // The handle is 0 by now, so this call finds nothing to release and the count stays at 1.
    block->Dispose();
    EXPECT_EQ(sheet->GetRefCount(), 1) << "a second release would have destroyed the sheet the caller still holds";
    // Drops the test's own reference, the last one.
    sheet->Release();
}
}  // namespace
