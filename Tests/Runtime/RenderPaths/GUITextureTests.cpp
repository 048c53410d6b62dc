// GUI texture drawing on the recording device: the quad and the nine-slice grid, pixel snapping
// through the GUI transform, the built-in material found by its shader's name, the properties the
// shader reads (clamped radii and border widths), and the errors for a missing texture, a missing
// material and a pass the material lacks.
#include "Runtime/RenderPaths/GUITexture.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
const ColorRGBA32 kWhite{255, 255, 255, 255};
// Passed for both the border widths and the corner radii, this asks for a rectangle that has
// neither.
const Vector4f kZero4{0.0f, 0.0f, 0.0f, 0.0f};

TEST(GUITextureGeometry, WithoutBordersIsOneQuadFlippedToTheScreen)
{
    GUITextureGeometryInput input;
    input.screenRect = Rectf(10, 20, 30, 40);
    input.uvRect = Rectf(0.25f, 0.5f, 0.5f, 0.25f);
    input.color = ColorRGBA32(1, 2, 3, 4);
    // Both arrays have the size of the larger result, the grid: 4 x 4 vertices, and 3 x 3 cells of
    // 6 indices each. The quad fills only the first 4 and the first 6 entries.
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    uint32_t indexCount = 0;
    ASSERT_EQ(BuildGUITextureGeometry(input, vertices, indices, indexCount), 4u);
    ASSERT_EQ(indexCount, 6u);
    // The first two vertices pair the far y, 20 + 40 = 60, with the lowest v, 0.5. The last two
    // pair y 20 with v 0.5 + 0.25 = 0.75, so v falls as the screen's y grows.
    const float expected[4][4] = {{10, 60, 0.25f, 0.5f}, {40, 60, 0.75f, 0.5f}, {10, 20, 0.25f, 0.75f}, {40, 20, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertices[i].x, expected[i][0]);
        EXPECT_EQ(vertices[i].y, expected[i][1]);
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].u, expected[i][2]);
        EXPECT_EQ(vertices[i].v, expected[i][3]);
        EXPECT_EQ(vertices[i].color, input.color);
    }
    // Vertices run row by row, two to a row. The two triangles share the edge between 1 and 2 and
    // wind the same way.
    const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], quad[i]) << i;
}

TEST(GUITextureGeometry, AnyBorderMakesAFourByFourGridWithInsetColumnsAndRows)
{
    // The screen size is global state. A zero size turns pixel snapping off, so the exact
    // comparisons below see the unrounded positions whichever test ran before.
    SetGUIScreenSize(Vector2f(0, 0));
    GUITextureGeometryInput input;
    input.screenRect = Rectf(0, 0, 100, 50);
    input.uvRect = Rectf(0, 0, 1, 1);
    input.texelSize = Vector2f(0.125f, 0.25f);
    input.left = 2;
    input.right = 0;
    input.top = 0;
    input.bottom = 0;
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    uint32_t indexCount = 0;
    // One border that is not zero is enough for the grid. The inset lines of the three zero
    // borders fall on the outer edges, yet the cells without extent still count: 9 cells of 6
    // indices are 54.
    ASSERT_EQ(BuildGUITextureGeometry(input, vertices, indices, indexCount), 16u);
    ASSERT_EQ(indexCount, 54u);

    input.right = 4;
    input.top = 1;
    input.bottom = 3;
    BuildGUITextureGeometry(input, vertices, indices, indexCount);
    // Borders are in texels: they move a line by that many units on the screen and by that many
    // texel sizes in the texture. Right 4 gives x = 100 - 4 = 96 and u = 1 - 4 * 0.125 = 0.5.
    // Bottom 3 gives y = 50 - 3 = 47 and v = 3 * 0.25 = 0.75. Top 1 gives v = 1 - 0.25 = 0.75, so
    // the two inner rows share one v here.
    const float xs[4] = {0, 2, 96, 100};
    const float us[4] = {0, 0.25f, 0.5f, 1};
    const float ys[4] = {50, 47, 1, 0};
    const float vs[4] = {0, 0.75f, 0.75f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& vertex = vertices[row * 4 + column];
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(vertex.x, xs[column]);
            EXPECT_EQ(vertex.y, ys[row]);
            EXPECT_EQ(vertex.u, us[column]);
            EXPECT_EQ(vertex.v, vs[row]);
        }
    // The first cell and the last one.
    const uint16_t first[6] = {0, 4, 1, 1, 4, 5};
    // The ninth cell starts at row 2, column 2, which is vertex 2 * 4 + 2 = 10, and the row after
    // it adds 4. Its indices start at 8 * 6 = 48.
    const uint16_t last[6] = {10, 14, 11, 11, 14, 15};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(indices[i], first[i]) << i;
        EXPECT_EQ(indices[48 + i], last[i]) << i;
    }
}

