/*
 * Drives the engine splash from a single SplashScreenFlow and draws its quads straight to the
 * device. The flow gets the clock, the enabled flag and the content through callbacks, so the
 * built-in logo is loaded only when it asks for content. On each display pass RenderSplashScreen
 * either frees the logo, when the flow is done, or goes to DrawSplashFrame, which advances the
 * flow, builds the quads for the current screen size and draws them with one shared material.
 * Resources holds the ids that must outlive a frame.
 */
#include "Runtime/Player/Frame/PlayerFrameSplash.h"

#include <vector>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/SplashScreenFlow.h"
#include "Runtime/Graphics/SplashScreenLayout.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/RenderPaths/GUITexture.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr const char* kEngineLogoName = "OrvanSplash-cube.png";
constexpr const char* kSplashShaderName = "Hidden/Internal-GUITexture";
constexpr uint32_t kClearColorDepthStencil = 7;

struct SplashResources
{
    // 0 means not held; UnloadSplashResources relies on that to return early on the frames after
    // the first release.
    int32_t engineLogo = 0;  // the built-in sprite, while held
    int32_t material = 0;    // kept for the process
};

SplashResources& Resources()
{
    static SplashResources resources;
    return resources;
}

const PlayerSettings* Settings() { return GetPlayerSettingsPtr(); }

bool LinearColorSpace()
{
    // Without settings the answer is false, and the clear colour is then used unconverted.
    const PlayerSettings* settings = Settings();
    return settings != nullptr && settings->GetActiveColorSpace() == 1;
}

// The GUI's material maker uses the same hide flags (0x3D) the splash's material asks for.
Material* SplashMaterial() { return GUIMaterialFor(Resources().material, kSplashShaderName); }

const Texture* SpriteTexture(const Sprite& sprite)
{
    return dynamic_object_cast<Texture>(InstanceIdToObject(sprite.GetRenderData().texture));
}

// The sprite's pixel rectangle over its texture's data size.
SplashLogoImage ImageOf(const Sprite& sprite)
{
    SplashLogoImage image;
    image.texture = SpriteTexture(sprite);
    const Rectf& rect = sprite.m_Rect;
    // A rectangle with no height counts as square, which avoids a division by zero.
    image.aspect = rect.height > 0.0f ? rect.width / rect.height : 1.0f;
    if (image.texture != nullptr && image.texture->GetDataWidth() > 0 && image.texture->GetDataHeight() > 0)
    {
        const Rectf& pixels = sprite.GetRenderData().textureRect;
        const float w = float(image.texture->GetDataWidth()), h = float(image.texture->GetDataHeight());
        // Scales pixels to the 0..1 range: a 256 x 128 area at (128, 0) of a 512 x 512 texture
        // gives (0.25, 0, 0.5, 0.25). With no texture, or an empty one, the image keeps its
        // default uv.
        image.uv = Rectf(pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h);
    }
    return image;
}

Sprite* EngineLogoSprite()
{
    Sprite* sprite = GetBuiltinResource<Sprite>(kEngineLogoName);
    Resources().engineLogo = sprite != nullptr ? sprite->GetInstanceID() : 0;
    return sprite;
}

bool ReadEnabled()
{
    const PlayerSettings* settings = Settings();
    return settings != nullptr && settings->GetSplashSettings().showOrvanSplashScreen;
}

// Read when the splash begins: it resolves the built-in logo, which is unloaded once the splash is done.
SplashContent ReadContent()
{
    SplashContent content;
    const PlayerSettings* settings = Settings();
    if (settings == nullptr)
        return content;
    const SplashSettings& splash = settings->GetSplashSettings();
    content.enabled = splash.showOrvanSplashScreen;
    content.showEngineLogo = splash.showOrvanSplashLogo;
    content.animation = splash.animation;
    content.logoStyle = splash.logoStyle;
    content.backgroundAnimationZoom = splash.backgroundAnimationZoom;
    content.logoAnimationZoom = splash.logoAnimationZoom;
    // Leaving here keeps the built-in logo from being loaded for a splash that is off.
    if (!content.enabled)
        return content;
    // Without the engine logo or the material nothing can be drawn: the splash then ends at once.
    const Sprite* engineLogo = EngineLogoSprite();
    content.hasEngineLogo = engineLogo != nullptr && SpriteTexture(*engineLogo) != nullptr && SplashMaterial() != nullptr;
    if (content.hasEngineLogo)
        content.engineLogo = ImageOf(*engineLogo);
    for (const SplashScreenLogo& logo : splash.logos)
    {
        SplashLogoEntry entry;
        entry.duration = logo.duration;
        // A logo whose sprite is not found keeps its duration and a default image, so the list has
        // one entry for each logo in the settings. The engine logo is recognised by comparing
        // pointers, which needs it resolved before this loop.
        if (const Sprite* sprite = dynamic_object_cast<Sprite>(InstanceIdToObject(logo.logo.instanceID)))
        {
            entry.isEngineLogo = sprite == engineLogo;
            entry.image = ImageOf(*sprite);
        }
        content.logos.push_back(entry);
    }
    return content;
}

// Made on first use and kept for the process, so the queries and the renderer share one state.
SplashScreenFlow& Flow()
{
    // The platform's time since start-up, which a host may run on a virtual clock.
    static SplashScreenFlow flow([] { return ReadTimeManagerRawClock(); }, &ReadEnabled, &ReadContent);
    return flow;
}

