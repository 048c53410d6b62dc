#pragma once
#include "Runtime/GfxDevice/opengles/GlesApi.h"

// Binds a texture on the active unit for the length of a scope, then puts back what the shadow
// says the unit held, so callers never see their unit binding change.
class ScopedActiveUnitTexture
{
public:
    ScopedActiveUnitTexture(GlesApi& api, GLuint name, GLenum target) : m_Api(api), m_Target(target)
    {
        if (api.glBindTexture != nullptr)
            api.glBindTexture(target, name);
    }
    ~ScopedActiveUnitTexture()
    {
        const uint32_t unit = m_Api.GetActiveTextureUnit();
        if (m_Api.glBindTexture == nullptr || unit >= static_cast<uint32_t>(kGlesMaxTextureUnits))
            return;
        const bool sameTarget = m_Api.GetBoundTarget(static_cast<int>(unit)) == m_Target;
        m_Api.glBindTexture(m_Target, sameTarget ? m_Api.GetBoundTexture(static_cast<int>(unit)) : 0u);
    }
    ScopedActiveUnitTexture(const ScopedActiveUnitTexture&) = delete;
    ScopedActiveUnitTexture& operator=(const ScopedActiveUnitTexture&) = delete;

private:
    GlesApi& m_Api;
    GLenum m_Target;
};
