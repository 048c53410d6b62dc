#pragma once
// The bases of engine-wide services. A GameManager leaves every manager slot that holds it when
// destroyed, so a destroyed manager is never handed out.
#include "Runtime/Objects/Object.h"

class GameManager : public Object
{
    ORVAN_DECLARE_OBJECT_CLASS(GameManager)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    void CleanupBeforeDestroy() override;
};

// Project-wide managers, stored in "globalgamemanagers". Named after their class.
class GlobalGameManager : public GameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(GlobalGameManager)
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override;
};

// Per-scene managers, put into slots 20 to 23 when their scene becomes active.
class LevelGameManager : public GameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(LevelGameManager)
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override;
};
