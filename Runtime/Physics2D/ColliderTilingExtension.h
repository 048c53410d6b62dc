#pragma once
// What the box and polygon colliders share to follow a sliced or tiled sprite: the tiling the
// sprite renderer last reported and the switch that lets the outline follow it.
#include "Runtime/2D/Renderer/SpriteTilingProperty.h"

#include "Runtime/Objects/MessageHandlers.h"

class GameObject;
class Object;

class ColliderTilingExtension
{
public:
    virtual ~ColliderTilingExtension() = default;

    const SpriteTilingProperty& GetSpriteTilingProperty() const { return m_SpriteTilingProperty; }
    bool GetAutoTiling() const { return m_AutoTiling; }
    void SetAutoTiling(bool on) { m_AutoTiling = on; }
    // Tiling is in effect with auto-tiling on and a draw mode other than the simple one.
    bool IsTilingInEffect() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }
    // A different value is stored and, with auto-tiling on, the outline is rebuilt.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty& property);
    // The deriving collider rebuilds its fixtures.
    virtual void RefreshTiling() = 0;

protected:
    void ResetTiling() { m_AutoTiling = false; }
    // Resets with context: the tiling of the game object's sprite renderer, when it has one, is
    // stored (nothing is rebuilt). Returns whether there was a renderer.
    bool FetchSpriteTilingProperty(GameObject& gameObject);
    template<class TTransfer>
    void TransferTiling(TTransfer& transfer)
    {
        transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty");
        transfer.Transfer(m_AutoTiling, "m_AutoTiling");
        transfer.Align();
    }
    // Tiled outlines come from the generators the 2D physics module installs when it starts;
    // without them this says so once per collider, and the collider keeps its plain outline.
    void ReportTiledOutlineUnsupported(int32_t instanceID);

private:
    SpriteTilingProperty m_SpriteTilingProperty;
    bool m_AutoTiling = false;
    bool m_ReportedUnsupported = false;
};

// The "OnSpriteTilingPropertyChange" handler of both colliders: the argument is the property.
template<class TCollider>
void HandleSpriteTilingPropertyChange(Object* receiver, int, MessageData& data)
{
    if (auto* property = reinterpret_cast<const SpriteTilingProperty*>(data.data))
        static_cast<TCollider*>(receiver)->OnSpriteTilingPropertyChange(*property);
}
