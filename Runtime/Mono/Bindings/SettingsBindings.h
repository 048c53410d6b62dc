#pragma once
// The native side of the managed QualitySettings and RenderSettings classes: the current quality level's
// shadow distance and vSync count, and the fog.
void RegisterSettingsBindings();
