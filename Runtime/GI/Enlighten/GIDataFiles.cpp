/*
 * Builds the paths of GI data files from a hash and a stream tag, and opens them for reading. A
 * loader first gets the relative path from BuildGIDataRelativePath, then passes it with the base
 * folder to OpenGIDataFile, which joins the two and resolves the result if the folder is not
 * absolute.
 */
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include "Runtime/Core/HexText.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"

const char kGIInputWorkspaceTag[] = "iws.neo";
const char kGIVisibilityTag[] = "vis";
const char kGIMaterialDataTag[] = "caw";
const char kGISystemCoreTag[] = "rsc.neo";
const char kGIRGBXTextureTag[] = "rgb";
const char kGIChartMapTag[] = "ecm";
const char kGIProbeSetCoreTag[] = "rpc.neo";
const char kGIProbePositionsTag[] = "pos";

bool IsRealtimeGIAvailable()
{
    // Every capability the solver needs (64-bit floats, threads, the vector unit) is there on
    // every target this engine builds for.
    static const bool available = true;
    return available;
}

const char* GetGISolverPlatformName(int index)
{
    static const char* const kNames[6] = {"ref", "sse", "nil", "nil", "nil", "neo"};
    // Tested before the range check, which would otherwise turn -1 into "nil".
    if (index == -1)
        return kNames[5];
    return index >= 0 && index < 6 ? kNames[index] : "nil";
}

core::string BuildGIDataRelativePath(const Hash128& hash, const char* tag)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = hash.Bytes()[i];
    const core::string digits = Hash128ToString(bytes);
    // The first two digits also name the subfolder, which spreads the files over up to 256
    // folders. A hash starting with 3fa0 and the tag "vis" gives "3f/3fa0....vis".
    return FormatString("%.2s/%s.%s", digits.c_str(), digits.c_str(), tag);
}

namespace
{
core::string JoinGIDataPath(const core::string& baseFolder, const core::string& relativePath)
{
    const core::string joined = AppendPathName(baseFolder, relativePath);
    // An absolute base folder is used as it is; a relative one goes through the file system's own
    // resolution after joining.
    return IsAbsoluteFilePath(baseFolder) ? joined : ResolveFileSystemPath(joined);
}
}

bool OpenGIDataFile(File& accessor, const core::string& baseFolder, const core::string& relativePath, bool quiet)
{
    // No asset-bundle data folder is ever registered, so there is no second place to look.
    const core::string fullPath = JoinGIDataPath(baseFolder, relativePath);
    if (accessor.Open(fullPath, kFileOpenRead))
        return true;
    // Callers that can do without the file pass quiet; the return value is the same either way.
    if (!quiet)
        ErrorString(FormatString("Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n", relativePath.c_str(), fullPath.c_str()).c_str());
    return false;
}