class GUITransformTest : public testing::Test
{
protected:
    // The transform and the screen size outlive a test, so both go back to the values that leave
    // points unsnapped.
    void TearDown() override
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        SetGUITransform(identity, identity);
        SetGUIScreenSize(Vector2f(0, 0));
    }
    // GUI pixels 0..size to normalised coordinates -1..1.
    static void UsePixelTransform(float width, float height)
    {
        // The two matrices must stay exact inverses of each other. With a width of 100, pixel 10
        // maps to 10 * 0.02 - 1 = -0.8, and back to -0.8 * 50 + 50 = 10.
        Matrix4x4f matrix, inverse;
        matrix.SetIdentity();
        matrix.Get(0, 0) = 2.0f / width;
        matrix.Get(1, 1) = 2.0f / height;
        matrix.Get(0, 3) = -1.0f;
        matrix.Get(1, 3) = -1.0f;
        inverse.SetIdentity();
        inverse.Get(0, 0) = width / 2.0f;
        inverse.Get(1, 1) = height / 2.0f;
        inverse.Get(0, 3) = width / 2.0f;
        inverse.Get(1, 3) = height / 2.0f;
        SetGUITransform(matrix, inverse);
        SetGUIScreenSize(Vector2f(width, height));
    }
};

TEST_F(GUITransformTest, WithoutAScreenSizePointsStayWhereTheyAre)
{
    Vector2f pixel;
    // No transform or size is set in this test; it depends on the zero size that TearDown leaves
    // behind. The pixel output then receives the unrounded point too.
    const Vector2f snapped = SnapGUIPoint(Vector2f(10.3f, 7.6f), pixel);
    EXPECT_EQ(snapped, Vector2f(10.3f, 7.6f));
    EXPECT_EQ(pixel, Vector2f(10.3f, 7.6f));
}

TEST_F(GUITransformTest, PointsSnapToWholePixelsRoundingFromJustAboveAHalf)
{
    UsePixelTransform(100, 100);
    Vector2f pixel;
    const Vector2f snapped = SnapGUIPoint(Vector2f(10.3f, 20.6f), pixel);
    // The pixel position is a whole number and compared exactly, while the point returned in GUI
    // coordinates gets a small tolerance for floating-point error.
    EXPECT_EQ(pixel, Vector2f(10, 21));
    EXPECT_NEAR(snapped.x, 10.0f, 1e-4f);
    EXPECT_NEAR(snapped.y, 21.0f, 1e-4f);

    Rectf pixelRect;
    // The far edges, 15.3 and 25.6, round to 15 and 26, so the size stays 5 x 5 after the corner
    // has moved to (10, 21).
    const Rectf rect = SnapGUIRect(Rectf(10.3f, 20.6f, 5.0f, 5.0f), pixelRect);
    EXPECT_EQ(pixelRect.x, 10.0f);
    EXPECT_EQ(pixelRect.y, 21.0f);
    EXPECT_EQ(pixelRect.width, 5.0f);
    EXPECT_EQ(pixelRect.height, 5.0f);
    EXPECT_NEAR(rect.width, 5.0f, 1e-4f);
}

class DrawGUITextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A built-in material kept from an earlier test would hide the case in which no shader is
        // listed.
        ForgetGUITextureMaterials();
        guiShader = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/Internal-GUITexture", false));
        ASSERT_NE(guiShader, nullptr);
        // The empty mapper takes the place of the global one, so the GUI shader cannot be found by
        // name until a test calls ListGUIShader.
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        texture = CreateObject<RenderTexture>();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
        texture->SetWidth(8);
        texture->SetHeight(4);
        // The shared pass context may already exist. Only a fixture that created it destroys it
        // again in TearDown.
        ownsPassContext = GetSharedPassContext() == nullptr;
        if (ownsPassContext)
            CreateSharedPassContext();
    }
    void TearDown() override
    {
        ForgetGUITextureMaterials();
        // The previous mapper goes back before this one is deleted, so the global slot does not
        // point to a deleted object.
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        DeleteObject(texture);
        if (ownsPassContext)
            DestroySharedPassContext();
    }
    void ListGUIShader()
    {
        mapper->AddShader(guiShader->GetInstanceID(), core::string("Hidden/Internal-GUITexture"));
        mapper->RebuildNameIndex();
    }
    // The cast is unchecked and holds only while the tests run on the recording device.
    static orvan::test::RecordingGfxDevice& Device() { return static_cast<orvan::test::RecordingGfxDevice&>(GetGfxDeviceInstance()); }
    static Vector4f VectorOf(Material& material, const char* name)
    {
        FastPropertyName property;
        InitFastPropertyName(property, name);
        const SharedMaterialData* data = material.GetSharedMaterialData();
        // A missing property reads as four times -1, a value no test here expects, so it fails the
        // comparison instead of passing as zero.
        const int position = data != nullptr ? data->properties.FindProperty(property, kShaderPropVector) : -1;
        return position >= 0 ? data->properties.GetVector(position) : Vector4f(-1, -1, -1, -1);
    }

    orvan::test::MaterialShaderScope shaders;
    Shader* guiShader = nullptr;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    RenderTexture* texture = nullptr;
    bool ownsPassContext = false;
};

