#pragma once
// What a RectTransform reads of its GameObject's sprite renderer when it sizes itself after the
// sprite: the sprite's rect size in pixels, its pixels per unit and the lower corner of its local
// bounds. The sprite module installs the source when it starts and clears it (null) when it stops;
// without a source no renderer has a sprite.
#include "Runtime/Math/Vector2.h"

namespace Orvan
{
class Component;
}

namespace UI
{
struct SpriteSizing
{
    float rectWidth;
    float rectHeight;
    float pixelsPerUnit;
    Vector2f boundsMin;
};

class SpriteSizingSource
{
public:
    virtual ~SpriteSizingSource() = default;
    // False when the renderer has no sprite.
    virtual bool GetSpriteSizing(Orvan::Component& spriteRenderer, SpriteSizing& sizing) = 0;
};

void SetSpriteSizingSource(SpriteSizingSource* source);
SpriteSizingSource* GetSpriteSizingSource();
}
