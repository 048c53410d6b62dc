/*
 * Builds the scene of an effect-viewer stage object by object and writes the input script that
 * plays it. MakeEffectViewerStageData passes callbacks to MakeBootData, and the scene is filled
 * through AddScene: viewer and settings panel, route, hose, crates, floor, then a logger that
 * refers to some of them. One StageBuilder goes through these steps and deals out local IDs, so
 * the order of calls fixes the IDs. Failures travel up as null or false and leave the stage
 * without files. The input script computes its positions from layout constants that the scene uses
 * too.
 */
#include "Tools/SampleData/EffectViewerStageData.h"

#include <cstdio>
#include <optional>

#include "Game/EffectScripts/EffectLists.h"
#include "Game/EffectScripts/EffectSettingsPanel.h"
#include "Game/EffectScripts/ParticleFields.h"
#include "Game/EffectScripts/EffectViewer.h"
#include "Game/EffectScripts/ExplosionScripts.h"
#include "Game/EffectScripts/FireAndWaterScripts.h"
#include "Game/EffectScripts/CameraAndMotionScripts.h"
#include "Game/EffectScripts/CameraShaker.h"
#include "Game/EffectScripts/ParticleControllers.h"
#include "Game/EffectScripts/RouteScripts.h"
#include "Game/EffectScripts/UtilityScripts.h"
#include "Game/Stages/EffectViewerLogger.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/UI/CanvasGraphicRaycaster.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiInputModules.h"
#include "Managed/UI/UiPointerModules.h"
#include "Managed/UI/UiSlider.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/Physics3DStageParts.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/SampleParticleEmitters.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
namespace M = Managed::OrvanEngine;
namespace ViewerUi = Managed::OrvanEngine::UI;
using zorbel::Ref;

// Script assets first, then every object in a block of ten local IDs.
constexpr int64_t kViewerScriptAssetLocalID = 10;
// Blocks start at 1000, 1010, 1020 and so on. The script assets begin at 10 and have to stay below
// the first block.
constexpr int64_t kFirstObjectLocalID = 1000;
constexpr int32_t kEffectSeed = 8200;
constexpr uint8_t kCrateColour[4] = {255, 160, 0, 255};
constexpr uint8_t kWaypointColour[4] = {90, 90, 90, 255};
constexpr int32_t kEffectViewerLabelFontSize = 26;

// Gives each new object the next block of ten local IDs and puts components at fixed slots of the
// newest block: as a rule 2 and 3 for what is drawn, 5 and 6 for scripts, 7 for a collider, 8 for
// a body. The slots count from the object made last, not from the object passed in. A component
// added after another object was made therefore lands in that later block, where its slot must
// still be free.
class StageBuilder
{
public:
    explicit StageBuilder(SampleFileBuilder& scene) : m_Scene(scene), m_Scripts(scene, kViewerScriptAssetLocalID) {}

    GameObject* Object(const char* name, float x, float y, GameObject* parent = nullptr, uint16_t tag = kUntagged)
    {
        GameObject* object = MakeLevelObject(m_Scene, Next(), name, tag, parent);
        if (object != nullptr)
            object->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(x, y, 0.0f));
        return object;
    }
    GameObject* UiObject(const char* name, GameObject* parent) { return MakeUiObject(m_Scene, Next(), name, parent); }
    GameObject* RendererObject(const char* name, GameObject* parent)
    {
        // The parent is tested before Next() is called, so a missing parent uses up no block.
        return parent != nullptr ? MakeRendererObject(m_Scene, Next(), name, *parent) : nullptr;
    }
    template<class T>
    T* Script(GameObject* object, bool enabled = true)
    {
        // A null object gives null, so the call can be wrapped round Object or UiObject and its
        // result tested once. The argument is made first, which puts the script into slot 5 of
        // that object's own block.
        return object != nullptr ? LevelScriptAs<T>(m_Scripts.Add(*object, m_LastID + 5, T::StaticClass(), enabled)) : nullptr;
    }
    // A script at a given slot of the last block.
    template<class T>
    T* ScriptAt(GameObject* object, int64_t slot)
    {
        return object != nullptr ? LevelScriptAs<T>(m_Scripts.Add(*object, m_LastID + slot, T::StaticClass())) : nullptr;
    }
    // A second script on the same object takes the next free slot of its block.
    template<class T>
    T* SecondScript(GameObject* object)
    {
        return object != nullptr ? LevelScriptAs<T>(m_Scripts.Add(*object, m_LastID + 6, T::StaticClass())) : nullptr;
    }
    // A particle effect: a still world-space emitter with its controller.
    Game::ParticleControllerBase* Effect(const char* name, GameObject* parent, float size, ParticleSystem** system = nullptr)
    {
        GameObject* object = Object(name, 0.0f, 0.0f, parent);
        // The seed follows the local ID, so no two effects share one: for an object at 1040 the
        // particle components are 1042 and 1043 and the seed is 8200 + 1040 = 9240. An object
        // added earlier in the scene shifts the seeds of the effects after it.
        ParticleSystem* made = object != nullptr ? AddStillWorldParticles(m_Scene, *object, m_LastID + 2, m_LastID + 3, kEffectSeed + int32_t(m_LastID), size, 30.0f) : nullptr;
        if (made == nullptr)
            return nullptr;
        if (system != nullptr)
            *system = made;
        return Script<Game::ParticleControllerBase>(object);
    }
    // With a collider but no body the sphere is a fixed obstacle, with both it can be pushed, with
    // neither it is only seen. Slots 7 and 8 leave 5 and 6 free for scripts on the same sphere,
    // which AddRoute's mover needs. If one part cannot be made, the result is null.
    GameObject* Sphere(const char* name, float x, float y, float radius, const uint8_t colour[4], bool collider, bool body)
    {
        GameObject* object = Object(name, x, y);
        if (object == nullptr || !AddSphereRenderer(m_Scene, *object, m_LastID + 2, radius, colour, body ? 2 : 0))
            return nullptr;
        if (collider)
        {
            auto* sphere = m_Scene.Create<SphereCollider>(m_LastID + 7);
            if (sphere == nullptr)
                return nullptr;
            sphere->Reset();
            sphere->SetRadius(radius);
            object->AppendComponentNoAwake(*sphere);
        }
        if (body)
        {
            auto* rigidbody = m_Scene.Create<Rigidbody>(m_LastID + 8);
            if (rigidbody == nullptr)
                return nullptr;
            // Reset puts the defaults in, so it goes before the setter, which it would otherwise
            // undo; the collider's radius above follows the same order. Without gravity the body
            // floats in place until something pushes it.
            rigidbody->Reset();
            rigidbody->SetUseGravity(false);
            object->AppendComponentNoAwake(*rigidbody);
        }
        return object;
    }
    template<class T>
    static Ref<T> Wrapper(::Object* object) { return LevelWrapperAs<T>(object); }
    // Reads the object without a test, so callers must rule out null first.
    static Ref<M::Transform> TransformOf(GameObject* object) { return Wrapper<M::Transform>(object->GetTransformPtr<Transform>()); }

    SampleFileBuilder& Scene() { return m_Scene; }
    int64_t LastID() const { return m_LastID; }

