#pragma once
// Materials made at run time: fresh ones, copies, a renderer's private instance, and the
// process-wide built-in materials rendering falls back on.
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class Material;
class Object;
class Shader;

inline constexpr uint32_t kBuiltinMaterialHideFlags = 61;

// Constructed, given a run-time instance ID, reset and awakened with the mode.
Material* NewRuntimeMaterial(int awakeMode, MemLabelId label);
Material* CreateMaterialForShader(Shader* shader, uint32_t hideFlags);
// The source's shader and saved values (values only the sheet had are not carried), then its settings.
Material* CreateMaterialCopy(Material* source, uint32_t hideFlags);
// The renderer's own copy of the material: the same one again when it already is the renderer's.
// A null material stands for the default material.
Material* InstantiateMaterialForRenderer(Material* material, Object* renderer, bool allowInEditMode);

// The placeholder render nodes use for an empty slot; made when engine graphics start.
Material* GetMissingMaterial();
Material* GetStandardMaterial();
Material* GetStencilWriteMaterial();
Material* GetDefaultMaterialOrStandard();

// The built-in default materials by kind, installed by whoever owns them; kind 0 is the plain
// default material. Without one, kind 0 falls back to the "Standard" material.
using DefaultMaterialLookup = Material* (*)(int kind);
void SetDefaultMaterialLookup(DefaultMaterialLookup lookup);
Material* GetDefaultMaterialOfType(int kind);

// The class's start-up and clean-up: the placeholder's creation joins the graphics-initialised
// callbacks, and the clean-up forgets the three built-in materials.
void InitializeMaterialClass();
void CleanupMaterialClass();
// What the graphics-initialised callback runs.
void CreateMissingMaterial();
