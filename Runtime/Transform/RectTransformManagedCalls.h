#pragma once
// What the RectTransform class asks of the scripting host: the managed static method
// "SendReapplyDrivenProperties" of the managed RectTransform class, called with the object's
// managed wrapper. The host installs it when the scripting runtime starts and clears it (null)
// when it stops.
namespace UI
{
class RectTransform;

class RectTransformManagedCalls
{
public:
    virtual ~RectTransformManagedCalls() = default;
    virtual void SendReapplyDrivenProperties(RectTransform& rectTransform) = 0;
};

void SetRectTransformManagedCalls(RectTransformManagedCalls* calls);
RectTransformManagedCalls* GetRectTransformManagedCalls();
}
