#pragma once
// The engine's managed wrappers whose natives the player does not register yet, because what they
// reach is not built. One sorted table: an entry leaves when its native is registered.
#include <string>
#include <vector>

inline const std::vector<std::string> kWrappersNotYetBuilt = {
};
