#pragma once
// A fixture for mesh tests: a recording device installed for the test, and the meshes the test
// makes, deleted before the device is taken away (their buffers are the device's).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace orvan::test
{
template<class TDevice = GeometryTestDevice>
class MeshDeviceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureObjectSystemStarted(); }
    void SetUp() override
    {
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DeleteObject(mesh);
        SetGfxDeviceInstance(m_Previous);
    }
    Mesh& NewEmptyMesh()
    {
        Mesh* mesh = CreateObject<Mesh>(kMemResource);
        meshes.push_back(mesh);
        return *mesh;
    }

    TDevice device;
    std::vector<Mesh*> meshes;

private:
    GfxDevice* m_Previous = nullptr;
};
}
