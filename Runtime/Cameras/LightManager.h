#pragma once
// The lights that take part in rendering, in registration order, and the transform-change
// system that tells which of them moved. A light registers while it is in its update lists;
// before light code reads a light's world data it brings every moved light up to date.
// Main thread only.
#include <cstddef>
#include <cstdint>

class LightSharedSettings;
class LightManager;
class Transform;

// What a light is to the manager: its link in the list, its transform and its settings, and the
// refresh of its transform-dependent data.
class LightManagerEntry
{
public:
    LightManagerEntry() = default;
    // A listed entry leaves the list when it goes.
    virtual ~LightManagerEntry();
    LightManagerEntry(const LightManagerEntry&) = delete;
    LightManagerEntry& operator=(const LightManagerEntry&) = delete;

    virtual Transform* GetLightTransform() const = 0;
    virtual LightSharedSettings* GetLightSettings() const = 0;
    virtual void OnLightTransformChanged() = 0;

    bool IsRegistered() const { return m_Next != nullptr; }

private:
    friend class LightManager;
    void Unlink();
    LightManager* m_Owner = nullptr;
    LightManagerEntry* m_Prev = nullptr;
    LightManagerEntry* m_Next = nullptr;
};

class LightManager
{
public:
    static constexpr uint32_t kChangeKinds = 7;
    static constexpr const char* kChangeSystemName = "LightManager::kSystemTRS";

    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Appends the light, moving it to the end when it is listed already.
    void AddLight(LightManagerEntry& light);
    void RemoveLight(LightManagerEntry& light);
    bool IsTransformUpToDate(const LightManagerEntry& light) const;
    void ProcessTransformChanges();

    // The walk: from First() through Next() until null.
    LightManagerEntry* First() const;
    LightManagerEntry* Next(const LightManagerEntry& light) const;
    size_t GetLightCount() const { return m_Count; }
    int GetChangeSystem() const { return m_ChangeSystem; }

private:
    friend class LightManagerEntry;
    void SetInterest(const LightManagerEntry& light, bool on) const;

    // The list is a ring through this sentinel.
    struct Head : LightManagerEntry
    {
        Transform* GetLightTransform() const override { return nullptr; }
        LightSharedSettings* GetLightSettings() const override { return nullptr; }
        void OnLightTransformChanged() override {}
    } m_Head;
    size_t m_Count = 0;
    int m_ChangeSystem = -1;
};

void CreateLightManager();
void DestroyLightManager();
LightManager* GetLightManager();
