/*
 * Turns a content hash plus a tag into a relative path, opens that GI data file and reads one
 * object out of it. The public loaders differ in their tag and in the callback that does the
 * reading, while the shared template does the path building, opening and error reporting. Tags of
 * platform-dependent data also carry the solver platform's name; the others are the same for every
 * platform. Control returns true exactly when the callback produced an object, which the caller
 * then owns.
 */
#include "Runtime/GI/Enlighten/GIStreamLoaders.h"

#include "Kits/GIKit/GeoRGBXTexture.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/OrvanGeoStream.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Opens the file of the tag and hands its stream to read, which returns the new object or null.
template<typename T, typename ReadFunction>
bool LoadStream(T*& out, const core::string& folder, const Hash128& hash, const core::string& tag, bool quiet, ReadFunction read)
{
    // The path is kept in a local because both the opener and the failure message below need it.
    const core::string relativePath = BuildGIDataRelativePath(hash, tag.c_str());
    File file;
    // On this early return out keeps whatever the caller had in it, whereas a failed read further
    // down sets it to null. Callers should therefore go by the returned bool or initialise the
    // pointer themselves.
    if (!OpenGIDataFile(file, folder, relativePath, quiet))
        return false;
    OrvanGeoStream stream(file);
    out = read(stream);
    // A null from the callback covers both an object that could not be created and data that could
    // not be read, so both end in the same message.
    if (out != nullptr)
        return true;
    if (!quiet)
        ErrorString(FormatString("Failed reading from: '%s'.\n", relativePath.c_str()).c_str());
    return false;
}

// Joins the tag and the platform name with a dot, so "rsc" becomes "rsc." followed by the name.
// Files for different solver platforms can then share one hash without sharing a path.
core::string PlatformTag(const char* tag, int platform)
{
    return FormatString("%s.%s", tag, GetGISolverPlatformName(platform));
}
}

bool LoadInputWorkspaceStream(Enlighten::InputWorkspace*& out, const core::string& folder, const Hash128& hash, int platform, bool quiet)
{
    return LoadStream(out, folder, hash, PlatformTag("iws", platform), quiet,
                      [](Geo::IGeoInputStream& stream) { return Enlighten::ReadInputWorkspace(stream, 0xFFFFFFFFu); });
}

bool LoadVisibilityStream(Enlighten::VisibilityData*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return LoadStream(out, folder, hash, kGIVisibilityTag, quiet, [](Geo::IGeoInputStream& stream) { return Enlighten::ReadVisibilityData(stream); });
}

bool LoadMaterialDataStream(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return LoadStream(out, folder, hash, kGIMaterialDataTag, quiet,
                      [](Geo::IGeoInputStream& stream) { return Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream); });
}

bool LoadSystemCoreStream(Enlighten::RadSystemCore*& out, const core::string& folder, const Hash128& hash, int platform, bool quiet)
{
    return LoadStream(out, folder, hash, PlatformTag("rsc", platform), quiet,
                      [](Geo::IGeoInputStream& stream) { return Enlighten::ReadRadSystemCore(stream, 4); });
}

bool LoadRGBXTextureStream(Geo::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return LoadStream(out, folder, hash, kGIRGBXTextureTag, quiet, [](Geo::IGeoInputStream& stream) {
        Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
        // Creation and reading fail separately: a null texture skips the read, and a texture whose
        // read failed is released here because nobody else has seen it yet. Returning null is what
        // makes LoadStream report the failure.
        if (texture != nullptr && !texture->Read(stream, -1))
        {
            texture->Release();
            texture = nullptr;
        }
        return texture;
    });
}

bool LoadGIImageStream(GIImage*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return LoadStream(out, folder, hash, kGIChartMapTag, quiet, [](Geo::IGeoInputStream& stream) {
        // Starts as a 0 x 0 image that serves only as the destination for ReadGIImage. If the read
        // fails it must go back through DestroyGIImage, or it would leak, since the caller
        // receives just null.
        GIImage* image = CreateGIImage(0, 0);
        if (image != nullptr && !ReadGIImage(*image, stream))
        {
            DestroyGIImage(image);
            image = nullptr;
        }
        return image;
    });
}

bool LoadProbeSetCoreStream(Enlighten::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash, int platform, bool quiet)
{
    return LoadStream(out, folder, hash, PlatformTag("rpc", platform), quiet,
                      [](Geo::IGeoInputStream& stream) { return Enlighten::ReadRadProbeSetCore(stream, 0xFFFFFFFFu); });
}

bool LoadProbeSetPositionsStream(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return LoadStream(out, folder, hash, kGIProbePositionsTag, quiet, [](Geo::IGeoInputStream& stream) {
        ProbeSetPositions* positions = CreateProbeSetPositions();
        // The stream fills the positions member of the new object, not the object itself, so the
        // wrapper has to exist first and be destroyed again when its contents cannot be read.
        if (positions != nullptr && !ReadProbeSetPositions(positions->positions, stream))
        {
            DestroyProbeSetPositions(positions);
            positions = nullptr;
        }
        return positions;
    });
}
