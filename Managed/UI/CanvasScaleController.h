// Sets its root canvas's scale factor and reference pixels per unit every frame: a fixed factor, a factor relative
// to a design resolution, or one that keeps physical sizes; world-space canvases get a fixed pair.
#pragma once
#include <cstdint>

#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiBehaviourBase.h"

namespace Managed::OrvanEngine::UI {

// The numbers are written out, so inserting or reordering names leaves existing values unchanged.
enum class CanvasScaleMode : int32_t { FixedPixels = 0, ScreenRelative = 1, PhysicalSize = 2 };
enum class ScreenFitMode : int32_t { BlendWidthHeight = 0, UseSmallerRatio = 1, UseLargerRatio = 2 };
// One inch is 2.54 centimetres, 25.4 millimetres, 72 points or 6 picas, so a length or density
// means something only together with its unit.
enum class LengthUnit : int32_t { Centimetres = 0, Millimetres = 1, Inches = 2, Points = 3, Picas = 4 };

// The class is final, so no subclass can replace the virtual scaling steps declared below.
class CanvasScaleController final : public UiBehaviourBase {
    ZORBEL_CLASS(CanvasScaleController, UiBehaviourBase)
    CanvasScaleMode scaleMode;
    float pixelsPerUnit;
    float fixedScaleFactor;
    Vector2 designResolution;
    ScreenFitMode matchMode;
    float widthHeightBlend;
    LengthUnit lengthUnit;
    float defaultScreenDpi;
    float assetDpi;
    float worldPixelsPerUnit;
    Ref<Canvas> canvas;
    float lastPixelsPerUnit;

    void ctor();
    CanvasScaleMode ScaleMode() { return scaleMode; }
    // Inline setters such as this one only store the value. A change shows when ApplyScaling next
    // runs, normally from the next Update.
    void SetScaleMode(CanvasScaleMode value) { scaleMode = value; }
    float PixelsPerUnit() { return pixelsPerUnit; }
    void SetPixelsPerUnit(float value) { pixelsPerUnit = value; }
    float FixedScaleFactor() { return fixedScaleFactor; }
    void SetFixedScaleFactor(float value);
    Vector2 DesignResolution() { return designResolution; }
    void SetDesignResolution(Vector2 value);
    ScreenFitMode MatchMode() { return matchMode; }
    void SetMatchMode(ScreenFitMode value) { matchMode = value; }
    float WidthHeightBlend() { return widthHeightBlend; }
    // The blend is stored as given, with no clamping to the range 0 to 1 at this point.
    void SetWidthHeightBlend(float value) { widthHeightBlend = value; }
    LengthUnit GetLengthUnit() { return lengthUnit; }
    void SetLengthUnit(LengthUnit value) { lengthUnit = value; }
    float DefaultScreenDpi() { return defaultScreenDpi; }
    void SetDefaultScreenDpi(float value) { defaultScreenDpi = value; }
    float AssetDpi() { return assetDpi; }
    void SetAssetDpi(float value);
    float WorldPixelsPerUnit() { return worldPixelsPerUnit; }
    void SetWorldPixelsPerUnit(float value) { worldPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;
    // Runs every frame without testing whether anything changed, which is why the inline setters
    // need not trigger a rescale themselves.
    virtual void Update() { ApplyScaling(); }
    virtual void ApplyScaling();
    virtual void ApplyWorldSpaceScaling();
    virtual void ApplyFixedPixelScaling();
    virtual void ApplyScreenRelativeScaling();
    virtual void ApplyPhysicalSizeScaling();
    void WriteScaleFactor(float s);
    void WritePixelsPerUnit(float p);

    // Being static, it cannot read a controller's fields, so the screen size, design size, mode
    // and blend must all be passed in.
    static float ScreenRelativeFactor(float width, float height, Vector2 design, ScreenFitMode mode, float blend);
    static float UnitsPerInch(LengthUnit unit);
};

void RegisterCanvasScaleController(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

// These lines sit at global scope, after the namespace closes, so the enums are named in full.
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::CanvasScaleMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::ScreenFitMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::LengthUnit)
