#pragma once
// The island walk both discrete solves share: from an awake seed through touching, solvable contacts and
// joints to active bodies, flagging each body, contact and joint once.
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/Joint.h"
#include "Runtime/Physics2D/World/World.h"

namespace orvan::physics2d
{
template<class Sink>
void World::WalkIsland(Body* seed, Body** stack, Sink& sink)
{
    int32_t stackCount = 0;
    stack[stackCount++] = seed;
    seed->m_Flags |= Body::kIslandFlag;
    while (stackCount > 0)
    {
        Body* body = stack[--stackCount];
        sink.Add(body);
        // Islands do not grow through static bodies.
        if (body->m_Type == kStaticBody)
            continue;
        body->m_Flags |= Body::kAwakeFlag;
        for (ContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
        {
            Contact* contact = edge->contact;
            if ((contact->m_Flags & Contact::kIslandFlag) != 0 || !contact->IsEnabled() || !contact->IsTouching() ||
                contact->IsSensor())
                continue;
            // A contact without a dynamic body is never solved. Its two bodies are this one and the edge's
            // other, so the check reads no fixture.
            Body* other = edge->other;
            if (body->m_Type != kDynamicBody && other->m_Type != kDynamicBody)
                continue;
            sink.Add(contact);
            contact->m_Flags |= Contact::kIslandFlag;
            if ((other->m_Flags & Body::kIslandFlag) != 0)
                continue;
            stack[stackCount++] = other;
            other->m_Flags |= Body::kIslandFlag;
        }
        for (JointEdge* edge = body->m_JointList; edge != nullptr; edge = edge->next)
        {
            Joint* joint = edge->joint;
            Body* other = edge->other;
            if (joint->m_IslandFlag || !other->IsActive())
                continue;
            sink.Add(joint);
            joint->m_IslandFlag = true;
            if ((other->m_Flags & Body::kIslandFlag) != 0)
                continue;
            stack[stackCount++] = other;
            other->m_Flags |= Body::kIslandFlag;
        }
    }
}
}
