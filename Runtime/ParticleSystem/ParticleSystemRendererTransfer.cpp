// The stored form of the particle renderer (layout 6): after the renderer fields, the settings,
// the stream list, four meshes and the mask interaction.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace particle_renderer_transfer_detail
{
// Only TypeTree sets this number. Raising it goes together with a new StoredVersionAtMost step in
// ConvertingRead, so that data stored in the earlier form is still adjusted on load.
constexpr int kParticleRendererVersion = 6;
constexpr uint32_t kRendererSettingFlag = 0x800000;
// Indexed by mesh slot. Slot 0 has no number in its name, so the names cannot be formed from the
// index alone.
const char* const kMeshNames[ParticleSystemRenderer::kMeshSlots] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
const char* const kMeshTypeName = "PPtr<Mesh>";

// The bits of the old stream mask and the streams each stands for.
struct LegacyStreamBit
{
    // An id equal to kStreamEnd is filler that the builder skips, so a bit can stand for fewer
    // than three streams.
    uint8_t streams[3];
};
// The row index is the bit number in the mask, and the row order becomes the stream order of the
// result, so rows must not be moved.
constexpr LegacyStreamBit kLegacyStreamBits[] = {
    {{0, 45, 45}}, {{1, 45, 45}}, {{2, 45, 45}}, {{3, 45, 45}}, {{4, 5, 45}}, {{5, 8, 9}}, {{10, 11, 45}},
    {{14, 12, 45}}, {{16, 15, 45}}, {{19, 31, 45}}, {{21, 22, 45}}, {{34, 45, 45}}, {{38, 45, 45}}, {{25, 27, 45}},
};
// Bits 0, 1, 3 and 4 (1 + 2 + 8 + 16), which give the streams 0, 1, 3, 4, 5 once the filler is
// skipped.
constexpr int32_t kDefaultLegacyStreamMask = 27;
}

// Rebuilds the stream list of data older than layout 3 from its mask.
void BuildParticleStreamsFromLegacyMask(int32_t mask, uint8_t* streams)
{
    using namespace particle_renderer_transfer_detail;
    int n = 0;
    // Bits are taken from lowest to highest; mask bits beyond the last table row are ignored.
    for (int bit = 0; bit < int(std::size(kLegacyStreamBits)); ++bit)
        if ((mask & (1 << bit)) != 0)
            for (uint8_t id : kLegacyStreamBits[bit].streams)
                if (id != kStreamEnd && n < kMaxParticleVertexStreams)
                    streams[n++] = id;
    // n can reach kMaxParticleVertexStreams, so the caller's array needs one more byte than that
    // for the marker. A mask of 0 gives a list holding the marker alone.
    streams[n] = kStreamEnd;
}

// The renderer names this struct as a friend, which lets these static functions reach its private
// fields. All directions except the remap share TransferSettings, so the order of the settings
// cannot drift apart between them.
struct ParticleSystemRendererTransferAccess
{
    template<class TTransfer>
    static void TransferBoolSetting(TTransfer& transfer, uint8_t& value, const char* name)
    {
        using namespace particle_renderer_transfer_detail;
        // The flag is a byte in memory, so its type name and size are given by hand to have it
        // described as a bool.
        if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
            transfer.TransferValue(name, "bool", &value, 1, kRendererSettingFlag);
        else if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        {
            // The conversion works on a real bool, so the byte is copied out, starting from its
            // current value, and copied back as 0 or 1.
            bool on = value != 0;
            TransferBoolConvertingRead(transfer, name, on);
            value = on ? 1 : 0;
        }
        else
        {
            transfer.Transfer(value, name);
            // A byte of 2 read from the stream becomes 1, so flags can be compared with each other
            // directly.
            value = value != 0 ? 1 : 0;
        }
    }

