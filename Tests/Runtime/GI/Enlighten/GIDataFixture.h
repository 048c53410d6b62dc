#pragma once
// A GI data folder in a temporary file system, with writers for every stream of a system or probe
// set and a check that no kit block outlives the test.
#include <cstring>
#include <memory>
#include <string>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitBlockWriter.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Tests/Runtime/Files/FilesFixture.h"

namespace orvan::test
{
using namespace Enlighten;

inline Hash128 H(uint8_t first)
{
    Hash128 hash;
    hash.Bytes()[0] = first;
    hash.Bytes()[15] = 0x5a;
    return hash;
}

inline std::string AsText(const ByteBuffer& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class GIDataFixture : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        liveBefore = Geo::GetLiveBlockCount();
    }
    void TearDown() override
    {
        store.reset();
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
        FilesFixture::TearDown();
    }

    void WriteStream(const Hash128& hash, const char* tag, const ByteBuffer& bytes)
    {
        Write("GI/Level/" + std::string(BuildGIDataRelativePath(hash, tag).c_str()), AsText(bytes));
    }

    // The block's GUID is the hash's bytes, as the scene mapping expects of a system's data.
    KitBlockContents Block(int sections, int32_t width = 0, int32_t height = 0, const Hash128* guid = nullptr)
    {
        KitBlockContents contents;
        if (guid != nullptr)
            std::memcpy(contents.guid.bytes, guid->u64, 16);
        contents.outputWidth = width;
        contents.outputHeight = height;
        contents.probeCount = 2;
        for (int i = 0; i < sections; ++i)
            contents.sections.push_back(ByteBuffer(4, uint8_t(i)));
        return contents;
    }

    // Every stream of a system with a 4 x 2 output, or of a probe set of two probes.
    void WriteSystem(const Hash128& hash)
    {
        WriteStream(hash, kGIInputWorkspaceTag, WriteKitBlock(kBlockInputWorkspace, Block(4, 0, 0, &hash)));
        WriteStream(hash, kGIVisibilityTag, WriteVisibilityData(ByteBuffer(5000, 7)));   // past one page
        WriteStream(hash, kGISystemCoreTag, WriteKitBlock(kBlockRadSystemCore, Block(4, 4, 2, &hash)));
        WriteStream(hash, kGIMaterialDataTag, WriteKitBlock(kBlockClusterAlbedoWorkspaceMaterialData, Block(2)));
        WriteStream(hash, kGIRGBXTextureTag, WriteTexelImage(2, 1, {1, 2}));
        WriteStream(hash, kGIChartMapTag, WriteTexelImage(1, 1, {9}));
    }
    void WriteProbeSet(const Hash128& hash, uint32_t storedCount)
    {
        WriteStream(hash, kGIProbeSetCoreTag, WriteKitBlock(kBlockRadProbeSetCore, Block(5, 0, 0, &hash)));
        ByteBuffer positions;
        AppendU32(positions, storedCount);
        positions.resize(positions.size() + 2 * 16, 0);
        WriteStream(hash, kGIProbePositionsTag, positions);
    }
    bool LoadAll(const Hash128& hash)
    {
        return store->LoadSystemInputWorkspace(folder, hash) && store->LoadSystemVisibility(folder, hash) && store->LoadSystemCore(folder, hash) &&
               store->LoadSystemMaterialData(folder, hash);
    }

    std::unique_ptr<GIDataStore> store = std::make_unique<GIDataStore>();
    core::string folder = PathOf("GI/Level").c_str();
    int64_t liveBefore = 0;
};
}
