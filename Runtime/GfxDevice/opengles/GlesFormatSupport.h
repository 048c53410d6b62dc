#pragma once
// The format phase of the capability set-up: which graphics formats the GL device can sample,
// filter, render to, blend and write randomly, the default formats and the vertex-format masks.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"

class GlesApi;

// Runs after every capability flag the words depend on is set. Reads the current framebuffer's
// channel sizes on ES levels.
void InitGLESFormatCaps(const GlesApi& api, GraphicsCaps& caps, GlesContextLevel level);
