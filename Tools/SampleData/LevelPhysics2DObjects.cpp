/*
 * Fills a scene with the level's 2D physics objects, one block after another. One helper makes a
 * named, active GameObject with its Transform; the second builds on it with a body and a collider
 * and hands back the collider, through which the main function reaches the object again to draw
 * its sprite or attach a joint. Components take fixed offsets from their object's base ID, so
 * neighbouring blocks stay apart as long as none outgrows the 10 IDs between bases. An object that
 * could not be made is skipped and the later blocks still run.
 */
#include "Tools/SampleData/LevelPhysics2DObjects.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
namespace
{
// A GameObject at localID with its Transform at localID + 1 placed at (x, y); null when either
// could not be made.
GameObject* AddPlacedGameObject(SampleFileBuilder& scene, int64_t localID, const char* name, float x, float y)
{
    // Takes localID and localID + 1, so callers number their own components from localID + 2 on:
    // for the box at 1010 these two are 1010 and 1011.
    GameObject* go = scene.Create<GameObject>(localID);
    Transform* transform = scene.Create<Transform>(localID + 1);
    if (go == nullptr || transform == nullptr)
        return nullptr;
    go->SetName(name);
    // Stored active, so the level starts with its bodies in the world.
    go->SetIsActiveInternal(true);
    // Done before callers append anything, which keeps the Transform ahead of the other
    // components.
    go->InsertTransformFirst(*transform);
    transform->SetLocalPosition(Vector3f(x, y, 0.0f));
    return go;
}

// A dynamic body at localID + 2 and a collider of type T at localID + 3.
template<class T>
T* AddBodyWithCollider(SampleFileBuilder& scene, int64_t localID, const char* name, float x, float y)
{
    GameObject* go = AddPlacedGameObject(scene, localID, name, x, y);
    if (go == nullptr)
        return nullptr;
    Rigidbody2D* body = scene.Create<Rigidbody2D>(localID + 2);
    T* collider = scene.Create<T>(localID + 3);
    if (body == nullptr || collider == nullptr)
        return nullptr;
    // Neither is attached unless both were made: a collider on its own would belong to the ground
    // body, as the ground's box does, and hang in the air instead of falling.
    go->AppendComponentNoAwake(*body);
    go->AppendComponentNoAwake(*collider);
    // Callers get back to the object through the collider's GetGameObject, so it is returned after
    // it has been attached.
    return collider;
}

}

