#pragma once
// UI objects of the sample scenes: GameObjects with rect transforms, canvases, canvas renderers
// and canvas groups, made in a sample file and linked as the scene stores them.
#include <cstdint>

#include "Runtime/UI/Canvas.h"

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;

// A stored-active GameObject at localID with its RectTransform at localID + 1, under parent.
GameObject* MakeUiObject(SampleFileBuilder& file, int64_t localID, const char* name, GameObject* parent);
// A canvas at localID + 2 with the stored settings given.
UI::Canvas* AddSampleCanvas(SampleFileBuilder& file, GameObject& gameObject, int64_t localID, const UI::Canvas::StoredSettings& settings);
// A UI object with a canvas renderer at localID + 2.
GameObject* MakeRendererObject(SampleFileBuilder& file, int64_t localID, const char* name, GameObject& parent);
// A canvas group of the given alpha at localID + 3.
bool AddSampleCanvasGroup(SampleFileBuilder& file, GameObject& gameObject, int64_t localID, float alpha);
// A camera-mode canvas root "MenuCanvas" at localID (its renderer "MenuQuad" at localID + 10),
// kMenuCanvasPlaneDistance in front of the camera stored at cameraLocalID.
bool AddMenuCanvas(SampleFileBuilder& file, int64_t localID, int64_t cameraLocalID);

// Halfway between the stages' cameras (ten units back) and their sprites' plane: a canvas on that plane itself ties
// with the sprites in the back-to-front order, and the least move behind it (a shaken camera settles within the
// canvas's 1e-5 move threshold, not at its exact place) draws the whole canvas under them.
inline constexpr float kMenuCanvasPlaneDistance = 5.0f;
}
