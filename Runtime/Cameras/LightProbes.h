#pragma once
// The baked light probes of a scene: probe positions, their tetrahedralization, one SH lighting
// value and one shadow-mask occlusion record per probe, and the probe sets realtime GI writes
// into. The active lightmap settings reference the asset in use.
#include <cstdint>
#include <utility>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialize/Hash128.h"

// 3 rows by 4 columns, held column by column (e00, e10, e20, e01, ...).
struct ProbeCellMatrix
{
    float m[12] = {};

    float Get(int row, int column) const { return m[column * 3 + row]; }
    float& Get(int row, int column) { return m[column * 3 + row]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// One cell. A negative indices[3] marks an outer cell: the hull triangle indices[0..2] swept
// along the probes' hull rays (-1 the cubic form of its equation, any other negative value the
// quadratic one).
struct Tetrahedron
{
    int32_t indices[4] = {};
    int32_t neighbors[4] = {};
    ProbeCellMatrix matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// A Vector3f stored as "Vector3f" {x, y, z}.
struct ProbeVector3 : Vector3f
{
    ProbeVector3() : Vector3f(0.0f, 0.0f, 0.0f) {}
    ProbeVector3(const Vector3f& v) : Vector3f(v) {}

    static const char* GetTypeString() { return "Vector3f"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    dynamic_array<ProbeVector3> m_HullRays{kMemDynamicArray};

    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

struct ProbeSetMapPair
{
    Hash128 first;
    int32_t second = 0;

    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{kMemGI};
    dynamic_array<ProbeVector3> m_Positions{kMemGI};
    // Carried with the data; nothing at run time consults it.
    dynamic_array<ProbeSetMapPair> m_NonTetrahedralizedProbeSetIndexMap{kMemGI};

    static const char* GetTypeString() { return "LightProbeData"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// One probe's baked lighting, stored as "sh[ 0]" ... "sh[26]".
struct LightProbeSH : SphericalHarmonicsL2
{
    LightProbeSH() : SphericalHarmonicsL2() {}
    LightProbeSH(const SphericalHarmonicsL2& value) : SphericalHarmonicsL2(value) {}

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct LightProbeOcclusion
{
    int32_t m_ProbeOcclusionLightIndex[4] = {-1, -1, -1, -1};
    float m_Occlusion[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int8_t m_OcclusionMaskChannel[4] = {-1, -1, -1, -1};

    static LightProbeOcclusion MadeByArrayGrowth() { return LightProbeOcclusion(); }
    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// The probe count: the number of positions. Zero means no light probes.
inline size_t LightProbeDataGetCount(const LightProbeData& data)
{
    return data.m_Positions.size();
}

// Probe-set hash to its record, sorted by hash (two little-endian 64-bit words, the first deciding).
using ProbeSetMap = dynamic_array<std::pair<Hash128, ProbeSetIndex>>;
bool ProbeSetHashLess(const Hash128& a, const Hash128& b);
void BuildProbeSetMap(const LightProbeData& data, ProbeSetMap& map);
// The offset of the set with exactly that hash, or -1.
int32_t FindProbeSetOffset(const ProbeSetMap& map, const Hash128& hash);

class LightProbes : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(LightProbes)
public:
    LightProbes(MemLabelId label, ObjectCreationMode mode);

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // A realtime array whose length differs from the probe count is refused (false, nothing
    // changes); null clears. Waits for the graphics jobs that read the coefficients first.
    bool SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);
    const dynamic_array<SphericalHarmonicsL2>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

    // False after a read that stored inconsistent data (a probe or neighbour index out of range, an
    // array whose length differs from the probe count, an occlusion list of more than four): such
    // an asset was logged and counts as having no probes.
    bool IsDataUsable() const { return m_DataUsable; }
    // The probe count the renderers see: 0 for an unusable asset.
    size_t GetUsableProbeCount() const { return m_DataUsable ? LightProbeDataGetCount(m_Data) : 0; }
    // Checks the data and answers whether it is consistent (the reads run it).
    bool ValidateData();

    LightProbeData m_Data;
    dynamic_array<LightProbeSH> m_BakedCoefficients{kMemDynamicArray};
    dynamic_array<LightProbeOcclusion> m_BakedLightOcclusion{kMemDynamicArray};

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void AfterRead();

    const dynamic_array<SphericalHarmonicsL2>* m_RealtimeCoefficients = nullptr;
    bool m_DataUsable = true;
};

// The asset the active lightmap settings reference, or null.
LightProbes* GetCurrentLightProbes();
