#pragma once

// The light's shadow type and strength for scripts.
void RegisterLightBindings();