private:
    int64_t Next()
    {
        // The first call returns 1000 and leaves 1010 for the next. The block is used up even if
        // making its object then fails.
        m_LastID = m_NextID;
        m_NextID += 10;
        return m_LastID;
    }
    SampleFileBuilder& m_Scene;
    LevelScripts m_Scripts;
    int64_t m_NextID = kFirstObjectLocalID;
    int64_t m_LastID = 0;
};

bool AddEnvironment(StageBuilder& b, GameObject& camera)
{
    // These three take slots 2 to 4 of the newest block, so this has to run right after the camera
    // object is made and before another one is: for a camera at 1010 they are 1012, 1013 and 1014.
    auto* view = b.Scene().Create<Camera>(b.LastID() + 2);
    auto* environment = b.Scene().Create<RenderSettings>(b.LastID() + 3);
    auto* lightmaps = b.Scene().Create<LightmapSettings>(b.LastID() + 4);
    if (view == nullptr || environment == nullptr || lightmaps == nullptr)
        return false;
    camera.AppendComponentNoAwake(*view);
    // Comes before the projection settings, so that the perspective set below has the last word.
    FillMainCamera(*view);
    // In perspective the spawn ray from the camera through the pointer meets the floor under the pointer.
    view->SetOrthographic(false);
    view->SetFieldOfView(kEffectViewerFieldOfView);
    environment->m_Fog = false;
    environment->m_SkyboxMaterial = 0;
    return true;
}

template<class T>
Ref<Managed::System::Array<Ref<T>>> ArrayOf(std::initializer_list<Ref<T>> items)
{
    // Items keep their order, and an empty list gives an array of length zero, not null.
    auto array = Managed::System::Array<Ref<T>>::New(int32_t(items.size()));
    int32_t i = 0;
    for (const Ref<T>& item : items)
        (*array)[i++] = item;
    return array;
}

// Unstretched, width and height are the rect's own size, and x and y its centre measured from the
// parent's centre. Stretched, the anchors sit on the parent's corners and the sizes are added to
// the parent's: 0 fills it, and -20 in a parent 300 wide gives 280. An object without a
// RectTransform is left as it is.
void PlaceRect(GameObject& object, float x, float y, float width, float height, bool stretched = false)
{
    if (auto* rect = dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()))
    {
        rect->SetAnchorMin(stretched ? Vector2f(0.0f, 0.0f) : Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(stretched ? Vector2f(1.0f, 1.0f) : Vector2f(0.5f, 0.5f));
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x, y));
    }
}

Ref<M::RectTransform> ViewerRectOf(GameObject& object)
{
    return StageBuilder::Wrapper<M::RectTransform>(dynamic_cast<UI::RectTransform*>(object.GetTransformPtr()));
}

// Drawn labels are amber, not white: the run's frames find the spawned copy by its white particles.
constexpr M::Color kLabelTint{1.0f, 0.8f, 0.2f, 1.0f};

ViewerUi::UiText* AddViewerLabel(StageBuilder& b, GameObject* object, const Ref<M::Font>& font)
{
    auto* label = b.Script<ViewerUi::UiText>(object);
    if (label == nullptr)
        return nullptr;
    label->tint = kLabelTint;
    // Text takes no hits, so a label lying over a control cannot catch the press meant for it.
    label->hitTestable = false;
    label->Settings()->SetFont(font);
    label->Settings()->SetFontSize(kEffectViewerLabelFontSize);
    label->Settings()->SetAnchor(3);
    return label;
}

ViewerUi::UiImage* AddImage(StageBuilder& b, GameObject* object, M::Color tint, int offset = 5)
{
    auto* image = b.ScriptAt<ViewerUi::UiImage>(object, offset);
    if (image != nullptr)
        image->tint = tint;
    return image;
}

