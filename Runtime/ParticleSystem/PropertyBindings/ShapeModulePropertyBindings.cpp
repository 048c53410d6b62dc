#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include <limits>

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
void ClampShapeBoxThickness(ParticleSystem& system)
{
    Vector3f& t = system.modules->shape.boxThickness;
    t.x = ClampStoredFloat(t.x, 0.0f, 1.0f);
    t.y = ClampStoredFloat(t.y, 0.0f, 1.0f);
    t.z = ClampStoredFloat(t.z, 0.0f, 1.0f);
}

void ClampShapeScale(ParticleSystem& system)
{
    Vector3f& scale = system.modules->shape.m_Scale;
    scale.x = ClampStoredFloat(scale.x, 0.0f, kPropertyUnbounded);
    scale.y = ClampStoredFloat(scale.y, 0.0f, kPropertyUnbounded);
    scale.z = ClampStoredFloat(scale.z, 0.0f, kPropertyUnbounded);
}
}

static const ModulePropertyBindingDesc kShapePropertyRows[] = {
    {"ShapeModule.enabled", ParticlePropertyType::Bool, 0},
    {"ShapeModule.radius.value", ParticlePropertyType::Float, 1},
    {"ShapeModule.radius.spread", ParticlePropertyType::Float, 2},
    {"ShapeModule.radius.speed.scalar", ParticlePropertyType::Float, 3},
    {"ShapeModule.radius.speed.minScalar", ParticlePropertyType::Float, 4},
    {"ShapeModule.radiusThickness", ParticlePropertyType::Float, 5},
    {"ShapeModule.angle", ParticlePropertyType::Float, 6},
    {"ShapeModule.length", ParticlePropertyType::Float, 7},
    {"ShapeModule.boxThickness.x", ParticlePropertyType::Float, 8},
    {"ShapeModule.boxThickness.y", ParticlePropertyType::Float, 9},
    {"ShapeModule.boxThickness.z", ParticlePropertyType::Float, 10},
    {"ShapeModule.arc.value", ParticlePropertyType::Float, 11},
    {"ShapeModule.arc.spread", ParticlePropertyType::Float, 12},
    {"ShapeModule.arc.speed.scalar", ParticlePropertyType::Float, 13},
    {"ShapeModule.arc.speed.minScalar", ParticlePropertyType::Float, 14},
    {"ShapeModule.m_MeshMaterialIndex", ParticlePropertyType::Float, 15},
    {"ShapeModule.m_MeshNormalOffset", ParticlePropertyType::Float, 16},
    {"ShapeModule.m_MeshSpawn.value", ParticlePropertyType::Float, 17},
    {"ShapeModule.m_MeshSpawn.spread", ParticlePropertyType::Float, 18},
    {"ShapeModule.m_MeshSpawn.speed.scalar", ParticlePropertyType::Float, 19},
    {"ShapeModule.m_MeshSpawn.speed.minScalar", ParticlePropertyType::Float, 20},
    {"ShapeModule.alignToDirection", ParticlePropertyType::Bool, 21},
    {"ShapeModule.randomDirectionAmount", ParticlePropertyType::Float, 22},
    {"ShapeModule.sphericalDirectionAmount", ParticlePropertyType::Float, 23},
    {"ShapeModule.randomPositionAmount", ParticlePropertyType::Float, 24},
    {"ShapeModule.m_UseMeshMaterialIndex", ParticlePropertyType::Bool, 25},
    {"ShapeModule.m_UseMeshColors", ParticlePropertyType::Bool, 26},
    {"ShapeModule.m_Position.x", ParticlePropertyType::Float, 27},
    {"ShapeModule.m_Position.y", ParticlePropertyType::Float, 28},
    {"ShapeModule.m_Position.z", ParticlePropertyType::Float, 29},
    {"ShapeModule.m_Rotation.x", ParticlePropertyType::Float, 30},
    {"ShapeModule.m_Rotation.y", ParticlePropertyType::Float, 31},
    {"ShapeModule.m_Rotation.z", ParticlePropertyType::Float, 32},
    {"ShapeModule.m_Scale.x", ParticlePropertyType::Float, 33},
    {"ShapeModule.m_Scale.y", ParticlePropertyType::Float, 34},
    {"ShapeModule.m_Scale.z", ParticlePropertyType::Float, 35},
    {"ShapeModule.m_TextureClipThreshold", ParticlePropertyType::Float, 36},
};

