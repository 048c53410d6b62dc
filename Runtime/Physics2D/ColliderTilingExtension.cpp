/*
 * Keeps a collider's copy of its sprite's tiling current along two paths: a pushed change stores
 * the value and, with auto-tiling on, rebuilds the outline, while a fetch only stores it. The
 * stored copy doubles as the change filter, so a repeated value costs no rebuild.
 */
#include "Runtime/Physics2D/ColliderTilingExtension.h"

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/SpriteColliderSource2D.h"

void ColliderTilingExtension::OnSpriteTilingPropertyChange(const SpriteTilingProperty& property)
{
    if (property == m_SpriteTilingProperty)
        return;
    // Stored before the rebuild, so RefreshTiling already finds the new value in the getter.
    m_SpriteTilingProperty = property;
    if (m_AutoTiling)
        RefreshTiling();
}

void ColliderTilingExtension::ReportTiledOutlineUnsupported(int32_t instanceID)
{
    if (m_ReportedUnsupported)
        return;
    m_ReportedUnsupported = true;
    WarningStringObject("Sliced and tiled collider outlines are not generated in this build; the plain outline is used.", instanceID);
}

bool ColliderTilingExtension::FetchSpriteTilingProperty(GameObject& gameObject)
{
    const SpriteRenderer* renderer = FindSpriteRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    SpriteTilingProperty property;
    renderer->GetTilingProperty(property);
    if (!(property == m_SpriteTilingProperty))
        m_SpriteTilingProperty = property;
    return true;
}
