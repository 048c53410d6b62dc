/*
 * Turns the splash's current state into a list of quads, the background first and the logos after
 * it, so that they lie on top when drawn in order. BuildSplashFrame reads the flow without
 * advancing it, picks the rectangles for the layout in use and leaves fading, zoom and fitting to
 * AddSplashLogo. The background helpers choose between image and plain colour by the screen's
 * shape. While the splash fades out, only the background is added, with falling alpha.
 */
#include "Runtime/Graphics/SplashScreenLayout.h"

#include <algorithm>

#include "Runtime/Math/ColorUtility.h"

namespace
{
constexpr double kLogoFadeSeconds = 0.8;
constexpr float kEngineLogoBandShare = 0.21f;

// Converts the colour channels only; alpha is a blend weight and stays as it is.
ColorRGBAf ToDrawSpace(ColorRGBAf color, bool linear)
{
    if (linear)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    return color;
}

bool UsesPortrait(const SplashBackground& background, float width, float height)
{
    // A square screen counts as landscape.
    return background.portrait != nullptr && width < height;
}

// Keeps the given share of each side around the same centre: shares of 0.5 on a unit rectangle
// give x and y 0.25 and a size of 0.5.
Rectf ShrinkAboutCentre(const Rectf& rect, float uShare, float vShare)
{
    const float w = uShare * rect.width;
    const float h = vShare * rect.height;
    return Rectf(rect.x + (rect.width - w) / 2.0f, rect.y + (rect.height - h) / 2.0f, w, h);
}
}

const Texture* GetSplashBackgroundTexture(const SplashBackground& background, float width, float height)
{
    // The landscape image decides whether there is a picture at all; a portrait one alone is not
    // used.
    if (background.landscape == nullptr)
        return nullptr;
    return UsesPortrait(background, width, height) ? background.portrait : background.landscape;
}

ColorRGBAf GetSplashBackgroundColor(const SplashBackground& background, float width, float height)
{
    // White leaves the image untinted; the configured colour and overlay apply only without an
    // image.
    if (GetSplashBackgroundTexture(background, width, height) != nullptr)
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf color(background.color.r, background.color.g, background.color.b, 1.0f);
    const float o = background.overlayOpacity;
    if (o <= 0.0f)
        return color;
    if (background.logoStyle == 1)
    {
        const float m = std::max({color.r, color.g, color.b});
        if (m > 0.5f)
        {
            // Scales all channels alike, which keeps their ratios, so that at full opacity the
            // brightest lands on 0.5: with 0.8, k is 0.375 and 0.8 * 0.625 = 0.5. Lower opacities
            // go part of the way.
            const float k = (1.0f - 0.5f / m) * o;
            color.r *= 1.0f - k;
            color.g *= 1.0f - k;
            color.b *= 1.0f - k;
        }
        return color;
    }
    const float m = std::min({color.r, color.g, color.b});
    if (m < 0.5f)
    {
        // The mirror case blends towards white until the darkest channel reaches 0.5: with 0.2 at
        // full opacity, k is 0.375 and 0.2 * 0.625 + 0.375 = 0.5. The test above keeps the divisor
        // over 0.5.
        const float k = (1.0f - 0.5f / (1.0f - m)) * o;
        color.r = color.r * (1.0f - k) + k;
        color.g = color.g * (1.0f - k) + k;
        color.b = color.b * (1.0f - k) + k;
    }
    return color;
}

Rectf GetSplashBackgroundUVs(const SplashBackground& background, float width, float height)
{
    const bool portrait = UsesPortrait(background, width, height);
    const float aspect = portrait ? background.portraitAspect : background.landscapeAspect;
    const Rectf& base = portrait ? background.portraitUvs : background.landscapeUvs;
    // Crops the image to fill the screen without stretching. At aspect 2, a 3000 by 1000 screen
    // keeps the full width and two thirds of the height, while a 1000 by 1000 screen keeps the
    // middle half of the width.
    if (width > aspect * height)
        return ShrinkAboutCentre(base, 1.0f, aspect * height / width);
    return ShrinkAboutCentre(base, width / (aspect * height), 1.0f);
}

void AddSplashLogo(const SplashLogoPlacement& logo, double now, float logoZoom, bool linear, std::vector<SplashQuad>& quads)
{
    if (logo.image.texture == nullptr)
        return;
    // Ramps up after the start and down before the end. A 2 second logo is at half alpha after 0.4
    // seconds and opaque from 0.8 to 1.2; outside its span it adds no quad.
    const double fade = std::clamp(std::min(logo.end - now, now - logo.start) / kLogoFadeSeconds, 0.0, 1.0);
    if (fade <= 0.0)
        return;
    // Grows towards full size as the end nears: with 2 seconds left and a zoom of 0.6 the factor
    // is 1 / 1.06, about 0.94.
    const float f = logo.zoom ? static_cast<float>(1.0 / ((logo.end - now) * logoZoom * 0.05 + 1.0)) : 1.0f;
    const float boxWidth = f * logo.scale * logo.rect.width;
    const float boxHeight = f * logo.scale * logo.rect.height;
    const float aspect = logo.image.aspect;
    // Fits the image inside the box at its own aspect: a 400 by 100 box with aspect 2 gives 200 by
    // 100.
    const float drawnWidth = std::min(boxWidth, boxHeight * aspect);
    const float drawnHeight = std::min(boxHeight, boxWidth / aspect);
    const float x = logo.rect.x + logo.rect.width / 2.0f - drawnWidth / 2.0f;
    // At the lower edge the scaled box starts at the rectangle's y and the image is centred in
    // that box; otherwise it is centred in the whole rectangle.
    const float y = logo.atLowerEdge ? logo.rect.y + (boxHeight - drawnHeight) / 2.0f
                                     : logo.rect.y + logo.rect.height / 2.0f - drawnHeight / 2.0f;
    ColorRGBAf color = ToDrawSpace(logo.color, linear);
    // The fade replaces the alpha of the logo's colour rather than multiplying it.
    color.a = static_cast<float>(fade);
    quads.push_back({Rectf(x, y, drawnWidth, drawnHeight), logo.image.texture, color, logo.image.uv});
}

