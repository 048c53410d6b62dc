/*
 * Implements the native calls behind the managed Mesh class. Each call resolves the wrapper to its
 * engine mesh and passes the work on. Incoming arrays are checked for length and read in place,
 * while outgoing data is gathered in a temporary buffer and copied into a new managed array.
 * Channel calls first translate the managed element kind and dimension into an engine vertex
 * format, and RegisterMeshBindings ties each function to its managed name.
 */
#include "Runtime/MeshRendering/MeshBindings.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// Managed channel element kinds: 0 float components, anything else colour bytes.
constexpr int32_t kChannelTypeFloat = 0;

Mesh& Self(ScriptingObjectRef self)
{
    // The result is dereferenced without a test, so the callers here rely on RequireEngineObject
    // to return an object.
    return *RequireEngineObject<Mesh>(self);
}

ScriptingArrayPtr AsArray(ScriptingObjectRef object)
{
    return reinterpret_cast<ScriptingArrayPtr>(object);
}

// The elements of a managed array lent for its first count entries: null for none, a raise for a negative count or
// an array that holds fewer. The address is worked out here rather than through calls: every mesh write of a rebuilt
// UI graphic passes through this.
const void* LentElements(ScriptingObjectRef values, int32_t count, const char* fewerMessage)
{
    // A count of 0 returns before the array is looked at, so a null array is accepted for an empty
    // write.
    if (count == 0)
        return nullptr;
    // The sign is tested first because a negative count cast to size_t would turn into a huge
    // number. The length is compared in elements, not bytes, so the element type has to fit the
    // format the caller names.
    if (count < 0 || zorbel::ArrayLength(AsArray(values)) < size_t(count))
        RaiseManagedException(CreateArgumentException(fewerMessage, count));
    // This points into the managed array itself, not at a copy, so it is meant for use within the
    // current call.
    return reinterpret_cast<const uint8_t*>(values) + kScriptingArrayElementsOffset;
}

ScriptingObjectRef NewArrayOf(const char* assembly, const char* ns, const char* name, size_t length)
{
    ScriptingClassPtr klass = FindClassInAssembly(assembly, ns, name);
    if (klass == nullptr)
        RaiseManagedException(CreateArgumentException("Cannot unmarshal. No scripting class type for element!"));
    return reinterpret_cast<ScriptingObjectRef>(NewScriptingArray(klass, length));
}

// The engine form of a managed channel element: colours as bytes or floats, vectors as floats.
bool ChannelFormat(int32_t channel, int32_t type, int32_t dimension, VertexChannelFormat& out)
{
    // Colours ignore the dimension and have four components either way: type 0 gives four floats,
    // any other type four bytes.
    if (channel == kShaderChannelColor)
    {
        out = type == kChannelTypeFloat ? VertexChannelFormat{kVertexFormatFloat, 4} : VertexChannelFormat{kVertexFormatColor, 4};
        return true;
    }
    // Other channels ignore the type and are floats: dimension 3 gives three floats, while 0 or 5
    // is refused and leaves the output as it was.
    if (dimension < 1 || dimension > 4)
        return false;
    out = VertexChannelFormat{kVertexFormatFloat, uint8_t(dimension)};
    return true;
}

