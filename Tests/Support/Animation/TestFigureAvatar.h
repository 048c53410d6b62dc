#pragma once
// The humanoid test figure as avatar data: its nodes known by their paths below the figure's root transform (the
// root "", then "Hips", "Hips/LeftUpperLeg", ... each bone under its parent bone), so that a hierarchy of
// transforms named after the bones binds to it.
#include <cstdint>
#include <string>
#include <vector>

namespace orvan::test
{
// The path of the figure's node below its root.
std::string TestFigureNodePath(int32_t node);
// The path hash transforms are matched by.
uint32_t TestFigurePathHash(const std::string& path);
// The stored description of the figure, human.
std::vector<uint8_t> TestFigureAvatarData();
}
