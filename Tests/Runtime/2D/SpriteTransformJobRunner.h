#pragma once
// Runs the sprite renderer type's callbacks through a renderer update manager of its own, as the
// frame's renderer update does, for the renderers on the given transforms.
#include <cstdint>
#include <vector>

#include "Runtime/Transform/TransformAccess.h"

class SpriteTransformJobRunner
{
public:
    SpriteTransformJobRunner();
    ~SpriteTransformJobRunner();
    SpriteTransformJobRunner(const SpriteTransformJobRunner&) = delete;
    SpriteTransformJobRunner& operator=(const SpriteTransformJobRunner&) = delete;

    void AddRenderer(TransformAccess transform);
    // The next frame's update of every type over the transforms that changed.
    void RunFrame();

private:
    struct State;
    State* m_State;
};
