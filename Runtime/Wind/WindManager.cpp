/*
 * Adds up what the listed wind zones do to a box, either as a pulsing force with turbulence or as
 * a plain direction for one mode. Free functions work out one zone's share from its transform and
 * settings, and the manager walks its list and sums the shares. The list is circular and
 * intrusive: the nodes sit inside the zones and the manager's own node is the head, so listing a
 * zone gives the manager no ownership of it. The manager publishes itself as the wind interface
 * when constructed and withdraws when destroyed.
 */
#include "Runtime/Wind/WindManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace
{
RuntimeStatic<WindManager> s_WindManager(kMemWind, "", "", kRuntimeInitOrderDefault, 16);

// Each axis counts only the part beyond the box's half size, so a point inside gives 0. With half
// size 1, a point 3 from the centre along x gives 2 * 2 = 4.
float SquaredDistanceToBox(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float outside = std::max(std::fabs(point[axis] - box.m_Center[axis]) - box.m_Extent[axis], 0.0f);
        sum += outside * outside;
    }
    return sum;
}

// How far into a spherical zone the box lies: 1 at its centre, 0 or less outside it.
float SphericalReach(const WindZone& zone, const AABB& bounds)
{
    // The falloff is quadratic and measured from the box's surface: at radius 10 and distance 5 it
    // is 1 - 25/100 = 0.75. It stays 1 while the zone's position is anywhere inside the box.
    const float radius = zone.GetRadius();
    return 1.0f - SquaredDistanceToBox(zone.GetLocalToWorldMatrix().GetPosition(), bounds) / (radius * radius);
}

// The box centre raised by a quarter of the box's height.
Vector3f SamplePoint(const AABB& bounds)
{
    return Vector3f(bounds.m_Center.x, bounds.m_Center.y + (bounds.m_Extent.y * 2.0f) * 0.25f, bounds.m_Center.z);
}

Vector3f ForwardDirection(const WindZone& zone)
{
    return Normalize(zone.GetLocalToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f)));
}
}

void WindZoneNode::RemoveFromList()
{
    // An unlisted node has null links, so a second removal, or the removal in the zone's
    // destructor, does nothing.
    if (!IsInList())
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

WindManager::WindManager(MemLabelId)
{
    // An empty list is a head linked to itself, which spares insertion and the loops any null
    // test.
    m_Zones.previous = &m_Zones;
    m_Zones.next = &m_Zones;
    SetWindManager(this);
}

WindManager::~WindManager()
{
    // Zones may outlive the manager. Clearing their links keeps a later removal from writing
    // through the destroyed head; the next pointer is read before it is cleared.
    for (WindZoneNode* node = m_Zones.next; node != &m_Zones;)
    {
        WindZoneNode* next = node->next;
        node->previous = nullptr;
        node->next = nullptr;
        node = next;
    }
    m_Zones.previous = &m_Zones;
    m_Zones.next = &m_Zones;
    if (GetWindManager() == this)
        SetWindManager(nullptr);
}

void WindManager::AddZone(WindZone& zone)
{
    WindZoneNode& node = zone.GetNode();
    // Unlinking first keeps a zone from being linked twice. The slot before the head is the end of
    // the list.
    node.RemoveFromList();
    node.previous = m_Zones.previous;
    node.next = &m_Zones;
    m_Zones.previous->next = &node;
    m_Zones.previous = &node;
}

Vector4f WindZoneForce(const WindZone& zone, const AABB& bounds, float time)
{
    const Vector3f& c = bounds.m_Center;
    // Position shifts the phase by one radian per 10 units, so distant boxes sway out of step. At
    // frequency 1 the first cosine repeats every 2 seconds.
    const float phase = c.z * 0.1f + (c.x * 0.1f + time * 3.1415927f * zone.GetWindPulseFrequency());
    // The pulse swings around 1 by about the magnitude: 0.5 at phase 0 gives 0.5 * 0.999 + 1,
    // roughly 1.5.
    float pulse = zone.GetWindPulseMagnitude() *
                      ((std::cos(phase) + std::cos(phase * 0.375f) + std::cos(phase * 0.05f)) * 0.333f) +
                  1.0f;
    Vector3f direction;
    if (zone.GetMode() != 0)
    {
        const float reach = SphericalReach(zone, bounds);
        // The negated test also catches NaN, which a zero radius yields (0/0) when the zone's
        // position is inside the box.
        if (!(reach > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        direction = Normalize(SamplePoint(bounds) - zone.GetLocalToWorldMatrix().GetPosition());
        pulse *= reach;
    }
    else
    {
        direction = ForwardDirection(zone);
    }
    const Vector3f force = direction * (pulse * zone.GetWindMain());
    return Vector4f(force.x, force.y, force.z, pulse * zone.GetWindTurbulence());
}

bool WindZoneDirection(const WindZone& zone, const AABB& bounds, Vector3f& direction, float& strength)
{
    if (zone.GetMode() != 0)
    {
        if (!(SphericalReach(zone, bounds) > 0.0f))
            return false;
        direction = Normalize(SamplePoint(bounds) - zone.GetLocalToWorldMatrix().GetPosition());
    }
    else
    {
        direction = ForwardDirection(zone);
    }
    // The strength is the bare main value, without the pulse or the distance falloff.
    strength = zone.GetWindMain();
    return true;
}

float GetWindTime()
{
    const GameClock* clock = GetGameClock();
    return clock != nullptr ? static_cast<float>(clock->GetTimeSinceSceneLoad()) : 0.0f;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds) const
{
    // The time is read once so that the zones in one sum pulse at the same instant.
    const float time = GetWindTime();
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (const WindZoneNode* node = m_Zones.next; node != &m_Zones; node = node->next)
    {
        const Vector4f force = WindZoneForce(*node->zone, bounds, time);
        sum = Vector4f(sum.x + force.x, sum.y + force.y, sum.z + force.z, sum.w + force.w);
    }
    return sum;
}

Vector3f WindManager::ComputeZoneDirections(const AABB& bounds, int32_t mode) const
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (const WindZoneNode* node = m_Zones.next; node != &m_Zones; node = node->next)
    {
        Vector3f direction;
        float strength = 0.0f;
        // The mode must match exactly, although any nonzero mode is treated as spherical: asking
        // for 1 skips a zone of mode 2.
        if (node->zone->GetMode() == mode && WindZoneDirection(*node->zone, bounds, direction, strength))
            sum = sum + direction * strength;
    }
    return sum;
}

WindZoneNode* WindManager::GetZoneNode(GameObject&)
{
    // Zones are found through their game object's wind-zone component, a class no data here holds.
    return nullptr;
}

IWind* GetWindManager() { return GetWindInterface(); }
void SetWindManager(IWind* wind) { SetWindInterface(wind); }
