#pragma once
// The shader property names the texture-sheet sprites use, registered once during static
// initialisation ("_MainTex", "_AlphaTex", "_EnableExternalAlpha", in that order) and valid until
// the program ends.
#include "Runtime/Shaders/FastPropertyName.h"

FastPropertyName ParticleSheetMainTexName();
FastPropertyName ParticleSheetAlphaTexName();
FastPropertyName ParticleSheetEnableExternalAlphaName();
