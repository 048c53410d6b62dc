/*
 * Manages the one or two Gradient records that a MinMaxGradient owns through raw pointers. Records
 * are allocated when a state first needs them, duplicated on copy, and freed with the label stored
 * in the object. Changing the state never frees a record, so an object may hold gradients that its
 * current state does not use.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr ColorRGBAf kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

Gradient* CopyGradient(const Gradient* src, MemLabelId label)
{
    return src != nullptr ? ORVAN_NEW(Gradient, label, *src) : nullptr;
}

Gradient* GetOrCreateGradient(Gradient*& record, MemLabelId label)
{
    if (record == nullptr)
        record = ORVAN_NEW(Gradient, label);
    return record;
}

// Clearing the caller's pointer lets a later GetOrCreateGradient allocate anew instead of handing
// back freed memory.
void FreeGradient(Gradient*& record, MemLabelId label)
{
    ORVAN_DELETE(record, label);
    record = nullptr;
}
}

MinMaxGradient::MinMaxGradient(MemLabelId memLabel)
    : label(memLabel)
{
}

// Each copy gets gradients of its own, allocated under the source's label, so the two destructors
// free different records.
MinMaxGradient::MinMaxGradient(const MinMaxGradient& other)
    : label(other.label)
    , minGradient(CopyGradient(other.minGradient, other.label))
    , maxGradient(CopyGradient(other.maxGradient, other.label))
    , minColor(other.minColor)
    , maxColor(other.maxColor)
    , minMaxState(other.minMaxState)
{
}

MinMaxGradient& MinMaxGradient::operator=(const MinMaxGradient& other)
{
    // Without this return, self-assignment would free the very gradients it is about to copy.
    if (this == &other)
        return *this;
    // Must come before the label changes, since the old records are released under the label they
    // were allocated with.
    MinMaxGradientDestroy(*this);
    label = other.label;
    minGradient = CopyGradient(other.minGradient, label);
    maxGradient = CopyGradient(other.maxGradient, label);
    minColor = other.minColor;
    maxColor = other.maxColor;
    minMaxState = other.minMaxState;
    return *this;
}

MinMaxGradient::~MinMaxGradient()
{
    MinMaxGradientDestroy(*this);
}

void MinMaxGradientReset(MinMaxGradient& gradient, uint16_t state)
{
    gradient.minColor = kOpaqueWhite;
    gradient.maxColor = kOpaqueWhite;
    // Overwritten in place, so pointers already handed out stay valid; a missing record is left to
    // the state change below.
    if (gradient.minGradient != nullptr)
        *gradient.minGradient = Gradient();
    if (gradient.maxGradient != nullptr)
        *gradient.maxGradient = Gradient();
    MinMaxGradientSetState(gradient, state);
}

void MinMaxGradientSetState(MinMaxGradient& gradient, uint16_t state)
{
    // Going from two gradients to a colour and back finds the same two gradients again.
    gradient.minMaxState = state;
    if (state == kMinMaxGradientGradient || state == kMinMaxGradientTwoGradients || state == kMinMaxGradientRandomTime)
        MinMaxGradientGetOrCreateMaxGradient(gradient);
    if (state == kMinMaxGradientTwoGradients)
        MinMaxGradientGetOrCreateMinGradient(gradient);
}

void MinMaxGradientBuildOptimized(const MinMaxGradient& gradient, OptimizedGradient out[2])
{
    switch (gradient.minMaxState)
    {
        case kMinMaxGradientGradient:
        case kMinMaxGradientRandomTime:
            // With no record, out[0] keeps what the caller put there.
            if (gradient.maxGradient != nullptr)
                gradient.maxGradient->BuildOptimized(out[0]);
            break;
        case kMinMaxGradientTwoGradients:
            if (gradient.maxGradient != nullptr)
                gradient.maxGradient->BuildOptimized(out[0]);
            if (gradient.minGradient != nullptr)
                gradient.minGradient->BuildOptimized(out[1]);
            break;
        default:
            break;
    }
}

void MinMaxGradientDestroy(MinMaxGradient& gradient)
{
    FreeGradient(gradient.maxGradient, gradient.label);
    FreeGradient(gradient.minGradient, gradient.label);
}

Gradient* MinMaxGradientGetOrCreateMaxGradient(MinMaxGradient& gradient)
{
    return GetOrCreateGradient(gradient.maxGradient, gradient.label);
}

Gradient* MinMaxGradientGetOrCreateMinGradient(MinMaxGradient& gradient)
{
    return GetOrCreateGradient(gradient.minGradient, gradient.label);
}