// A label drawn on the canvas at (x, y), sized for one line.
ViewerUi::UiText* AddShownLabel(StageBuilder& b, const char* name, GameObject* parent, float x, float y, const Ref<M::Font>& font)
{
    GameObject* object = b.RendererObject(name, parent);
    if (object == nullptr)
        return nullptr;
    PlaceRect(*object, x, y, kEffectViewerSliderSize[0], 40.0f);
    return AddViewerLabel(b, object, font);
}

// The maximum's slider: a track, a fill bar and a knob that a press and drag move, in whole particles.
ViewerUi::UiSlider* AddMaximumSlider(StageBuilder& b, GameObject* parent)
{
    const float width = kEffectViewerSliderSize[0], height = kEffectViewerSliderSize[1];
    GameObject* slider = b.RendererObject("MaxParticlesSlider", parent);
    if (slider == nullptr)
        return nullptr;
    PlaceRect(*slider, kEffectViewerSliderCentre[0], kEffectViewerSliderCentre[1], width, height);
    // The images go in before the next object is made, so that slot 5 belongs to the image's own
    // object.
    ViewerUi::UiImage* track = AddImage(b, slider, M::Color{0.15f, 0.15f, 0.2f, 1.0f});
    GameObject* fillArea = b.UiObject("FillArea", slider);
    GameObject* fill = fillArea != nullptr ? b.RendererObject("Fill", fillArea) : nullptr;
    ViewerUi::UiImage* fillImage = AddImage(b, fill, M::Color{0.1f, 0.5f, 0.1f, 1.0f});
    GameObject* handleArea = b.UiObject("HandleArea", slider);
    GameObject* knob = handleArea != nullptr ? b.RendererObject("Knob", handleArea) : nullptr;
    const uint8_t* k = kEffectViewerKnobColour;
    ViewerUi::UiImage* knobImage = AddImage(b, knob, M::Color{k[0] / 255.0f, k[1] / 255.0f, k[2] / 255.0f, k[3] / 255.0f});
    // The slider's own script takes a free local ID of the knob's block.
    auto* control = b.ScriptAt<ViewerUi::UiSlider>(slider, 6);
    // A missing area, fill or knob has come through as a null image by now, so this one test also
    // covers the objects that are dereferenced below.
    if (track == nullptr || fillImage == nullptr || knobImage == nullptr || control == nullptr)
        return nullptr;
    PlaceRect(*fillArea, 0.0f, 0.0f, -kEffectViewerKnobWidth / 2.0f, 0.0f, true);
    PlaceRect(*fill, 0.0f, 0.0f, 0.0f, 0.0f, true);
    // The knob's area is one knob width narrower than the track. The knob's centre thus stops half
    // a knob inside either end and the knob never hangs over; KnobPoint uses the same inset, so
    // the two must change together.
    PlaceRect(*handleArea, 0.0f, 0.0f, -kEffectViewerKnobWidth, 0.0f, true);
    PlaceRect(*knob, 0.0f, 0.0f, kEffectViewerKnobWidth, 0.0f, true);
    control->fillBar = ViewerRectOf(*fill);
    control->knob = ViewerRectOf(*knob);
    control->lowValue = 0.0f;
    control->highValue = kEffectViewerSliderHigh;
    control->integerSteps = true;
    control->targetGraphic = Ref<ViewerUi::UiGraphic>(knobImage);
    return control;
}

// The events of the screen's touches and the canvas's hit tests, which let the slider be dragged.
bool AddUiEvents(StageBuilder& b)
{
    GameObject* events = b.Object("UiEvents", 0.0f, 0.0f);
    // The three scripts share one object in slots 5, 6 and 7. If the object is missing, the first
    // is null and the test ends there with false.
    return b.ScriptAt<ViewerUi::UiEventSystem>(events, 5) != nullptr && b.ScriptAt<ViewerUi::DesktopInputModule>(events, 6) != nullptr &&
           b.ScriptAt<ViewerUi::UiInputSource>(events, 7) != nullptr;
}

// Set in the last lines of AddSettingsPanel, so both stay null when it fails.
struct PanelParts
{
    ViewerUi::UiText* fpsLabel = nullptr;
    ViewerUi::UiText* maxLabel = nullptr;
};

