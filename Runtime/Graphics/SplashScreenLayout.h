#pragma once
// One frame of the splash as a list of textured quads in pixel coordinates of the main display
// (y up, (x, y) the lower-left corner), drawn in order over what the cameras drew.
#include <vector>

#include "Runtime/Graphics/SplashScreenFlow.h"

// Background settings of the splash; the textures are null when not set or not loaded.
struct SplashBackground
{
    ColorRGBAf color{0.0f, 0.0f, 0.0f, 1.0f};
    float overlayOpacity = 0.0f;
    int logoStyle = 0;
    const Texture* landscape = nullptr;
    const Texture* portrait = nullptr;
    float landscapeAspect = 1.0f;
    float portraitAspect = 1.0f;
    Rectf landscapeUvs{0.0f, 0.0f, 1.0f, 1.0f};
    Rectf portraitUvs{0.0f, 0.0f, 1.0f, 1.0f};
};

// A null texture stands for the built-in white texture.
struct SplashQuad
{
    Rectf rect;
    const Texture* texture = nullptr;
    ColorRGBAf color;
    Rectf uv;
};

const Texture* GetSplashBackgroundTexture(const SplashBackground& background, float width, float height);
ColorRGBAf GetSplashBackgroundColor(const SplashBackground& background, float width, float height);
Rectf GetSplashBackgroundUVs(const SplashBackground& background, float width, float height);

// One logo fitted into its rectangle; nothing is added while its fade is 0 or the texture is null.
struct SplashLogoPlacement
{
    Rectf rect;
    SplashLogoImage image;
    ColorRGBAf color;
    bool zoom = false;
    bool atLowerEdge = false;
    float scale = 1.0f;
    double start = 0.0;
    double end = 0.0;
};
void AddSplashLogo(const SplashLogoPlacement& logo, double now, float logoZoom, bool linear, std::vector<SplashQuad>& quads);

// The quads of the current splash frame (the caller has run the machine's update).
void BuildSplashFrame(const SplashScreenFlow& flow, const SplashBackground& background, float width, float height, bool linear,
                      std::vector<SplashQuad>& quads);
