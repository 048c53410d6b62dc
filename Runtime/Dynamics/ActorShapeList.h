#pragma once
// The shapes of an actor, fetched at once in shape order: up to kOnStack of them in the list itself (on the
// caller's stack), more in one temporary block that the list frees when it goes.
#include <cstdint>

namespace physkit
{
class RigidActor;
class Shape;
}

class ActorShapeList
{
public:
    static constexpr uint32_t kOnStack = 249;

    explicit ActorShapeList(const physkit::RigidActor& actor);
    ~ActorShapeList();
    ActorShapeList(const ActorShapeList&) = delete;
    ActorShapeList& operator=(const ActorShapeList&) = delete;

    physkit::Shape* const* begin() const { return m_Shapes; }
    physkit::Shape* const* end() const { return m_Shapes + m_Count; }
    uint32_t size() const { return m_Count; }
    // Replaces every entry by its shape's user data, for a caller that goes on after the shapes are gone; the
    // entries are then read through UserDataAt only.
    void ReplaceShapesByUserData();
    void* UserDataAt(uint32_t index) const { return static_cast<void*>(m_Shapes[index]); }

private:
    physkit::Shape* m_OnStack[kOnStack];
    physkit::Shape** m_Shapes = m_OnStack;
    uint32_t m_Count = 0;
};