// The settings panel over the spawner's effect and two fields beside it, on an overlay canvas of its own with a
// frame-rate label: it shows its frame rate, particle count and the effect's maximum with the maximum's slider; the
// rate's and the fields' controls wait on a hidden page.
bool AddSettingsPanel(StageBuilder& b, ParticleSystem& system, const Ref<M::Font>& font, PanelParts& out)
{
    GameObject* canvas = b.UiObject("PanelCanvas", nullptr);
    UI::Canvas::StoredSettings overlay;
    overlay.renderMode = UI::kCanvasScreenSpaceOverlay;
    // The order matters: the canvas and its raycaster take slots in the canvas's block, and
    // AddUiEvents then opens a new one. The test runs left to right, keeps that order and stops at
    // the first failure.
    if (canvas == nullptr || AddSampleCanvas(b.Scene(), *canvas, b.LastID(), overlay) == nullptr ||
        b.Script<ViewerUi::CanvasGraphicRaycaster>(canvas) == nullptr || !AddUiEvents(b))
        return false;
    // The frame-rate label: its text and its script on one object.
    GameObject* fpsObject = b.RendererObject("FpsLabel", canvas);
    if (fpsObject == nullptr)
        return false;
    // The negated x puts this label on the opposite side of the screen from the panel's column, at
    // the height of the panel's own frame-rate line.
    PlaceRect(*fpsObject, -kEffectViewerSliderCentre[0], kEffectViewerSliderCentre[1] + 100.0f, kEffectViewerSliderSize[0], 40.0f);
    ViewerUi::UiText* fpsText = AddViewerLabel(b, fpsObject, font);
    auto* fps = b.SecondScript<Game::FpsLabel>(fpsObject);
    if (fpsText == nullptr || fps == nullptr)
        return false;
    fps->label = Ref<ViewerUi::UiText>(fpsText);
    // The panel's script goes in after everything it refers to.
    GameObject* panelObject = b.UiObject("SettingsPanel", canvas);
    // The fields are switched off: the panel edits them, but they pull no particle of the stage.
    GameObject* fieldA = b.Object("AttractorField", 1.0f, 2.0f);
    auto* attractor = b.Script<Game::AttractorField>(fieldA, false);
    GameObject* fieldB = b.Object("VortexField", -1.0f, 2.0f);
    auto* vortex = b.Script<Game::VortexField>(fieldB, false);
    if (panelObject == nullptr || attractor == nullptr || vortex == nullptr)
        return false;
    // The panel fills the canvas, so positions inside it are measured from the canvas's centre.
    // KnobPoint depends on that when it turns the slider's place into a screen point.
    PlaceRect(*panelObject, 0.0f, 0.0f, 0.0f, 0.0f, true);
    const float x = kEffectViewerSliderCentre[0], y = kEffectViewerSliderCentre[1];
    // The three lines stand 100, 68 and 36 above the slider's centre, a step of 32 each.
    Ref<ViewerUi::UiText> shownFps(AddShownLabel(b, "PanelFps", panelObject, x, y + 100.0f, font));
    Ref<ViewerUi::UiText> shownCount(AddShownLabel(b, "PanelParticleCount", panelObject, x, y + 68.0f, font));
    Ref<ViewerUi::UiText> shownMax(AddShownLabel(b, "PanelMaxParticles", panelObject, x, y + 36.0f, font));
    Ref<ViewerUi::UiSlider> maxSlider(AddMaximumSlider(b, panelObject));
    GameObject* controls = b.UiObject("PanelControls", panelObject);
    if (!shownFps || !shownCount || !shownMax || !maxSlider || controls == nullptr)
        return false;
    // Controls made under this object from here on are hidden with it, yet the panel can still
    // refer to them.
    controls->SetActive(false);
    auto text = [&](const char* name) { return Ref<ViewerUi::UiText>(AddViewerLabel(b, b.UiObject(name, controls), font)); };
    auto slider = [&](const char* name) {
        auto* made = b.Script<ViewerUi::UiSlider>(b.UiObject(name, controls));
        if (made != nullptr)
        {
            // One wide range serves radii, strengths, angles and positions alike, and it includes
            // negatives because a position can be below zero: the vortex field stands at x = -1.
            made->lowValue = -1000.0f;
            made->highValue = 1000.0f;
        }
        return Ref<ViewerUi::UiSlider>(made);
    };
    // One rate and fifteen field values make 16: seven for the first field (radius, strength, two
    // settings, three positions) and eight for the second (radius, strength, three rotations,
    // three positions). A value added to the lists below needs both counts raised, or the running
    // indexes leave the arrays.
    constexpr int kLabels = 16;
    constexpr int kSliders = 16;
    Ref<ViewerUi::UiText> labels[kLabels];
    Ref<ViewerUi::UiSlider> sliders[kSliders];
    for (Ref<ViewerUi::UiText>& label : labels)
        label = text("PanelText");
    for (Ref<ViewerUi::UiSlider>& control : sliders)
        control = slider("PanelSlider");
    Ref<ViewerUi::UiToggle> toggle(b.Script<ViewerUi::UiToggle>(b.UiObject("FieldToggle", controls)));
    // Its component takes a free local ID of the last block.
    auto* panel = b.SecondScript<Game::FieldSettingsPanel>(panelObject);
    if (panel == nullptr || !toggle)
        return false;
    // Running indexes into the labels and sliders. The rate takes index 0 and the lists below take
    // 1 to 15, so each control is given to one field.
    int l = 0;
    int c = 0;
    panel->fpsLabel = shownFps;
    panel->particleCountLabel = shownCount;
    panel->fieldToggle = toggle;
    panel->fieldBehaviour = Ref<M::Behaviour>(attractor);
    panel->system = StageBuilder::Wrapper<M::ParticleSystem>(&system);
    panel->maxParticlesLabel = shownMax;
    panel->rateLabel = labels[l++];
    panel->maxParticlesSlider = maxSlider;
    panel->rateSlider = sliders[c++];
    panel->fieldA = Ref<Game::AttractorField>(attractor);
    panel->fieldB = Ref<Game::ParticleFieldBase>(vortex);
    // Pointers to the panel's fields let one loop deal the labels out. The slider list below names
    // the same values in the same order, so a value's label and slider have the same index.
    for (Ref<ViewerUi::UiText>* label : {&panel->fieldARadiusLabel, &panel->fieldAStrengthLabel, &panel->fieldASetting1Label,
             &panel->fieldASetting2Label, &panel->fieldAPositionXLabel, &panel->fieldAPositionYLabel, &panel->fieldAPositionZLabel,
             &panel->fieldBRadiusLabel, &panel->fieldBStrengthLabel, &panel->fieldBRotationXLabel, &panel->fieldBRotationYLabel,
             &panel->fieldBRotationZLabel, &panel->fieldBPositionXLabel, &panel->fieldBPositionYLabel, &panel->fieldBPositionZLabel})
        *label = labels[l++];
    for (Ref<ViewerUi::UiSlider>* control : {&panel->fieldARadiusSlider, &panel->fieldAStrengthSlider, &panel->fieldASetting1Slider,
             &panel->fieldASetting2Slider, &panel->fieldAPositionXSlider, &panel->fieldAPositionYSlider, &panel->fieldAPositionZSlider,
             &panel->fieldBRadiusSlider, &panel->fieldBStrengthSlider, &panel->fieldBRotationXSlider, &panel->fieldBRotationYSlider,
             &panel->fieldBRotationZSlider, &panel->fieldBPositionXSlider, &panel->fieldBPositionYSlider, &panel->fieldBPositionZSlider})
        *control = sliders[c++];
    // Each value the knob is dragged through goes to the panel's handler (the panel is stored after the slider).
    zorbel::Ref<Managed::OrvanEngine::Events::StoredCall> call = zorbel::New<Managed::OrvanEngine::Events::StoredCall>();
    call->target = zorbel::As<Managed::OrvanEngine::Object>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(panel)));
    // The handler is stored as text, so renaming the panel's method means changing this string as
    // well; the compiler will not point it out.
    call->methodName = Managed::System::String::FromUtf8("OnMaxParticlesChanged");
    call->mode = Managed::OrvanEngine::Events::StoredCallMode::FromEvent;
    maxSlider->valueChanged->storedCallGroup->calls->Add(call);
    out.fpsLabel = shownFps.Get();
    out.maxLabel = shownMax.Get();
    return true;
}

