// The light's stored fields (version 8), one routine for every transfer kind, and the conversions
// of older data.
#include "Runtime/Cameras/Light.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr uint32_t kLightBitFieldFlags = 0x400001;
constexpr uint32_t kLightAreaSizeFlag = 0x200000;
// Each of these four is the newest stored version that still needs its conversion. Version 2 data
// goes through all four, version 6 data only through the lightmapped flag and colour temperature
// ones, and version 8 data through none.
constexpr int kLastVersionWithoutCookieSize = 2;
constexpr int kLastVersionWithGammaIntensity = 5;
constexpr int kLastVersionWithLightmappedFlag = 6;
constexpr int kLastVersionWithoutColorTemperature = 7;

// A nested record: plain in the binary transfers, a field of its own in the others.
template<class TTransfer, class TBody>
void TransferLightRecord(TTransfer&, const char*, const char*, const void*, TBody&& body)
{
    // The name and address are dropped here, so the nested fields follow their neighbours directly
    // in the stream.
    body();
}

// More specialised than the general template, so overload resolution picks it for type trees. The
// body runs between begin and end, which makes its fields children of the record.
template<class TBody>
void TransferLightRecord(TypeTreeBuilderTransfer& transfer, const char* name, const char* typeName, const void* address, TBody&& body)
{
    transfer.BeginField(name, typeName, address, 0);
    body();
    transfer.EndField();
}

template<class TBody>
void TransferLightRecord(ConvertingReadTransfer& transfer, const char* name, const char* typeName, const void*, TBody&& body)
{
    // When the stored data lacks the record, its members keep the values they had and `EndField`
    // is skipped, since no field was opened.
    if (transfer.BeginField(name, typeName, true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    body();
    transfer.EndField();
}

template<class TTransfer>
void TransferShadowSettings(TTransfer& transfer, LightShadowSettings& s)
{
    TransferLightRecord(transfer, "m_Shadows", "ShadowSettings", &s, [&] {
        transfer.Transfer(s.type, "m_Type");
        transfer.Transfer(s.resolution, "m_Resolution");
        transfer.Transfer(s.customResolution, "m_CustomResolution");
        transfer.Transfer(s.strength, "m_Strength");
        transfer.Transfer(s.bias, "m_Bias");
        transfer.Transfer(s.normalBias, "m_NormalBias");
        transfer.Transfer(s.nearPlane, "m_NearPlane");
    });
}

template<class TTransfer>
void TransferBakingOutput(TTransfer& transfer, LightBakingOutput& b)
{
    TransferLightRecord(transfer, "m_BakingOutput", "LightBakingOutput", &b, [&] {
        transfer.Transfer(b.probeOcclusionLightIndex, "probeOcclusionLightIndex");
        transfer.Transfer(b.occlusionMaskChannel, "occlusionMaskChannel");
        // A record inside the record, described by the address of its first member. The binary
        // form is just the two integers.
        TransferLightRecord(transfer, "lightmapBakeMode", "LightmapBakeMode", &b.lightmapBakeType, [&] {
            transfer.Transfer(b.lightmapBakeType, "lightmapBakeType");
            transfer.Transfer(b.mixedLightingMode, "mixedLightingMode");
        });
        transfer.Transfer(b.isBaked, "isBaked");
        transfer.Align();
    });
}

template<class TTransfer>
void TransferLightBitField(TTransfer& transfer, uint32_t& bits)
{
    TransferLightRecord(transfer, "m_CullingMask", "BitField", &bits, [&] { transfer.Transfer(bits, "m_Bits", kLightBitFieldFlags); });
}
}

// The order of the calls is the binary layout, so moving, adding or removing one changes the
// stored format and calls for a new version and a conversion in `UpgradeStoredData`. Reading and
// writing share this routine and so cannot drift apart.
template<class TTransfer>
void Light::TransferFields(TTransfer& transfer)
{
    LightSharedSettings& s = *m_Settings;
    transfer.Transfer(s.type, "m_Type");
    TransferColorRGBA(transfer, s.color, "m_Color");
    transfer.Transfer(s.intensity, "m_Intensity");
    transfer.Transfer(s.range, "m_Range");
    transfer.Transfer(s.spotAngle, "m_SpotAngle");
    transfer.Transfer(s.cookieSize, "m_CookieSize");
    TransferShadowSettings(transfer, s.shadows);
    TransferPPtr(transfer, s.cookie, "m_Cookie", "PPtr<Texture>");
    transfer.Transfer(s.drawHalo, "m_DrawHalo");
    // A bool does not fill a whole aligned unit, so the stream is realigned before the next field.
    // The same follows the other bools.
    transfer.Align();
    TransferBakingOutput(transfer, s.bakingOutput);
    TransferPPtr(transfer, m_Flare, "m_Flare", "PPtr<Flare>");
    transfer.Transfer(s.renderMode, "m_RenderMode");
    TransferLightBitField(transfer, s.cullingMask);
    transfer.Transfer(s.lightmapping, "m_Lightmapping");
    transfer.Transfer(s.shadowCasterMode, "m_LightShadowCasterMode");
    TransferVector2f(transfer, s.areaSize, "m_AreaSize", kLightAreaSizeFlag);
    transfer.Transfer(s.bounceIntensity, "m_BounceIntensity");
    transfer.Transfer(s.colorTemperature, "m_ColorTemperature");
    transfer.Transfer(s.useColorTemperature, "m_UseColorTemperature");
    transfer.Align();
}

void Light::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Light::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    // Must come before `TransferFields`, which writes straight through `m_Settings`; other holders
    // of a shared record would otherwise see their values change.
    MakeSettingsPrivate();
    TransferFields(transfer);
}

