/*
 * Stores and loads the baked light probes, checks what was loaded and hands out the active asset.
 * The same Transfer templates serve writing, reading, converting and type trees, so the order of
 * the calls in them is the stream format. After either kind of read, ValidateData sets the flag
 * behind GetUsableProbeCount, and only then do the listeners of lightProbesChanged hear of it.
 * Probe sets are found by hash through a map that has to be built, and thereby sorted, before it
 * is searched.
 */
#include "Runtime/Cameras/LightProbes.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/SphericalHarmonicsFieldNames.h"
#include "Runtime/Objects/GraphicsJobsWait.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(LightProbes, nullptr, nullptr, nullptr)

namespace
{
constexpr const char* kMatrixFieldNames[3][4] = {
    {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
constexpr const char* kIndexFieldNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
constexpr const char* kNeighborFieldNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
constexpr int kStaticVectorCapacity = 4;

// This test and the next feed if constexpr, so each transfer type compiles just its own branch and
// needs no function that only another branch calls.
template<class TTransfer>
constexpr bool IsTypeTreeBuild()
{
    return std::is_same_v<TTransfer, TypeTreeBuilderTransfer>;
}

template<class TTransfer>
constexpr bool IsConvertingRead()
{
    return std::is_same_v<TTransfer, ConvertingReadTransfer>;
}

// A "staticvector" of four: the writer always stores the count 4 and the four values, with no
// padding; a reader keeps at most four of the stored values.
template<class TTransfer, class T>
void TransferStaticVector4(TTransfer& transfer, T (&values)[kStaticVectorCapacity], const char* name)
{
    if constexpr (IsTypeTreeBuild<TTransfer>())
    {
        transfer.TransferContainer(name, "staticvector", values, 0, [&transfer]() {
            T element{};
            transfer.Transfer(element, "data");
        });
    }
    else if constexpr (IsConvertingRead<TTransfer>())
    {
        // The copy starts from the current values and only entries present after the transfer go
        // back: if it ends with two, values[2] and values[3] stay as they were.
        dynamic_array<T> stored(kMemTempAlloc);
        stored.assign(values, values + kStaticVectorCapacity);
        transfer.Transfer(stored, name);
        for (size_t i = 0; i < stored.size() && i < size_t(kStaticVectorCapacity); ++i)
            values[i] = stored[i];
    }
    else if constexpr (TTransfer::IsWriting())
    {
        transfer.WriteInt32(kStaticVectorCapacity);
        for (T& value : values)
            transfer.Transfer(value, "data");
    }
    else
    {
        int32_t count = 0;
        // A count is accepted only if its values fit in the rest of the stream: 6 of int32_t need
        // 24 bytes. The sign is tested before the cast, which would turn -1 into a huge size.
        if (!transfer.ReadInt32(count) || count < 0 || size_t(count) * sizeof(T) > transfer.BytesLeft())
        {
            transfer.MarkFailed();
            return;
        }
        // Values past the fourth are still read, then dropped, so that the next field starts at
        // the right byte.
        for (int32_t i = 0; i < count; ++i)
        {
            T value{};
            transfer.Transfer(value, "data");
            if (i < kStaticVectorCapacity)
                values[i] = value;
        }
    }
}

bool ProbeIndexInRange(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}
}

// The second value stored is e01, held in m[3], and the fifth is e10, held in m[1]; copying m as
// one block would swap such elements around.
template<class TTransfer>
void ProbeCellMatrix::Transfer(TTransfer& transfer)
{
    // Stored row by row while memory holds the columns.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            transfer.Transfer(Get(row, column), kMatrixFieldNames[row][column]);
}

template<class TTransfer>
void Tetrahedron::Transfer(TTransfer& transfer)
{
    for (int k = 0; k < 4; ++k)
        transfer.Transfer(indices[k], kIndexFieldNames[k]);
    for (int k = 0; k < 4; ++k)
        transfer.Transfer(neighbors[k], kNeighborFieldNames[k]);
    transfer.Transfer(matrix, "matrix");
}

template<class TTransfer>
void ProbeSetTetrahedralization::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
    transfer.Align();
    transfer.Transfer(m_HullRays, "m_HullRays");
    transfer.Align();
}

template<class TTransfer>
void LightProbeData::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
    transfer.Transfer(m_ProbeSets, "m_ProbeSets");
    transfer.Align();
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Align();
    if constexpr (IsTypeTreeBuild<TTransfer>())
    {
        // The pair is a scratch value: a type tree needs the layout of one element, not the map's
        // contents.
        transfer.TransferContainer("m_NonTetrahedralizedProbeSetIndexMap", "map", &m_NonTetrahedralizedProbeSetIndexMap, 0, [&transfer]() {
            ProbeSetMapPair pair;
            transfer.Transfer(pair, "data");
        });
    }
    else
    {
        // 20-byte pairs keep the stream aligned, so the array's closing alignment adds nothing.
        transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
    }
}

template<class TTransfer>
void LightProbeSH::Transfer(TTransfer& transfer)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        transfer.Transfer(sh[i], kSHFieldNames[i]);
}

// With a count of 4 before each list, a record takes 20 + 20 + 8 = 48 bytes; the mask channels are
// single bytes, and four of them keep the next record aligned to 4.
template<class TTransfer>
void LightProbeOcclusion::Transfer(TTransfer& transfer)
{
    TransferStaticVector4(transfer, m_ProbeOcclusionLightIndex, "m_ProbeOcclusionLightIndex");
    TransferStaticVector4(transfer, m_Occlusion, "m_Occlusion");
    TransferStaticVector4(transfer, m_OcclusionMaskChannel, "m_OcclusionMaskChannel");
}

