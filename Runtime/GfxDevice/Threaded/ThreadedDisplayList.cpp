/*
 * Keeps recorded command bytes together with the places in them whose values depend on the play,
 * and fills those places anew each time. The constructor copies a finished recording, whose state
 * ResetStreamRecord clears for reuse. Play evaluates the patches against the client's built-in
 * parameters and the given sheet. When the client serialises, the values travel in the stream
 * behind the list pointer and ApplyPatches writes them into the bytes; otherwise PatchInPlace does
 * both steps at once. Writer and reader walk tables and records in the same order, because the
 * packed values carry no headers.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/Threaded/ClientStreamRecord.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Bytes per element, indexed by patch kind. The sizes must match what the resolvers write: 64
// bytes for a matrix, the size of a GfxTextureBinding for a texture and 4 for a buffer handle.
constexpr uint32_t kElementBytes[kPatchKindCount] = {4, 16, 64, 16, 4};
constexpr uint32_t kTagMask = 0xC0000000u;

// A source whose low half names a built-in value rather than a sheet property.
bool IsBuiltinSelector(int32_t name)
{
    // The top two bits are the tag, and any tag other than zero marks a built-in. A name of -1 has
    // both bits set as well, so it is excluded first. 5 is thus a sheet property, 0x40000003 a
    // built-in.
    const uint32_t bits = static_cast<uint32_t>(name);
    return bits != 0xFFFFFFFFu && (bits & kTagMask) != 0;
}

// The bytes from the start of a built-in entry to the end of its block, and the entry's stride.
const uint8_t* BuiltinEntry(const BuiltinShaderParams& builtins, int32_t name, size_t* outAvailable, size_t* outStride)
{
    const uint32_t tag = static_cast<uint32_t>(name) & kTagMask;
    // The lower 30 bits are the index: 0x40000003 splits into tag 0x40000000 and index 3.
    const size_t index = static_cast<uint32_t>(name) & ~kTagMask;
    // The index is checked against the block's own count before use. With index 7 of 10 entries,
    // three entries' worth of bytes remain available, which is what stops an array read from
    // running past the block.
    if (tag == kBuiltinVectorTag && index < size_t(BuiltinShaderParams::kVectorCount))
    {
        *outAvailable = (BuiltinShaderParams::kVectorCount - index) * sizeof(builtins.vectors[0]);
        *outStride = sizeof(builtins.vectors[0]);
        return reinterpret_cast<const uint8_t*>(&builtins.vectors[index]);
    }
    if (tag == kBuiltinMatrixTag && index < size_t(BuiltinShaderParams::kMatrixCount))
    {
        *outAvailable = (BuiltinShaderParams::kMatrixCount - index) * sizeof(builtins.matrices[0]);
        *outStride = sizeof(builtins.matrices[0]);
        return reinterpret_cast<const uint8_t*>(&builtins.matrices[index]);
    }
    if (tag == kBuiltinTextureTag && index < size_t(BuiltinShaderParams::kTexEnvCount))
    {
        *outAvailable = (BuiltinShaderParams::kTexEnvCount - index) * sizeof(builtins.texEnvs[0]);
        *outStride = sizeof(builtins.texEnvs[0]);
        return reinterpret_cast<const uint8_t*>(&builtins.texEnvs[index]);
    }
    *outAvailable = 0;
    *outStride = 0;
    // An unknown tag or an index beyond its block ends here, and callers treat null as a value
    // that was not found.
    return nullptr;
}

// Fills elements from the first missing one up to the declared count: zeros for most kinds, the
// identity for a matrix. With 2 of 4 elements taken, elements 2 and 3 are written and the first
// two stay as they are.
void FillMissing(uint8_t* destination, int kind, int from, int count)
{
    const uint32_t size = kElementBytes[kind];
    for (int i = from; i < count; ++i)
    {
        uint8_t* element = destination + size_t(i) * size;
        std::memset(element, 0, size);
        if (kind == kPatchMatrix)
        {
            float* m = reinterpret_cast<float*>(element);
            m[0] = m[5] = m[10] = m[15] = 1.0f;
        }
    }
}

// The sheet's property of the name in a kind's section; false without a sheet or such a property.
bool FindSheetProperty(const DisplayListPatchSource& source, int32_t name, int kind, SheetProperty* out, int* outIndex = nullptr)
{
    if (source.sheet == nullptr || source.services == nullptr)
        return false;
    const int index = source.services->FindProperty(*source.sheet, name, kind);
    // A negative index means the sheet lacks the property; the outputs are then left untouched, so
    // callers set their own defaults beforehand.
    if (index < 0)
        return false;
    *out = source.services->PropertyAt(*source.sheet, kind, index);
    if (outIndex != nullptr)
        *outIndex = index;
    return true;
}

const uint8_t* SheetValues(const DisplayListPatchSource& source, uint32_t offset)
{
    if (source.sheet == nullptr || source.services == nullptr)
        return nullptr;
    return reinterpret_cast<const uint8_t*>(source.services->ValueFloats(*source.sheet, offset));
}
}

// Brings a record back to its empty state before another recording. The stream is optional,
// everything else is cleared unconditionally.
void ResetStreamRecord(ClientStreamRecord& record)
{
    if (record.stream != nullptr)
        record.stream->Rewind();
    for (int table = 0; table < kPatchKindCount; ++table)
    {
        record.patches.records[table].resize_uninitialized(0);
        record.patches.counters[table] = 0;
    }
    record.oneShot = false;
    record.shadersSet = false;
    std::fill(std::begin(record.stageActive), std::end(record.stageActive), false);
    record.stencilRefBits = 0;
    // The pointers are dropped without a Release, because a ThreadedDisplayList built from the
    // record has taken over their references and gives them up in its destructor.
    record.heldLists.resize_uninitialized(0);
}

// Writes exactly the declared number of elements: as many as the source offers, then defaults from
// FillMissing. Returns how many were really taken, which is 0 when the source is missing.
int ResolveValuePatch(const ProgramPatchRecord& record, uint8_t* destination, int kind, const DisplayListPatchSource& source)
{
    const int count = record.declaredCount;
    const uint32_t size = kElementBytes[kind];
    int taken = 0;
    if (IsBuiltinSelector(record.name))
    {
        size_t available = 0;
        size_t stride = 0;
        // For four floats from entries 16 bytes apart with 32 bytes available, the reads end at 4
        // and 20; the third would end at 36 and stops the loop. Two are taken and the other two
        // become zero.
        const uint8_t* entry = source.builtins != nullptr ? BuiltinEntry(*source.builtins, record.name, &available, &stride) : nullptr;
        // Built-in entries keep their own stride; a scalar takes the first float of each.
        for (; entry != nullptr && taken < count && size_t(taken) * stride + size <= available; ++taken)
            std::memcpy(destination + size_t(taken) * size, entry + size_t(taken) * stride, size);
    }
    else
    {
        uint32_t offset = 0;
        int arraySize = 0;
        // A negative location means the recording had no fixed place for the value, so it is
        // searched by name in this play's sheet. Otherwise the recorded location and count are
        // used without a search.
        if (record.valueLocation < 0)
        {
            SheetProperty property;
            if (FindSheetProperty(source, record.name, kind, &property))
            {
                offset = property.valueOffset;
                arraySize = static_cast<int>(property.arrayLength);
            }
        }
        else
        {
            offset = static_cast<uint32_t>(record.valueLocation);
            arraySize = record.availableCount;
        }
        const uint8_t* values = arraySize > 0 ? SheetValues(source, offset) : nullptr;
        if (values != nullptr)
        {
            // Sheet values are packed like the destination, so one copy is enough. Taking the
            // smaller count keeps a longer sheet array from spilling into the next record's
            // values.
            taken = std::min(arraySize, count);
            std::memcpy(destination, values, size_t(taken) * size);
        }
    }
    FillMissing(destination, kind, taken, count);
    return taken;
}

// Always writes a whole binding, since the reader expects one per record. If no texture is found,
// the binding stays all zero, including its bind and sampler indices.
void ResolveTexturePatch(const ProgramPatchRecord& record, uint8_t* destination, const DisplayListPatchSource& source)
{
    GfxTextureBinding binding{};
    bool bound = false;
    if (IsBuiltinSelector(record.name))
    {
        size_t available = 0;
        size_t stride = 0;
        const uint8_t* entry = source.builtins != nullptr ? BuiltinEntry(*source.builtins, record.name, &available, &stride) : nullptr;
        // A built-in vector or matrix also yields an entry, so the tag is checked again; only a
        // texture entry starts with a texture ID.
        if (entry != nullptr && (static_cast<uint32_t>(record.name) & kTagMask) == kBuiltinTextureTag)
        {
            std::memcpy(&binding.textureID, entry, sizeof(binding.textureID));
            bound = true;
        }
    }
    else if (record.valueLocation < 0)
    {
        // The writer records every texture that did not come from the drawing sheet with no
        // fixed place, to be looked up again by name in the play's sheet.
        SheetProperty property;
        int index = -1;
        // The value offset in the property is not used here; the texture is fetched by the
        // property's index in its section.
        if (FindSheetProperty(source, record.name, kSheetKindTexture, &property, &index))
        {
            binding.textureID = source.services->TextureAt(*source.sheet, index).textureID;
            bound = true;
        }
    }
    else if (const uint8_t* entry = SheetValues(source, static_cast<uint32_t>(record.valueLocation)))
    {
        std::memcpy(&binding.textureID, entry, sizeof(binding.textureID));
        bound = true;
    }
    if (bound)
    {
        binding.bindIndex = static_cast<int32_t>(record.fieldA);
        binding.samplerIndex = static_cast<int32_t>(record.fieldB);
    }
    std::memcpy(destination, &binding, sizeof(binding));
}

// Writes one 4-byte handle per record, and 0 when the sheet or the property is missing. Unlike the
// other two resolvers it has no branch for built-in names.
void ResolveBufferPatch(const ProgramPatchRecord& record, uint8_t* destination, const DisplayListPatchSource& source)
{
    uint32_t handle = 0;
    if (record.valueLocation < 0)
    {
        SheetProperty property;
        int index = -1;
        if (FindSheetProperty(source, record.name, kSheetKindBuffer, &property, &index))
            handle = source.services->BufferAt(*source.sheet, index);
    }
    else if (const uint8_t* value = SheetValues(source, static_cast<uint32_t>(record.valueLocation)))
    {
        std::memcpy(&handle, value, sizeof(handle));
    }
    std::memcpy(destination, &handle, sizeof(handle));
}

ThreadedDisplayList::ThreadedDisplayList(MemLabelId label, const void* bytes, size_t size, const ClientStreamRecord& record)
    : GfxDisplayList(label)
    , m_Bytes(kMemDynamicArray)
    , m_HeldLists(kMemGfxDevice)
{
    // The bytes are copied only if the array could be sized, so a failed allocation never leads to
    // a write.
    if (m_Bytes.resize_uninitialized(size, true) && size != 0)
        std::memcpy(m_Bytes.data(), bytes, size);
    for (int table = 0; table < kPatchKindCount; ++table)
    {
        m_Patches.records[table] = record.patches.records[table];
        m_Patches.counters[table] = record.patches.counters[table];
    }
    m_ShadersSet = record.shadersSet;
    std::copy(std::begin(record.stageActive), std::end(record.stageActive), m_StageActive);
    m_StencilRefBits = record.stencilRefBits;
    // Copied without a Retain: the references collected while recording now belong to this list,
    // and the destructor releases each of them once.
    m_HeldLists = record.heldLists;
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* held : m_HeldLists)
        held->Release();
}

// Size of one table's packed values. Value tables count elements, as a record may be an array;
// textures and buffers have one element per record. A matrix counter of 3 gives 3 * 64 = 192
// bytes. The counter has to equal the sum of the records' declaredCount, because ResolveTable
// advances by that.
uint64_t ThreadedDisplayList::PatchArraySize(int table) const
{
    const uint64_t records = m_Patches.records[table].size();
    if (records == 0)
        return 0;
    const uint64_t elements = table < kPatchTexture ? m_Patches.counters[table] : records;
    return elements * kElementBytes[table];
}

// Lays the values of one table end to end in record order. The destination must hold
// PatchArraySize bytes; no size is checked on the way.
void ThreadedDisplayList::ResolveTable(int table, uint8_t* destination, const DisplayListPatchSource& source) const
{
    for (const ProgramPatchRecord& record : m_Patches.records[table])
    {
        if (table == kPatchTexture)
        {
            ResolveTexturePatch(record, destination, source);
            destination += kElementBytes[table];
        }
        else if (table == kPatchBuffer)
        {
            ResolveBufferPatch(record, destination, source);
            destination += kElementBytes[table];
        }
        else
        {
            ResolveValuePatch(record, destination, table, source);
            destination += size_t(record.declaredCount) * kElementBytes[table];
        }
    }
}

// Writes one block per table that has records and nothing for an empty one. ApplyPatches skips the
// same tables and takes the same sizes, so any change here must be made there too. The recorded
// bytes are not touched, so several plays can be queued with different values.
void ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream, const DisplayListPatchSource& source) const
{
    for (int table = 0; table < kPatchKindCount; ++table)
    {
        const uint64_t size = PatchArraySize(table);
        if (m_Patches.records[table].size() == 0)
            continue;
        if (uint8_t* destination = static_cast<uint8_t*>(gfxstream::Reserve(stream, static_cast<uint32_t>(size), 4)))
            ResolveTable(table, destination, source);
    }
}

void ThreadedDisplayList::PatchInPlace(const DisplayListPatchSource& source)
{
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (int table = 0; table < kPatchKindCount; ++table)
    {
        // Without the temporary memory the table is passed over, and its places keep the values of
        // the previous play.
        if (m_Patches.records[table].size() == 0 || !values.resize_uninitialized(static_cast<size_t>(PatchArraySize(table))))
            continue;
        ResolveTable(table, values.data(), source);
        // Scatter the evaluated pieces to their places, as the worker does with the stream's copy.
        const uint8_t* piece = values.data();
        for (const ProgramPatchRecord& record : m_Patches.records[table])
        {
            const size_t size = table < kPatchTexture ? size_t(record.declaredCount) * kElementBytes[table] : kElementBytes[table];
            // A record whose target would run past the end is not written, but its piece is still
            // stepped over so the next record gets its own values.
            if (record.position + size <= m_Bytes.size())
                std::memcpy(m_Bytes.data() + record.position, piece, size);
            piece += size;
        }
    }
}

// Counterpart of WritePatchValues: takes each table's block from the stream and spreads it over
// the recorded bytes. It must run before those bytes are executed, and each play overwrites the
// same places.
void ThreadedDisplayList::ApplyPatches(ThreadedStreamBuffer& stream)
{
    for (int table = 0; table < kPatchKindCount; ++table)
    {
        if (m_Patches.records[table].size() == 0)
            continue;
        const uint8_t* piece = static_cast<const uint8_t*>(gfxstream::Take(stream, static_cast<uint32_t>(PatchArraySize(table)), 4));
        // A missing block ends the whole pass, as the blocks of later tables could no longer be
        // found at the right position.
        if (piece == nullptr)
            return;
        for (const ProgramPatchRecord& record : m_Patches.records[table])
        {
            const size_t size = table < kPatchTexture ? size_t(record.declaredCount) * kElementBytes[table] : kElementBytes[table];
            // A target outside the recorded bytes is never written.
            if (record.position + size <= m_Bytes.size())
                std::memcpy(m_Bytes.data() + record.position, piece, size);
            piece += size;
        }
    }
}

// Finds the client through the global device and goes on with the other overload. With no device
// yet, or one of another type, it logs an error and plays nothing.
void ThreadedDisplayList::Play(const ShaderPropertySheet* sheet)
{
    GfxDeviceClient* client = IsGfxDeviceCreated() ? dynamic_cast<GfxDeviceClient*>(&GetGfxDeviceInstance()) : nullptr;
    if (client == nullptr)
    {
        ErrorString("A display list can only be played on the threaded device client");
        return;
    }
    Play(*client, sheet);
}

void ThreadedDisplayList::Play(GfxDeviceClient& client, const ShaderPropertySheet* sheet)
{
    // Built-ins and sheet are taken as they are at this call, so later changes by the caller do
    // not alter a play already written to the stream.
    const DisplayListPatchSource source{&client.GetBuiltinParams(), sheet, GetPropertySheetServices()};
    if (client.IsSerializing())
    {
        // The worker drops this reference once it has run the list; a list being recorded keeps
        // it instead, since its every play runs this one again.
        Retain();
        if (client.IsRecordingDisplayList())
            client.HoldListInRecording(this);
        ThreadedStreamBuffer& stream = client.GetCurrentStream();
        // The order is fixed: command id, list pointer, then the patch blocks. The reader needs
        // the list first, since its patch tables give the sizes of the blocks.
        gfxstream::WriteId(stream, kGfxCmd_CallDisplayList);
        gfxstream::WritePointer(stream, this);
        WritePatchValues(stream, source);
        client.SubmitCurrentStream();
    }
    else
    {
        // The list runs inside this call, so no extra reference is needed, but the patches must be
        // in the bytes before the worker plays them.
        PatchInPlace(source);
        client.GetWorker()->PlayDisplayList(*this);
    }
    // The recorded commands do not pass through the client's own setters, so its shader stages are
    // updated from what the recording noted. A list that set no shaders leaves them as they were.
    if (m_ShadersSet)
        client.ApplyListShaderStages(m_StageActive);
    client.StoreStencilRefBits(m_StencilRefBits);
}
