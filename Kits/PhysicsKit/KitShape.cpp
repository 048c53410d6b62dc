// Shapes: sphere geometry, flags, filter words, pose, material and offsets, and the actors' shape lists.
#include <cmath>
#include <cstring>
#include <new>

#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
namespace
{
constexpr uint8_t kSimulation = static_cast<uint8_t>(ShapeFlag::eSIMULATION_SHAPE);
constexpr uint8_t kTrigger = static_cast<uint8_t>(ShapeFlag::eTRIGGER_SHAPE);

bool ValidFlags(uint8_t flags)
{
    // Masking first leaves other flags out of the test. Either bit alone, or neither, passes.
    return (flags & (kSimulation | kTrigger)) != (kSimulation | kTrigger);
}
}

// A radius of zero is refused, so a shape always has some extent; NaN and infinity fail too.
bool SphereGeometry::isValid() const
{
    return std::isfinite(radius) && radius > 0.0f;
}

bool BoxGeometry::isValid() const
{
    // A half extent of 0 is allowed, which permits a box flat along one or more axes.
    for (float h : {halfExtents.x, halfExtents.y, halfExtents.z})
        if (!std::isfinite(h) || h < 0.0f)
            return false;
    return true;
}

Bounds3 GeometryQuery::getWorldBounds(const Geometry& geometry, const Transform& pose, float inflation)
{
    Vec3 extent;
    if (geometry.getType() == GeometryType::eBOX)
    {
        // The rotated box's reach along each world axis.
        const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
        // Each half axis is turned into the world, and their absolute parts are summed per world
        // axis. Half extents (1, 2, 0) turned 90 degrees about z give (0, 1, 0) and (-2, 0, 0), so
        // the reach is (2, 1, 0).
        const Vec3 axes[3] = {pose.q.rotate(Vec3(h.x, 0, 0)), pose.q.rotate(Vec3(0, h.y, 0)), pose.q.rotate(Vec3(0, 0, h.z))};
        for (const Vec3& axis : axes)
            extent = Vec3(extent.x + std::fabs(axis.x), extent.y + std::fabs(axis.y), extent.z + std::fabs(axis.z));
    }
    else
    {
        // Anything that is not a box is read as a sphere, so no other geometry type may be passed
        // in. The rotation does not matter for a sphere.
        const float r = static_cast<const SphereGeometry&>(geometry).radius;
        extent = Vec3(r, r, r);
    }
    // The inflation is a factor, not a margin: 1 gives the exact bounds, 1.1 makes them a tenth
    // larger about the same centre.
    extent = Vec3(extent.x * inflation, extent.y * inflation, extent.z * inflation);
    return Bounds3{Vec3(pose.p.x - extent.x, pose.p.y - extent.y, pose.p.z - extent.z), Vec3(pose.p.x + extent.x, pose.p.y + extent.y, pose.p.z + extent.z)};
}

// The shape keeps pointers to its actor and material, not copies. The serial fixes its place in
// creation order, which the scene queries use to sort touches and break ties.
Shape::Shape(RigidActor& actor, const SphereGeometry& geometry, Material& material, uint8_t flags, uint64_t serial)
    : m_Actor(&actor), m_Sphere(geometry), m_Flags(flags), m_Material(&material), m_Serial(serial)
{
}

// A shape whose actor is in no scene has nothing to renew. A change that moves or resizes the
// shape also wakes the bodies touching it, which may have lost their support.
void Shape::markDirty(bool moved) const
{
    Scene* scene = m_Actor->getScene();
    if (scene == nullptr)
        return;
    scene->markCollisionDirty();
    if (moved)
        scene->wakeTouching(*this);
}

bool Shape::getSphereGeometry(SphereGeometry& geometry) const
{
    if (m_Sphere.getType() != GeometryType::eSPHERE)
        return false;
    geometry = m_Sphere;
    return true;
}