    // Fields 1 to 17 with the alignment after them.
    template<class TTransfer>
    static void TransferSettings(TTransfer& transfer, ParticleRenderSettings& s)
    {
        using namespace particle_renderer_transfer_detail;
        // The order of these calls is the stored order. Adding, moving or removing one changes the
        // layout of stored data and calls for a new version.
        transfer.Transfer(s.m_RenderMode, "m_RenderMode");
        transfer.Transfer(s.m_SortMode, "m_SortMode");
        transfer.Transfer(s.m_MinParticleSize, "m_MinParticleSize");
        transfer.Transfer(s.m_MaxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(s.m_CameraVelocityScale, "m_CameraVelocityScale");
        transfer.Transfer(s.m_VelocityScale, "m_VelocityScale");
        transfer.Transfer(s.m_LengthScale, "m_LengthScale");
        transfer.Transfer(s.m_SortingFudge, "m_SortingFudge");
        transfer.Transfer(s.m_NormalDirection, "m_NormalDirection");
        transfer.Transfer(s.m_ShadowBias, "m_ShadowBias");
        transfer.Transfer(s.m_RenderAlignment, "m_RenderAlignment", kRendererSettingFlag);
        TransferVector3f(transfer, s.m_Pivot, "m_Pivot");
        TransferVector3f(transfer, s.m_Flip, "m_Flip");
        TransferBoolSetting(transfer, s.m_UseCustomVertexStreams, "m_UseCustomVertexStreams");
        TransferBoolSetting(transfer, s.m_EnableGPUInstancing, "m_EnableGPUInstancing");
        TransferBoolSetting(transfer, s.m_ApplyActiveColorSpace, "m_ApplyActiveColorSpace");
        TransferBoolSetting(transfer, s.m_AllowRoll, "m_AllowRoll");
        transfer.Align();
    }

    // Copies the ids up to the end marker, or all kMaxParticleVertexStreams if none comes earlier.
    // The marker itself is not part of the list, so StoreStreams has to put it back.
    static dynamic_array<uint8_t> StreamsAsArray(const ParticleRenderSettings& s)
    {
        dynamic_array<uint8_t> list(kMemTempAlloc);
        for (int i = 0; i < kMaxParticleVertexStreams && s.m_VertexStreams[i] != kStreamEnd; ++i)
            list.push_back(s.m_VertexStreams[i]);
        return list;
    }

    // Keeps at most 45 stored ids; the byte after the last is always the end marker.
    static void StoreStreams(ParticleRenderSettings& s, const dynamic_array<uint8_t>& list)
    {
        const size_t n = std::min<size_t>(list.size(), kMaxParticleVertexStreams);
        // Clearing the whole array first leaves no ids of an earlier, longer list behind the
        // marker.
        std::memset(s.m_VertexStreams, 0, sizeof(s.m_VertexStreams));
        // An empty list may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (n > 0)
            std::memcpy(s.m_VertexStreams, list.data(), n);
        s.m_VertexStreams[n] = kStreamEnd;
    }

    template<class TTransfer>
    static void TransferMeshes(TTransfer& transfer, ParticleSystemRenderer& r)
    {
        using namespace particle_renderer_transfer_detail;
        // Only the instance IDs are transferred; the cached mesh pointers in m_MeshSlots are not
        // touched here.
        for (int i = 0; i < ParticleSystemRenderer::kMeshSlots; ++i)
            TransferPPtr(transfer, r.m_MeshReferences[i], kMeshNames[i], kMeshTypeName);
    }

    // A changed render mode or instancing flag means a new vertex layout.
    static void ResetLayoutIfModeChanged(ParticleSystemRenderer& r, uint16_t mode, uint8_t instancing)
    {
        if (mode != r.m_Settings.m_RenderMode || instancing != r.m_Settings.m_EnableGPUInstancing)
            r.m_Settings.vertexLayoutKey = 0;
    }

    static void Write(StreamWriteTransfer& transfer, ParticleSystemRenderer& r)
    {
        TransferSettings(transfer, r.m_Settings);
        const dynamic_array<uint8_t> list = StreamsAsArray(r.m_Settings);
        transfer.Transfer(list, "m_VertexStreams");
        // The ids are single bytes of varying number, so the stream is aligned again before the
        // mesh references. Read has to align at the same point.
        transfer.Align();
        TransferMeshes(transfer, r);
        transfer.Transfer(r.m_MaskInteraction, "m_MaskInteraction");
    }

    static void Read(StreamReadTransfer& transfer, ParticleSystemRenderer& r)
    {
        // Everything is read into copies first, so a stream that fails halfway leaves the
        // renderer's particle settings, meshes and mask interaction as they were.
        ParticleRenderSettings settings = r.m_Settings;
        int32_t meshes[ParticleSystemRenderer::kMeshSlots];
        std::memcpy(meshes, r.m_MeshReferences, sizeof(meshes));
        int32_t mask = r.m_MaskInteraction;
        TransferSettings(transfer, settings);
        dynamic_array<uint8_t> list(kMemTempAlloc);
        transfer.Transfer(list, "m_VertexStreams");
        transfer.Align();
        for (int i = 0; i < ParticleSystemRenderer::kMeshSlots; ++i)
            TransferPPtr(transfer, meshes[i], particle_renderer_transfer_detail::kMeshNames[i], particle_renderer_transfer_detail::kMeshTypeName);
        transfer.Transfer(mask, "m_MaskInteraction");
        if (transfer.HadError())
            return;
        StoreStreams(settings, list);
        // The copy still carries the key of the old layout, which need not fit the settings and
        // streams just read.
        settings.vertexLayoutKey = 0;
        r.m_Settings = settings;
        std::memcpy(r.m_MeshReferences, meshes, sizeof(meshes));
        r.m_MaskInteraction = mask;
    }

    // Describes the same sequence that Write produces and Read expects: settings, stream list,
    // alignment, meshes, mask interaction. A change to one of the three has to be made in the
    // others.
    static void TypeTree(TypeTreeBuilderTransfer& transfer, ParticleSystemRenderer& r)
    {
        transfer.SetVersion(particle_renderer_transfer_detail::kParticleRendererVersion);
        TransferSettings(transfer, r.m_Settings);
        const dynamic_array<uint8_t> list = StreamsAsArray(r.m_Settings);
        transfer.Transfer(list, "m_VertexStreams");
        transfer.Align();
        TransferMeshes(transfer, r);
        transfer.Transfer(r.m_MaskInteraction, "m_MaskInteraction");
    }

    // Unlike Read, this loads straight into the renderer and then adjusts older data. The version
    // tests add up: data of version 2 passes the tests for 5, 4, 3 and 2 but not the one for 1.
    static void ConvertingRead(ConvertingReadTransfer& transfer, ParticleSystemRenderer& r)
    {
        using namespace particle_renderer_transfer_detail;
        ParticleRenderSettings& s = r.m_Settings;
        // Taken before TransferSettings overwrites both values, for the comparison at the end.
        const uint16_t modeBefore = s.m_RenderMode;
        const uint8_t instancingBefore = s.m_EnableGPUInstancing;
        TransferSettings(transfer, s);
        dynamic_array<uint8_t> list = StreamsAsArray(s);
        transfer.Transfer(list, "m_VertexStreams");
        StoreStreams(s, list);
        TransferMeshes(transfer, r);
        if (transfer.StoredVersionAtMost(5))
            s.m_ApplyActiveColorSpace = 0;
        if (transfer.StoredVersionAtMost(4))
            s.m_EnableGPUInstancing = 0;
        if (transfer.StoredVersionAtMost(3))
        {
            // Tests the render mode just loaded, so this step must follow TransferSettings.
            if (s.m_RenderMode == kRenderMesh)
                s.m_RenderAlignment = kAlignLocal;
            // Up to version 3 the stretched pivot had twice today's scale: a stored 0.4 becomes
            // 0.2.
            if (s.m_RenderMode == kRenderStretched)
                s.m_Pivot = s.m_Pivot * 0.5f;
        }
        if (transfer.StoredVersionAtMost(2))
        {
            int32_t mask = kDefaultLegacyStreamMask;
            transfer.TransferValue(mask, "m_VertexStreamMask", "int");
            // Replaces the list that StoreStreams put in place above, so it has to run after it.
            BuildParticleStreamsFromLegacyMask(mask, s.m_VertexStreams);
            // Version 1 data with a mask other than the default turns custom streams on. A mask of
            // 31, for example, adds bit 2 and sets the flag, while 27 leaves it as loaded.
            if (transfer.StoredVersionAtMost(1) && mask != kDefaultLegacyStreamMask)
                s.m_UseCustomVertexStreams = 1;
        }
        transfer.Transfer(r.m_MaskInteraction, "m_MaskInteraction");
        ResetLayoutIfModeChanged(r, modeBefore, instancingBefore);
        // The stream list can differ even when mode and instancing are the same, so the key is
        // cleared in every case.
        s.vertexLayoutKey = 0;
    }

    static void Remap(ReferenceRemapTransfer& transfer, ParticleSystemRenderer& r)
    {
        // The loop variable is a reference, so the transfer can replace each stored ID in place.
        for (int32_t& reference : r.m_MeshReferences)
            transfer.TransferReference(reference, 0, GetClassType(kClassRow_Mesh));
    }
};

void ParticleSystemRenderer::TransferWrite(StreamWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    ParticleSystemRendererTransferAccess::Write(transfer, *this);
}

void ParticleSystemRenderer::TransferRead(StreamReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    // After a failed base read the particle fields are not attempted, and they keep their values.
    if (transfer.HadError())
        return;
    ParticleSystemRendererTransferAccess::Read(transfer, *this);
}

void ParticleSystemRenderer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferRemap(transfer);
    ParticleSystemRendererTransferAccess::Remap(transfer, *this);
}

void ParticleSystemRenderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    ParticleSystemRendererTransferAccess::TypeTree(transfer, *this);
}

void ParticleSystemRenderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Renderer::TransferConvertingRead(transfer);
    ParticleSystemRendererTransferAccess::ConvertingRead(transfer, *this);
}
