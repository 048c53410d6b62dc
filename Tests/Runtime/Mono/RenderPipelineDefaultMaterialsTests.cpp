// Default materials asked of a render pipeline asset: null without an asset or past the last kind,
// the answer of the asset's method, null for a missing method or a null answer.
#include <gtest/gtest.h>

#include "Runtime/Mono/RenderPipelineDefaultMaterials.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/PipelineDoubleScripts.h"

namespace
{
using PipelineDoubleScripts::PipelineAssetDouble;

// Drops the double's static answer before deleting the material, so that the answer does not keep
// a wrapper whose native object is gone. The material stays null in a test that makes none.
class PipelineDefaultMaterialTest : public BindingTest
{
protected:
    void TearDown() override
    {
        PipelineAssetDouble::s_Answer = nullptr;
        if (m_Material != nullptr)
            DeleteObject(m_Material);
        BindingTest::TearDown();
    }
    Material* m_Material = nullptr;
};

TEST_F(PipelineDefaultMaterialTest, WithoutAnAssetEveryKindIsNull)
{
    // Runs one step past each end of the valid kinds 0 to 7.
    for (int kind = -1; kind <= 8; ++kind)
        EXPECT_EQ(GetPipelineDefaultMaterialOfType(kind), nullptr) << kind;
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    // The method names need no asset: they are looked up by kind alone, and a kind past the last
    // has none.
    EXPECT_EQ(PipelineDefaultMaterialMethodName(8), nullptr);
    EXPECT_STREQ(PipelineDefaultMaterialMethodName(6), "GetDefaultUIETC1SupportedMaterial");
}

TEST_F(PipelineDefaultMaterialTest, TheAssetsAnswerIsUsedUnlessTheMethodIsMissingOrAnswersNull)
{
    m_Material = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    ASSERT_NE(m_Material, nullptr);
    // The double answers with the managed wrapper, while the calls below expect the native
    // material, so this also covers the way back from wrapper to object.
    PipelineAssetDouble::s_Answer = zorbel::Ref<Managed::OrvanEngine::Material>(
        static_cast<Managed::OrvanEngine::Material*>(WrapperForObject(m_Material)));
    ScriptingObjectRef asset = NewScriptingObject(&PipelineAssetDouble::StaticClass());
    ASSERT_NE(asset, nullptr);
    struct Case
    {
        int kind;
        bool answered;
    };
    // Kinds 2 and 3 are within the range but yield nothing from this asset, and 8 has no method at
    // all. The caller sees the same null for each.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}, {5, true}, {6, true}, {7, true}, {8, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PipelineDefaultMaterialFromAsset(c.kind, asset), c.answered ? m_Material : nullptr) << c.kind;
    // Kind 0 was answered by the real asset just above, so the null here comes from the absent
    // asset alone.
    EXPECT_EQ(PipelineDefaultMaterialFromAsset(0, nullptr), nullptr);
}
} // namespace