void Shape::setGeometry(const Geometry& geometry)
{
    // The type is compared first, so the cast to a sphere is reached only for a sphere.
    if (geometry.getType() != m_Sphere.getType() || !static_cast<const SphereGeometry&>(geometry).isValid())
    {
        m_Actor->reportError(ErrorCode::eINVALID_PARAMETER, "setGeometry: the geometry must be valid and of the shape's type");
        return;
    }
    m_Sphere = static_cast<const SphereGeometry&>(geometry);
    markDirty(true);
}

void Shape::setLocalPose(const Transform& pose)
{
    if (!math::FinitePose(pose))
    {
        m_Actor->reportError(ErrorCode::eINVALID_PARAMETER, "setLocalPose: the pose must be finite");
        return;
    }
    const Quat& q = pose.q;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Stored at unit length so that getGlobalPose does not scale. A quaternion of length 0 is
    // replaced by the default one instead of being divided by zero.
    m_LocalPose = Transform(pose.p, length > 0.0f ? Quat(q.x / length, q.y / length, q.z / length, q.w / length) : Quat());
    markDirty(true);
}

// Worked out on every call, so it follows the actor without any update when the actor moves.
Transform Shape::getGlobalPose() const
{
    return m_Actor->getGlobalPose() * m_LocalPose;
}

// Goes through setFlags and its check, so turning a simulation shape into a trigger takes two
// calls in order: simulation off, then trigger on. In the other order the first call is refused.
void Shape::setFlag(ShapeFlag flag, bool value)
{
    const uint8_t bit = static_cast<uint8_t>(flag);
    setFlags(value ? static_cast<uint8_t>(m_Flags | bit) : static_cast<uint8_t>(m_Flags & ~bit));
}

void Shape::setFlags(uint8_t flags)
{
    if (!ValidFlags(flags))
    {
        m_Actor->reportError(ErrorCode::eINVALID_PARAMETER, "setFlags: a trigger shape cannot be a simulation shape");
        return;
    }
    m_Flags = flags;
    markDirty();
}

void Shape::setSimulationFilterData(const FilterData& data)
{
    m_SimulationFilter = data;
    // Counts up on every call, even when the same words are set again.
    ++m_FilterGeneration;
    markDirty();
}

void Shape::setMaterials(Material* const* materials, uint16_t count)
{
    if (materials == nullptr || count != 1 || materials[0] == nullptr)
    {
        m_Actor->reportError(ErrorCode::eINVALID_PARAMETER, "setMaterials: a shape takes exactly one material");
        return;
    }
    m_Material = materials[0];
}

// Returns how many pointers were written, 0 or 1, since a shape has a single material.
uint32_t Shape::getMaterials(Material** buffer, uint32_t size) const
{
    if (buffer == nullptr || size == 0)
        return 0;
    buffer[0] = m_Material;
    return 1;
}

void Shape::setContactOffset(float offset)
{
    // Keeps the rest offset at or below the contact offset, so the order of calls matters. Going
    // from contact 0.02 and rest 0 to 0.1 and 0.05, the contact offset must be raised first; to
    // lower both, the rest offset goes first.
    if (!std::isfinite(offset) || !(offset >= 0.0f) || !(offset >= m_RestOffset))
    {
        m_Actor->reportError(ErrorCode::eINVALID_PARAMETER, "setContactOffset: the offset must be finite, not negative and not below the rest offset");
        return;
    }
    m_ContactOffset = offset;
    markDirty();
}

void Shape::setRestOffset(float offset)
{
    // Unlike the contact offset, the rest offset may be negative.
    if (!std::isfinite(offset) || !(offset <= m_ContactOffset))
    {
        m_Actor->reportError(ErrorCode::eINVALID_PARAMETER, "setRestOffset: the offset must be finite and not above the contact offset");
        return;
    }
    m_RestOffset = offset;
}

void RigidActor::reportError(ErrorCode code, const char* text) const
{
    // The file and line reported are those of this call, which is why the texts begin with the
    // name of the refusing method.
    m_Physics.getFoundation().error(code, __FILE__, __LINE__, text);
}