// The second word matters only when the first ones are equal: {1, 9} sorts before {2, 0}, and {1,
// 5} before {1, 9}.
bool ProbeSetHashLess(const Hash128& a, const Hash128& b)
{
    return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
}

// Rebuilds the map from scratch. Sets with equal hashes all stay in it, next to each other but in
// no fixed order, since std::sort is not stable.
void BuildProbeSetMap(const LightProbeData& data, ProbeSetMap& map)
{
    map.clear();
    map.reserve(data.m_ProbeSets.size());
    for (const ProbeSetIndex& set : data.m_ProbeSets)
        map.push_back(std::make_pair(set.m_Hash, set));
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return ProbeSetHashLess(a.first, b.first); });
}

// The map must be sorted by ProbeSetHashLess, as BuildProbeSetMap leaves it. The search stops at
// the first entry not below the hash, hence the equality test: among {1, 5} and {1, 9}, looking
// for {1, 7} lands on {1, 9} and gives -1.
int32_t FindProbeSetOffset(const ProbeSetMap& map, const Hash128& hash)
{
    auto found = std::lower_bound(
        map.begin(), map.end(), hash, [](const std::pair<Hash128, ProbeSetIndex>& entry, const Hash128& key) { return ProbeSetHashLess(entry.first, key); });
    return found != map.end() && found->first == hash ? found->second.m_Offset : -1;
}

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

template<class TTransfer>
void LightProbes::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
    transfer.Align();
    transfer.Transfer(m_BakedLightOcclusion, "m_BakedLightOcclusion");
    transfer.Align();
}

void LightProbes::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
    GetGlobalCallbacks().lightProbesChanged.Invoke();
}

void LightProbes::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
    // Has to precede the callback, so that listeners asking for the usable probe count get the
    // verdict on the new data.
    AfterRead();
    GetGlobalCallbacks().lightProbesChanged.Invoke();
}

void LightProbes::TransferRemap(ReferenceRemapTransfer& transfer)
{
    // No references of its own.
    NamedObject::TransferRemap(transfer);
    GetGlobalCallbacks().lightProbesChanged.Invoke();
}

void LightProbes::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
    GetGlobalCallbacks().lightProbesChanged.Invoke();
}

void LightProbes::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    TransferFields(transfer);
    AfterRead();
    GetGlobalCallbacks().lightProbesChanged.Invoke();
}

// Inconsistent data stays in the members; only the usable flag drops, which makes
// GetUsableProbeCount answer 0.
void LightProbes::AfterRead()
{
    if (!ValidateData())
        ErrorString(FormatString("Light probes '%s' hold inconsistent data and are not used: the scene is lit without light probes.", GetName()).c_str());
}

bool LightProbes::ValidateData()
{
    // Lookups only read inside the arrays once this holds.
    const size_t probeCount = LightProbeDataGetCount(m_Data);
    const dynamic_array<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    // The position count is the reference: both per-probe arrays must match it, so an asset with
    // no entries at all passes with a count of 0.
    bool usable = m_BakedCoefficients.size() == probeCount && m_BakedLightOcclusion.size() == probeCount;
    bool hasOuterCells = false;
    for (size_t i = 0; i < cells.size() && usable; ++i)
    {
        const Tetrahedron& cell = cells[i];
        for (int k = 0; k < 3; ++k)
            usable = usable && ProbeIndexInRange(cell.indices[k], probeCount);
        // A negative fourth index is valid and marks an outer cell, while the first three must
        // always name probes.
        usable = usable && (cell.indices[3] < 0 || ProbeIndexInRange(cell.indices[3], probeCount));
        hasOuterCells = hasOuterCells || cell.indices[3] < 0;
        // -1: no cell across that face.
        for (int k = 0; k < 4; ++k)
            usable = usable && (cell.neighbors[k] == -1 || ProbeIndexInRange(cell.neighbors[k], cells.size()));
    }
    // Hull rays are looked up per probe but only outer cells need them, so without such cells
    // their number is not checked. If the loop stopped early, hasOuterCells may be incomplete, but
    // usable is false by then.
    if (hasOuterCells && m_Data.m_Tetrahedralization.m_HullRays.size() != probeCount)
        usable = false;
    // The signs are tested first, and the sum is made in size_t: an offset of 2147483647 plus a
    // size of 1 would overflow int32_t. A set may end exactly at the probe count.
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        usable = usable && set.m_Offset >= 0 && set.m_Size >= 0 && size_t(set.m_Offset) + size_t(set.m_Size) <= probeCount;
    m_DataUsable = usable;
    return usable;
}

bool LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients)
{
    if (coefficients != nullptr && coefficients->size() != LightProbeDataGetCount(m_Data))
        return false;
    // Render jobs read the coefficients.
    WaitOnAllGraphicsJobs();
    // The wait comes before the pointer changes, so no running job sees the switch. Only the
    // pointer is kept, so the caller's array must stay alive until it is replaced or cleared with
    // null.
    m_RealtimeCoefficients = coefficients;
    GetGlobalCallbacks().lightProbesChanged.Invoke();
    return true;
}

// An asset that failed its checks is still returned, so a non-null result does not mean there are
// probes to use; callers ask GetUsableProbeCount for that.
LightProbes* GetCurrentLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr || settings->m_LightProbes == 0)
        return nullptr;
    return dynamic_object_cast<LightProbes>(InstanceIdToObject(settings->m_LightProbes));
}
