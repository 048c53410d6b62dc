/*
 * Turns short key lists into curves and attaches them to clips created by local ID, counted from
 * one base for both output files. The cells' two clips are not legacy and are built to run-time
 * clips once their curves are in; the panel's and the label's four are legacy and keep just their
 * curves. Every curve has an empty path, so it acts on the object that plays the clip.
 */
#include "Tools/SampleData/LevelClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
AnimationCurve FloatKeys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    return curve;
}

AnimationCurveVector3 VectorKeys(std::initializer_list<std::pair<float, Vector3f>> keys)
{
    AnimationCurveVector3 curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(KeyframeVector3(time, value));
    return curve;
}

AnimationClip* NewClip(SampleFileBuilder& file, int64_t localID, const char* name, bool legacy)
{
    AnimationClip* clip = file.Create<AnimationClip>(localID);
    if (clip == nullptr)
        return nullptr;
    // Reset comes before the name and the legacy flag, so it cannot undo them.
    clip->Reset();
    clip->SetName(name);
    clip->SetLegacy(legacy);
    return clip;
}

// Tells a float curve which component owns the property it names, here the sprite renderer's
// colour alpha.
const TypeDescriptor* SpriteRendererType()
{
    return GetClassType(kClassRow_SpriteRenderer);
}
}

void AddLevelCellClips(SampleFileBuilder& file)
{
    const Vector3f one(1.0f, 1.0f, 1.0f);
    const Vector3f grown(1.15f, 1.15f, 1.15f);
    AnimationClip* off = NewClip(file, kLevelClipsLocalID, "CellOff", false);
    AnimationClip* on = NewClip(file, kLevelClipsLocalID + 1, "CellOn", false);
    if (off == nullptr || on == nullptr)
    {
        ErrorString("The cells' animation clips could not be made.");
        return;
    }
    // The cells' clips drive the cell animator's own renderer and scale.
    off->AddFloatCurve(FloatKeys({{0.0f, 0.0f}}), "", SpriteRendererType(), "m_Color.a", 0);
    // The scale is constant here but still needed: both cell clips write the same two properties,
    // so a transition back from "CellOn" has a size to return to.
    off->AddScaleCurve(VectorKeys({{0.0f, one}}), "");
    off->BuildRuntimeClip();
    on->AddFloatCurve(FloatKeys({{0.0f, 1.0f}}), "", SpriteRendererType(), "m_Color.a", 0);
    // The scale goes from 1 to 1.15 at 0.5 and back to 1 at 1.0. First and last key are equal, so
    // the loop has no jump.
    on->AddScaleCurve(VectorKeys({{0.0f, one}, {0.5f, grown}, {1.0f, one}}), "");
    on->GetSettings().loopTime = true;
    // The stop time matches the last key, and both settings are made before the run-time clip is
    // built.
    on->GetSettings().stopTime = 1.0f;
    on->BuildRuntimeClip();
}

void AddLevelClips(SampleFileBuilder& file)
{
    AnimationClip* panelIn = NewClip(file, kLevelClipsLocalID + kPanelInClipSlot, "PanelIn", true);
    AnimationClip* panelOut = NewClip(file, kLevelClipsLocalID + kPanelOutClipSlot, "PanelOut", true);
    // A failure here returns before the label's clips are made.
    if (panelIn == nullptr || panelOut == nullptr)
    {
        ErrorString("The level's animation clips could not be made.");
        return;
    }
    // The intro panel slides in from the left while it fades in, and back out in half the time.
    panelIn->AddPositionCurve(VectorKeys({{0.0f, Vector3f(-2.0f, 0.0f, 0.0f)}, {2.0f, Vector3f(0.0f, 0.0f, 0.0f)}}), "");
    // The fade spans the same 0 to 2 as the slide, so the panel is fully opaque just as it reaches
    // its place.
    panelIn->AddFloatCurve(FloatKeys({{0.0f, 0.0f}, {2.0f, 1.0f}}), "", SpriteRendererType(), "m_Color.a", 0);
    // This starts where "PanelIn" ends, at the origin with alpha 1, so playing one after the other
    // does not jump.
    panelOut->AddPositionCurve(VectorKeys({{0.0f, Vector3f(0.0f, 0.0f, 0.0f)}, {1.0f, Vector3f(-2.0f, 0.0f, 0.0f)}}), "");
    panelOut->AddFloatCurve(FloatKeys({{0.0f, 1.0f}, {1.0f, 0.0f}}), "", SpriteRendererType(), "m_Color.a", 0);

    // The distance label swells once as the piece comes within reach, and shrinks once as it leaves.
    AnimationClip* labelIn = NewClip(file, kLevelClipsLocalID + kLabelInClipSlot, kLabelInClipName, true);
    AnimationClip* labelOut = NewClip(file, kLevelClipsLocalID + kLabelOutClipSlot, kLabelOutClipName, true);
    if (labelIn == nullptr || labelOut == nullptr)
    {
        ErrorString("The distance label's animation clips could not be made.");
        return;
    }
    const Vector3f one(1.0f, 1.0f, 1.0f);
    labelIn->AddScaleCurve(VectorKeys({{0.0f, one}, {0.2f, Vector3f(0.8f, 0.8f, 1.0f)}, {0.4f, one}}), "");
    // Both label curves begin and end at scale one, so the label keeps its size after either clip,
    // and z stays at 1 throughout.
    labelOut->AddScaleCurve(VectorKeys({{0.0f, one}, {0.2f, Vector3f(1.25f, 1.25f, 1.0f)}, {0.4f, one}}), "");
}
}
