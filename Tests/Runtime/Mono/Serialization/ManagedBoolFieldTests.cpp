// A damaged file can hold any byte where a bool was written: every reader of script fields hands the script 0
// or 1 (any byte but 0 is true), never the stored byte, whose use as a bool is undefined.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace SerializationFixtures;

// The bytes a bool holds, as bytes: comparing a damaged bool as a bool would itself be undefined.
std::vector<uint8_t> BytesOf(const bool* values, size_t count)
{
    std::vector<uint8_t> bytes(count);
    std::memcpy(bytes.data(), values, count);
    return bytes;
}

void Pad(std::vector<uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

void PutCount(std::vector<uint8_t>& bytes, int32_t count)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&count);
    bytes.insert(bytes.end(), p, p + sizeof(count));
}

// A BoolHost stream: the single value, the array, the list and the fixed buffer, each aligned after.
std::vector<uint8_t> BoolHostBytes(uint8_t single, const std::vector<uint8_t>& many, const std::vector<uint8_t>& list,
    const std::vector<uint8_t>& buffer)
{
    std::vector<uint8_t> bytes = {single};
    Pad(bytes);
    for (const std::vector<uint8_t>* values : {&many, &list, &buffer})
    {
        PutCount(bytes, static_cast<int32_t>(values->size()));
        bytes.insert(bytes.end(), values->begin(), values->end());
        Pad(bytes);
    }
    return bytes;
}

BoolHost* NewHost()
{
    return static_cast<BoolHost*>(NewScriptingObjectAndConstruct(&BoolHost::StaticClass()));
}

void ReadBinary(BoolHost* host, const std::vector<uint8_t>& bytes)
{
    orvan::test::MemoryReadTransfer transfer(bytes, 0);
    TransferManagedObject(transfer, host, &BoolHost::StaticClass(), nullptr);
}

// The converting read over the class's own stored layout.
void ReadConverting(BoolHost* host, const std::vector<uint8_t>& bytes)
{
    BoolHost* described = NewHost();
    TypeTree tree = orvan::test::DescribedTypeTree(BoolHost::StaticClass().name, [described](TypeTreeBuilderTransfer& builder) {
        TransferManagedObject(builder, described, &BoolHost::StaticClass(), nullptr);
    });
    orvan::test::StoredObject stored(std::move(tree), bytes);
    orvan::test::ReadAs(stored, [host](ConvertingReadTransfer& transfer) {
        TransferManagedObject(transfer, host, &BoolHost::StaticClass(), nullptr);
    }, BoolHost::StaticClass().name);
}

class ManagedBoolFieldTests : public testing::Test
{
protected:
    ScopedMonoManager m_Manager;
};

TEST_F(ManagedBoolFieldTests, EveryReaderHoldsAStoredByteOtherThanZeroOrOneAsTrue)
{
    const struct
    {
        const char* reader;
        std::function<void(BoolHost*, const std::vector<uint8_t>&)> read;
    } readers[] = {{"binary", &ReadBinary}, {"converting", &ReadConverting}};
    const std::vector<uint8_t> bytes = BoolHostBytes(0x44, {0x44, 0, 1}, {0xff, 0x44}, {0x44, 0, 0x80, 1});
    for (const auto& r : readers)
    {
        SCOPED_TRACE(r.reader);
        BoolHost* host = NewHost();
        r.read(host, bytes);
        EXPECT_EQ(BytesOf(&host->single, 1), std::vector<uint8_t>{1});
        ASSERT_TRUE(host->many);
        ASSERT_EQ(host->many->Length(), 3);
        EXPECT_EQ(BytesOf(host->many->Data(), 3), (std::vector<uint8_t>{1, 0, 1}));
        ASSERT_TRUE(host->list);
        ASSERT_EQ(host->list->get_Count(), 2);
        const bool listed[2] = {host->list->get_Item(0), host->list->get_Item(1)};
        EXPECT_EQ(BytesOf(listed, 2), (std::vector<uint8_t>{1, 1}));
        EXPECT_EQ(BytesOf(&host->buffer.values.FixedElementField, 4), (std::vector<uint8_t>{1, 0, 1, 1}));
    }
}
}
