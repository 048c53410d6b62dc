// Sphere sweeps against a single geometry: the time of first touch along the move, or what separates the two
// when they overlap already.
#include <cmath>

#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
using namespace math;

// Reduces the sphere-sphere sweep to a ray cast by a moving point at a fixed sphere whose radius
// is the sum of both radii and the inflation. An overlap at the start is answered first, from the
// centre distance alone; otherwise a quadratic in the travelled distance gives the first touch.
bool GeometryQuery::sweep(const Vec3& unitDirection, float distance, const SphereGeometry& geometry0, const Transform& pose0,
    const Geometry& geometry1, const Transform& pose1, SweepHit& hit, uint16_t hitFlags, float inflation)
{
    if (geometry1.getType() != GeometryType::eSPHERE || !Finite(unitDirection) || !std::isfinite(distance) || !(distance >= 0.0f) ||
        !FinitePose(pose0) || !FinitePose(pose1) || !std::isfinite(inflation))
        return false;
    const float radius1 = static_cast<const SphereGeometry&>(geometry1).radius;
    const float reach = geometry0.radius + radius1 + inflation;
    const Vec3 start = pose0.p;
    const Vec3 centre = pose1.p;
    const Vec3 offset = Sub(start, centre);
    const float gapSquared = Dot(offset, offset) - reach * reach;
    // Cleared only after the input checks: refused input leaves the caller's hit as it was, while
    // a miss further down returns it reset.
    hit = SweepHit();
    if (gapSquared <= 0.0f)
    {
        const float separation = std::sqrt(Dot(offset, offset));
        if ((hitFlags & static_cast<uint16_t>(HitFlag::eMTD)) == 0)
        {
            hit.distance = 0.0f;
            hit.normal = Scale(unitDirection, -1.0f);
            hit.position = start;
            return true;
        }
        // Concentric spheres separate along the way back.
        hit.normal = separation > 0.0f ? Scale(offset, 1.0f / separation) : Scale(unitDirection, -1.0f);
        // Zero or negative: a reach of 2 with centres 1.5 apart gives -0.5.
        hit.distance = -(reach - separation);
        hit.position = Add(centre, Scale(hit.normal, radius1));
        return true;
    }
    // The moving centre against the sphere grown by the moving radius.
    const float b = Dot(offset, unitDirection);
    const float discriminant = b * b - gapSquared;
    // Starting outside, a positive b means the centre is moving away; a negative discriminant
    // means its line passes the grown sphere by.
    if (b > 0.0f || discriminant < 0.0f)
        return false;
    // The smaller root is the entry point. With reach 2 and a start 5 straight before the centre,
    // b is -5, gapSquared 21 and the discriminant 4, so t is 3.
    const float t = std::fmax(0.0f, -b - std::sqrt(discriminant));
    if (t > distance)
        return false;
    const Vec3 at = Add(start, Scale(unitDirection, t));
    const Vec3 outward = Sub(at, centre);
    const float length = std::sqrt(Dot(outward, outward));
    hit.normal = length > 0.0f ? Scale(outward, 1.0f / length) : Scale(unitDirection, -1.0f);
    hit.position = Add(centre, Scale(hit.normal, radius1));
    hit.distance = t;
    return true;
}
}
