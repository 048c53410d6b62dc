#pragma once
// Where GI data lies: one file per system or probe set and stream, named after the system's hash,
// under the scene's GI data folder.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/Hash128.h"

class File;

// Stream tags; the three solver blocks carry the solver platform as a second suffix.
extern const char kGIInputWorkspaceTag[];      // "iws.neo"
extern const char kGIVisibilityTag[];          // "vis"
extern const char kGIMaterialDataTag[];        // "caw"
extern const char kGISystemCoreTag[];          // "rsc.neo"
extern const char kGIRGBXTextureTag[];         // "rgb"
extern const char kGIChartMapTag[];            // "ecm"
extern const char kGIProbeSetCoreTag[];        // "rpc.neo"
extern const char kGIProbePositionsTag[];      // "pos"

// Whether realtime GI can run here; decided once.
bool IsRealtimeGIAvailable();

// 0 "ref", 1 "sse", 5 "neo", -1 "neo" (the loaders' choice), anything else "nil".
const char* GetGISolverPlatformName(int index);

// "<first two digits>/<32 hex digits>.<tag>".
core::string BuildGIDataRelativePath(const Hash128& hash, const char* tag);

// Opens baseFolder/relativePath for reading; logs the failure unless quiet.
bool OpenGIDataFile(File& accessor, const core::string& baseFolder, const core::string& relativePath, bool quiet);