void Mesh_Internal_Create(ScriptingObjectRef wrapper)
{
    if (wrapper == nullptr)
        return;
    Mesh* mesh = CreateObject<Mesh>(kMemBaseObject);
    if (mesh == nullptr)
        return;
    // The mesh is reset and tied to its wrapper before it awakes, so the awake code runs on a mesh
    // that already has its managed side.
    mesh->Reset();
    AttachManagedWrapper(wrapper, mesh);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

ScriptingObjectRef Mesh_GetIndicesImpl(ScriptingObjectRef self, int32_t subMesh, bool applyBaseVertex)
{
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    Self(self).GetIndices(indices, subMesh, applyBaseVertex);
    // Int32 elements are as wide as the engine's uint32_t indices, so the bytes can be copied over
    // unchanged.
    ScriptingObjectRef array = NewArrayOf("mscorlib.dll", "System", "Int32", indices.size());
    // An empty list returns an array of length 0 and skips the copy, as there is no element 0 to
    // take the address of.
    if (!indices.empty())
        std::memcpy(ScriptingArrayElementAddress(AsArray(array), 0, 4), indices.data(), indices.size() * 4);
    return array;
}

bool Mesh_SetIndicesImpl(ScriptingObjectRef self, int32_t subMesh, int32_t topology, ScriptingObjectRef indices, int32_t count, bool calculateBounds,
    int32_t baseVertex)
{
    Mesh& mesh = Self(self);
    // The array is checked before the mesh is touched, so one that is too short raises without
    // changing the sub-mesh count.
    const auto* values = static_cast<const uint32_t*>(LentElements(indices, count, "The index array holds fewer than %d indices"));
    // Sub-mesh -1 stands for the whole mesh: it is cut down to a single sub-mesh, and the indices
    // go into sub-mesh 0.
    if (subMesh == -1)
    {
        mesh.SetSubMeshCount(1, calculateBounds);
        subMesh = 0;
    }
    return mesh.SetIndices(values, uint32_t(count), subMesh, topology, calculateBounds, baseVertex);
}

void Mesh_PrintErrorCantAccessChannel(ScriptingObjectRef self, int32_t channel) { Self(self).PostCantAccessChannel(channel); }

bool Mesh_HasChannel(ScriptingObjectRef self, int32_t channel)
{
    // The range test comes first, so an out-of-range channel answers false without resolving the
    // wrapper or reaching the vertex data.
    return channel >= 0 && channel < kShaderChannelCount && Self(self).GetSharedMeshData().vertexData.HasChannel(channel);
}

void Mesh_SetArrayForChannelImpl(ScriptingObjectRef self, int32_t channel, int32_t type, int32_t dimension, ScriptingObjectRef values, int32_t count)
{
    Mesh& mesh = Self(self);
    const void* data = LentElements(values, count, "The array holds fewer than %d elements");
    VertexChannelFormat format{};
    // Positions take their own path, which ignores type and dimension: the array is read as packed
    // Vector3f values.
    if (channel == kShaderChannelVertex)
    {
        mesh.SetVertices(static_cast<const Vector3f*>(data), uint32_t(count));
        return;
    }
    if (!ChannelFormat(channel, type, dimension, format))
    {
        // A UV set of an impossible dimension is left alone; other channels are reported.
        if (channel < kShaderChannelTexCoord0 || channel > kShaderChannelTexCoord7)
            mesh.SetChannelValues(channel, VertexChannelFormat{kVertexFormatFloat, 1}, nullptr, 0);
        return;
    }
    mesh.SetChannelValues(channel, format, data, uint32_t(count));
}

ScriptingObjectRef Mesh_GetAllocArrayFromChannelImpl(ScriptingObjectRef self, int32_t channel, int32_t type, int32_t dimension)
{
    Mesh& mesh = Self(self);
    VertexChannelFormat format{};
    if (!ChannelFormat(channel, type, dimension, format))
        return nullptr;
    // Picks the managed element type for the format. A dimension of 1 passes ChannelFormat but has
    // no type here, so such a request returns null.
    const char* element = channel == kShaderChannelColor ? (type == kChannelTypeFloat ? "Color" : "Color32")
        : format.dimension == 2                          ? "Vector2"
        : format.dimension == 3                          ? "Vector3"
        : format.dimension == 4                          ? "Vector4"
                                                         : nullptr;
    if (element == nullptr)
        return nullptr;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    mesh.GetChannelValues(channel, format, bytes);
    // Byte colours take 4 bytes and everything else 4 per component: for Vector3 that is 12, so 36
    // bytes make 3 elements.
    const size_t elementBytes = channel == kShaderChannelColor && type != kChannelTypeFloat ? 4 : size_t(format.dimension) * 4;
    const size_t count = bytes.size() / elementBytes;
    ScriptingObjectRef array = NewArrayOf("OrvanEngine.CoreModule.dll", "OrvanEngine", element, count);
    if (count != 0)
        std::memcpy(ScriptingArrayElementAddress(AsArray(array), 0, elementBytes), bytes.data(), count * elementBytes);
    return array;
}

bool Mesh_get_canAccess(ScriptingObjectRef self) { return Self(self).m_IsReadable; }
int32_t Mesh_get_subMeshCount(ScriptingObjectRef self) { return Self(self).GetSubMeshCount(); }
void Mesh_ClearImpl(ScriptingObjectRef self, bool keepVertexLayout) { Self(self).Clear(keepVertexLayout); }
void Mesh_RecalculateBoundsImpl(ScriptingObjectRef self) { Self(self).RecalculateBounds(); }
void Mesh_RecalculateNormalsImpl(ScriptingObjectRef self) { Self(self).RecalculateNormals(); }
void Mesh_UploadMeshDataImpl(ScriptingObjectRef self, bool markNoLongerReadable) { Self(self).UploadMeshData(markNoLongerReadable); }
}

void RegisterMeshBindings()
{
    // The strings are the managed class and method names, so a rename on the managed side has to
    // be repeated here. The parameter lists must match the managed declarations too.
    RegisterInternalCall("OrvanEngine.Mesh::Internal_Create", &Mesh_Internal_Create);
    RegisterInternalCall("OrvanEngine.Mesh::GetIndicesImpl", &Mesh_GetIndicesImpl);
    RegisterInternalCall("OrvanEngine.Mesh::SetIndicesImpl", &Mesh_SetIndicesImpl);
    RegisterInternalCall("OrvanEngine.Mesh::PrintErrorCantAccessChannel", &Mesh_PrintErrorCantAccessChannel);
    RegisterInternalCall("OrvanEngine.Mesh::HasChannel", &Mesh_HasChannel);
    RegisterInternalCall("OrvanEngine.Mesh::SetArrayForChannelImpl", &Mesh_SetArrayForChannelImpl);
    RegisterInternalCall("OrvanEngine.Mesh::GetAllocArrayFromChannelImpl", &Mesh_GetAllocArrayFromChannelImpl);
    RegisterInternalCall("OrvanEngine.Mesh::get_canAccess", &Mesh_get_canAccess);
    RegisterInternalCall("OrvanEngine.Mesh::get_subMeshCount", &Mesh_get_subMeshCount);
    RegisterInternalCall("OrvanEngine.Mesh::ClearImpl", &Mesh_ClearImpl);
    RegisterInternalCall("OrvanEngine.Mesh::RecalculateBoundsImpl", &Mesh_RecalculateBoundsImpl);
    RegisterInternalCall("OrvanEngine.Mesh::RecalculateNormalsImpl", &Mesh_RecalculateNormalsImpl);
    RegisterInternalCall("OrvanEngine.Mesh::UploadMeshDataImpl", &Mesh_UploadMeshDataImpl);
}
