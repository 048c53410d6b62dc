// The player engine's side of the bridge's start-up and clean-up calls.
#include <gtest/gtest.h>

#include <string>

#include "Host/Foundation/Sandbox.h"
#include "Platform/iOS/PlayerBridgeEngine.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/TempFolder.h"

namespace
{
class PlayerBridgeEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Bundle.WriteFile("Assets/Levels/one.txt", "catalog bytes");
        host::foundation::SetMainBundleFolder(m_Bundle.Path());
        CreateFileSystem(&m_Platform);
    }
    void TearDown() override
    {
        DestroyFileSystem();
        host::foundation::SetMainBundleFolder(std::nullopt);
    }

    static std::string ReadThroughFileSystem(const char* path, size_t size)
    {
        std::string text(size, '\0');
        if (!ReadFileRange(core::string(path), text.data(), 0, size))
            return "<unreadable>";
        return text;
    }

    orvan::test::TempFolder m_Bundle;
    orvan::test::FakePlatformFileServices m_Platform;
    PlayerBridgeEngine m_Engine{PlayerBridgeBackEndCalls{}};
};

TEST_F(PlayerBridgeEngineTest, TheAssetCatalogServesResPathsFromStartUpUntilCleanUp)
{
    // What the bridge does at launch: make the handler for "res:" and mount it.
    void* handler = m_Engine.CreateAssetCatalogHandler("res:");
    ASSERT_NE(handler, nullptr);
    m_Engine.AddFileSystemHandler(handler);
    EXPECT_STREQ(GetFileSystem()->GetHandlerForPath("res:Levels/one.txt")->GetName(), "AssetCatalog");
    EXPECT_EQ(ReadThroughFileSystem("res:Levels/one.txt", 13), "catalog bytes");
    EXPECT_EQ(ReadThroughFileSystem("res:/Levels/one.txt", 7), "catalog");

    // And at clean-up: unmount it, then destroy it; "res:" paths are no longer the catalog's.
    m_Engine.RemoveFileSystemHandler(handler);
    m_Engine.DestroyAssetCatalogHandler(handler);
    EXPECT_STRNE(GetFileSystem()->GetHandlerForPath("res:Levels/one.txt")->GetName(), "AssetCatalog");
}
}
