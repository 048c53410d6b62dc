// The 3D physics settings as the engine's writer stores them, against bytes worked out by hand: the defaults, and
// the physics3d stage's settings in its global-manager file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/Physics3DStageData.h"

namespace orvan::test
{
namespace
{
using Bytes = std::vector<uint8_t>;

void Put(Bytes& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}

// The default settings' body, field by field (little-endian).
Bytes DefaultSettingsBody()
{
    Bytes b;
    Put(b, {0, 0, 0, 0, 0xC3, 0xF5, 0x1C, 0xC1, 0, 0, 0, 0}); // gravity (0, -9.81, 0)
    Put(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});             // default material: file 0, path 0
    Put(b, {0, 0, 0, 0x40});                                  // bounce threshold 2
    Put(b, {0x0A, 0xD7, 0xA3, 0x3B});                         // sleep threshold 0.005
    Put(b, {0x0A, 0xD7, 0x23, 0x3C});                         // contact offset 0.01
    Put(b, {6, 0, 0, 0, 1, 0, 0, 0});                         // solver iterations 6, velocity iterations 1
    Put(b, {0, 1, 0, 0});                                     // backfaces off, triggers on, adaptive off, align
    Put(b, {0, 0, 0, 0, 0, 0, 0, 0});                         // cloth distance and stiffness 0
    Put(b, {1, 0, 0, 0});                                     // contacts generation 1
    Put(b, {32, 0, 0, 0});                                    // 32 matrix rows...
    b.insert(b.end(), 32 * 4, 0xFF);                          // ...every layer with every layer
    Put(b, {1, 0, 0, 0});                                     // auto simulation on, the other three off, align
    Put(b, {0, 0, 0, 0, 0, 0, 0, 0});                         // contact pairs mode 0, broadphase 0
    b.insert(b.end(), 12, 0);                                 // bounds centre (0, 0, 0)
    for (int axis = 0; axis < 3; ++axis)
        Put(b, {0, 0, 0x7A, 0x43});                           // extent 250 each
    Put(b, {8, 0, 0, 0, 0, 0, 0, 0});                         // 8 subdivisions, friction type 0
    Put(b, {0, 1});                                           // determinism off, unified height fields on; no align
    return b;
}

TEST(Physics3DSettingsBytes, TheWriterStoresTheDefaultsAsWorkedOutByHand)
{
    sample::EnsureSampleDataEngineStarted();
    CreatedObjects<PhysicsManager> objects;
    PhysicsManager* settings = objects.Create();
    const Bytes expected = DefaultSettingsBody();
    ASSERT_EQ(expected.size(), 238u);
    EXPECT_EQ(WrittenBytes(*settings), expected);
}

class Physics3DStageBytesTest : public SampleDataFolderTest
{
};

TEST_F(Physics3DStageBytesTest, TheStageStoresItsSettingsInSlotNineAndASecondScene)
{
    sample::DataFiles files;
    {
        sample::SampleDataSession session;
        files = sample::MakePhysics3DStageData(session);
    }
    ASSERT_FALSE(files.empty());
    ASSERT_EQ(files.count("level1"), 1u);
    const std::string data = WriteDataFolder(files);
    SerializedFile* file = ORVAN_NEW(SerializedFile, kMemSerialization, kMemSerialization);
    ASSERT_EQ(file->Open((data + "/globalgamemanagers").c_str(), nullptr, FileCacherRead::kSerializedFileCacheSize, false, 0), 0);
    const SerializedObjectEntry* entry = file->FindObject(kPhysicsManagerIndex + 1);
    ASSERT_NE(entry, nullptr);
    const Bytes& whole = files.at("globalgamemanagers");
    const Bytes stored(whole.begin() + static_cast<ptrdiff_t>(entry->byteStart),
        whole.begin() + static_cast<ptrdiff_t>(entry->byteStart + entry->byteSize));
    file->Release();

    Bytes expected = DefaultSettingsBody();
    const uint8_t gravityY[4] = {0xCD, 0xCC, 0x9C, 0xC0}; // -4.9
    const uint8_t threshold[4] = {0, 0, 0x40, 0x40};      // 3
    std::memcpy(expected.data() + 4, gravityY, 4);
    std::memcpy(expected.data() + 24, threshold, 4);
    expected[200] = 1; // the multi-box broadphase
    // Layer 0 and layer 8 ignore each other: bit 8 of row 0 and bit 0 of row 8 clear (the rows start at byte 64).
    expected[64 + 1] = 0xFE;
    expected[64 + 8 * 4] = 0xFE;
    EXPECT_EQ(stored, expected);
}
}
}