void BuildSplashFrame(const SplashScreenFlow& flow, const SplashBackground& background, float width, float height, bool linear,
                      std::vector<SplashQuad>& quads)
{
    const SplashState state = flow.GetState();
    if (state == kSplashDone || state == kSplashNotStarted)
        return;
    // While paused the clock of the machine stands still, so the fade holds its alpha.
    const double now = flow.IsPaused() ? flow.GetPauseTime() : flow.Now();

    ColorRGBAf backgroundColor = ToDrawSpace(GetSplashBackgroundColor(background, width, height), linear);
    if (state == kSplashFadingOut)
    {
        // Doubling maps the half second fade onto 0 to 1, and the cubic eases both ends. After
        // 0.125 seconds w is 0.25, s is about 0.156 and the alpha about 0.84.
        const double w = std::clamp(2.0 * std::min(now - flow.GetLogoStart(), kSplashFadeOutSeconds), 0.0, 1.0);
        const double s = 3.0 * w * w - 2.0 * w * w * w;
        backgroundColor.a *= static_cast<float>(1.0 - s);
    }
    const Rectf screen(0.0f, 0.0f, width, height);
    if (const Texture* texture = GetSplashBackgroundTexture(background, width, height))
    {
        const double z = flow.GetBackgroundZoom() * 0.05;
        const double total = flow.GetTotalDuration();
        // The share of the image shown starts at 1 and shrinks with time, so the picture seems to
        // grow. With a zoom of 0.2 and 5 seconds in total it reaches 1 / 1.05, about 0.95; a zoom
        // of 0 keeps it at 1.
        const float b = static_cast<float>((z * (total - (now - flow.GetSplashStart())) + 1.0) / (z * total + 1.0));
        quads.push_back({screen, texture, backgroundColor, ShrinkAboutCentre(GetSplashBackgroundUVs(background, width, height), b, b)});
    }
    else
    {
        quads.push_back({screen, nullptr, backgroundColor, Rectf(0.0f, 0.0f, 1.0f, 1.0f)});
    }
    if (state != kSplashShowingLogos)
        return;

    // A centred area that trims a quarter of the excess from each end of the longer side: 1920 by
    // 1080 gives x0 = 210, w = 1500, y0 = 0 and h = 1080.
    const float m = std::min(width, height);
    const float x0 = (width - m) / 4.0f;
    const float y0 = (height - m) / 4.0f;
    const float w = (width + m) / 2.0f;
    const float h = (height + m) / 2.0f;
    const double logoStart = flow.GetLogoStart();
    const double logoEnd = logoStart + flow.GetLogoDuration();
    const float logoZoom = flow.GetLogoZoom();

    SplashLogoPlacement current;
    current.image = flow.GetCurrentLogo();
    current.color = flow.GetCurrentLogoColor();
    current.zoom = true;
    current.start = logoStart;
    current.end = logoEnd;
    if (flow.ShowsEngineLogoBand())
    {
        current.rect = Rectf(x0, height / 2.0f, w, height / 2.0f);
        current.atLowerEdge = true;
        current.scale = 0.8f;
        AddSplashLogo(current, now, logoZoom, linear, quads);

        SplashLogoPlacement band;
        // Centred at 0.275 of h, since 0.105 is half the band's share. At 1920 by 1080 it spans
        // 183.6 to 410.4, clear of the current logo's half, which starts at 540.
        band.rect = Rectf(x0, y0 + 0.15f * h + 0.125f * h - 0.105f * m, w, kEngineLogoBandShare * m);
        band.image = flow.GetEngineLogo();
        band.color = flow.GetEngineLogoColor();
        // Timed over the whole splash, so the band does not fade in and out with each logo.
        band.start = flow.GetSplashStart();
        band.end = flow.GetSplashStart() + flow.GetTotalDuration();
        AddSplashLogo(band, now, logoZoom, linear, quads);
        return;
    }
    if (flow.CurrentLogoIsEngineLogo())
    {
        // Same height as the band, but centred in the area, as the engine logo is now the only one
        // drawn.
        current.rect = Rectf(x0, y0 + h / 2.0f - 0.105f * m, w, kEngineLogoBandShare * m);
        current.scale = 1.0f;
    }
    else
    {
        current.rect = Rectf(x0, y0, w, h);
        current.scale = 0.8f;
    }
    AddSplashLogo(current, now, logoZoom, linear, quads);
}