void AddLevelPhysics2DObjects(SampleFileBuilder& scene, LevelSprites& sprites)
{
    // The centre lies half the box's height below the top edge: -0.5 - 0.5 = -1, and a box 1 high
    // then reaches from -1.5 up to -0.5. A new height needs a new offset here.
    if (GameObject* ground = AddPlacedGameObject(scene, kLevelGroundLocalID, "Ground", 0.0f, kLevelGroundTop - 0.5f))
    {
        if (BoxCollider2D* box = scene.Create<BoxCollider2D>(kLevelGroundLocalID + 2))
        {
            // Covers x from -10 to 10; the objects below are placed between -7 and 7.5.
            box->SetSize(Vector2f(20.0f, 1.0f));
            ground->AppendComponentNoAwake(*box);
        }
        // The sprite's slot has to stay clear of the component offsets below it and under + 10,
        // where the next object's IDs begin.
        sprites.Draw(scene, *ground, kLevelGroundLocalID + kLevelSpriteSlot, "Ground", looks::kGround, kLevelGroundOrder);
    }
    // (+ 4 is a joint's slot, + 5 a logger's.)
    if (BoxCollider2D* box = AddBodyWithCollider<BoxCollider2D>(scene, kLevelBoxLocalID, "Box", -3.0f, 2.0f))
        sprites.Draw(scene, box->GetGameObject(), kLevelBoxLocalID + kLevelSpriteSlot, "Box", looks::kBox, kLevelBodyOrder);
    // The box above and this circle keep the size their colliders are created with; the other
    // round bodies set a radius of their own.
    if (CircleCollider2D* circle = AddBodyWithCollider<CircleCollider2D>(scene, kLevelCircleLocalID, "Circle", 0.0f, 3.0f))
        sprites.Draw(scene, circle->GetGameObject(), kLevelCircleLocalID + kLevelSpriteSlot, "Circle", looks::kCircle, kLevelBodyOrder);
    if (PolygonCollider2D* l = AddBodyWithCollider<PolygonCollider2D>(scene, kLevelLShapeLocalID, "LShape", 3.0f, 2.0f))
    {
        sprites.Draw(scene, l->GetGameObject(), kLevelLShapeLocalID + kLevelSpriteSlot, "LShape", looks::kLShape, kLevelBodyOrder);
        Polygon2D::Path outline(kMemTempAlloc);
        // A 2 by 2 square without its upper right quarter, counter-clockwise from the lower left.
        // The inward corner at (0, 0) makes it concave, which a box or circle collider could not
        // express. It is a single outline, hence path 0.
        for (const Vector2f& corner : {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 0), Vector2f(0, 0), Vector2f(0, 1), Vector2f(-1, 1)})
            outline.push_back(corner);
        l->GetPointsForWrite().SetPath(0, outline);
    }

    // Across the box's fall, so it enters and leaves the zone before it lands.
    if (GameObject* zone = AddPlacedGameObject(scene, kLevelZoneLocalID, "Zone", -3.0f, 1.0f))
    {
        if (BoxCollider2D* box = scene.Create<BoxCollider2D>(kLevelZoneLocalID + 2))
        {
            // Centred on (-3, 1), this spans x from -4 to -2 and y from 0.75 to 1.25: below the
            // box's start at y = 2 and above the ground's top at -0.5.
            box->SetSize(Vector2f(2.0f, 0.5f));
            // As a trigger it reports the overlap without stopping the box.
            box->SetIsTrigger(true);
            zone->AppendComponentNoAwake(*box);
        }
        sprites.Draw(scene, *zone, kLevelZoneLocalID + kLevelSpriteSlot, "Zone", looks::kZone, kLevelZoneOrder);
    }
    if (GameObject* field = AddPlacedGameObject(scene, kLevelFieldLocalID, "Field", 7.0f, 0.0f))
    {
        CircleCollider2D* circle = scene.Create<CircleCollider2D>(kLevelFieldLocalID + 2);
        PointEffector2D* effector = scene.Create<PointEffector2D>(kLevelFieldLocalID + 3);
        // The circle is the effector's area of effect, so one is of no use without the other and
        // they are attached as a pair or not at all.
        if (circle != nullptr && effector != nullptr)
        {
            circle->SetRadius(1.5f);
            circle->SetIsTrigger(true);
            // Ties the circle to the effector on the same object; without it the effector has no
            // area to act in.
            circle->SetUsedByEffector(true);
            // Positive: away from the field's centre.
            effector->SetForceMagnitude(5.0f);
            field->AppendComponentNoAwake(*circle);
            field->AppendComponentNoAwake(*effector);
        }
        sprites.Draw(scene, *field, kLevelFieldLocalID + kLevelSpriteSlot, "Field", looks::kField, kLevelZoneOrder);
    }
    // Rests on the ground from the start: its centre is one radius, 0.25, above the top edge. From
    // the field's centre at (7, 0) it lies 0.5 to the right and 0.25 down, about 0.56 away and so
    // well within the 1.5 radius, and the outward push sends it right along the ground.
    if (CircleCollider2D* drifter = AddBodyWithCollider<CircleCollider2D>(scene, kLevelDrifterLocalID, "Drifter", 7.5f, kLevelGroundTop + 0.25f))
    {
        drifter->SetRadius(0.25f);
        sprites.Draw(scene, drifter->GetGameObject(), kLevelDrifterLocalID + kLevelSpriteSlot, "Drifter", looks::kDrifter, kLevelBodyOrder);
    }

    // A bob held level 1.5 to the right of its pivot, so it swings from the first step.
    if (CircleCollider2D* bob = AddBodyWithCollider<CircleCollider2D>(scene, kLevelPendulumLocalID, "PendulumBob",
            kLevelPendulumPivotX + 1.5f, kLevelPendulumPivotY))
    {
        bob->SetRadius(0.25f);
        sprites.Draw(scene, bob->GetGameObject(), kLevelPendulumLocalID + kLevelSpriteSlot, "PendulumBob", looks::kPendulumBob, kLevelBodyOrder);
        if (HingeJoint2D* hinge = scene.Create<HingeJoint2D>(kLevelPendulumLocalID + 4))
        {
            // In the bob's own space, where the pivot is 1.5 to the left: -7 - 1.5 = -8.5, the
            // pivot's x. It has to match the offset the bob was placed with, or the two anchors
            // start apart.
            hinge->SetAnchor(Vector2f(-1.5f, 0.0f));
            // No connected body is set, so this anchor is a point in the world.
            hinge->SetConnectedAnchor(Vector2f(kLevelPendulumPivotX, kLevelPendulumPivotY));
            bob->GetGameObject().AppendComponentNoAwake(*hinge);
        }
    }
    CircleCollider2D* holder = AddBodyWithCollider<CircleCollider2D>(scene, kLevelSpringHolderLocalID, "SpringHolder", -6.0f, 6.0f);
    BoxCollider2D* weight = AddBodyWithCollider<BoxCollider2D>(scene, kLevelSpringWeightLocalID, "SpringWeight", -6.0f, 5.0f);
    // The spring needs both ends, so if either is missing neither gets its size, sprite or joint.
    if (holder != nullptr && weight != nullptr)
    {
        holder->SetRadius(0.25f);
        weight->SetSize(Vector2f(0.5f, 0.5f));
        sprites.Draw(scene, holder->GetGameObject(), kLevelSpringHolderLocalID + kLevelSpriteSlot, "SpringHolder", looks::kSpringHolder,
            kLevelBodyOrder);
        sprites.Draw(scene, weight->GetGameObject(), kLevelSpringWeightLocalID + kLevelSpriteSlot, "SpringWeight", looks::kSpringWeight,
            kLevelBodyOrder);
        // Found without a null check, because AddBodyWithCollider returns a collider only after it
        // has attached the body too.
        Rigidbody2D* holderBody = holder->GetGameObject().QueryComponent<Rigidbody2D>();
        // The helper makes dynamic bodies; left that way, the holder would fall together with the
        // weight.
        holderBody->SetBodyType(Rigidbody2D::kStatic);
        if (SpringJoint2D* spring = scene.Create<SpringJoint2D>(kLevelSpringWeightLocalID + 4))
        {
            // The joint sits on the weight and names the holder as its other end, so the holder's
            // body has to exist first.
            spring->SetConnectedBody(holderBody);
            spring->SetFrequency(2.0f);
            spring->SetBreakForce(kLevelSpringBreakForce);
            weight->GetGameObject().AppendComponentNoAwake(*spring);
        }
    }
}
}