// Read again for each drawn frame, so a change in the settings shows while the splash is running.
SplashBackground ReadBackground()
{
    SplashBackground background;
    const PlayerSettings* settings = Settings();
    if (settings == nullptr)
        return background;
    const SplashSettings& splash = settings->GetSplashSettings();
    background.color = splash.backgroundColor;
    background.overlayOpacity = splash.overlayOpacity;
    background.logoStyle = splash.logoStyle;
    background.landscape = dynamic_object_cast<Texture>(InstanceIdToObject(splash.backgroundLandscape));
    background.portrait = dynamic_object_cast<Texture>(InstanceIdToObject(splash.backgroundPortrait));
    background.landscapeAspect = splash.backgroundLandscapeAspect;
    background.portraitAspect = splash.backgroundPortraitAspect;
    background.landscapeUvs = splash.backgroundLandscapeUvs.rect;
    background.portraitUvs = splash.backgroundPortraitUvs.rect;
    return background;
}

void DrawQuad(GfxDevice& device, Material& material, const SplashQuad& quad)
{
    static const FastPropertyName mainTex = [] {
        FastPropertyName name;
        InitFastPropertyName(name, "_MainTex");
        return name;
    }();
    Texture* texture = const_cast<Texture*>(quad.texture);
    // A quad without a texture is drawn with the white one, so that its own colour fills it.
    if (texture == nullptr)
        texture = GetWhiteTexture();
    material.SetTexture(mainTex, texture);
    // A result of -1 leaves before ImmBegin, so no primitive is left open; other values are passed
    // on as the vertex channels to send.
    const int32_t channels = ApplyMaterialPass(&material, 0, GetSharedPassContext(), 0);
    if (channels == -1)
        return;
    const Rectf& r = quad.rect;
    const Rectf& uv = quad.uv;
    device.ImmBegin(kPrimitiveQuads, uint32_t(channels));
    // All four channels go out at half value: opaque white becomes (0.5, 0.5, 0.5, 0.5).
    device.ImmColor(quad.color.r * 0.5f, quad.color.g * 0.5f, quad.color.b * 0.5f, quad.color.a * 0.5f);
    // Rows are u, v, x, y and follow the outline of the quad: for a rect at (10, 20) of size 100 x
    // 50 the points are (10, 20), (10, 70), (110, 70), (110, 20). Another order would cross the
    // edges.
    const float corners[4][4] = {{uv.x, uv.y, r.x, r.y},
                                 {uv.x, uv.y + uv.height, r.x, r.y + r.height},
                                 {uv.x + uv.width, uv.y + uv.height, r.x + r.width, r.y + r.height},
                                 {uv.x + uv.width, uv.y, r.x + r.width, r.y}};
    for (const auto& corner : corners)
    {
        device.ImmTexCoordAllUnits(corner[0], corner[1], 0.0f);
        device.ImmVertex(corner[2], corner[3], 0.0f);
    }
    device.ImmEnd();
}

void DrawSplashFrame(bool clearBackground)
{
    SplashScreenFlow& flow = Flow();
    flow.Update();
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    // The splash clock runs on while the device cannot draw; the device gets its chance to recover.
    if (!device.IsDeviceUsable())
    {
        device.RecoverDevice();
        return;
    }
    Material* material = SplashMaterial();
    const ScreenManager* screen = GetScreenManagerPointer();
    if (material == nullptr || screen == nullptr)
        return;
    // Opens a device frame only when none is open and closes only that one, so a frame begun by
    // the caller stays open for the caller.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.StartFrame();
    const bool linear = LinearColorSpace();
    const SplashBackground background = ReadBackground();
    if (clearBackground)
    {
        ColorRGBAf color = background.color;
        // The three colour channels are converted for a linear target; alpha is coverage, not
        // light, and stays as it is.
        if (linear)
            color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
        device.ClearTargets(kClearColorDepthStencil, color, 1.0f, 0);
    }
    DeviceMatricesState matrices;
    // The pixel matrix lets the quads be given in screen pixels. The saved matrices are put back
    // at the end, or later drawing would inherit the splash's own.
    SaveDeviceMatrices(matrices, device);
    LoadPixelMatrixForDisplay(0);
    std::vector<SplashQuad> quads;
    BuildSplashFrame(flow, background, float(screen->GetWidth()), float(screen->GetHeight()), linear, quads);
    for (const SplashQuad& quad : quads)
        DrawQuad(device, *material, quad);
    if (beganFrame)
        device.FinishFrame();
    RestoreDeviceMatrices(matrices);
}
}

bool IsSplashEnabled() { return Flow().IsEnabled(); }
bool IsSplashDone() { return Flow().IsDone(); }
bool IsSplashFadingOrDone() { return Flow().IsFadingOrDone(); }
void PauseSplash(bool pause) { Flow().Pause(pause); }

void RenderSplashScreen()
{
    if (IsSplashDone())
    {
        UnloadSplashResources();
        return;
    }
    // Until the fade-out the splash clears the targets and hides what was drawn before it. From
    // then on it leaves them, so the display's cameras show through the fading quads.
    DrawSplashFrame(Flow().GetState() < kSplashFadingOut);
}

void UnloadSplashResources()
{
    SplashResources& resources = Resources();
    if (resources.engineLogo == 0)
        return;
    // The sprite first: it refers to the texture.
    UnloadBuiltinResource(Sprite::GetClassTypeStatic(), kEngineLogoName);
    UnloadBuiltinResource(Texture2D::GetClassTypeStatic(), kEngineLogoName);
    resources.engineLogo = 0;
}

void InstallSplashScreenFrameServices()
{
    PlayerFrameServices& services = GetPlayerFrameServices();
    services.isSplashScreenShowing = &IsSplashEnabled;
    services.drawSplashScreenOverlay = &RenderSplashScreen;
}
