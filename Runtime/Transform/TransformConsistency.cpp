// Repair after loading: stored values a file can get wrong, and parent and child links that do
// not agree with each other.
#include <algorithm>
#include <cmath>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Works per component, so one NaN or infinity in a position does not discard the other two values.
void ZeroIfNotFinite(float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
}

// Expects finite components, so CheckConsistency zeroes bad ones first; a rotation stored as all
// NaN arrives as four zeros and becomes identity.
void NormalizeStoredRotation(Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A length this close to zero cannot be divided by. One within 1e-5 of 1 is left untouched, so
    // repeated checks do not alter a good value; (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (length < 1e-5f)
        q = Quaternionf::identity();
    else if (!(std::fabs(length - 1.0f) < 1e-5f))
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

void LogChildError(const char* message, const Transform& context)
{
    ErrorStringObject(message, context.GetInstanceID());
}
}

void Transform::CheckConsistency()
{
    Orvan::Component::CheckConsistency();

    ZeroIfNotFinite(m_LocalRotation.GetPtr(), 4);
    ZeroIfNotFinite(m_LocalPosition.GetPtr(), 3);
    ZeroIfNotFinite(m_LocalScale.GetPtr(), 3);
    NormalizeStoredRotation(m_LocalRotation);
    RepairHierarchyLinks();
}

// Treats m_Father as the truth: a transform missing from its father's list is appended at the end,
// while a listed child that names another father is dropped.
void Transform::RepairHierarchyLinks()
{
    if (m_Father != nullptr)
    {
        dynamic_array<Transform*>& siblings = m_Father->m_Children;
        if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
            siblings.push_back(this);
    }

    dynamic_array<Transform*> repeated(kMemTempAlloc);
    size_t kept = 0;
    // Compacts in place; kept never passes i, so no unread entry is overwritten. For children of
    // this transform, [A, null, B, A] ends as [A, B] with kept at 2.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            LogChildError("CheckConsistency: Transform child can't be loaded", *this);
            continue;
        }
        if (child->m_Father != this)
        {
            LogChildError("CheckConsistency: Transform child has another parent", *child);
            continue;
        }
        if (std::find(m_Children.begin(), m_Children.begin() + kept, child) != m_Children.begin() + kept)
        {
            // One error per repeated child, however often it repeats.
            if (std::find(repeated.begin(), repeated.end(), child) == repeated.end())
            {
                repeated.push_back(child);
                LogChildError("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", *child);
            }
            continue;
        }
        m_Children[kept++] = child;
    }
    m_Children.resize_uninitialized(kept);
}
