#pragma once
// The device's vibration for scripts, through the platform's script hooks.
void RegisterHandheldBindings();
