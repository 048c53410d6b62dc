#pragma once
// What the player loop asks of the scripting host: the managed classes that name the systems and
// groups of the default tree, and the invocation of a delegate node's method. The host installs
// itself when the scripting runtime starts; without it every type is null and no delegate runs.
#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

struct ScriptingMethod;

class IPlayerLoopScripting
{
public:
    virtual ~IPlayerLoopScripting() = default;
    // Implementations override every member; the base gives the answers of no scripting: no types, nothing invoked.
    // Copies the system classes of the core module into types, in default-tree order.
    virtual void FillPlayerLoopTypeList(ScriptingClass* (&/*types*/)[kPlayerLoopSystemCount]) {}
    virtual ScriptingClass* GetPlayerLoopGroupType(PlayerLoopGroup /*group*/) { return nullptr; }
    // Calls method on target (null for none). A managed exception is logged and not passed on.
    virtual void InvokeDelegate(ScriptingObjectPtr /*target*/, ScriptingMethod* /*method*/) {}
};

IPlayerLoopScripting* GetPlayerLoopScripting();
// Null removes the host. The caller keeps ownership.
void SetPlayerLoopScripting(IPlayerLoopScripting* scripting);