TEST_F(DrawGUITextureTest, TheBuiltInMaterialDrawsTheQuadOrTheGridOncePerPass)
{
    ListGUIShader();
    struct Case
    {
        int left, right, top, bottom;
        uint32_t vertices, indices;
    };
    // A top border alone switches from the quad to the grid. Either way the shader's single pass
    // gives one draw call, and clearing the calls in each round keeps the counts apart.
    for (const Case& c : {Case{0, 0, 0, 0, 4, 6}, Case{0, 0, 3, 0, 16, 54}})
    {
        SCOPED_TRACE(c.top);
        Device().ClearCalls();
        orvan::test::LogCapture log;
        DrawGUITexture(Rectf(0, 0, 40, 20), texture, c.left, c.right, c.top, c.bottom, kWhite, nullptr, -1);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        EXPECT_EQ(Device().CountOf("DrawGeometry"), 1u);
        const DynamicVBO& vbo = Device().EnsureDynamicVBO();
        EXPECT_EQ(vbo.GetVertexCount(), c.vertices);
        EXPECT_EQ(vbo.GetIndexCount(), c.indices);
    }
}

TEST_F(DrawGUITextureTest, TheShaderSeesTheRectangleWithRadiiAndBordersClampedToIt)
{
    ListGUIShader();
    // The values are written to the material that is passed in, so the test brings its own, reads
    // it after the draw and deletes it at the end.
    Material* material = CreateMaterialForShader(guiShader, 0);
    DrawGUITexture(Rectf(2, 3, 40, 20), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, kWhite, Vector4f(35, -2, 5, 0), Vector4f(50, 5, -1, 10), material, 0);
    EXPECT_EQ(VectorOf(*material, "_Rect"), Vector4f(2, 3, 40, 20));
    // Radii lie between 0 and half the shorter side, here 20 / 2 = 10: 50 becomes 10 and -1
    // becomes 0, while 5 and 10 stay. The first border width is then limited to 40 - 10 = 30, and
    // -2 becomes 0.
    EXPECT_EQ(VectorOf(*material, "_CornerRadiuses"), Vector4f(10, 5, 0, 10));
    // Each width within its side less its corner's radius.
    EXPECT_EQ(VectorOf(*material, "_BorderWidths"), Vector4f(30, 0, 5, 0));
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    EXPECT_EQ(material->GetTexture(mainTex), texture);

    DrawGUITexture(Rectf(2, 3, 40, -20), texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, kWhite, kZero4, kZero4, material, 0);
    // A flipped rectangle has no extent for the shader; no borders give the whole rectangle.
    EXPECT_EQ(VectorOf(*material, "_Rect"), Vector4f(2, 3, 40, 0));
    // With all four widths zero, the extents stand in for them: the width 40 in the first and
    // third place, the height in the second and fourth. The height is already limited to 0 at this
    // point.
    EXPECT_EQ(VectorOf(*material, "_BorderWidths"), Vector4f(40, 0, 40, 0));
    DeleteObject(material);
}

TEST_F(DrawGUITextureTest, MissingTextureMaterialOrPassIsAnErrorAndDrawsNothing)
{
    // The calls are cleared only once, so the count at the end covers all three failed draws. Each
    // block has its own log capture, so a message from one cannot satisfy another.
    Device().ClearCalls();
    {
        orvan::test::LogCapture log;
        DrawGUITexture(Rectf(0, 0, 4, 4), nullptr, kWhite, nullptr, -1);
        EXPECT_TRUE(log.HasMessage("DrawGUITexture: texture is null")) << log.ConsoleText();
    }
    {
        // No GUI shader is listed, so there is no built-in material.
        orvan::test::LogCapture log;
        DrawGUITexture(Rectf(0, 0, 4, 4), texture, kWhite, nullptr, -1);
        EXPECT_TRUE(log.HasMessage("DrawGUITexture: material is null")) << log.ConsoleText();
    }
    ListGUIShader();
    Material* material = CreateMaterialForShader(guiShader, 0);
    material->SetName("Tint");
    {
        orvan::test::LogCapture log;
        // The material has one pass, so 0 is its only valid pass index and 3 is refused. The
        // message contains the material's name, which is why the test sets one.
        DrawGUITexture(Rectf(0, 0, 4, 4), texture, kWhite, material, 3);
        EXPECT_TRUE(log.HasMessage("Invalid pass number (3) for Graphics.DrawTexture. Material=Tint, npasses=1")) << log.ConsoleText();
    }
    EXPECT_EQ(Device().CountOf("DrawGeometry"), 0u);
    DeleteObject(material);
}
}  // namespace
