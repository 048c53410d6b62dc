// The UI text stage played by the player: its canvases' glyphs, masks and shadows, and its UTF-8 greeting.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

std::vector<std::vector<ExpectedGlyphPixels>> LayOutScoreGlyphs(double frameWidth, double frameHeight)
{
    StartTextLayout();
    static orvan::test::FakeGlyphTextures textures;
    TextRendering::SetFontTextureServices(&textures);
    TextRendering::Font* texture = CreateObject<TextRendering::Font>(kMemResource);
    textures.AddTexture(texture->GetInstanceID());
    TextRendering::Font* font = CreateObject<TextRendering::Font>(kMemResource);
    font->Reset();
    EXPECT_TRUE(orvan::sample::FillDefaultFont(*font, orvan::sample::ReadDefaultFontFile(), texture->GetInstanceID()));
    font->AwakeAfterLoad(kDidLoadFromDisk);

    const std::u16string text(orvan::sample::kScoreText, orvan::sample::kScoreText + std::strlen(orvan::sample::kScoreText));
    TextRendering::TextGeneratorRequest request;
    request.text = reinterpret_cast<const uint16_t*>(text.data());
    request.length = int(text.size());
    request.anchor = TextRendering::kTextAnchorMiddleCenter;
    request.alignment = TextRendering::kLineAlignmentCenter;
    request.richText = true;
    request.fontSize = 32;
    TextRendering::CachedTextGenerator* generator = TextRendering::GetCachedTextGenerator(request, font);
    std::vector<std::vector<ExpectedGlyphPixels>> glyphs;
    if (generator == nullptr)
        return glyphs;
    const Rectf& bounds = generator->GetBounds();
    Vector2f offset = generator->OffsetInRect(Rectf(0, 0, -bounds.width, 2 * bounds.height));
    offset.x += bounds.width / 2;
    const orvan::test::FakeGlyphTextures::Image& image = textures.Texture(texture->GetInstanceID());
    // Layout y grows downward; the mesh's origin is 0.6 units (0.3 frame heights) above the centre.
    const double originX = frameWidth / 2.0 + offset.x, originY = frameHeight / 2.0 - 0.3 * frameHeight - offset.y;
    const dynamic_array<TextRendering::GlyphVertex>& vertices = generator->GetVertices();
    for (size_t q = 0; q + 3 < vertices.size(); q += 4)
    {
        const TextRendering::GlyphVertex* v = vertices.data() + q;
        std::vector<ExpectedGlyphPixels> pixels;
        const double x0 = originX + v[0].position.x, x1 = originX + v[1].position.x;
        const double y0 = originY + v[0].position.y, y1 = originY + v[3].position.y;
        for (int py = int(std::ceil(y0 - 0.5)); py + 0.5 < y1; ++py)
        {
            for (int px = int(std::ceil(x0 - 0.5)); px + 0.5 < x1; ++px)
            {
                const double s = (px + 0.5 - x0) / (x1 - x0), t = (py + 0.5 - y0) / (y1 - y0);
                const double u = v[0].uv.x + s * (v[1].uv.x - v[0].uv.x) + t * (v[3].uv.x - v[0].uv.x);
                const double w = v[0].uv.y + s * (v[1].uv.y - v[0].uv.y) + t * (v[3].uv.y - v[0].uv.y);
                const int tx = std::clamp(int(u * image.width), 0, image.width - 1);
                const int ty = std::clamp(int(w * image.height), 0, image.height - 1);
                pixels.push_back({uint32_t(px), uint32_t(py), image.device[size_t(ty) * size_t(image.width) + size_t(tx)] / 255.0});
            }
        }
        glyphs.push_back(std::move(pixels));
    }
    TextRendering::ClearTextGeneratorCache();
    TextRendering::SetFontTextureServices(nullptr);
    return glyphs;
}

