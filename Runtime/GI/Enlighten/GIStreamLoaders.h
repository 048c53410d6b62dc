#pragma once
// One loader per stream tag: names the file of a system or probe set, opens it under the GI data
// folder and reads it into one new object. A missing file is reported by the opener, a damaged one
// as "Failed reading from: '<relative path>'." (both unless quiet). The object belongs to the caller.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/Hash128.h"

namespace Geo
{
class GeoRGBXTexture;
}
namespace Enlighten
{
struct InputWorkspace;
struct VisibilityData;
struct ClusterAlbedoWorkspaceMaterialData;
struct RadSystemCore;
struct RadProbeSetCore;
}
struct GIImage;
struct ProbeSetPositions;

bool LoadInputWorkspaceStream(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadVisibilityStream(Enlighten::VisibilityData*& out, const core::string& folder, const Hash128& hash, bool quiet);
bool LoadMaterialDataStream(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder, const Hash128& hash, bool quiet);
// Reads only the sections the runtime uses (mask 4).
bool LoadSystemCoreStream(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadRGBXTextureStream(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash, bool quiet);
bool LoadGIImageStream(GIImage*& out, const core::string& folder, const Hash128& hash, bool quiet);
bool LoadProbeSetCoreStream(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash, int platform, bool quiet);
bool LoadProbeSetPositionsStream(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash, bool quiet);
