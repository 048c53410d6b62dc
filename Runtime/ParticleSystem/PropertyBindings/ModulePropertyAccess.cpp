/*
 * Builds, reads and writes the small access records that say where a particle property is stored
 * and which rules its writes follow. The factory functions fill in a kind, a pointer and optional
 * limits; the read and write functions then switch on the kind to convert between that storage and
 * a plain float. Animated writes come in through the synchronising function, which finishes the
 * pending update job before locating and changing the field. Registration turns table rows into
 * hashed entries that carry the index later used to locate the property.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindings.h"

namespace
{
// Takes the record by value and returns the changed copy, which lets the bounded factories wrap
// the unbounded ones. An infinite limit still sets clamped.
ParticlePropertyAccess Bounded(ParticlePropertyAccess access, float low, float high)
{
    access.clamped = true;
    access.low = low;
    access.high = high;
    return access;
}

ParticlePropertyAccess CurveComponent(MinMaxCurve& curve, ParticlePropertyAccess::Kind kind)
{
    ParticlePropertyAccess a;
    a.kind = kind;
    // The whole curve is kept beside the pointer to one scalar, because a write must refresh and
    // clamp the curve after storing the number. The record owns neither, so the curve must outlive
    // it.
    a.curve = &curve;
    a.value = kind == ParticlePropertyAccess::Kind::CurveScalar ? &curve.scalar : &curve.minScalar;
    return a;
}
}

ParticlePropertyAccess FlagProperty(bool& flag)
{
    ParticlePropertyAccess a;
    a.kind = ParticlePropertyAccess::Kind::Flag;
    a.flag = &flag;
    return a;
}

// Differs from FlagProperty only in how a write decides: 0.0005 stores true here and false there.
ParticlePropertyAccess NonZeroFlagProperty(bool& flag)
{
    ParticlePropertyAccess a = FlagProperty(flag);
    a.kind = ParticlePropertyAccess::Kind::FlagNonZero;
    return a;
}

ParticlePropertyAccess FloatProperty(float& value)
{
    ParticlePropertyAccess a;
    a.kind = ParticlePropertyAccess::Kind::Float;
    a.value = &value;
    return a;
}

ParticlePropertyAccess FloatProperty(float& value, float low, float high)
{
    return Bounded(FloatProperty(value), low, high);
}

// The callback runs after the float is stored, so it sees the new value and can adjust related
// fields.
ParticlePropertyAccess FloatPropertyThen(float& value, void (*afterWrite)(ParticleSystem&))
{
    ParticlePropertyAccess a = FloatProperty(value);
    a.afterWrite = afterWrite;
    return a;
}

// low must not exceed high, since the write passes both to std::clamp.
ParticlePropertyAccess IntegerProperty(int32_t& value, int32_t low, int32_t high)
{
    ParticlePropertyAccess a;
    a.kind = ParticlePropertyAccess::Kind::Integer;
    a.integer = &value;
    a.integerLow = low;
    a.integerHigh = high;
    return a;
}

ParticlePropertyAccess ScalarProperty(MinMaxCurve& curve)
{
    return CurveComponent(curve, ParticlePropertyAccess::Kind::CurveScalar);
}

ParticlePropertyAccess ScalarProperty(MinMaxCurve& curve, float low, float high)
{
    return Bounded(ScalarProperty(curve), low, high);
}

ParticlePropertyAccess MinScalarProperty(MinMaxCurve& curve)
{
    return CurveComponent(curve, ParticlePropertyAccess::Kind::CurveMinScalar);
}

ParticlePropertyAccess MinScalarProperty(MinMaxCurve& curve, float low, float high)
{
    return Bounded(MinScalarProperty(curve), low, high);
}

ParticlePropertyAccess ColorChannelProperty(ColorRGBAf& color, int channel)
{
    float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    // The mask keeps the index inside the array; channel 4 would wrap round to r.
    return FloatProperty(*channels[channel & 3]);
}

float ReadParticleProperty(const ParticlePropertyAccess& access)
{
    switch (access.kind)
    {
        case ParticlePropertyAccess::Kind::None: return 0.0f;
        case ParticlePropertyAccess::Kind::Flag:
        case ParticlePropertyAccess::Kind::FlagNonZero: return *access.flag ? 1.0f : 0.0f;
        // A float holds whole numbers exactly only up to 16777216, so larger integers may read
        // back rounded.
        case ParticlePropertyAccess::Kind::Integer: return static_cast<float>(*access.integer);
        // Float and both curve kinds have value set, so one read serves all three.
        default: return *access.value;
    }
}

void WriteParticleProperty(ParticleSystem& system, const ParticlePropertyAccess& access, float value)
{
    switch (access.kind)
    {
        // Returns rather than breaks, so an unknown index skips the callback as well.
        case ParticlePropertyAccess::Kind::None: return;
        case ParticlePropertyAccess::Kind::Flag: *access.flag = value > 0.001f || value < -0.001f; break;
        // With no dead zone around zero, a NaN stores true.
        case ParticlePropertyAccess::Kind::FlagNonZero: *access.flag = value != 0.0f; break;
        case ParticlePropertyAccess::Kind::Integer:
        {
            // Truncated toward zero, saturating (a NaN gives 0), then clamped: a huge float never
            // reaches an undefined conversion.
            const int32_t truncated = SaturatingFloatToInt(value);
            *access.integer = std::clamp(truncated, access.integerLow, access.integerHigh);
            break;
        }
        case ParticlePropertyAccess::Kind::Float:
            *access.value = access.clamped ? ClampStoredFloat(value, access.low, access.high) : value;
            break;
        case ParticlePropertyAccess::Kind::CurveScalar:
        case ParticlePropertyAccess::Kind::CurveMinScalar:
            *access.value = value;
            // The scalar is folded into the polynomial forms; the clamp then keeps both ends in range.
            MinMaxCurveRefreshPolynomialBit(*access.curve);
            if (access.clamped)
                ClampCurveScalars(*access.curve, access.low, access.high);
            break;
    }
    if (access.afterWrite != nullptr)
        access.afterWrite(system);
}

void SyncAndWriteParticleProperty(ParticleSystem& system, int32_t index, float value, ParticlePropertyAccess (*locate)(ParticleSystem&, int32_t))
{
    // The running update reads what this writes.
    SyncParticleJobs(system, true);
    // locate runs after the sync, so the address is looked up once the job has finished.
    WriteParticleProperty(system, locate(system, index), value);
}

// name must be a valid terminated string, as strlen walks it.
uint32_t ParticlePropertyHash(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

void RegisterModulePropertyRows(std::vector<ParticlePropertyBindingEntry>& entries, const IParticleSystemModulePropertyBindings* bindings,
    const ModulePropertyBindingTable& table)
{
    for (size_t i = 0; i < table.count; ++i)
    {
        const ModulePropertyBindingDesc& row = table.rows[i];
        const MessageParameterType type = row.type == ParticlePropertyType::Bool ? kParameterType_bool : kParameterType_float;
        // Stores the row's own index, not the loop position, so rows may be reordered without
        // changing what Locate receives. Entries are appended with no check for duplicates, so
        // calling this twice for one table adds its rows twice.
        entries.push_back({ParticlePropertyHash(row.name), bindings, GetMessageParameterType(type), row.index});
    }
}
