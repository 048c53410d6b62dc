#pragma once
// The tiling a renderer reports for a 3 x 3 sprite with borders of 1 on every side, pivot in the
// middle, drawn at newSize.
#include "Runtime/2D/Renderer/SpriteTilingProperty.h"

inline SpriteTilingProperty NineSliceTiling(Vector2f newSize, int drawMode, bool adaptive = false)
{
    SpriteTilingProperty property;
    property.border = Vector4f(1, 1, 1, 1);
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = Vector2f(3, 3);
    property.newSize = newSize;
    property.drawMode = drawMode;
    property.adaptiveTiling = adaptive;
    return property;
}