// The panel in the same frame: the box's inside (white, so the tint), and behind it its shadow one pixel right and
// one down, both at the group's half alpha, all of it only inside its mask, which shows nothing of its own image.
// Frame rows count from the top; the canvas's origin is the screen's centre. The box's border and rounded corners
// are filtered, so the probes keep to its inside and to the rows and columns the box fills.
void ExpectMaskedPanelAndShadow(const RgbaImage& frame)
{
    using namespace orvan::sample;
    const auto byteOf = [](float v) { return int(v * 255.0f); };
    // The group's alpha scales each vertex alpha byte, rounded: the tint's 255 gives 128; the shadow's default
    // 0.5 (127 after the graphic's own alpha of 255) gives 64.
    const double panelAlpha = std::round(255 * kHudPanelAlpha) / 255.0;
    const double shadowAlpha = std::round(byteOf(0.5f) * kHudPanelAlpha) / 255.0;
    const auto over = [](std::array<int, 3> source, double alpha, std::array<int, 3> destination) {
        std::array<int, 3> out{};
        for (int c = 0; c < 3; ++c)
            out[c] = int(source[c] * alpha + destination[c] * (1.0 - alpha) + 0.5);
        return out;
    };
    const std::array<int, 3> background = {int(std::lround(kMainCameraBackground[0] * 255.0f)),
        int(std::lround(kMainCameraBackground[1] * 255.0f)), int(std::lround(kMainCameraBackground[2] * 255.0f))};
    const std::array<int, 3> tint = {byteOf(kHudPanelTint[0]), byteOf(kHudPanelTint[1]), byteOf(kHudPanelTint[2])};
    const std::array<int, 3> shadow = over({0, 0, 0}, shadowAlpha, background);
    const std::array<int, 3> panelOverShadow = over(tint, panelAlpha, shadow);
    const int left = int(frame.width) / 2 - int(kHudPanelSize[0]) / 2;
    const int right = left + int(kHudPanelSize[0]);
    const int bottom = int(frame.height) / 2 + int(kHudPanelOffsetY) - int(kHudPanelSize[1]) / 2;
    const int top = bottom + int(kHudPanelSize[1]);
    const int middle = (bottom + top) / 2;
    const int maskRight = int(frame.width) / 2 + int(kHudPanelMaskX) + int(kHudPanelMaskSize[0]) / 2;
    const int maskTop = int(frame.height) / 2 + int(kHudPanelOffsetY) + int(kHudPanelMaskSize[1]) / 2;
    ASSERT_LT(left + 8, maskRight);
    ASSERT_LT(maskRight, right);
    ASSERT_GT(maskTop, top + 5);
    const int inside = (left + maskRight) / 2;
    const auto at = [&](int x, int yFromBottom) {
        const auto p = frame.At(uint32_t(x), frame.height - 1 - uint32_t(yFromBottom));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Probe
    {
        const char* where;
        int x, y;
        std::array<int, 3> expected;
    };
    const Probe probes[] = {
        {"left of the panel", left - 1, middle, background},
        {"above the panel", inside, top, background},
        {"inside the mask above the panel: the mask's own image is not shown", left + 5, top + 5, background},
        {"the panel's inside over the shadow", inside, middle, panelOverShadow},
        {"the panel's inside near its bottom, over the shadow", inside, bottom + 6, panelOverShadow},
        {"the panel's inside in the mask's last column", maskRight - 1, middle, panelOverShadow},
        {"the shadow's bottom row inside the mask", inside, bottom - 1, shadow},
        {"the shadow's bottom row in the mask's last column", maskRight - 1, bottom - 1, shadow},
        {"below the shadow", inside, bottom - 2, background},
        {"the panel past the mask's right edge", maskRight, middle, background},
        {"the panel's right part, outside the mask", (maskRight + right) / 2, middle, background},
        {"the shadow's bottom row outside the mask", (maskRight + right) / 2, bottom - 1, background},
        {"the shadow's right column, outside the mask", right, middle, background},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(at(probe.x, probe.y), probe.expected) << probe.where;
}

// Stage ui-text in the real player: its canvases, renderers and canvas group load and run their
// frames without an error, and the captured frame shows the text mesh's glyphs where the layout
// puts them.
TEST_F(StageFramesRun, TheUiTextStageRunsItsCanvasesCleanly)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"ui-text", (folder / "ui").string()}, folder / "ui-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {(folder / "ui").string(), "--host-frames", "3", "--host-capture", (folder / "ui-frames").string()}, folder / "ui-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|not available|Canvas)")), std::vector<std::string>{})
        << run.output;

    const RgbaImage frame = ReadPng(folder / "ui-frames" / "frame-000003.png");
    ASSERT_FALSE(frame.pixels.empty());
    const std::vector<std::vector<ExpectedGlyphPixels>> glyphs = LayOutScoreGlyphs(frame.width, frame.height);
    ASSERT_EQ(glyphs.size(), 6u);   // "Score 0": the space draws nothing
    const double background = orvan::sample::kMainCameraBackground[0] * 255.0;
    // Per glyph: the red channel's excess over the clear colour is the coverage. The GPU filters the
    // glyph texture at fractional positions, so pixels differ a little at the edges; the glyph must
    // match where the layout put it far better than two pixels off, and carry the same ink.
    auto meanDifference = [&](const std::vector<ExpectedGlyphPixels>& glyph, int dx, int dy, double* seenInk) {
        double difference = 0;
        for (const ExpectedGlyphPixels& pixel : glyph)
        {
            const double seen = (frame.At(uint32_t(int(pixel.x) + dx), uint32_t(int(pixel.y) + dy))[0] - background) / (255.0 - background);
            difference += std::fabs(seen - pixel.coverage);
            if (seenInk != nullptr)
                *seenInk += seen;
        }
        return difference / double(glyph.size());
    };
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        double expectedInk = 0, seenInk = 0;
        for (const ExpectedGlyphPixels& pixel : glyphs[g])
        {
            ASSERT_TRUE(pixel.x >= 2 && pixel.x + 2 < frame.width && pixel.y >= 2 && pixel.y + 2 < frame.height) << "glyph " << g;
            expectedInk += pixel.coverage;
        }
        ASSERT_GT(expectedInk, 10.0) << "glyph " << g;
        const double placed = meanDifference(glyphs[g], 0, 0, &seenInk);
        EXPECT_NEAR(seenInk / expectedInk, 1.0, 0.1) << "glyph " << g;
        EXPECT_LT(placed, 0.15) << "glyph " << g;
        for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            EXPECT_LT(placed * 1.5, meanDifference(glyphs[g], dx, dy, nullptr)) << "glyph " << g << " moved " << dx << ", " << dy;
    }
    ExpectMaskedPanelAndShadow(frame);

    // The fitted UI text label: its glyphs where its layout and the size fitter put them.
    const std::vector<std::vector<ExpectedGlyphPixels>> labelGlyphs = LayOutLabelGlyphs(frame.width, frame.height,
        {orvan::sample::kScoreText, orvan::sample::kHudScoreLabelFontSize, 0.0f, orvan::sample::kHudScoreLabelY});
    ASSERT_EQ(labelGlyphs.size(), 6u);
    for (size_t g = 0; g < labelGlyphs.size(); ++g)
    {
        double expectedInk = 0, seenInk = 0;
        for (const ExpectedGlyphPixels& pixel : labelGlyphs[g])
            expectedInk += pixel.coverage;
        ASSERT_GT(expectedInk, 10.0) << "label glyph " << g;
        const double placed = meanDifference(labelGlyphs[g], 0, 0, &seenInk);
        EXPECT_NEAR(seenInk / expectedInk, 1.0, 0.1) << "label glyph " << g;
        EXPECT_LT(placed, 0.15) << "label glyph " << g;
        for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            EXPECT_LT(placed * 1.5, meanDifference(labelGlyphs[g], dx, dy, nullptr)) << "label glyph " << g << " moved " << dx << ", " << dy;
    }

    // The raw image beside the label: the sample checker over its 64 canvas units (one per pixel), texel row 0 at
    // the bottom, the clear colour just outside it.
    const std::vector<uint8_t> texels = SampleCheckerTexels();
    const double imageLeft = frame.width / 2.0 + orvan::sample::kHudCheckerImageX - orvan::sample::kHudCheckerImageSize / 2.0;
    const double imageBottom = frame.height / 2.0 - orvan::sample::kHudScoreLabelY + orvan::sample::kHudCheckerImageSize / 2.0;
    const double texel = orvan::sample::kHudCheckerImageSize / 4.0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const RgbaPixel seen = frame.At(uint32_t(imageLeft + (column + 0.5) * texel), uint32_t(imageBottom - (row + 0.5) * texel));
            const size_t t = size_t(row * 4 + column) * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(seen[size_t(c)], texels[t + size_t(c)], 3) << "raw image texel " << column << ", " << row << " channel " << c;
        }
    const RgbaPixel clear = frame.At(uint32_t(frame.width / 2.0), uint32_t(frame.height - 2));
    for (const auto& [x, y] : {std::pair{imageLeft - 3, imageBottom - 32}, {imageLeft + 67, imageBottom - 32}, {imageLeft + 32, imageBottom + 3},
             {imageLeft + 32, imageBottom - 67}})
        EXPECT_EQ(frame.At(uint32_t(x), uint32_t(y)), clear) << "beside the raw image at " << x << ", " << y;

    // The screen text "Ready" in its yellow, centred on (0.5, 0.2) of the view: the box of its ink in the band
    // around that row, and its strongest pixel in the text's colour.
    const double readyX = frame.width * 0.5, readyY = frame.height * 0.8;
    int minX = int(frame.width), maxX = -1, minY = int(frame.height), maxY = -1, inked = 0;
    std::vector<int> strongest = {0, 0, 0, 0};
    for (int y = int(readyY) - 40; y <= int(readyY) + 40; ++y)
        for (int x = 0; x < int(frame.width); ++x)
        {
            const RgbaPixel p = frame.At(uint32_t(x), uint32_t(y));
            if (!(p[0] > 150 && p[1] > 140 && p[0] - p[2] > 90))
                continue;
            ++inked;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            if (p[0] + p[1] > strongest[0] + strongest[1])
                strongest = p;
        }
    ASSERT_GT(inked, 40) << "no ink of \"" << orvan::sample::kReadyText << "\" near row " << readyY;
    EXPECT_NEAR((minX + maxX + 1) / 2.0, readyX, 3.0);
    EXPECT_NEAR((minY + maxY + 1) / 2.0, readyY, 6.0);
    EXPECT_GT(maxX - minX, 40);
    EXPECT_LT(maxX - minX, 120);
    EXPECT_NEAR(strongest[0], 255, 12);
    EXPECT_NEAR(strongest[1], 230, 12);
    EXPECT_NEAR(strongest[2], 64, 24);
}

