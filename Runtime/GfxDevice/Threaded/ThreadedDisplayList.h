#pragma once
// A recorded piece of the device client's command stream that can be played again. Shader values
// that must be current at play time are not frozen into the bytes: each play evaluates them
// again (from a property sheet or the device's built-in values) and writes them over the
// recorded ones, in the stream that carries the play to the worker or straight into the list
// when the playing thread holds the device.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ProgramParameters.h"

class GfxDeviceClient;
class PropertySheetServices;
class ShaderPropertySheet;
class ThreadedStreamBuffer;
struct BuiltinShaderParams;
struct ClientStreamRecord;

class GfxDisplayList : public ThreadSharedObject<GfxDisplayList, SharedObjectDeleteReleaseOp<GfxDisplayList>>
{
public:
    explicit GfxDisplayList(MemLabelId label) : ThreadSharedObject(label) {}
    // Plays the list on the current graphics device with the sheet's values.
    virtual void Play(const ShaderPropertySheet* sheet) = 0;
};

// Where patch values come from at play time.
struct DisplayListPatchSource
{
    const BuiltinShaderParams* builtins = nullptr;
    const ShaderPropertySheet* sheet = nullptr;
    const PropertySheetServices* services = nullptr;
};

class ThreadedDisplayList final : public GfxDisplayList
{
public:
    // Copies the recorded bytes and the record's patch tables, totals, flags and stencil bits.
    ThreadedDisplayList(MemLabelId label, const void* bytes, size_t size, const ClientStreamRecord& record);
    // Releases the lists played inside this one.
    ~ThreadedDisplayList() override;

    // Plays on the current device, which must be a device client.
    void Play(const ShaderPropertySheet* sheet) override;
    void Play(GfxDeviceClient& client, const ShaderPropertySheet* sheet);

    // Client side: evaluates every patch into the stream after the play command, or into the
    // recorded bytes themselves.
    void WritePatchValues(ThreadedStreamBuffer& stream, const DisplayListPatchSource& source) const;
    void PatchInPlace(const DisplayListPatchSource& source);
    // Worker side: copies the values that follow the play command over the recorded bytes.
    void ApplyPatches(ThreadedStreamBuffer& stream);

    const dynamic_array<uint8_t>& GetBytes() const { return m_Bytes; }
    const ProgramPatchLists& GetPatches() const { return m_Patches; }
    bool HasShadersSet() const { return m_ShadersSet; }
    const bool* GetStageActive() const { return m_StageActive; }
    int32_t GetStencilRefBits() const { return m_StencilRefBits; }

    // The bytes of a table's values in a play command (0 for an empty table).
    uint64_t PatchArraySize(int table) const;

private:
    // Evaluates a table's records into consecutive parts of destination.
    void ResolveTable(int table, uint8_t* destination, const DisplayListPatchSource& source) const;

    dynamic_array<uint8_t> m_Bytes;
    ProgramPatchLists m_Patches;
    bool m_ShadersSet = false;
    bool m_StageActive[6] = {};
    int32_t m_StencilRefBits = 0;
    // A list played inside this one runs at every play of this one: it lives as long as this one.
    dynamic_array<GfxDisplayList*> m_HeldLists;
};

// Evaluation of one patch record into destination; value kinds answer the number of elements
// taken from the source (the rest of the record's elements are zeros, or identity matrices).
int ResolveValuePatch(const ProgramPatchRecord& record, uint8_t* destination, int kind, const DisplayListPatchSource& source);
void ResolveTexturePatch(const ProgramPatchRecord& record, uint8_t* destination, const DisplayListPatchSource& source);
void ResolveBufferPatch(const ProgramPatchRecord& record, uint8_t* destination, const DisplayListPatchSource& source);
