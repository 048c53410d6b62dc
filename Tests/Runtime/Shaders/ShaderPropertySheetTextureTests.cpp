/*
 * Exercises how a property sheet stores textures: each texture is one record plus, when added
 * through a full name set, three companion vectors for tiling, texel size and HDR decoding. The
 * vectors sit ahead of the textures in the sheet, so adding one texture can move the position of
 * another, and the tests use the position a call returns or look it up again after an insertion.
 * The fixture shares one name registry, one sheet and one fake texture, and its two helpers read
 * vectors back either through the texture record or by name. The cases run from creation through
 * assignment, emptying, mismatch logging, snapping and copying between sheets to clearing by
 * texture ID.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/FakeTexturePropertySource.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace
{
class SheetTextureTest : public testing::Test
{
protected:
    static FastPropertyName Name(const char* text) { return MakePropertyName(text); }
    // Goes from the texture's position to its vector through the sheet on every call, so it
    // follows vectors that have moved. The texture position itself must still be current.
    Vector4f Auxiliary(int texturePosition, TexturePropertyNames::Auxiliary which) const
    {
        return StoredPropertyValue<Vector4f>(sheet, sheet.GetTextureAuxiliaryPosition(texturePosition, which));
    }
    // The name must already have a vector in the sheet: FindProperty gives -1 for an absent one,
    // and that would be passed straight on as a position.
    Vector4f VectorNamed(const char* name) const
    {
        return StoredPropertyValue<Vector4f>(sheet, sheet.FindProperty(Name(name), kShaderPropVector));
    }

    // Declared first so that it is constructed before mainTex, whose initializer already makes a
    // property name, and destroyed after everything that uses those names.
    PropertyNameRegistryScope registry;
    ShaderPropertySheet sheet{kMemShader};
    TexturePropertyNames mainTex{Name("_MainTex")};
    FakeTexturePropertySource texture;
};

TEST_F(SheetTextureTest, ANewTexturePropertyBringsItsThreeAuxiliaryVectors)
{
    // The sheet was empty, so the three vectors take positions 0 to 2 and the texture lands at 3.
    const int position = sheet.GetOrAddTextureProperty(mainTex);
    ASSERT_EQ(position, 3);
    const TexturePropertyValue& record = sheet.GetTextureValue(position);
    // The value offset is 0 although the position is 3: the two are separate numberings and can't
    // be swapped for each other.
    EXPECT_EQ(PropertySheetFindValueOffset(sheet, mainTex.name), 0);
    EXPECT_EQ(record.textureID, 0);
    EXPECT_EQ(record.declaredDimension, 1);
    EXPECT_EQ(record.defaultTextureName.index, -1);
    EXPECT_EQ(VectorNamed("_MainTex_ST"), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(VectorNamed("_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(VectorNamed("_MainTex_HDR"), Vector4f(1, 1, 0, 0));
    // The section end is exclusive. No other vector has been added yet, so each one in the section
    // must carry the auxiliary flag.
    for (int i = sheet.GetSectionStart(kShaderPropVector); i < sheet.GetSectionEnd(kShaderPropVector); ++i)
        EXPECT_TRUE(IsShaderPropertyAuxiliary(sheet.GetDescriptor(i))) << i;

    // Explicit auxiliary names replace the suffixed ones.
    TexturePropertyNames named(Name("_Mask"));
    // The replacement has to be in place before the property is added, because that is when the
    // vectors are created under their names.
    named.auxiliary[TexturePropertyNames::kScaleOffset] = Name("_MaskTiling");
    sheet.GetOrAddTextureProperty(named);
    EXPECT_NE(sheet.FindProperty(Name("_MaskTiling"), kShaderPropVector), -1);
    EXPECT_EQ(sheet.FindProperty(Name("_Mask_ST"), kShaderPropVector), -1);
}

TEST_F(SheetTextureTest, AddingAFloatLaterKeepsTheAuxiliaryPositionsValid)
{
    sheet.SetTextureScaleOffset(mainTex, 2, 3, 0.5f, 0.25f);
    // The nines match none of the auxiliary values, so a link that slipped onto this vector would
    // show up in the checks below.
    sheet.SetVector(Name("_Tint"), Vector4f(9, 9, 9, 9));
    sheet.SetFloat(Name("_Glossiness"), 0.5f);
    // Looked up only after both insertions, since a position taken earlier could be stale by now.
    const int position = sheet.FindProperty(mainTex.name, kShaderPropTexture);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kScaleOffset), Vector4f(2, 3, 0.5f, 0.25f));
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1, 1, 1, 1));
}

TEST_F(SheetTextureTest, SetTextureReadsTheIDAndSizePairItsFlagSelects)
{
    // HDR decode values depend on the project's colour space, so it is pinned for the length of
    // the test.
    ColorSpaceScope linear(kLinearColorSpace);
    texture.usageMode = 2;
    texture.colorSpace = 1;
    int position = sheet.SetTexture(mainTex, &texture, kSetTextureUseIDField);
    const TexturePropertyValue& record = sheet.GetTextureValue(position);
    EXPECT_EQ(record.textureID, 11);
    EXPECT_EQ(record.dimension, 2);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    // In linear space the gamma multiplier 5 is raised to the power 2.2, which gives 34.493244,
    // and 2.2 is stored as the exponent.
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kHDRDecode), Vector4f(34.493244f, 2.2f, 0, 1));

    position = sheet.SetTexture(mainTex, &texture, kSetTextureUseQueries);
    EXPECT_EQ(sheet.GetTextureValue(position).textureID, 12);
    // The flag picks the ID and the width and height but not the reciprocals: z and w change from
    // 64 and 32 to 128 and 16, while x and y stay 1/64 and 1/32.
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1.0f / 64, 1.0f / 32, 128, 16));
    // An explicit ID wins over the one the flag would read from the texture, here 99 instead of
    // 11.
    position = sheet.SetTexture(mainTex, &texture, kSetTextureUseIDField, 99);
    EXPECT_EQ(sheet.GetTextureValue(position).textureID, 99);
    // One texture and its three vectors: repeated assignments reuse the property instead of adding
    // another.
    EXPECT_EQ(sheet.GetPropertyCount(), 4);

    // Gamma decode values when the texture is not sRGB-as-linear or the project is gamma.
    texture.colorSpace = 0;
    // The linear scope is still in force, so colorSpace 0 alone brings the multiplier back from
    // 34.493244 to 5 and the exponent from 2.2 to 1.
    sheet.SetTexture(mainTex, &texture);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kHDRDecode), Vector4f(5, 1, 0, 1));
}

TEST_F(SheetTextureTest, NoTextureOrAMemorylessOneEmptiesTheProperty)
{
    texture.usageMode = 1;
    const int position = sheet.SetTexture(mainTex, &texture);
    // Set once, outside the loop, and different from the default of 1, so both passes can show
    // that emptying leaves the tiling alone.
    sheet.SetTextureScaleOffset(mainTex, 2, 2, 0, 0);
    FakeTexturePropertySource memoryless;
    memoryless.memoryless = true;
    // The casts give both entries one type; a braced list of nullptr and a pointer to the fake
    // would not deduce.
    for (const ITexturePropertySource* source : {static_cast<const ITexturePropertySource*>(nullptr),
             static_cast<const ITexturePropertySource*>(&memoryless)})
    {
        // Filled again on each pass, otherwise the second source would meet a property that the
        // first had already emptied.
        sheet.SetTexture(mainTex, &texture);
        sheet.SetTexture(mainTex, source);
        const TexturePropertyValue& record = sheet.GetTextureValue(position);
        EXPECT_EQ(record.textureID, 0);
        EXPECT_EQ(record.dimension, 0);
        EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1, 1, 1, 1));
        EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kHDRDecode), Vector4f(1, 1, 0, 0));
        EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kScaleOffset), Vector4f(2, 2, 0, 0)) << "tiling is kept";
    }
}

TEST_F(SheetTextureTest, ADimensionTheDeclarationRejectsIsLoggedAndStoredAnyway)
{
    TexturePropertyDeclaration cube;
    cube.dimension = kTexDimCUBE;
    cube.defaultTextureName = Name("white");
    // The declared dimension is recorded as the property is added, so the declaration has to come
    // before the first assignment.
    const int position = sheet.GetOrAddTextureProperty(mainTex, &cube);
    EXPECT_EQ(sheet.GetTextureValue(position).defaultTextureName, Name("white"));
    {
        // The inner scope ends this capture before the next one opens, which keeps the two sets of
        // messages apart.
        orvan::test::LogCapture log;
        sheet.SetTexture(mainTex, &texture);
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Error assigning 2D texture to cubemap texture property '_MainTex': Dimensions must match"});
    }
    // The mismatch is only reported; the 2D texture with ID 11 is bound to the cubemap property
    // all the same.
    EXPECT_EQ(sheet.GetTextureValue(position).textureID, 11);

    // An empty assignment never complains; a dimension outside the table reads "Invalid".
    orvan::test::LogCapture log;
    sheet.SetTexture(mainTex, nullptr);
    // Dimension 9 has no name in the table. This call passes only a property name, so the cubemap
    // dimension in the message comes from the record stored earlier.
    sheet.SetTextureId(mainTex.name, 5, 9, 0);
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Error assigning Invalid texture to cubemap texture property '_MainTex': Dimensions must match"});
}

TEST_F(SheetTextureTest, BindingsAndSizedTexturesFillTheAuxiliaryVectors)
{
    TextureBindingRecord binding;
    binding.textureID = 7;
    binding.dimension = kTexDim3D;
    binding.depth = 4;
    binding.multisampled = 1;
    binding.texelSize = Vector4f(0.5f, 0.25f, 2, 4);
    binding.hdrDecode = Vector4f(2, 1, -1, 0);
    // A binding brings its own texel size and HDR vectors, which are stored unchanged rather than
    // worked out from a texture.
    int position = sheet.SetTextureFromBinding(mainTex, &binding);
    TexturePropertyValue record = sheet.GetTextureValue(position);
    EXPECT_EQ(record.textureID, 7);
    EXPECT_EQ(record.depth, 4);
    EXPECT_EQ(record.multisampled, 1);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), binding.texelSize);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kHDRDecode), binding.hdrDecode);
    // ID 0 means empty even though the binding still carries a 3D dimension, a depth and a texel
    // size: the stored dimension becomes 0 and the texel vector returns to ones.
    binding.textureID = 0;
    sheet.SetTextureFromBinding(mainTex, &binding);
    EXPECT_EQ(sheet.GetTextureValue(position).dimension, 0);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1, 1, 1, 1));

    const TexturePropertyNames grab(Name("_GrabTexture"));
    // There is no dimension argument, so a sized texture is stored as 2D. Its texel vector holds
    // 1/width, 1/height, width, height.
    position = sheet.SetTextureWithSize(grab, 21, 640, 480, 1.0f / 640, 1.0f / 480);
    EXPECT_EQ(sheet.GetTextureValue(position).dimension, 2);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1.0f / 640, 1.0f / 480, 640, 480));
    // With ID 0 the sizes passed along are ignored and the defaults come back.
    position = sheet.SetTextureWithSize(grab, 0, 640, 480, 1.0f / 640, 1.0f / 480);
    EXPECT_EQ(sheet.GetTextureValue(position).dimension, 0);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1, 1, 1, 1));
}

TEST_F(SheetTextureTest, TextureIdAloneMakesNoAuxiliaryVectors)
{
    const FastPropertyName input = Name("_OrvanFBInput0");
    // Only a bare name is given, with no auxiliary names, so the record stands alone and its
    // scale-offset index is -1.
    int position = sheet.SetTextureId(input, 3, kTexDim2D, 0);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_EQ(sheet.GetTextureValue(position).textureID, 3);
    EXPECT_EQ(sheet.GetTextureValue(position).scaleOffsetIndex, -1);
    position = sheet.SetTextureId(input, 4, kTexDim2DArray, 2);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_EQ(sheet.GetTextureValue(position).depth, 2);

    // Taken by value because it is altered below; the record in the sheet must stay as it is.
    TexturePropertyValue record = sheet.GetTextureValue(position);
    // An index carried over from another record would link the copy to an unrelated vector, so
    // SetTextureRecord has to store -1 in place of 40.
    record.scaleOffsetIndex = 40;
    const int copied = sheet.SetTextureRecord(Name("_Copy"), record);
    EXPECT_EQ(sheet.GetTextureValue(copied).textureID, 4);
    EXPECT_EQ(sheet.GetTextureValue(copied).scaleOffsetIndex, -1);
}

TEST_F(SheetTextureTest, ScaleAndOffsetSnapOnlyAsPairs)
{
    struct Case
    {
        Vector4f given;
        Vector4f stored;
    };
    // Scale snaps to 1 and offset to 0 only when both halves of the pair are close. In the first
    // row y is 1.2, so x keeps 1.0000005; in the second both are near 1 and both snap. The last
    // two rows show the same for offsets, with the scale left at 2.
    const Case cases[] = {
        {{1.0000005f, 1.2f, 0, 0}, {1.0000005f, 1.2f, 0, 0}},
        {{1.0000005f, 0.9999995f, 0, 0}, {1, 1, 0, 0}},
        {{2, 2, 0.0000005f, -0.0000005f}, {2, 2, 0, 0}},
        {{2, 2, 0.0000005f, 0.5f}, {2, 2, 0.0000005f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        const int position = sheet.SetTextureScaleOffset(mainTex, c.given.x, c.given.y, c.given.z, c.given.w);
        EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kScaleOffset), c.stored);
    }
    sheet.SetTextureScaleOffset(mainTex, 3, 1.2f, 0, 0);
    // The snap looks at the whole pair after the component is written: y is now near 1 but x is
    // still 3, so neither changes.
    const int position = sheet.SetTextureScaleOffsetComponent(mainTex, 1, 0.9999995f);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kScaleOffset), Vector4f(3, 0.9999995f, 0, 0));
    // Now x is near 1 as well, so the pair snaps together, including the y of 0.9999995 that this
    // call did not set.
    sheet.SetTextureScaleOffsetComponent(mainTex, 0, 1.0000005f);
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kScaleOffset), Vector4f(1, 1, 0, 0));

    // Component 2 is the x offset. The property doesn't exist yet, so it is created with the
    // default (1, 1, 0, 0) before the component is written.
    const int fresh = sheet.SetTextureScaleOffsetComponent(TexturePropertyNames(Name("_Detail")), 2, 0.5f);
    EXPECT_EQ(Auxiliary(fresh, TexturePropertyNames::kScaleOffset), Vector4f(1, 1, 0.5f, 0));

    // Positions move as the new texture's vectors arrive: take the one returned.
    const int moved = sheet.SetTextureAndScaleOffset(mainTex, &texture, Vector2f(4, 4), Vector2f(0.5f, 0.5f));
    // Adding _Detail put three more vectors ahead of the textures, which moved _MainTex from
    // position 3 to 6.
    EXPECT_EQ(moved, position + 3);
    EXPECT_EQ(sheet.GetTextureValue(moved).textureID, 11);
    EXPECT_EQ(Auxiliary(moved, TexturePropertyNames::kScaleOffset), Vector4f(4, 4, 0.5f, 0.5f));
}

TEST_F(SheetTextureTest, CopyTextureFromTakesTheRecordAndTheVectorsAsStored)
{
    ColorSpaceScope linear(kLinearColorSpace);
    ShaderPropertySheet source(kMemShader);
    TexturePropertyDeclaration declaration;
    declaration.defaultTextureName = Name("black");
    // The extra float here and the extra vector in the destination give the two sheets different
    // layouts, so indices copied from one to the other would not fit.
    source.SetFloat(Name("_Pad"), 1);
    source.GetOrAddTextureProperty(mainTex, &declaration);
    source.SetTexture(mainTex, &texture);
    source.SetTextureScaleOffset(mainTex, 2, 2, 0.5f, 0);
    const int sourceTexel = source.FindProperty(Name("_MainTex_TexelSize"), kShaderPropVector);
    // Marks the stored descriptor directly, to show that the copy takes over a vector's colour
    // flag along with its value. The position must be looked up after the last insertion into the
    // source.
    const_cast<uint32_t*>(source.GetDescriptors())[sourceTexel] |= kShaderPropertyColorBit;

    sheet.SetVector(Name("_First"), Vector4f(0, 0, 0, 0));
    const int position = sheet.CopyTextureFrom(mainTex, source);
    const TexturePropertyValue& record = sheet.GetTextureValue(position);
    EXPECT_EQ(record.textureID, 11);
    EXPECT_EQ(record.defaultTextureName, Name("black"));
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kScaleOffset), Vector4f(2, 2, 0.5f, 0));
    EXPECT_EQ(Auxiliary(position, TexturePropertyNames::kTexelSize), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    const uint32_t texelDescriptor = sheet.GetDescriptor(sheet.GetTextureAuxiliaryPosition(position, TexturePropertyNames::kTexelSize));
    EXPECT_TRUE(IsShaderPropertyColor(texelDescriptor));
    EXPECT_TRUE(IsShaderPropertyAuxiliary(texelDescriptor));

    // A texture the source lacks gives -1, and no empty property is left behind in the
    // destination.
    EXPECT_EQ(sheet.CopyTextureFrom(TexturePropertyNames(Name("_Absent")), source), -1);
    EXPECT_EQ(sheet.FindProperty(Name("_Absent"), kShaderPropTexture), -1);
}

TEST_F(SheetTextureTest, ClearingATexturesReferencesEmptiesEveryPropertyHoldingIt)
{
    const int a = sheet.SetTextureId(Name("_A"), 5, kTexDim2D, 0);
    const int b = sheet.SetTextureId(Name("_B"), 6, kTexDim2D, 0);
    const int c = sheet.SetTextureId(Name("_C"), 5, kTexDimCUBE, 0);
    // Matches by ID alone, whatever the dimension: the 2D _A and the cubemap _C both hold 5 and
    // are emptied, while _B holds 6 and stays.
    sheet.ClearTextureReferences(5);
    EXPECT_EQ(sheet.GetTextureValue(a).textureID, 0);
    EXPECT_EQ(sheet.GetTextureValue(b).textureID, 6);
    EXPECT_EQ(sheet.GetTextureValue(c).textureID, 0);
    // Only the ID is cleared here; the dimension survives, unlike assigning a null texture, which
    // sets it to 0.
    EXPECT_EQ(sheet.GetTextureValue(c).dimension, kTexDimCUBE);
}
}
