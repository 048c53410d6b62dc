/*
 * Wraps a retired table in an end-of-frame callback object that frees the table and then deletes
 * itself, so no other code has to keep track of it.
 */
#include "Runtime/GfxDevice/metal/DelayedDeletor.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"

namespace
{
class DelayedDeletor final : public EndOfFrameCallback
{
public:
    explicit DelayedDeletor(const GfxRetiredTable& retired) : m_Retired(retired) {}

    void Run() override
    {
        m_Retired.Free();
        DelayedDeletor* self = this;
        // Must stay last, since the members are gone afterwards.
        ORVAN_DELETE(self, kMemGfxDevice);
    }

private:
    GfxRetiredTable m_Retired;
};
}

void RetireTableAfterNextFrame(const GfxRetiredTable& retired)
{
    RegisterEndOfFrameCallback(ORVAN_NEW(DelayedDeletor, kMemGfxDevice, retired), true);
}
