#pragma once
// The player's custom render texture manager, run by "PostLateUpdate/UpdateCustomRenderTextures"
// once per frame on the device of the frame.
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"

orvan::crt::CustomRenderTextureManager& GetPlayerCustomRenderTextureManager();
void InstallCustomRenderTextureFrameServices();
// Drops the device-side state (second textures, the depth state) before the device goes away.
void ForgetCustomRenderTextureDeviceState();
