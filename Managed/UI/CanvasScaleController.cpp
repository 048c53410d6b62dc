/*
 * Computes a scale factor and a reference pixels-per-unit value for a root canvas and writes both
 * to it. ApplyScaling is the entry point: it chooses one strategy by the canvas's render mode and
 * then by the scale mode, and each strategy ends in the same two writers. Enabling looks up the
 * canvas and applies the scaling; disabling puts back 1 and 100. The last pixels-per-unit value
 * written is remembered, so repeated calls with unchanged settings do not set it again.
 */
#include "Managed/UI/CanvasScaleController.h"

#include <algorithm>
#include <cmath>

#include "Managed/Engine/CoreModule/Displays.h"

namespace Managed::OrvanEngine::UI {

namespace scale_detail {
// Compared with the canvas's render mode, and takes precedence over the scale mode.
constexpr int32_t kWorldSpace = 2;
constexpr float kSmallestDesignSide = 0.00001f;

// Keeps the sign while pushing tiny values out to the limit: -0.000001 becomes -0.00001, and 0
// becomes +0.00001.
float KeepAwayFromZero(float x) {
    if (x > -kSmallestDesignSide && x < kSmallestDesignSide) return x < 0.0f ? -kSmallestDesignSide : kSmallestDesignSide;
    return x;
}
float Log2(float v) { return std::log(v) / std::log(2.0f); }
}  // namespace scale_detail

namespace sd = scale_detail;

// lastPixelsPerUnit starts at 100, the same value as pixelsPerUnit and the one OnDisable restores,
// so a first write of 100 is skipped.
void CanvasScaleController::ctor() {
    pixelsPerUnit = 100.0f;
    fixedScaleFactor = 1.0f;
    designResolution = Vector2{800.0f, 600.0f};
    lengthUnit = LengthUnit::Points;
    defaultScreenDpi = 96.0f;
    assetDpi = 96.0f;
    worldPixelsPerUnit = 1.0f;
    lastPixelsPerUnit = 100.0f;
    UiBehaviourBase::ctor();
}

// Values below 0.01, including negative ones, are stored as 0.01, so this setter cannot collapse
// or mirror the canvas.
void CanvasScaleController::SetFixedScaleFactor(float value) { fixedScaleFactor = std::max(0.01f, value); }

// Both sides are later divisors in ScreenRelativeFactor, so neither may be stored as 0.
void CanvasScaleController::SetDesignResolution(Vector2 value) {
    designResolution = Vector2{sd::KeepAwayFromZero(value.x), sd::KeepAwayFromZero(value.y)};
}

// The asset resolution is a divisor in ApplyPhysicalSizeScaling; the floor of 1 keeps that
// division finite.
void CanvasScaleController::SetAssetDpi(float value) { assetDpi = std::max(1.0f, value); }

void CanvasScaleController::OnEnable() {
    UiBehaviourBase::OnEnable();
    // Has to come before ApplyScaling, which does nothing without a canvas.
    canvas = GetComponent<Canvas>();
    ApplyScaling();
}

// Restores the neutral values before the base class is disabled, so the canvas does not keep the
// last computed scale.
void CanvasScaleController::OnDisable() {
    WriteScaleFactor(1.0f);
    WritePixelsPerUnit(100.0f);
    UiBehaviourBase::OnDisable();
}

// Writes on every call, unlike the pixels-per-unit writer, and raises a null reference when no
// canvas has been found.
void CanvasScaleController::WriteScaleFactor(float s) {
    if (zorbel::IsNull(canvas)) zorbel::RaiseNullReference();
    canvas->set_scaleFactor(s);
}

void CanvasScaleController::WritePixelsPerUnit(float p) {
    // An unchanged value returns before the null check, so a missing canvas raises only when there
    // is something to write. The remembered value is updated after the set, so it matches what the
    // canvas was given.
    if (p == lastPixelsPerUnit) return;
    if (zorbel::IsNull(canvas)) zorbel::RaiseNullReference();
    canvas->set_referencePixelsPerUnit(p);
    lastPixelsPerUnit = p;
}

void CanvasScaleController::ApplyScaling() {
    // Nested canvases are left alone; only the root one is scaled.
    if (!canvas || !canvas->get_isRootCanvas()) return;
    if (canvas->get_renderMode() == sd::kWorldSpace) {
        ApplyWorldSpaceScaling();
        return;
    }
    switch (scaleMode) {
        case CanvasScaleMode::FixedPixels: ApplyFixedPixelScaling(); break;
        case CanvasScaleMode::ScreenRelative: ApplyScreenRelativeScaling(); break;
        case CanvasScaleMode::PhysicalSize: ApplyPhysicalSizeScaling(); break;
        // An unknown mode leaves both canvas values as they are.
        default: break;
    }
}

void CanvasScaleController::ApplyWorldSpaceScaling() {
    WriteScaleFactor(worldPixelsPerUnit);
    WritePixelsPerUnit(pixelsPerUnit);
}

void CanvasScaleController::ApplyFixedPixelScaling() {
    WriteScaleFactor(fixedScaleFactor);
    WritePixelsPerUnit(pixelsPerUnit);
}

// Depends only on its arguments. For a 1600 by 600 screen and an 800 by 600 design the ratios are
// 2 and 1: the smaller-ratio mode gives 1, the larger-ratio mode 2, and an unknown mode 0.
float CanvasScaleController::ScreenRelativeFactor(float width, float height, Vector2 design, ScreenFitMode mode, float blend) {
    switch (mode) {
        case ScreenFitMode::BlendWidthHeight: {
            const float a = sd::Log2(width / design.x);
            const float b = sd::Log2(height / design.y);
            const float t = std::clamp(blend, 0.0f, 1.0f);
            // Blending the logarithms makes doubling on one axis and halving on the other cancel
            // out at 0.5: ratios 2 and 0.5 give logs 1 and -1, whose middle is 0, so the factor is
            // 1. A plain average would give 1.25. A blend of 0 follows the width alone, 1 the
            // height alone.
            return std::pow(2.0f, a + (b - a) * t);
        }
        case ScreenFitMode::UseSmallerRatio: return std::min(width / design.x, height / design.y);
        case ScreenFitMode::UseLargerRatio: return std::max(width / design.x, height / design.y);
        default: return 0.0f;
    }
}

void CanvasScaleController::ApplyScreenRelativeScaling() {
    float width = static_cast<float>(Screen::get_width());
    float height = static_cast<float>(Screen::get_height());
    const int32_t target = canvas->get_targetDisplay();
    Ref<System::Array<Ref<Display>>> displays = Display::get_displays();
    // Only a valid index above 0 takes that display's rendering size; otherwise the screen size
    // read above stays.
    if (target > 0 && !zorbel::IsNull(displays) && target < displays->get_Length()) {
        Ref<Display> display = (*displays.Get())[target];
        width = static_cast<float>(display->get_renderingWidth());
        height = static_cast<float>(display->get_renderingHeight());
    }
    WriteScaleFactor(ScreenRelativeFactor(width, height, designResolution, matchMode, widthHeightBlend));
    WritePixelsPerUnit(pixelsPerUnit);
}

// How many of the unit make up one inch; an unknown unit is treated as inches.
float CanvasScaleController::UnitsPerInch(LengthUnit unit) {
    switch (unit) {
        case LengthUnit::Centimetres: return 2.54f;
        case LengthUnit::Millimetres: return 25.4f;
        case LengthUnit::Inches: return 1.0f;
        case LengthUnit::Points: return 72.0f;
        case LengthUnit::Picas: return 6.0f;
        default: return 1.0f;
    }
}

void CanvasScaleController::ApplyPhysicalSizeScaling() {
    float dpi = Screen::get_dpi();
    // A reported 0 means the density is not known, so the configured default is used; a factor of
    // 0 would result otherwise.
    if (dpi == 0.0f) dpi = defaultScreenDpi;
    const float u = UnitsPerInch(lengthUnit);
    // One canvas unit becomes one physical unit. At 144 dpi with points, the factor is 144 / 72 =
    // 2.
    WriteScaleFactor(dpi / u);
    // Does not depend on the screen: with points, 100 pixels per unit and assets at 96 dpi, it is
    // 72 * 100 / 96 = 75.
    WritePixelsPerUnit(u * pixelsPerUnit / assetDpi);
}

// The canvas and the last written value are run-time state and carry no SerializeField, unlike the
// settings above them.
ZORBEL_CLASS_BEGIN(CanvasScaleController, "OrvanEngine.UI", "CanvasScaleController", UiPackageImage)
    ZORBEL_FIELD(scaleMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(pixelsPerUnit, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fixedScaleFactor, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(designResolution, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(matchMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(widthHeightBlend, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(lengthUnit, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(defaultScreenDpi, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(assetDpi, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(worldPixelsPerUnit, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(canvas, zorbel::kPrivate)
    ZORBEL_FIELD(lastPixelsPerUnit, zorbel::kPrivate)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Update, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyScaling, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterCanvasScaleController(zorbel::ImageBuilder& b) {
    // The three enums are added before the class whose fields use them.
    b.Add<CanvasScaleMode>();
    b.Add<ScreenFitMode>();
    b.Add<LengthUnit>();
    b.Add<CanvasScaleController>();
}

}  // namespace Managed::OrvanEngine::UI

// These blocks list names only; renaming an enumerator means changing it here as well.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::CanvasScaleMode, "OrvanEngine.UI", "CanvasScaleMode",
    Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(FixedPixels)
    ZORBEL_ENUM_VALUE(ScreenRelative)
    ZORBEL_ENUM_VALUE(PhysicalSize)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::ScreenFitMode, "OrvanEngine.UI", "ScreenFitMode",
    Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(BlendWidthHeight)
    ZORBEL_ENUM_VALUE(UseSmallerRatio)
    ZORBEL_ENUM_VALUE(UseLargerRatio)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::LengthUnit, "OrvanEngine.UI", "LengthUnit", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Centimetres)
    ZORBEL_ENUM_VALUE(Millimetres)
    ZORBEL_ENUM_VALUE(Inches)
    ZORBEL_ENUM_VALUE(Points)
    ZORBEL_ENUM_VALUE(Picas)
ZORBEL_ENUM_END()