// Visits only the two object references. A reference added to `TransferFields` has to be added
// here as well, or it will not be remapped.
void Light::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    TransferPPtr(transfer, m_Settings->cookie, "m_Cookie", "PPtr<Texture>");
    TransferPPtr(transfer, m_Flare, "m_Flare", "PPtr<Flare>");
}

void Light::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    transfer.SetVersion(kVersion);
    TransferFields(transfer);
}

void Light::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    MakeSettingsPrivate();
    TransferFields(transfer);
    // Runs after the fields are read, because the conversions start from the values just loaded,
    // such as the spot angle and intensity.
    UpgradeStoredData(transfer, kLastVersionWithGammaIntensity);
}

// The caller passes the gamma limit, while the other limits are fixed. The steps work in place, so
// running them twice on the same data would double the intensity again.
void Light::UpgradeStoredData(ConvertingReadTransfer& transfer, int lastGammaVersion)
{
    LightSharedSettings& s = *m_Settings;
    // Derives the missing size from the angle: a 30 degree spot gets a cookie size of 60.
    if (transfer.StoredVersionAtMost(kLastVersionWithoutCookieSize))
        s.cookieSize = s.spotAngle * 2.0f;
    if (transfer.StoredVersionAtMost(kLastVersionWithLightmappedFlag))
    {
        // Starts from the value already loaded, which stands unless the transfer replaces it with
        // the older flag.
        bool lightmapped = s.bakingOutput.isBaked;
        transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
        s.bakingOutput.probeOcclusionLightIndex = -1;
        s.bakingOutput.occlusionMaskChannel = -1;
        if (lightmapped)
        {
            // 2 and 4 are the same numbers as `kLightmappingBaked` and `kLightmappingRealtime`.
            // The mixed mode is reset only in the other branch.
            s.bakingOutput.lightmapBakeType = 2;
            s.bakingOutput.isBaked = true;
        }
        else
        {
            s.bakingOutput.lightmapBakeType = 4;
            s.bakingOutput.mixedLightingMode = 2;
            s.bakingOutput.isBaked = false;
        }
    }
    if (transfer.StoredVersionAtMost(lastGammaVersion))
    {
        // Doubling comes before the conversion, and the order matters because the curve is not
        // linear. A stored 0.5 becomes 1.0, which is then converted only in linear colour space.
        s.intensity *= 2.0f;
        if (GetActiveColorSpace() == kLinearColorSpace)
            s.intensity = LightLinearToSRGB(s.intensity);
    }
    if (transfer.StoredVersionAtMost(kLastVersionWithoutColorTemperature))
    {
        // The same values as the reset defaults. With the switch off, the linear branch of the
        // derived values multiplies by white and old lights keep their colour.
        s.colorTemperature = 6570.0f;
        s.useColorTemperature = false;
    }
}
