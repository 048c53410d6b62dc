#include "Platform/iOS/BuildInformation.h"

#include <string>

#include "Runtime/Core/EngineVersion.h"

namespace
{
// Builds carry no source-control stamp, so the revision is a fixed twelve digits.
constexpr const char* kBuildRevision = "000000000000";

std::string VersionAnd(const char* separator, const char* closing)
{
    return std::string(kEngineVersionText) + separator + kBuildRevision + closing;
}
}

const char* BridgeBuildBranchName()
{
    return "main";
}

const char* BridgeBuildVersionWithRevision()
{
    static const std::string text = VersionAnd(" (", ")");
    return text.c_str();
}

const char* BridgeBuildVersionRevisionJoined()
{
    static const std::string text = VersionAnd("_", "");
    return text.c_str();
}