// The first three outputs are set once the viewer is complete, the panel's labels once the panel
// is too. The caller should use them only when the result is true.
bool AddViewer(StageBuilder& b, const Ref<M::Font>& font, Game::EffectPreviewSpawner*& spawnerOut, ViewerUi::UiText*& nameOut,
    ParticleSystem*& editedOut, PanelParts& panelOut)
{
    GameObject* pivot = b.Object("ViewerPivot", 0.0f, 0.0f);
    GameObject* camera = b.Object("Main Camera", 0.0f, 0.0f, pivot, kMainCameraTag);
    if (pivot == nullptr || camera == nullptr || !AddEnvironment(b, *camera))
        return false;
    // Object places everything at z = 0, so the distance is set afterwards. As the pivot's child
    // at the origin's back, the camera swings round the look target at ten units when the pivot
    // turns.
    camera->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
    auto* shaker = b.Script<Game::CameraShaker>(b.Object("ShakeRig", 0.0f, 0.0f));
    // The sets: three effects shown one at a time, one spawned at taps.
    GameObject* holderRoot = b.Object("HolderSet", 0.0f, 0.0f);
    for (const char* name : kEffectViewerHolderNames)
        if (b.Effect(name, holderRoot, 0.6f) == nullptr)
            return false;
    // The effects were made after the root, so this is slot 6 of the last effect's block: with the
    // root at 1030 and effects at 1040, 1050 and 1060 it is 1066. Script would take slot 5, which
    // that effect's controller already has.
    auto* holder = b.SecondScript<Game::EffectListHolder>(holderRoot);
    GameObject* spawnerRoot = b.Object("SpawnerSet", 0.0f, 0.0f);
    ParticleSystem* spawnerSystem = nullptr;
    if (b.Effect(kEffectViewerSpawnerName, spawnerRoot, 0.4f, &spawnerSystem) == nullptr)
        return false;
    // Again slot 6 of the effect's block, next to its controller in slot 5.
    auto* spawner = b.SecondScript<Game::EffectPreviewSpawner>(spawnerRoot);
    auto* follower = b.Script<Game::MouseFollower>(b.Object("Pointer", 0.0f, 0.0f));
    if (shaker == nullptr || holder == nullptr || spawner == nullptr || follower == nullptr)
        return false;
    follower->distance = kEffectViewerSpawnDepth;
    // The viewer's controls, on plain UI objects under a hidden root.
    GameObject* uiRoot = b.UiObject("ViewerUi", nullptr);
    auto* holderToggle = b.Script<ViewerUi::UiToggle>(b.UiObject("HolderToggle", uiRoot));
    auto* spawnerToggle = b.Script<ViewerUi::UiToggle>(b.UiObject("SpawnerToggle", uiRoot));
    auto* qualityToggle = b.Script<ViewerUi::UiToggle>(b.UiObject("QualityToggle", uiRoot));
    GameObject* pageToggles = b.UiObject("PageToggles", uiRoot);
    auto* countLabel = b.Script<ViewerUi::UiText>(b.UiObject("CountLabel", uiRoot));
    auto* nameLabel = b.Script<ViewerUi::UiText>(b.UiObject("NameLabel", uiRoot));
    auto* speedSlider = b.Script<ViewerUi::UiSlider>(b.UiObject("SpeedSlider", uiRoot));
    auto* speedLabel = b.Script<ViewerUi::UiText>(b.UiObject("SpeedLabel", uiRoot));
    GameObject* spawnerPanel = b.UiObject("SpawnerPanel", uiRoot);
    if (holderToggle == nullptr || spawnerToggle == nullptr || qualityToggle == nullptr || pageToggles == nullptr || countLabel == nullptr ||
        nameLabel == nullptr || speedSlider == nullptr || speedLabel == nullptr || spawnerPanel == nullptr)
        return false;
    // Kept hidden: the controls have no canvas to draw on, and hidden they ask for no layout.
    uiRoot->SetActive(false);
    // The speed runs from 0 to 2 and starts at 1, the middle.
    speedSlider->lowValue = 0.0f;
    speedSlider->highValue = 2.0f;
    speedSlider->rawValue = 1.0f;
    Ref<Managed::System::Array<Ref<M::GameObject>>> pages = Managed::System::Array<Ref<M::GameObject>>::New(3);
    // A toggle and its page are made in the same pass, so index j means the same page among the
    // toggles' children and in the array. A change of the count has to be made in the array's size
    // too.
    for (int32_t j = 0; j < 3; ++j)
    {
        if (b.Script<ViewerUi::UiToggle>(b.UiObject("PageToggle", pageToggles)) == nullptr)
            return false;
        (*pages)[j] = StageBuilder::Wrapper<M::GameObject>(b.UiObject("Page", uiRoot));
    }
    auto* viewer = b.Script<Game::EffectViewerController>(b.Object("Viewer", 0.0f, 0.0f));
    if (viewer == nullptr)
        return false;
    viewer->pivot = StageBuilder::TransformOf(pivot);
    viewer->cameraTransform = StageBuilder::TransformOf(camera);
    viewer->lookTarget = M::Vector3{0.0f, 0.0f, 0.0f};
    viewer->pointerFollower = Ref<Game::MouseFollower>(follower);
    viewer->pages = pages;
    viewer->mode = 0;
    viewer->highQuality = false;
    viewer->holderToggle = Ref<ViewerUi::UiToggle>(holderToggle);
    viewer->spawnerToggle = Ref<ViewerUi::UiToggle>(spawnerToggle);
    viewer->qualityToggle = Ref<ViewerUi::UiToggle>(qualityToggle);
    viewer->pageToggleRoot = StageBuilder::TransformOf(pageToggles);
    viewer->uiRoot = StageBuilder::Wrapper<M::GameObject>(uiRoot);
    viewer->countLabel = Ref<ViewerUi::UiText>(countLabel);
    viewer->nameLabel = Ref<ViewerUi::UiText>(nameLabel);
    viewer->spawnerPanel = StageBuilder::TransformOf(spawnerPanel);
    viewer->speedSlider = Ref<ViewerUi::UiSlider>(speedSlider);
    viewer->speedLabel = Ref<ViewerUi::UiText>(speedLabel);
    viewer->viewCamera = StageBuilder::Wrapper<M::Camera>(camera->QueryComponent<Camera>());
    // An empty array, not null, so a loop over it simply runs zero times.
    viewer->qualityBehaviours = Managed::System::Array<Ref<M::Behaviour>>::New(0);
    spawnerOut = spawner;
    nameOut = nameLabel;
    editedOut = spawnerSystem;
    // The system is set whenever Effect returned a controller, which was tested above, so it can
    // be dereferenced here. It is the spawner's effect that the panel edits.
    return AddSettingsPanel(b, *spawnerSystem, font, panelOut);
}

