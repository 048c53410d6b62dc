// The stored form of an animator controller (layout version 5): the name, the constant's size and the constant,
// the table of strings (first stored entry of an identifier wins; written in ascending identifier order), the clip
// references, where each state's behaviours are, the behaviour references and the multithreading flag.
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/Stridel/ControllerConstantCheck.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/StoredObjectReference.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace animator_controller_transfer_detail
{
constexpr uint32_t kMultiThreadedFlagMeta = 1;
// int32 file ID and int64 path ID.
constexpr size_t kStoredReferenceBytes = 12;
// Identifier and string length.
constexpr size_t kStoredStringEntryBytes = 8;
// State, layer, start and count.
constexpr size_t kStoredRangeBytes = 16;

// Stores a count, then one reference per ID, then alignment. ReadReferences and DescribeReferences
// have to follow the same shape, or everything stored after the list is read from the wrong place.
void WriteReferences(StreamWriteTransfer& transfer, const dynamic_array<int32_t>& ids, const char* typeName)
{
    transfer.WriteInt32(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        TransferPPtr(transfer, id, "data", typeName);
    transfer.Align();
}

bool ReadReferences(StreamReadTransfer& transfer, dynamic_array<int32_t>& ids, const char* typeName)
{
    int32_t count = 0;
    // The count comes from the stream, so it is checked against the size of a stored reference
    // before it sizes the array: a count of 3 stands for 36 bytes. A refused count and a failed
    // resize end the same way, with the transfer marked as failed.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredReferenceBytes) ||
        !ids.resize_initialized(static_cast<size_t>(count), true))
    {
        transfer.MarkFailed();
        return false;
    }
    for (int32_t& id : ids)
        TransferPPtr(transfer, id, "data", typeName);
    transfer.Align();
    // An error inside the loop does not shorten the list; it shows only in this result, so callers
    // must test it before they use the IDs.
    return !transfer.HadError();
}

// Describes the element once, however many a real list holds. The ID is only a placeholder to give
// the reference call something to work on, and the closing Align matches the one WriteReferences
// makes.
void DescribeReferences(TypeTreeBuilderTransfer& transfer, const char* name, const char* typeName)
{
    transfer.BeginField(name, "vector", nullptr, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    int32_t id = 0;
    TransferPPtr(transfer, id, "data", typeName);
    transfer.EndArray();
    transfer.Align();
    transfer.EndField();
}

void ReadReferencesConverting(ConvertingReadTransfer& transfer, dynamic_array<int32_t>& ids, const char* name, const char* typeName)
{
    // Data without this field leaves the list as it was instead of emptying it.
    if (transfer.BeginField(name, "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    // The three callbacks size the list, give the address of element i and read element i. The
    // size callback passes on whether the resize succeeded.
    transfer_detail::ConvertingReadArray(
        transfer, 0, typeName, 0, [&ids](size_t n) { return ids.resize_initialized(n, true); },
        [&ids](int32_t i) -> void* { return &ids[i]; }, [&ids, &transfer](int32_t i) { ReadOpenObjectReference(transfer, ids[i]); });
    transfer.EndField();
}

using StringTable = std::map<uint32_t, core::string>;

// Unlike the reference lists, the table ends without an Align of its own; ReadStringTable and
// DescribeStringTable leave it out as well.
void WriteStringTable(StreamWriteTransfer& transfer, const StringTable& table)
{
    transfer.WriteInt32(static_cast<int32_t>(table.size()));
    for (const auto& [id, text] : table)
    {
        uint32_t stored = id;
        transfer.Transfer(stored, "first");
        transfer.Transfer(text, "second");
    }
}

// Empties the table before reading, so on failure it holds only entries from this read, never a
// mix with older ones.
bool ReadStringTable(StreamReadTransfer& transfer, StringTable& table)
{
    table.clear();
    int32_t count = 0;
    // 8 bytes is the least an entry can take, 4 for the identifier and 4 for the length of an
    // empty string, so it bounds the count without knowing the texts.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredStringEntryBytes))
    {
        transfer.MarkFailed();
        return false;
    }
    // Stops at the first entry that fails instead of running through the rest of a count that may
    // be large.
    for (int32_t i = 0; i < count && !transfer.HadError(); ++i)
    {
        uint32_t id = 0;
        core::string text;
        transfer.Transfer(id, "first");
        transfer.Transfer(text, "second");
        // The first stored entry of an identifier wins.
        table.emplace(id, std::move(text));
    }
    return !transfer.HadError();
}

void DescribeStringTable(TypeTreeBuilderTransfer& transfer)
{
    transfer.BeginField("m_TOS", "map", nullptr, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    // One pair stands for every entry; its two fields carry the names and the order that
    // WriteStringTable uses.
    transfer.BeginField("data", "pair", nullptr, 0);
    transfer.TransferValue("first", "unsigned int", nullptr, 4, 0);
    transfer.TransferStringField("second", nullptr, 0);
    transfer.EndField();
    transfer.EndArray();
    transfer.EndField();
}

// A map cannot hand out the address of element i, so the converting read fills an array of these
// and moves them into the map afterwards.
struct StoredStringEntry
{
    uint32_t first = 0;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

void ReadStringTableConverting(ConvertingReadTransfer& transfer, StringTable& table)
{
    if (transfer.BeginField("m_TOS", "map", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    dynamic_array<StoredStringEntry> entries(kMemTempAlloc);
    transfer_detail::ConvertingReadArray(
        transfer, 0, "pair", 0, [&entries](size_t n) { return entries.resize_initialized(n, true); },
        [&entries](int32_t i) -> void* { return &entries[i]; }, [&entries, &transfer](int32_t i) { entries[i].Transfer(transfer); });
    transfer.EndField();
    // Cleared only now that the field is known to be present; an absent field returned earlier
    // with the old table intact. Going through the entries in stored order with emplace keeps the
    // first of duplicates: (7, "Run") followed by (7, "Walk") leaves "Run".
    table.clear();
    for (StoredStringEntry& entry : entries)
        table.emplace(entry.first, std::move(entry.second));
}

// Mirrors the nested layout that DescribeDescription declares, a key under "first" and a range
// under "second", while the in-memory entry names these parts key and range.
struct StoredRange
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // Each half may be missing on its own. An entry without "first" keeps state ID 0 and layer
        // -1, and one without "second" keeps an empty range starting at 0.
        if (transfer.BeginField("first", "StateKey", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            transfer.Transfer(m_StateID, "m_StateID");
            transfer.Transfer(m_LayerIndex, "m_LayerIndex");
            transfer.EndField();
        }
        if (transfer.BeginField("second", "StateRange", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            transfer.Transfer(m_StartIndex, "m_StartIndex");
            transfer.Transfer(m_Count, "m_Count");
            transfer.EndField();
        }
    }
};

// Gives entries read from the stream the same starting layer, -1, that StoredRange uses in the
// converting read.
StateMachineBehaviourVectorDescription::Entry NewRange()
{
    StateMachineBehaviourVectorDescription::Entry entry;
    entry.key.layer = -1;
    return entry;
}

void WriteDescription(StreamWriteTransfer& transfer, const StateMachineBehaviourVectorDescription& description)
{
    transfer.WriteInt32(static_cast<int32_t>(description.ranges.size()));
    for (const auto& entry : description.ranges)
    {
        // The four values go out as one block of 16 bytes in the order in which ReadDescription
        // takes them one by one. A layer of -1 is written as 0xFFFFFFFF and comes back as -1 when
        // read into the signed field. An entry with state 5, layer -1, start 2 and count 3 becomes
        // 5, 0xFFFFFFFF, 2, 3.
        uint32_t values[4] = {entry.key.id, static_cast<uint32_t>(entry.key.layer), entry.range.start, entry.range.count};
        transfer.WriteBytes(values, sizeof(values));
    }
    transfer.Transfer(description.indices, "m_StateMachineBehaviourIndices");
}

bool ReadDescription(StreamReadTransfer& transfer, StateMachineBehaviourVectorDescription& description)
{
    int32_t count = 0;
    // The fixed size of a range makes the check exact: a count of 10 needs 160 bytes. On failure
    // the indices that follow are not read.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredRangeBytes) ||
        !description.ranges.resize_initialized(static_cast<size_t>(count), true))
    {
        transfer.MarkFailed();
        return false;
    }
    for (auto& entry : description.ranges)
    {
        // Reset before its fields are read, so no value from an earlier load can survive in a
        // reused slot.
        entry = NewRange();
        transfer.Transfer(entry.key.id, "m_StateID");
        transfer.Transfer(entry.key.layer, "m_LayerIndex");
        transfer.Transfer(entry.range.start, "m_StartIndex");
        transfer.Transfer(entry.range.count, "m_Count");
    }
    transfer.Transfer(description.indices, "m_StateMachineBehaviourIndices");
    return !transfer.HadError();
}

// Has to keep the nesting and names of StoredRange and ReadDescriptionConverting, which look the
// fields up by them. The flat 16 bytes of WriteDescription are the same four values in the same
// order.
void DescribeDescription(TypeTreeBuilderTransfer& transfer)
{
    transfer.BeginField("m_StateMachineBehaviourVectorDescription", "StateMachineBehaviourVectorDescription", nullptr, 0);
    transfer.BeginField("m_StateMachineBehaviourRanges", "map", nullptr, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    transfer.BeginField("data", "pair", nullptr, 0);
    transfer.BeginField("first", "StateKey", nullptr, 0);
    transfer.TransferValue("m_StateID", "unsigned int", nullptr, 4, 0);
    transfer.TransferValue("m_LayerIndex", "int", nullptr, 4, 0);
    transfer.EndField();
    transfer.BeginField("second", "StateRange", nullptr, 0);
    transfer.TransferValue("m_StartIndex", "unsigned int", nullptr, 4, 0);
    transfer.TransferValue("m_Count", "unsigned int", nullptr, 4, 0);
    transfer.EndField();
    transfer.EndField();
    transfer.EndArray();
    transfer.EndField();
    // An empty array is enough, as only the type and name of the field are wanted here.
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    transfer.Transfer(indices, "m_StateMachineBehaviourIndices");
    transfer.EndField();
}

void ReadDescriptionConverting(ConvertingReadTransfer& transfer, StateMachineBehaviourVectorDescription& description)
{
    if (transfer.BeginField("m_StateMachineBehaviourVectorDescription", "StateMachineBehaviourVectorDescription", true) ==
        ConvertingReadTransfer::kFieldAbsent)
        return;
    // Ranges and indices are separate fields: when the ranges are absent the old ones stay, and
    // the indices are still read below.
    if (transfer.BeginField("m_StateMachineBehaviourRanges", "map", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        dynamic_array<StoredRange> ranges(kMemTempAlloc);
        transfer_detail::ConvertingReadArray(
            transfer, 0, "pair", 0, [&ranges](size_t n) { return ranges.resize_initialized(n, true); },
            [&ranges](int32_t i) -> void* { return &ranges[i]; }, [&ranges, &transfer](int32_t i) { ranges[i].Transfer(transfer); });
        transfer.EndField();
        // Resized only after the whole array was read into the temporary one, so both have the
        // same length when the copy below runs.
        description.ranges.resize_initialized(ranges.size(), true);
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            description.ranges[i].key = {ranges[i].m_StateID, ranges[i].m_LayerIndex};
            description.ranges[i].range = {ranges[i].m_StartIndex, ranges[i].m_Count};
        }
    }
    transfer.Transfer(description.indices, "m_StateMachineBehaviourIndices");
    transfer.EndField();
}
}

// Sets the order of the stored form. TransferRead must take the same parts in the same order, and
// TransferTypeTree must describe them so; a part added or moved here has to be added or moved in
// both.
void AnimatorController::TransferWrite(StreamWriteTransfer& transfer)
{
    using namespace animator_controller_transfer_detail;
    NamedObject::TransferWrite(transfer);
    transfer.Align();
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if (m_Controller == nullptr)
        m_Allocator.Reserve(m_ControllerSize);
    stridel::TransferControllerConstantBinaryWrite(m_Controller, transfer, m_Allocator);
    WriteStringTable(transfer, m_TOS);
    WriteReferences(transfer, m_AnimationClips, "PPtr<AnimationClip>");
    WriteDescription(transfer, m_StateMachineBehaviourVectorDescription);
    WriteReferences(transfer, m_StateMachineBehaviours, "PPtr<MonoBehaviour>");
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine");
    transfer.Align();
}

void AnimatorController::TransferRead(StreamReadTransfer& transfer)
{
    using namespace animator_controller_transfer_detail;
    NamedObject::TransferRead(transfer);
    transfer.Align();
    // Read into a local, so an error this early returns with the controller still holding its
    // earlier constant and size.
    uint32_t size = 0;
    transfer.Transfer(size, "m_ControllerSize");
    if (transfer.HadError())
        return;
    // The clip list follows the constant: the constant is checked against it once both are read.
    stridel::ControllerConstant* constant = stridel::TransferControllerConstantBinaryRead(m_Controller, transfer, size, m_Allocator);
    // The && chain follows the stored order and stops at the first table that fails, because what
    // comes after it can no longer be located. The tables are read even when the constant came
    // back null; the test below rejects that case.
    const bool tablesRead = ReadStringTable(transfer, m_TOS) && ReadReferences(transfer, m_AnimationClips, "PPtr<AnimationClip>") &&
                            ReadDescription(transfer, m_StateMachineBehaviourVectorDescription) &&
                            ReadReferences(transfer, m_StateMachineBehaviours, "PPtr<MonoBehaviour>");
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine");
    transfer.Align();
    // The constant refers to clips by index, so the check needs the number of clips just read;
    // with 3 clips it is given 3. The members take the new constant and size only when everything
    // held.
    if (constant != nullptr && tablesRead && stridel::CheckControllerConstant(*constant, static_cast<uint32_t>(m_AnimationClips.size())))
    {
        m_Controller = constant;
        m_ControllerSize = size;
        return;
    }
    ErrorStringObject(FormatString("The animator controller '%s' is damaged: it has no constant.", GetName()).c_str(), GetInstanceID());
    // Also releases what the rejected constant took from m_Allocator, and drops the bindings that
    // live there. The size goes to 0 so that it does not describe a constant that is gone.
    ForgetConstant();
    m_ControllerSize = 0;
}

// Passes each ID by reference, so the transfer can put a new value in place. Clips and behaviours
// carry their own expected type; the other tables hold no object IDs and are left out.
void AnimatorController::TransferRemap(ReferenceRemapTransfer& transfer)
{
    using namespace animator_controller_transfer_detail;
    NamedObject::TransferRemap(transfer);
    const TypeDescriptor* clipType = GetClassType(kClassRow_AnimationClip);
    for (int32_t& id : m_AnimationClips)
        transfer.TransferReference(id, 0, clipType);
    const TypeDescriptor* behaviourType = GetClassType(kClassRow_MonoBehaviour);
    for (int32_t& id : m_StateMachineBehaviours)
        transfer.TransferReference(id, 0, behaviourType);
}

void AnimatorController::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    using namespace animator_controller_transfer_detail;
    NamedObject::TransferTypeTree(transfer);
    transfer.SetVersion(kVersion);
    transfer.Align();
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    transfer.BeginField("m_Controller", "ControllerConstant", nullptr, 0);
    stridel::TransferControllerConstantTypeTree(transfer);
    transfer.EndField();
    DescribeStringTable(transfer);
    DescribeReferences(transfer, "m_AnimationClips", "PPtr<AnimationClip>");
    DescribeDescription(transfer);
    DescribeReferences(transfer, "m_StateMachineBehaviours", "PPtr<MonoBehaviour>");
    // The extra flag appears only in the description; the writing and reading calls pass just the
    // value and its name.
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kMultiThreadedFlagMeta);
    transfer.Align();
}

// Reads data whose layout may differ from the current one, looking up fields by name. A field that
// is absent keeps its present value, so the members act as defaults, and the constant is accepted
// only at the end.
void AnimatorController::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using namespace animator_controller_transfer_detail;
    NamedObject::TransferConvertingRead(transfer);
    transfer.SetVersion(kVersion);
    uint32_t size = m_ControllerSize;
    transfer.Transfer(size, "m_ControllerSize");
    stridel::ControllerConstant* constant = m_Controller;
    // Tells two kinds of null apart: it turns false only when the field was present but gave no
    // constant. An absent field leaves it true and keeps the current constant.
    bool constantRead = true;
    if (transfer.BeginField("m_Controller", "ControllerConstant", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        constant = stridel::TransferControllerConstantConvertingRead(m_Controller, transfer, size, m_Allocator);
        constantRead = constant != nullptr;
        transfer.EndField();
    }
    ReadStringTableConverting(transfer, m_TOS);
    ReadReferencesConverting(transfer, m_AnimationClips, "m_AnimationClips", "PPtr<AnimationClip>");
    ReadDescriptionConverting(transfer, m_StateMachineBehaviourVectorDescription);
    ReadReferencesConverting(transfer, m_StateMachineBehaviours, "m_StateMachineBehaviours", "PPtr<MonoBehaviour>");
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine");
    // The field was absent and there was no constant before, so there is nothing to check and no
    // damage to report.
    if (constant == nullptr && constantRead)
        return;
    // A constant kept from before is checked as well, because the clip list may have been replaced
    // by the reads above. If it had 3 clips and the new data lists 2, it has to pass against 2.
    if (constantRead && stridel::CheckControllerConstant(*constant, static_cast<uint32_t>(m_AnimationClips.size())))
    {
        m_Controller = constant;
        m_ControllerSize = size;
        return;
    }
    ErrorStringObject(FormatString("The animator controller '%s' is damaged: it has no constant.", GetName()).c_str(), GetInstanceID());
    ForgetConstant();
    m_ControllerSize = 0;
}