const ModulePropertyBindingTable ShapeModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kShapePropertyRows);

ParticlePropertyAccess ShapeModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.shape.enabled);
        case 1: return FloatProperty(m.shape.radius.value, 0.0001f, kPropertyUnbounded);
        case 2: return FloatProperty(m.shape.radius.spread, 0.0f, 1.0f);
        case 3: return ScalarProperty(m.shape.radius.speed);
        case 4: return MinScalarProperty(m.shape.radius.speed);
        case 5: return FloatProperty(m.shape.radiusThickness, 0.0f, 1.0f);
        case 6: return FloatProperty(m.shape.angle, 0.0f, 90.0f);
        case 7: return FloatProperty(m.shape.length, 0.0f, kPropertyUnbounded);
        case 8: return FloatPropertyThen(m.shape.boxThickness.x, ClampShapeBoxThickness);
        case 9: return FloatPropertyThen(m.shape.boxThickness.y, ClampShapeBoxThickness);
        case 10: return FloatPropertyThen(m.shape.boxThickness.z, ClampShapeBoxThickness);
        case 11: return FloatProperty(m.shape.arc.value, 0.0f, 360.0f);
        case 12: return FloatProperty(m.shape.arc.spread, 0.0f, 1.0f);
        case 13: return ScalarProperty(m.shape.arc.speed);
        case 14: return MinScalarProperty(m.shape.arc.speed);
        case 15: return IntegerProperty(m.shape.m_MeshMaterialIndex, 0, std::numeric_limits<int32_t>::max());
        case 16: return FloatProperty(m.shape.m_MeshNormalOffset);
        case 17: return FloatProperty(m.shape.m_MeshSpawn.value);
        case 18: return FloatProperty(m.shape.m_MeshSpawn.spread, 0.0f, 1.0f);
        case 19: return ScalarProperty(m.shape.m_MeshSpawn.speed);
        case 20: return MinScalarProperty(m.shape.m_MeshSpawn.speed);
        case 21: return FlagProperty(m.shape.alignToDirection);
        case 22: return FloatProperty(m.shape.randomDirectionAmount, 0.0f, 1.0f);
        case 23: return FloatProperty(m.shape.sphericalDirectionAmount, 0.0f, 1.0f);
        case 24: return FloatProperty(m.shape.randomPositionAmount, 0.0f, kPropertyUnbounded);
        case 25: return FlagProperty(m.shape.m_UseMeshMaterialIndex);
        case 26: return FlagProperty(m.shape.m_UseMeshColors);
        case 27: return FloatProperty(m.shape.m_Position.x);
        case 28: return FloatProperty(m.shape.m_Position.y);
        case 29: return FloatProperty(m.shape.m_Position.z);
        case 30: return FloatProperty(m.shape.m_Rotation.x);
        case 31: return FloatProperty(m.shape.m_Rotation.y);
        case 32: return FloatProperty(m.shape.m_Rotation.z);
        case 33: return FloatPropertyThen(m.shape.m_Scale.x, ClampShapeScale);
        case 34: return FloatPropertyThen(m.shape.m_Scale.y, ClampShapeScale);
        case 35: return FloatPropertyThen(m.shape.m_Scale.z, ClampShapeScale);
        case 36: return FloatProperty(m.shape.m_TextureClipThreshold, 0.0f, 1.0f);
        default: return {};
    }
}