// A square route of four waypoints and a mover that its tracker leads round it: the mover stands on the target.
bool AddRoute(StageBuilder& b)
{
    auto waypoints = Managed::System::Array<Ref<M::Transform>>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The waypoints are drawn but have no collider, so they cannot stop the mover, the crates
        // or a ray. Their order in the array is the order of the route.
        GameObject* corner = b.Sphere("Waypoint", kEffectViewerRoute[i][0], kEffectViewerRoute[i][1], 0.1f, kWaypointColour, false, false);
        if (corner == nullptr)
            return false;
        (*waypoints)[i] = StageBuilder::TransformOf(corner);
    }
    auto* circuit = b.Script<Game::RouteCircuit>(b.Object("Route", 0.0f, 0.0f));
    GameObject* target = b.Object("MoverTarget", kEffectViewerRoute[0][0], kEffectViewerRoute[0][1]);
    GameObject* mover = b.Sphere("Mover", kEffectViewerRoute[0][0], kEffectViewerRoute[0][1], 0.25f, kEffectViewerMoverColour, false, false);
    if (circuit == nullptr || target == nullptr || mover == nullptr)
        return false;
    circuit->waypointList->items = waypoints;
    circuit->curvedRoute = false;
    // The mover is the object made last, so its tracker and follower take slots 5 and 6 of its own
    // block. Another object made before these lines would move them out of it.
    auto* tracker = b.Script<Game::RouteProgressTracker>(mover);
    auto* follower = b.SecondScript<Game::OffsetFollower>(mover);
    if (tracker == nullptr || follower == nullptr)
        return false;
    tracker->circuit = Ref<Game::RouteCircuit>(circuit);
    tracker->target = StageBuilder::TransformOf(target);
    // Tracker and follower share one target: the first gets it to lead along the route, the second
    // to follow. Target and mover both start on the first waypoint, so there is no jump at the
    // start.
    follower->target = StageBuilder::TransformOf(target);
    follower->offset = M::Vector3{0.0f, 0.0f, 0.0f};
    return true;
}

