#include "Tools/SampleData/UiTextLayoutObjects.h"

#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/UI/CanvasScaleController.h"
#include "Managed/UI/LayoutFitters.h"
#include "Managed/UI/UiRawImage.h"
#include "Managed/UI/UiText.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"

namespace orvan::sample
{
namespace
{
namespace HudUi = Managed::OrvanEngine::UI;

// A null reference and an instance of another type both give null, so callers need just one test
// after adding a script.
template<class T>
T* HudInstanceOf(ScriptingObjectRef ref)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(ref));
}

// The managed face of a stand-in object.
template<class T>
zorbel::Ref<T> HudAssetWrapper(Object* object)
{
    // The wrapper arrives as a plain scripting reference and is first viewed as a managed object;
    // the checked conversion to T comes after that.
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(reinterpret_cast<Managed::System::Object*>(WrapperForObject(object))));
}

// Sets size and position in the parent's units. An object whose transform is not a rect transform
// is left as it is, with no error.
void PlaceHudRect(GameObject& object, float x, float y, float width, float height)
{
    if (auto* rect = dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()))
    {
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x, y));
    }
}
}

// Each builder is bound to the name of the file its assets really belong to, so an object created
// there under a local ID stands for that file's asset and not for one of the scene's.
HudAssetStandIns::HudAssetStandIns(SampleDataSession& session)
    : resources(session, kDefaultResourcesPathName), globals(session, kSampleGlobalAssetsFileName)
{
}

bool AddHudScaledObjects(SampleFileBuilder& scene, GameObject& hud, HudAssetStandIns& standIns)
{
    LevelScripts scripts(scene, kUiTextHudScriptAssetLocalID);
    auto* scaler = HudInstanceOf<HudUi::CanvasScaleController>(
        scripts.Add(hud, kHudCanvasScalerLocalID, HudUi::CanvasScaleController::StaticClass()));
    if (scaler == nullptr)
        return false;
    // The design resolution is set along with the screen-relative mode, in which the canvas scale
    // follows from comparing the screen with that resolution.
    scaler->SetScaleMode(HudUi::CanvasScaleMode::ScreenRelative);
    scaler->SetDesignResolution(Managed::OrvanEngine::Vector2{kHudDesignResolution[0], kHudDesignResolution[1]});

    zorbel::Ref<Managed::OrvanEngine::Font> font = HudAssetWrapper<Managed::OrvanEngine::Font>(
        standIns.resources.Create<TextRendering::Font>(kDefaultFontLocalID));
    GameObject* label = MakeRendererObject(scene, kHudScoreLabelLocalID, "ScoreLabel", hud);
    // Both scripts are skipped when the label is missing, and the shared test below then reports
    // it. The offsets 3 and 4 continue the label's own IDs.
    auto* text = label != nullptr ? HudInstanceOf<HudUi::UiText>(scripts.Add(*label, kHudScoreLabelLocalID + 3, HudUi::UiText::StaticClass())) : nullptr;
    auto* fitter = label != nullptr ? HudInstanceOf<HudUi::SizeFitter>(scripts.Add(*label, kHudScoreLabelLocalID + 4, HudUi::SizeFitter::StaticClass())) : nullptr;
    if (text == nullptr || fitter == nullptr || !font)
    {
        // The three flags print as 1 or 0, so "text 1, fitter 1, font 0" says that only the font
        // failed.
        ErrorString(FormatString("The ui-text HUD's label could not be made (text %d, fitter %d, font %d)", static_cast<int>(text != nullptr),
            static_cast<int>(fitter != nullptr), static_cast<int>(static_cast<bool>(font))).c_str());
        return false;
    }
    PlaceHudRect(*label, 0.0f, kHudScoreLabelY, 10.0f, 10.0f);
    text->text = Managed::System::String::FromUtf8("Score 0");
    text->Settings()->SetFont(font);
    text->Settings()->SetFontSize(kHudScoreLabelFontSize);
    text->Settings()->SetAnchor(4);
    fitter->widthFit = 2;
    fitter->heightFit = 2;

    GameObject* image = MakeRendererObject(scene, kHudCheckerImageLocalID, "CheckerImage", hud);
    auto* raw = image != nullptr ? HudInstanceOf<HudUi::UiRawImage>(scripts.Add(*image, kHudCheckerImageLocalID + 3, HudUi::UiRawImage::StaticClass())) : nullptr;
    zorbel::Ref<Managed::OrvanEngine::Texture> checker = HudAssetWrapper<Managed::OrvanEngine::Texture>(
        standIns.globals.Create<Texture2D>(kSpriteTextureLocalID));
    if (raw == nullptr || !checker)
    {
        ErrorString("The ui-text HUD's checker image could not be made");
        return false;
    }
    // The image uses the label's height, which puts both on one row, and one size for both sides
    // keeps it square.
    PlaceHudRect(*image, kHudCheckerImageX, kHudScoreLabelY, kHudCheckerImageSize, kHudCheckerImageSize);
    raw->texture = checker;
    return true;
}
}
