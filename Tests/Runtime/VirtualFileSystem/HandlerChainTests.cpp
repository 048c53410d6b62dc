/*
 * Checks how a chain divides operations among its handlers. Two scripted handlers are pushed,
 * local first and archive second, and the one pushed last is asked first. Each has a fixed set of
 * files, logs the operations that reach it and reports its own size, 10 or 20, so both the result
 * and the log tell who answered. Entries start out bound to the chain, and a successful Open binds
 * them to the handler that opened the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"

namespace orvan::test
{
namespace
{
// A handler whose files are a fixed set and that records which operations reached it.
class ScriptedHandler : public FileSystemHandler
{
public:
    // The name is kept as a pointer and not copied, so it must outlive the handler; the tests pass
    // string literals.
    ScriptedHandler(const char* name, std::set<std::string> files, uint64_t sizeOfEveryFile)
        : name(name), files(std::move(files)), size(sizeOfEveryFile) {}

    const char* GetName() const override { return name; }
    bool Exists(FileSystemEntry& entry) override { return Has(entry, "Exists"); }
    bool Open(FileSystemEntry& entry, FileOpenMode, uint32_t) override
    {
        if (!Has(entry, "Open"))
        {
            entry.lastError = kFileSystemErrorNotFound;
            return false;
        }
        // Points the entry at this handler, so that later operations on the open file no longer
        // pass through the chain.
        BindEntry(entry);
        return true;
    }
    // Gives the same answer for any path, even one it does not have. The chain must therefore find
    // out who has the file before it asks for the size.
    uint64_t Size(FileSystemEntry&) override
    {
        calls.push_back("Size");
        return size;
    }
    bool IsDirectory(FileSystemEntry&) override
    {
        calls.push_back("IsDirectory");
        return true;
    }
    bool Delete(FileSystemEntry& entry, bool) override { return Has(entry, "Delete"); }
    core::string ToAbsolutePath(const char* path) override
    {
        calls.push_back("ToAbsolutePath");
        // An empty prefix returns the input unchanged, which the chain takes as no answer. With
        // "/local/" the path "x" becomes "/local/x".
        return core::string(absolutePrefix.empty() ? path : (absolutePrefix + path).c_str());
    }
    bool Enumerate(FileSystemEntry&, FileEntryInfoList& list, bool, uint64_t**, uint32_t) override
    {
        calls.push_back("Enumerate");
        // Adds its files even when it is set to return false, so the list and the result can be
        // checked apart.
        for (const std::string& file : files)
            std::strcpy(list.Append()->path, file.c_str());
        return enumerates;
    }

    // Logs the operation before looking in the set, so attempts that fail are counted too.
    bool Has(FileSystemEntry& entry, const char* operation)
    {
        calls.push_back(operation);
        return files.count(entry.path) != 0;
    }

    const char* name;
    std::set<std::string> files;
    uint64_t size;
    std::string absolutePrefix;
    bool enumerates = true;
    std::vector<std::string> calls;
};

class HandlerChainTest : public ::testing::Test
{
protected:
    HandlerChainTest()
        : local("Local", {"/data/both", "/data/local-only"}, 10)
        , archive("Archive", {"/data/both", "/data/archive-only"}, 20)
    {
        chain.Push(&local);
        chain.Push(&archive);
    }

    // Fills in the path by hand and binds the entry to the chain, so these tests need no process
    // file system or mount. The copy does no length check, so paths must be short.
    FileSystemEntry EntryFor(const char* path)
    {
        FileSystemEntry entry;
        std::strcpy(entry.path, path);
        chain.BindEntry(entry);
        return entry;
    }

    // Both handlers are declared before the chain that points to them, so they are destroyed after
    // it.
    ScriptedHandler local;
    ScriptedHandler archive;
    HandlerChain chain;
};

TEST_F(HandlerChainTest, OpenIsAnsweredByTheArchiveFirstAndBindsTheEntryToTheHandlerThatOpened)
{
    const std::pair<const char*, FileSystemHandler*> cases[] = {
        {"/data/both", &archive}, {"/data/archive-only", &archive}, {"/data/local-only", &local}};
    for (const auto& [path, opener] : cases)
    {
        FileSystemEntry entry = EntryFor(path);
        ASSERT_TRUE(chain.Open(entry, kFileOpenRead, 0)) << path;
        EXPECT_EQ(entry.handler, opener) << path;
        EXPECT_EQ(entry.accessor, opener) << path;
    }
    FileSystemEntry missing = EntryFor("/data/missing");
    EXPECT_FALSE(chain.Open(missing, kFileOpenRead, 0));
    EXPECT_EQ(missing.lastError, kFileSystemErrorNotFound);
}

TEST_F(HandlerChainTest, QueriesGoToTheFirstHandlerThatHasTheFile)
{
    // Size 0 stands for a file that neither handler has, and the loop derives the expected
    // IsDirectory and Exists answers from it.
    const std::pair<const char*, uint64_t> cases[] = {
        {"/data/both", 20}, {"/data/archive-only", 20}, {"/data/local-only", 10}, {"/data/missing", 0}};
    for (const auto& [path, size] : cases)
    {
        FileSystemEntry entry = EntryFor(path);
        EXPECT_EQ(chain.Size(entry), size) << path;
        EXPECT_EQ(chain.IsDirectory(entry), size != 0) << path;
        EXPECT_EQ(chain.Exists(entry), size != 0) << path;
    }
    // Of the four paths, the archive has two and the local handler alone has one. The missing path
    // reaches nobody's Size, which leaves counts of 2 and 1.
    EXPECT_EQ(std::count(local.calls.begin(), local.calls.end(), "Size"), 1);
    EXPECT_EQ(std::count(archive.calls.begin(), archive.calls.end(), "Size"), 2);
}

TEST_F(HandlerChainTest, FirstSuccessWinsAndLaterHandlersAreNotAsked)
{
    FileSystemEntry entry = EntryFor("/data/both");
    EXPECT_TRUE(chain.Delete(entry, false));
    // Both handlers have the file, but the archive's success ends the search, so the local copy is
    // not touched.
    EXPECT_EQ(std::count(local.calls.begin(), local.calls.end(), "Delete"), 0);
    FileSystemEntry localOnly = EntryFor("/data/local-only");
    // The scripted handler does not override DeleteRecursive, so the count of 1 below shows that
    // the call ends in its Delete.
    EXPECT_TRUE(chain.DeleteRecursive(localOnly));
    EXPECT_EQ(std::count(local.calls.begin(), local.calls.end(), "Delete"), 1);
    FileSystemEntry missing = EntryFor("/data/missing");
    EXPECT_FALSE(chain.Delete(missing, true));
}

TEST_F(HandlerChainTest, AbsolutePathIsTheFirstAnswerThatDiffersFromTheInput)
{
    // Neither handler changes the path yet, so the input itself is the result.
    EXPECT_STREQ(chain.ToAbsolutePath("x").c_str(), "x");
    local.absolutePrefix = "/local/";
    EXPECT_STREQ(chain.ToAbsolutePath("x").c_str(), "/local/x");
    archive.absolutePrefix = "/archive/";
    EXPECT_STREQ(chain.ToAbsolutePath("x").c_str(), "/archive/x");
}

TEST_F(HandlerChainTest, EnumerateAsksEveryHandlerAndOrsTheResults)
{
    FileSystemEntry entry = EntryFor("/data");
    FileEntryInfoList list;
    EXPECT_TRUE(chain.Enumerate(entry, list, false, nullptr, 0));
    // Two files from each handler: "/data/both" is listed twice, as the chain does not merge
    // duplicates.
    EXPECT_EQ(list.size(), 4u);
    archive.enumerates = false;
    EXPECT_TRUE(chain.Enumerate(entry, list, false, nullptr, 0));
    local.enumerates = false;
    EXPECT_FALSE(chain.Enumerate(entry, list, false, nullptr, 0));
    // Three calls for three listings: the local handler is asked even when the archive has already
    // succeeded.
    EXPECT_EQ(std::count(local.calls.begin(), local.calls.end(), "Enumerate"), 3);
}

TEST_F(HandlerChainTest, OperationsTheChainDoesNotForward)
{
    FileSystemEntry entry = EntryFor("/data/both");
    char buffer[4];
    // Starts at 9 so that the zero below proves Read clears the count even though it fails.
    uint64_t count = 9;
    EXPECT_FALSE(chain.Read(entry, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(chain.ReadAt(entry, 0, 4, buffer, &count));
    EXPECT_FALSE(chain.Write(entry, 4, buffer, &count));
    EXPECT_FALSE(chain.WriteAt(entry, 0, 4, buffer, &count));
    EXPECT_FALSE(chain.Seek(entry, 0, kFileOriginBegin));
    EXPECT_FALSE(chain.SetLength(entry, 1));
    EXPECT_EQ(chain.Position(entry), 0u);
    // Closing succeeds although nothing is open, unlike the reads and writes above.
    EXPECT_TRUE(chain.Close(entry));
    EXPECT_FALSE(chain.Touch(entry));
    EXPECT_FALSE(chain.CanResolveRelativePath("x"));
    EXPECT_STREQ(chain.GetNativePath("/data/both").c_str(), "");
    EXPECT_STREQ(chain.GetName(), "Chain");
    EXPECT_EQ(entry.handler, &chain);
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto operation : {+[](HandlerChain& c, FileSystemEntry& e) { return c.IsReadOnly(e); },
             +[](HandlerChain& c, FileSystemEntry& e) { return c.SetReadOnly(e, true); },
             +[](HandlerChain& c, FileSystemEntry& e) { return c.ReservedOperation(e); }})
    {
        // Reset on each pass, so every operation has to set the error itself and cannot pass on
        // the one before it.
        entry.lastError = kFileSystemErrorNone;
        EXPECT_FALSE(operation(chain, entry));
        EXPECT_EQ(entry.lastError, kFileSystemErrorNotSupported);
    }
    // The empty logs prove that these operations were answered by the chain itself and not passed
    // on and refused.
    EXPECT_TRUE(local.calls.empty());
    EXPECT_TRUE(archive.calls.empty());
}

TEST_F(HandlerChainTest, LastPathComponentComesFromTheHandlers)
{
    // A backslash counts as a separator here, although stored entry paths use forward slashes. A
    // name without a separator comes back whole.
    EXPECT_STREQ(chain.GetLastPathComponent("dir\\file"), "file");
    EXPECT_STREQ(chain.GetLastPathComponent("name"), "name");
}
}
}
