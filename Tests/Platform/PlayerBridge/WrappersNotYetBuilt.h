#pragma once
// The engine's managed wrappers whose natives the player does not register yet, because what they
// reach is not built. One sorted table: an entry leaves when its native is registered.
#include <string>
#include <vector>

inline const std::vector<std::string> kWrappersNotYetBuilt = {
    "OrvanEngine.LineRenderer::GetPosition_Injected(System.Int32,OrvanEngine.Vector3&)",
    "OrvanEngine.LineRenderer::SetPosition_Injected(System.Int32,OrvanEngine.Vector3&)",
    "OrvanEngine.LineRenderer::get_endColor_Injected(OrvanEngine.Color&)",
    "OrvanEngine.LineRenderer::get_endWidth()",
    "OrvanEngine.LineRenderer::get_positionCount()",
    "OrvanEngine.LineRenderer::get_startColor_Injected(OrvanEngine.Color&)",
    "OrvanEngine.LineRenderer::get_startWidth()",
    "OrvanEngine.LineRenderer::get_widthMultiplier()",
    "OrvanEngine.LineRenderer::set_endColor_Injected(OrvanEngine.Color&)",
    "OrvanEngine.LineRenderer::set_endWidth(System.Single)",
    "OrvanEngine.LineRenderer::set_positionCount(System.Int32)",
    "OrvanEngine.LineRenderer::set_startColor_Injected(OrvanEngine.Color&)",
    "OrvanEngine.LineRenderer::set_startWidth(System.Single)",
    "OrvanEngine.TrailRenderer::set_autodestruct(System.Boolean)",
};
