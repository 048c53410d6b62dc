#pragma once
// The native side of the managed QualitySettings and RenderSettings classes: the current quality level's
// shadow distance and vSync count, and the fog; also the managed CullingGroup's calls (CullingGroupBindings).
void RegisterSettingsBindings();
// The calls that change the quality level or its vSync count, which reset the display: the platform
// registers them with its modules before the scripting runtime starts.
void RegisterQualityLevelBindings();
