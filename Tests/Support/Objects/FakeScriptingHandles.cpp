/*
 * Hands out handles that are indices into a table of wrapper pointers, starting at 0. Freeing a
 * handle nulls its slot but keeps the slot, so other handles stay valid and a freed number is not
 * given out again. Reading a freed or out-of-range handle gives null.
 */
#include "Tests/Support/Objects/FakeScriptingHandles.h"

FakeScriptingHandles::FakeScriptingHandles()
{
    SetScriptingHandleProvider(this);
}

FakeScriptingHandles::~FakeScriptingHandles()
{
    // Leaves the provider alone if another one has been installed since.
    if (GetScriptingHandleProvider() == this)
        SetScriptingHandleProvider(nullptr);
}

int32_t FakeScriptingHandles::NewGCHandle(ScriptingObjectPtr target, GCHandleMode)
{
    m_Targets.push_back(target);
    return static_cast<int32_t>(m_Targets.size() - 1);
}

void FakeScriptingHandles::FreeGCHandle(int32_t handle)
{
    if (handle >= 0 && static_cast<size_t>(handle) < m_Targets.size())
        m_Targets[static_cast<size_t>(handle)] = nullptr;
}

ScriptingObjectPtr FakeScriptingHandles::GetGCHandleTarget(int32_t handle)
{
    return handle >= 0 && static_cast<size_t>(handle) < m_Targets.size() ? m_Targets[static_cast<size_t>(handle)] : nullptr;
}

void FakeScriptingHandles::SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject)
{
    static_cast<FakeWrapper*>(wrapper)->m_CachedPtr = nativeObject;
}

int FakeScriptingHandles::LiveHandleCount() const
{
    int count = 0;
    // Counts non-null slots, so a handle made for a null target does not count as live.
    for (ScriptingObjectPtr target : m_Targets)
        count += target != nullptr;
    return count;
}