// Stage camera-sprite on both GL profiles, and the boot stage: the built-in error and clear shaders
// and the sprite shader load and build their runtimes without a warning or a missing platform.
// The greeting text mesh, stored as UTF-8 "héllo" with U+1F600, shows "héllo" and what the font draws for U+FFFD:
// pixel for pixel what its twin stored with U+FFFD itself shows, 300 screen pixels to its right; two runs draw the
// same frame.
TEST_F(StageFramesRun, TheUiTextStagesUtf8GreetingShowsTheReplacementCharacterForItsAstralCodePoint)
{
    std::filesystem::create_directories(folder / "again");
    const RgbaImage frame = PlayStageSecondFrame(folder.Path(), "ui-text", R"(Assertion failure|\b[Ee]rror\b|ERROR)");
    const RgbaImage again = PlayStageSecondFrame(folder / "again", "ui-text", R"(Assertion failure|\b[Ee]rror\b|ERROR)");
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(frame.pixels == again.pixels) << "the second run's frame differs";
    const int offset = int(orvan::sample::kGreetingOffsetPixels);
    const int cx = int(frame.width) / 2, cy = int(std::lround((1.0f - orvan::sample::kGreetingY) / 2.0f * float(frame.height)));
    const std::vector<int> background = MainCameraBackground();
    size_t ink = 0, differing = 0;
    std::string first;
    for (int y = cy - 40; y <= cy + 40; ++y)
        for (int x = cx - offset - 140; x <= cx - offset + 140; ++x)
        {
            const RgbaPixel left = frame.At(uint32_t(x), uint32_t(y));
            const RgbaPixel right = frame.At(uint32_t(x + 2 * offset), uint32_t(y));
            ink += std::abs(left[0] - background[0]) > 64 ? 1 : 0;
            int most = 0;
            for (size_t i = 0; i < 3; ++i)
                most = std::max(most, std::abs(left[i] - right[i]));
            if (most > 8 && differing++ == 0)
                first = std::to_string(x) + ", " + std::to_string(y);
        }
    // "héllo" and the replacement glyph carry a few hundred inked pixels at this size.
    EXPECT_GT(ink, 300u);
    EXPECT_EQ(differing, 0u) << "first at " << first;
}
}  // namespace
