/*
 * Checks the flat command lists built from a class's serialized fields: which fields they hold, in
 * what order, with which functions, and how cached lists are shared. Build makes an uncached list
 * straight from a class and a key, and Names turns a list into strings to compare. The last two
 * tests go through GetTransferCommandList and a MonoScriptCache instead; the lists they get live
 * in a cache that they must destroy themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingThreadScope.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace SerializationFixtures;

class TransferCommandListTests : public testing::Test
{
protected:
    // No test registers transfer kinds itself, so the tables that Build looks up must be in place
    // once this member is constructed.
    ScopedMonoManager m_Manager;

    // The key's kind needs a registered table, which kinds 0, 2 and 4 lack. The list is returned
    // by value and belongs to no cache, so callers have nothing to destroy.
    static TransferCommandList Build(const zorbel::Class& klass, TransferKindKey key)
    {
        TransferCommandList list;
        TransferCommandBuilderContext context;
        context.walkClass = &klass;
        context.listClass = &klass;
        context.classes = &GetSerializationClasses();
        context.key = key;
        context.table = GetTransferKindTable(key);
        BuildTransferCommandList(context, list, nullptr, false);
        return list;
    }

    // The field names of the top-level commands and their children, in list order; callbacks show as "<before>"
    // and "<after>".
    static std::vector<std::string> Names(const TransferCommandList& list)
    {
        std::vector<std::string> names;
        // Children sit in the same vector right after their parent, so one loop without recursion
        // reaches every depth.
        for (const TransferCommand& command : list.commands)
        {
            // The callback flags are tested first because such a command is shown by its role and
            // its FieldName is not read.
            if (command.Body.IsBeforeSerialize != 0)
                names.push_back("<before>");
            else if (command.Body.IsAfterDeserialize != 0)
                names.push_back("<after>");
            else
                names.push_back(command.Body.FieldName);
        }
        return names;
    }
};

TEST_F(TransferCommandListTests, AwakeAfterLoadRegistersTheBuiltinKindsWithTheirRowsInOrder)
{
    for (int kind : {1, 3, 5, 6, 7})
    {
        const TransferKindTable* table = GetTransferKindTable({static_cast<int8_t>(kind), 0});
        // These two asserts stop the test before a null table is dereferenced or row 31 is read
        // from a shorter one.
        ASSERT_NE(table, nullptr) << kind;
        ASSERT_EQ(table->Entries.size(), 32u);
        EXPECT_EQ(table->Entries[0].Class, &zorbel::ClassOf<int32_t>());
        EXPECT_EQ(table->Entries[1].MetaFlags, 0x100u);
        EXPECT_EQ(table->Entries[15].MetaFlags, 0x2000000u);
        EXPECT_EQ(table->Entries[4].Class, &E::Vector3::StaticClass());
        EXPECT_EQ(table->Entries[30].Class, &zorbel::ClassOf<double>());
        // The style row: its class comes with the GUI module, which this program does not start.
        EXPECT_EQ(table->Entries[31].Class, nullptr);
        // The row keeps its place and its reference mark even while its class is null.
        EXPECT_EQ(table->Entries[31].HasReferences, 1);
        EXPECT_EQ(table->ObjectReferenceEntry.Class, &E::Object::StaticClass());
        EXPECT_EQ(table->ObjectReferenceEntry.HasReferences, 1);
    }
    for (int kind : {0, 2, 4})
        EXPECT_EQ(GetTransferKindTable({static_cast<int8_t>(kind), 0}), nullptr) << kind;
}

TEST_F(TransferCommandListTests, CallbacksIntAndNestedArrayGiveSixCommandsInOrder)
{
    const TransferCommandList list = Build(Recorder::StaticClass(), {1, 0});
    const TransferKindTable& table = *GetTransferKindTable({1, 0});
    // Asserted, not just expected, because the checks below index commands 0 to 5.
    ASSERT_EQ(Names(list), (std::vector<std::string>{"<before>", "number", "entries", "label", "position", "<after>"}));
    EXPECT_EQ(list.commands[0].Function, table.CallbackFunction);
    EXPECT_EQ(list.commands[1].Function, table.Entries[0].SingleFunction);
    EXPECT_EQ(list.commands[2].Function, table.ArrayFunction);
    // An array of a class needs two functions: the command's own handles the array, and this one,
    // from the nested entry, handles each element.
    EXPECT_EQ(list.commands[2].Body.ElementFunction, table.NestedEntry.ArrayElementFunction);
    // The count covers "label" and "position", commands 3 and 4; the callback at 5 is outside the
    // array.
    EXPECT_EQ(list.commands[2].Body.NestedCommandCount, 2);
    EXPECT_STREQ(list.commands[2].Body.ElementTypeName, "Entry");
    EXPECT_EQ(list.commands[3].Function, table.Entries[3].SingleFunction);
    EXPECT_EQ(list.commands[4].Function, table.Entries[4].SingleFunction);
    EXPECT_EQ(list.commands[5].Function, table.CallbackFunction);
}

TEST_F(TransferCommandListTests, FieldFilterKeepsPublicAndMarkedFieldsOnly)
{
    // Made before Build so that it catches the warning. The exact comparison below also means that
    // the other fields left out are dropped without a message.
    orvan::test::LogCapture log;
    const TransferCommandList list = Build(Filtered::StaticClass(), {3, 0});
    EXPECT_EQ(Names(list), (std::vector<std::string>{"kept", "marked"}));
    EXPECT_EQ(log.Messages(),
        (std::vector<std::string>{"Unsupported enum type 'System.Int64' used for field 'wide' in class 'Filtered'"}));
}

TEST_F(TransferCommandListTests, ClassRulesDecideWhichFieldsAndBasesContribute)
{
    EXPECT_EQ(Names(Build(Private::StaticClass(), {1, 0})), (std::vector<std::string>{"secret"}));
    // Fields of the base class come before those the derived class adds.
    EXPECT_EQ(Names(Build(Derived::StaticClass(), {1, 0})), (std::vector<std::string>{"baseValue", "derivedValue"}));
    // An int-based enum moves as an int.
    const TransferCommandList everything = Build(Everything::StaticClass(), {1, 0});
    const TransferKindTable& table = *GetTransferKindTable({1, 0});
    for (const TransferCommand& command : everything.commands)
        if (std::string(command.Body.FieldName) == "suit")
        {
            // Row 0 is the int32_t row, so the enum shares the function of a plain int field.
            EXPECT_EQ(command.Function, table.Entries[0].SingleFunction);
        }
}

TEST_F(TransferCommandListTests, ReferencesOnlyListKeepsWhatCanHoldReferences)
{
    const TransferCommandList list = Build(References::StaticClass(), {3, 1});
    // Names shows no class, so the same field name can appear twice.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"target", "targets", "holder", "target"}));
}

TEST_F(TransferCommandListTests, DepthLimitStopsACycleAndWarnsOncePerCache)
{
    orvan::test::LogCapture log;
    MonoScriptCache scriptCache;
    scriptCache.klass = &Deep::StaticClass();
    uint8_t reported = 0;
    const TransferCommandList* list = GetTransferCommandList(&scriptCache, {1, 0}, reported);
    ASSERT_NE(list, nullptr);

    // Lines count down from the field that broke the limit to the root: 8 is even and gives "8:
    // Tests::CycleB.next", 7 gives CycleA, and 0 gives "0: Tests::Deep.root".
    std::string hierarchy;
    for (int line = 8; line >= 0; --line)
    {
        const char* field = line == 0 ? "Tests::Deep.root" : (line % 2 == 1 ? "Tests::CycleA.next" : "Tests::CycleB.next");
        hierarchy += std::to_string(line) + ": " + field + "\n";
    }
    const std::string expected = "Serialization depth limit 7 exceeded at 'Tests::CycleB.next'. There may be an object "
                                 "composition cycle in one or more of your serialized classes.\n\nSerialization hierarchy:\n"
        + hierarchy;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{expected});

    // Nine levels of the cycle: each level holds next and depthValue; the deepest keeps only its value.
    std::vector<std::string> expectedNames;
    // Each level lists next before depthValue, so the way down gives "root", seven times "next"
    // and the deepest "depthValue".
    expectedNames.push_back("root");
    for (int depth = 1; depth <= 8; ++depth)
        expectedNames.push_back(depth == 8 ? "depthValue" : "next");
    // On the way back up, levels 7 to 1 each add their own value, which makes 16 names for the
    // cycle.
    for (int depth = 7; depth >= 1; --depth)
        expectedNames.push_back("depthValue");
    // A class holding its own type drops that field; a script's own type stays as a reference.
    expectedNames.insert(expectedNames.end(), {"holder", "value", "other"});
    std::vector<std::string> names = Names(*list);
    EXPECT_EQ(names, expectedNames);

    // The list points into this cache and must not be used afterwards.
    DestroyTransferCommandListCache(scriptCache.transferCommandLists.load());
}

TEST_F(TransferCommandListTests, CacheIsBuiltOnceAndSharedAcrossThreads)
{
    MonoScriptCache scriptCache;
    scriptCache.klass = &Everything::StaticClass();
    std::vector<const TransferCommandList*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads run. Each thread
    // writes only its own element of a vector sized beforehand, so no lock is needed.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, &scriptCache, i]() {
            ScriptingThreadScope scope(GetCurrentScriptingDomain());
            uint8_t reported = 0;
            seen[i] = GetTransferCommandList(&scriptCache, {1, 0}, reported);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Addresses are compared, not contents: separate builds with equal commands would fail.
    for (const TransferCommandList* list : seen)
        EXPECT_EQ(list, seen[0]);
    // Four nulls would pass the loop above as equal, so they are ruled out here.
    ASSERT_NE(seen[0], nullptr);

    TransferCommandListCache* cache = scriptCache.transferCommandLists.load();
    // The threads asked for kind 1 alone, yet the count is already five.
    EXPECT_EQ(cache->count, 5);
    // A class transferred without its record gets a temporary list with the same commands.
    EXPECT_EQ(Names(*seen[0]), Names(Build(Everything::StaticClass(), {1, 0})));
    uint8_t reported = 0;
    // Another kind is answered from a slot of the same cache, while a references-only key of kind
    // 6 and a null script cache both give null.
    EXPECT_EQ(GetTransferCommandList(&scriptCache, {6, 0}, reported), &cache->slots[2].list);
    EXPECT_EQ(GetTransferCommandList(&scriptCache, {6, 1}, reported), nullptr);
    EXPECT_EQ(GetTransferCommandList(nullptr, {1, 0}, reported), nullptr);
    DestroyTransferCommandListCache(cache);
}
}
