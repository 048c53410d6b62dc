/*
 * Drives a world through fixed steps and keeps what its contact callbacks reported. AddBox and
 * AddCircle build a shape on the stack and pass it to AddBody, which creates the body, hangs one
 * fixture on it and then derives the mass. Step runs the world, which calls the listener while it
 * steps, so a test reads, counts or clears listener.events between steps.
 */
#pragma once
// A small 2D world for tests: bodies with one box or circle fixture each, and a listener that
// records every callback in order.
#include <string>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Physics2D/World/World.h"

namespace orvan::physics2d::test
{
struct ContactEvent
{
    std::string name;
    Contact* contact;
    // -1 marks a callback that has no old manifold, which keeps it apart from a PreSolve whose old
    // manifold had 0 points.
    int oldPointCount;
    float normalImpulse;
};

class RecordingListener : public ContactListener
{
public:
    void BeginContact(Contact* contact) override { Record("Begin", contact, -1, 0.0f); }
    void EndContact(Contact* contact) override { Record("End", contact, -1, 0.0f); }
    void PreSolve(Contact* contact, const b2Manifold* oldManifold) override
    {
        Record("PreSolve", contact, oldManifold->pointCount, 0.0f);
    }
    void PostSolve(Contact* contact, const b2ContactImpulse* impulse) override
    {
        // A box resting flat has two contact points, so mass 1 under gravity 10 at 0.02 s gives
        // about 0.1 + 0.1 = 0.2.
        float sum = 0.0f;
        for (int i = 0; i < impulse->count; ++i)
            sum += impulse->normalImpulses[i];
        Record("PostSolve", contact, -1, sum);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const ContactEvent& event : events)
            names.push_back(event.name);
        return names;
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const ContactEvent& event : events)
            count += event.name == name ? 1 : 0;
        return count;
    }

    std::vector<ContactEvent> events;

private:
    void Record(const char* name, Contact* contact, int oldPointCount, float impulse)
    {
        events.push_back(ContactEvent{name, contact, oldPointCount, impulse});
    }
};

struct ShapeOptions
{
    float density = 1.0f;
    float friction = 0.2f;
    float restitution = 0.0f;
    bool sensor = false;
    bool awake = true;
    bool bullet = false;
};

class WorldScene
{
public:
    // 50 steps make one second.
    static constexpr float kDt = 0.02f;

    explicit WorldScene(const b2Vec2& gravity = b2Vec2(0.0f, -10.0f))
        : world(gravity)
    {
        world.SetContactListener(&listener);
    }

    Body* AddBox(BodyType type, const b2Vec2& position, float halfWidth, float halfHeight, const ShapeOptions& options = {})
    {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        return AddBody(type, position, box, options);
    }

    Body* AddCircle(BodyType type, const b2Vec2& position, float radius, const ShapeOptions& options = {})
    {
        b2CircleShape circle;
        circle.m_radius = radius;
        return AddBody(type, position, circle, options);
    }

    Body* AddBody(BodyType type, const b2Vec2& position, const b2Shape& shape, const ShapeOptions& options)
    {
        BodyDef def;
        def.type = type;
        def.position = position;
        def.awake = options.awake;
        def.bullet = options.bullet;
        Body* body = world.CreateBody(def);
        FixtureDef fixture;
        // Points at a local of AddBox or AddCircle when they are the callers, so it is good only
        // for the CreateFixture call below.
        fixture.shape = &shape;
        fixture.density = options.density;
        fixture.friction = options.friction;
        fixture.restitution = options.restitution;
        fixture.isSensor = options.sensor;
        world.CreateFixture(body, fixture);
        // Comes after the fixture is attached, since mass is density times area: half extents 0.5
        // and 1.0 at density 2 give 2 * 2 = 4.
        body->ResetMassData();
        return body;
    }

    void Step(int count = 1, float dt = kDt)
    {
        for (int i = 0; i < count; ++i)
            world.Step(dt, 8, 3);
    }

    World world;
    RecordingListener listener;
};
}
