#pragma once
// The graphics settings every stage ships: forward rendering without HDR on every tier, the
// default transparency sorting, and no built-in rendering work (no built-in shaders are shipped).
class GraphicsSettings;

namespace orvan::sample
{
void ConfigureSampleGraphicsSettings(GraphicsSettings& settings);
}
