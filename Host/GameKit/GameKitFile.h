#pragma once
// The Game Center a run starts with, from a JSON file: the local player, friends and other
// players, achievements, their descriptions, scores and leaderboard titles.
#include <filesystem>
#include <string>

#include "Host/GameKit/GameKit.h"

namespace host::gamekit
{
// Fills `state` from the file (members left out keep their values). Empty on success, else what
// is wrong and where; `state` is then unchanged.
std::string LoadGameKitFile(const std::filesystem::path& file, GameKitState& state);
}
