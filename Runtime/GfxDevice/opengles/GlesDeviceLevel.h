#pragma once
// The mapping between the renderer types device creation asks for and the GL context levels the
// GLES device works at.
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"

// 8 -> ES 2.0, 11 -> ES 3.1 AEP, 17 -> the newest desktop level, anything else none. An ES 3
// request is lowered to the context the platform made (API 2..5 gives level API - 1).
GlesContextLevel GlesLevelForRendererType(int rendererType, int platformApi);
// 8 for ES 2.0, 11 for the ES 3 levels, 17 for desktop; `current` for level 0 or unknown levels.
int RendererTypeForGlesLevel(GlesContextLevel level, int current);
