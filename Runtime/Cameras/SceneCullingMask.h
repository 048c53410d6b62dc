#pragma once
// The culling mask of the scene a game object lives in: what renderers and lights are matched
// against a camera's scene mask with. A game object outside any loaded scene has the default mask.
#include <cstdint>

class GameObject;

uint64_t SceneCullingMaskOf(const GameObject& gameObject);
// The same for a scene handle; the default mask for a handle of no loaded scene.
uint64_t SceneCullingMaskOfScene(int64_t sceneHandle);
