#pragma once
// The scripting host as the player loop sees it: the managed classes that name the default tree's systems and groups,
// and the calls of delegate nodes.
#include "Runtime/PlayerLoop/PlayerLoopScripting.h"

class PlayerLoopScriptingHost : public IPlayerLoopScripting
{
public:
    // Looked up in "OrvanEngine.CoreModule.dll", namespace "OrvanEngine.Experimental.PlayerLoop", as
    // "Group/System"; a class the assembly lacks stays null.
    void FillPlayerLoopTypeList(ScriptingClass* (&types)[kPlayerLoopSystemCount]) override;
    ScriptingClass* GetPlayerLoopGroupType(PlayerLoopGroup group) override;
    void InvokeDelegate(ScriptingObjectPtr target, ScriptingMethod* method) override;
};

PlayerLoopScriptingHost& GetPlayerLoopScriptingHost();