bool AddHose(StageBuilder& b)
{
    GameObject* hose = b.Object("Hose", -2.0f, -1.0f);
    if (hose == nullptr)
        return false;
    const int64_t id = b.LastID();
    // The plain seed cannot meet an effect's, since those add a local ID of at least 1000 to it.
    ParticleSystem* spray = AddStillWorldParticles(b.Scene(), *hose, id + 2, id + 3, kEffectSeed, 0.3f, 2.0f);
    auto* control = b.Script<Game::WaterHoseControl>(hose);
    if (spray == nullptr || control == nullptr)
        return false;
    control->spraySystems = ArrayOf<M::ParticleSystem>({StageBuilder::Wrapper<M::ParticleSystem>(spray)});
    // AddStillWorldParticles hands back just the system, so its renderer is looked up on the
    // object.
    control->sprayRenderer = StageBuilder::Wrapper<M::Renderer>(hose->QueryComponent<ParticleSystemRenderer>());
    return true;
}

// Three floating crates and, between them, a blast that a timed action switches on.
bool AddCrates(StageBuilder& b, Ref<Managed::System::Array<Ref<M::Rigidbody>>>& crates)
{
    // The crates have a radius of 0.3, so centres must be more than 0.6 apart: the lower two are
    // 1.0 apart and the upper one about 0.94 from either. The blast at (2.2, 3.3) is 0.5 below the
    // upper centre and about 0.58 from the lower ones, so it pushes them apart.
    const float at[3][2] = {{1.7f, 3.0f}, {2.7f, 3.0f}, {2.2f, 3.8f}};
    crates = Managed::System::Array<Ref<M::Rigidbody>>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        GameObject* crate = b.Sphere(kEffectViewerCrateNames[i], at[i][0], at[i][1], 0.3f, kCrateColour, true, true);
        if (crate == nullptr)
            return false;
        (*crates)[i] = StageBuilder::Wrapper<M::Rigidbody>(crate->QueryComponent<Rigidbody>());
    }
    GameObject* blast = b.Object("Blast", 2.2f, 3.3f);
    if (blast == nullptr)
        return false;
    // Starts switched off, so the burst waits for the timer. The timer has an object of its own
    // that stays on, because a switched-off object could not time its own start.
    blast->SetActive(false);
    auto* scale = b.Script<Game::ParticleScaleMultiplier>(blast);
    auto* burst = b.SecondScript<Game::ExplosionForceBurst>(blast);
    auto* timed = b.Script<Game::TimedActionList>(b.Object("BlastTimer", 0.0f, 0.0f));
    if (scale == nullptr || burst == nullptr || timed == nullptr)
        return false;
    scale->scaleFactor = 0.2f;
    Ref<Game::TimedActionEntry> entry = zorbel::New<Game::TimedActionEntry>();
    entry->target = StageBuilder::Wrapper<M::GameObject>(blast);
    entry->stepKind = Game::TimedActionEntry::ActivateStep;
    // The wait before the blast is switched on; the steps of the input script run on frames of
    // their own and do not set it off.
    entry->wait = kEffectViewerBlastDelay;
    timed->entries->entries = ArrayOf<Game::TimedActionEntry>({entry});
    return true;
}

bool AddScene(SampleFileBuilder& scene, SampleFileBuilder& resources)
{
    StageBuilder b(scene);
    Game::EffectPreviewSpawner* spawner = nullptr;
    ViewerUi::UiText* nameLabel = nullptr;
    ParticleSystem* edited = nullptr;
    PanelParts panel;
    Ref<Managed::System::Array<Ref<M::Rigidbody>>> crates;
    // A font made under the built-in font's local ID, there just to be referred to. If it cannot
    // be made, the reference stays empty and the next test fails the scene.
    auto* fontObject = resources.Create<TextRendering::Font>(kDefaultFontLocalID);
    Ref<M::Font> font = fontObject != nullptr ? StageBuilder::Wrapper<M::Font>(fontObject) : Ref<M::Font>();
    // The steps run left to right and stop at the first failure. Their order decides the local
    // IDs, so a new step belongs at the end unless later IDs and effect seeds may shift.
    if (!font || !AddViewer(b, font, spawner, nameLabel, edited, panel) || !AddRoute(b) || !AddHose(b) || !AddCrates(b, crates))
        return false;
    // A collider without a body: the floor stays put and gives the spawn ray something to hit.
    if (b.Sphere("Floor", kEffectViewerFloorCentre[0], kEffectViewerFloorCentre[1], kEffectViewerFloorRadius, kEffectViewerFloorColour, true, false) == nullptr)
        return false;
    // Comes last because it refers to the label, spawner, crates and edited system made by the
    // steps before it.
    auto* logger = b.Script<Game::EffectViewerLogger>(b.Object("ViewerLogger", 0.0f, 0.0f));
    if (logger == nullptr)
        return false;
    logger->nameLabel = Ref<ViewerUi::UiText>(nameLabel);
    logger->spawner = Ref<Game::EffectPreviewSpawner>(spawner);
    logger->crates = crates;
    logger->countDelay = kEffectViewerCountDelay;
    logger->fpsLabel = Ref<ViewerUi::UiText>(panel.fpsLabel);
    logger->maxParticlesLabel = Ref<ViewerUi::UiText>(panel.maxLabel);
    logger->editedSystem = StageBuilder::Wrapper<M::ParticleSystem>(edited);
    // The builder's own failure state is asked as well as the null tests above.
    return !scene.Failed();
}

// The key is put into the line without escaping, so it must hold no quote or backslash. Frame 5
// with r gives {"frame":5,"type":"key","input":"r"} and a line end.
std::string KeyLine(int frame, const char* key)
{
    return "{\"frame\":" + std::to_string(frame) + ",\"type\":\"key\",\"input\":\"" + key + "\"}\n";
}