Shape* RigidActor::createShape(const Geometry& geometry, const Material& material, uint8_t flags)
{
    const Foundation& foundation = m_Physics.getFoundation();
    // Only spheres can become shapes; a box is refused here even when it is valid.
    if (geometry.getType() != GeometryType::eSPHERE || !static_cast<const SphereGeometry&>(geometry).isValid())
    {
        reportError(ErrorCode::eINVALID_PARAMETER, "createShape: the geometry is not valid");
        return nullptr;
    }
    if (!ValidFlags(flags))
    {
        reportError(ErrorCode::eINVALID_PARAMETER, "createShape: a trigger shape cannot be a simulation shape");
        return nullptr;
    }
    // Room is made before the shape exists, so a failed allocation leaves the list of shapes as it
    // was. Capacity goes 4, 8, 16.
    if (m_ShapeCount == m_ShapeCapacity)
    {
        const uint32_t capacity = m_ShapeCapacity == 0 ? 4 : m_ShapeCapacity * 2;
        auto** grown = static_cast<Shape**>(foundation.allocate(capacity * sizeof(Shape*), "Actor shapes", __FILE__, __LINE__));
        if (grown == nullptr)
            return nullptr;
        if (m_ShapeCount != 0)
            std::memcpy(grown, m_Shapes, m_ShapeCount * sizeof(Shape*));
        foundation.deallocate(m_Shapes);
        m_Shapes = grown;
        m_ShapeCapacity = capacity;
    }
    void* block = foundation.allocate(sizeof(Shape), "Shape", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    // The serial is taken after the memory is secured, so a failed creation uses none up.
    auto* shape = new (block) Shape(*this, static_cast<const SphereGeometry&>(geometry), const_cast<Material&>(material), flags,
        m_Physics.takeShapeSerial());
    m_Shapes[m_ShapeCount++] = shape;
    if (m_Scene != nullptr)
        m_Scene->markCollisionDirty();
    return shape;
}

// Copies a window of the list: with 5 shapes, size 2 and start 4, one pointer is written and 1
// returned. A start at or past the end gives 0.
uint32_t RigidActor::getShapes(Shape** buffer, uint32_t size, uint32_t start) const
{
    uint32_t copied = 0;
    for (uint32_t i = start; i < m_ShapeCount && copied < size; ++i)
        buffer[copied++] = m_Shapes[i];
    return copied;
}

void RigidActor::detachShape(Shape& shape, bool wakeOnLostTouch)
{
    for (uint32_t i = 0; i < m_ShapeCount; ++i)
    {
        if (m_Shapes[i] != &shape)
            continue;
        // The scene is told while the shape is still alive and listed; after the destructor it
        // could no longer look at it.
        if (m_Scene != nullptr)
            m_Scene->onShapeRemoved(shape, false, wakeOnLostTouch);
        // The remaining shapes keep their order. With 4 shapes and i = 1, two pointers move down,
        // and the ranges overlap, hence memmove.
        std::memmove(m_Shapes + i, m_Shapes + i + 1, (m_ShapeCount - i - 1) * sizeof(Shape*));
        --m_ShapeCount;
        shape.~Shape();
        m_Physics.getFoundation().deallocate(&shape);
        return;
    }
    reportError(ErrorCode::eINVALID_OPERATION, "detachShape: the shape does not belong to this actor");
}

// Does not tell the scene, so the actor has to leave it first, as RigidDynamic::release does.
void RigidActor::releaseShapes()
{
    const Foundation& foundation = m_Physics.getFoundation();
    for (uint32_t i = 0; i < m_ShapeCount; ++i)
    {
        m_Shapes[i]->~Shape();
        foundation.deallocate(m_Shapes[i]);
    }
    foundation.deallocate(m_Shapes);
    // Leaves a valid empty list: a later createShape would start again with room for 4.
    m_Shapes = nullptr;
    m_ShapeCount = m_ShapeCapacity = 0;
}
}
