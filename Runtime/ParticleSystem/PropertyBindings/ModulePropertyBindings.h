#pragma once
// The animatable properties of one particle module: a constant table of names (each the module's
// class name, a full stop and the property's path), registered once into the system binding's
// entry list, and reads and writes of a property by its index in that table.
//
//     class FooModulePropertyBindings final : public ModulePropertyBindingsOf<FooModulePropertyBindings>
//     {
//     public:
//         static const ModulePropertyBindingTable kTable;
//         static ParticlePropertyAccess Locate(ParticleSystem& system, int32_t index);
//     };
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class MinMaxCurve;
class ParticleSystem;
class IParticleSystemModulePropertyBindings;
struct ColorRGBAf;
struct TypeDescriptor;

enum class ParticlePropertyType : uint8_t
{
    Bool,
    Float,
};

struct ModulePropertyBindingDesc
{
    const char* name;
    ParticlePropertyType type;
    int32_t index;
};

struct ModulePropertyBindingTable
{
    const ModulePropertyBindingDesc* rows;
    size_t count;
};

struct ParticlePropertyBindingEntry
{
    uint32_t hash;
    const IParticleSystemModulePropertyBindings* bindings;
    const TypeDescriptor* type;
    int32_t index;
};

class IParticleSystemModulePropertyBindings
{
public:
    virtual ~IParticleSystemModulePropertyBindings() = default;
    virtual void RegisterBindings(std::vector<ParticlePropertyBindingEntry>& entries) const = 0;
    // The property as a float; never waits for the system's update job. 0 outside the table.
    virtual float GetFloatValue(ParticleSystem& system, int32_t index) const = 0;
    // Completes the system's update job, then writes the property by its rules.
    virtual void SetFloatValue(ParticleSystem& system, int32_t index, float value) const = 0;
};

// Where a property lives and the rules its writes follow.
struct ParticlePropertyAccess
{
    enum class Kind : uint8_t
    {
        None,
        Float,
        Integer,
        // Set by |value| > 0.001 (a NaN stores false).
        Flag,
        // Set by value != 0.
        FlagNonZero,
        CurveScalar,
        CurveMinScalar,
    };
    Kind kind = Kind::None;
    float* value = nullptr;
    int32_t* integer = nullptr;
    bool* flag = nullptr;
    MinMaxCurve* curve = nullptr;
    bool clamped = false;
    float low = -std::numeric_limits<float>::infinity();
    float high = std::numeric_limits<float>::infinity();
    int32_t integerLow = std::numeric_limits<int32_t>::min();
    int32_t integerHigh = std::numeric_limits<int32_t>::max();
    // A clamp over the members of a pair or triple, after the write.
    void (*afterWrite)(ParticleSystem&) = nullptr;
};

inline constexpr float kPropertyUnbounded = std::numeric_limits<float>::infinity();

ParticlePropertyAccess FlagProperty(bool& flag);
ParticlePropertyAccess NonZeroFlagProperty(bool& flag);
ParticlePropertyAccess FloatProperty(float& value);
ParticlePropertyAccess FloatProperty(float& value, float low, float high);
ParticlePropertyAccess FloatPropertyThen(float& value, void (*afterWrite)(ParticleSystem&));
ParticlePropertyAccess IntegerProperty(int32_t& value, int32_t low, int32_t high);
ParticlePropertyAccess ScalarProperty(MinMaxCurve& curve);
ParticlePropertyAccess ScalarProperty(MinMaxCurve& curve, float low, float high);
ParticlePropertyAccess MinScalarProperty(MinMaxCurve& curve);
ParticlePropertyAccess MinScalarProperty(MinMaxCurve& curve, float low, float high);
// Channel 0..3 (r, g, b, a) of a colour.
ParticlePropertyAccess ColorChannelProperty(ColorRGBAf& color, int channel);

float ReadParticleProperty(const ParticlePropertyAccess& access);
void WriteParticleProperty(ParticleSystem& system, const ParticlePropertyAccess& access, float value);
// Completes the system's pending update job, then writes what locate finds.
void SyncAndWriteParticleProperty(ParticleSystem& system, int32_t index, float value, ParticlePropertyAccess (*locate)(ParticleSystem&, int32_t));
void RegisterModulePropertyRows(std::vector<ParticlePropertyBindingEntry>& entries, const IParticleSystemModulePropertyBindings* bindings,
    const ModulePropertyBindingTable& table);
// The CRC-32 of a property name, without its terminator.
uint32_t ParticlePropertyHash(const char* name);

template<class TBindings>
class ModulePropertyBindingsOf : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterBindings(std::vector<ParticlePropertyBindingEntry>& entries) const override
    {
        RegisterModulePropertyRows(entries, this, TBindings::kTable);
    }
    float GetFloatValue(ParticleSystem& system, int32_t index) const override
    {
        return ReadParticleProperty(TBindings::Locate(system, index));
    }
    void SetFloatValue(ParticleSystem& system, int32_t index, float value) const override
    {
        SyncAndWriteParticleProperty(system, index, value, &TBindings::Locate);
    }
};

#define ORVAN_PARTICLE_PROPERTY_TABLE(rows) ModulePropertyBindingTable{rows, sizeof(rows) / sizeof(rows[0])}