std::string ViewerTouchLine(int frame, int finger, const char* phase, double x, double y)
{
    // The fixed text takes 67 characters, which leaves 92 for the numbers and the phase. A longer
    // line would be cut off and lose its closing brackets.
    char line[160];
    std::snprintf(line, sizeof line, "{\"frame\":%d,\"type\":\"touch\",\"touches\":[{\"id\":%d,\"phase\":\"%s\",\"x\":%.3f,\"y\":%.3f}]}\n", frame,
        finger, phase, x, y);
    return line;
}

// The knob's centre at a value, in screen points from the top left (2 canvas pixels a point).
void KnobPoint(int value, double& x, double& y)
{
    // The knob's centre travels the track's width less one knob width, starting half a knob in
    // from the left end. Value 0 gives the left stop, the slider's highest value the right stop,
    // and half of that the slider's own centre.
    const double travel = kEffectViewerSliderSize[0] - kEffectViewerKnobWidth;
    const double left = kEffectViewerSliderCentre[0] - kEffectViewerSliderSize[0] / 2.0 + kEffectViewerKnobWidth / 2.0;
    // 187.5 and 333.5 are the point where the canvas's centre lies. Canvas units are halved into
    // points, and y is subtracted because the canvas counts upwards and the screen downwards: a
    // slider centred at y = 100 gives 333.5 - 50 = 283.5.
    x = 187.5 + (left + travel * value / kEffectViewerSliderHigh) / 2.0;
    y = 333.5 - kEffectViewerSliderCentre[1] / 2.0;
}
}

std::string EffectViewerInputScript()
{
    std::string script = "# The effect viewer's play: R resets the view, a drag of the panel's knob raises the effect's maximum, O switches\n"
                         "# to the spawner set, a tap on the floor spawns a copy, and the digit-one key hides the hose's spray.\n";
    script += KeyLine(kEffectViewerResetFrame, "r");
    // Pressed on the knob's centre, then moved in two steps to the new maximum and lifted there.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    KnobPoint(kEffectViewerStartMaximum, x0, y0);
    KnobPoint(kEffectViewerNewMaximum, x1, y1);
    script += ViewerTouchLine(kEffectViewerDragFrame, 2, "began", x0, y0);
    // Halfway between the two knob positions. KnobPoint's y does not depend on the value, so y0
    // and y1 are equal and the drag is level.
    script += ViewerTouchLine(kEffectViewerDragFrame + 1, 2, "moved", (x0 + x1) / 2.0, y0);
    script += ViewerTouchLine(kEffectViewerDragFrame + 2, 2, "moved", x1, y1);
    // Lifted exactly where the last move ended, so letting go does not change the value again.
    script += ViewerTouchLine(kEffectViewerDragFrame + 3, 2, "ended", x1, y1);
    script += KeyLine(kEffectViewerSwitchFrame, "o");
    // World units turned into points from the screen's centre, with y flipped. In perspective one
    // scale holds at one depth only, so the points per unit must suit the camera's distance and
    // field of view.
    const double x = 187.5 + kEffectViewerTapWorld[0] * kEffectViewerPointsPerUnit;
    const double y = 333.5 - kEffectViewerTapWorld[1] * kEffectViewerPointsPerUnit;
    script += ViewerTouchLine(kEffectViewerTapFrame, 1, "began", x, y);
    script += ViewerTouchLine(kEffectViewerTapFrame + 2, 1, "ended", x, y);
    script += KeyLine(kEffectViewerSprayKeyFrame, "1");
    return script;
}

DataFiles MakeEffectViewerStageData(SampleDataSession& session)
{
    // The scripts' fields are stored as the managed runtime leaves them; it lasts until the scene is written.
    std::optional<LevelScripting> scripting;
    // The labels' font lives in the built-in resources, made after the scene: a stand-in under that file's name and
    // the font's local ID makes their references external ones. It lives until the scene is written.
    std::optional<SampleFileBuilder> resources;
    // Stays false if the scene callback stops early or is never run, so the check at the end
    // covers both.
    bool made = false;
    BootDataVariation variation;
    // AddEnvironment makes a LightmapSettings for this scene itself.
    variation.firstSceneLightmapSettings = false;
    variation.spriteShaders = true;
    // The panel's canvas draws through the UI shaders.
    variation.uiShaders = true;
    // The callbacks hold references to this function's locals, which therefore have to outlive the
    // MakeBootData call. The runtime is started inside the callback because it is needed from the
    // filling of the scene onwards.
    variation.fillFirstScene = [&scripting, &resources, &session, &made](SampleFileBuilder& scene) {
        scripting.emplace();
        resources.emplace(session, kDefaultResourcesPathName);
        if (!scripting->Ready())
        {
            ErrorString("The effect-viewer stage needs the managed runtime, which did not start.");
            return;
        }
        made = AddScene(scene, *resources);
        if (!made)
            ErrorString("The effect-viewer stage's scene could not be made.");
    };
    variation.firstSceneWritten = [&resources] { resources.reset(); };
    DataFiles files = MakeBootData(session, variation);
    // Not before MakeBootData has returned, since the stored script fields belong to this runtime.
    scripting.reset();
    // Files can come back even though the scene failed, so both are tested and a half-made stage
    // is never returned.
    if (files.empty() || !made)
        return {};
    return files;
}
}
