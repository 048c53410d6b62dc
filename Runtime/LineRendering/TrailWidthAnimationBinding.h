#pragma once
// Animation of a trail renderer's "m_Parameters.widthMultiplier", registered with the animation
// module under custom binding number 30 while its interface is present. The setter makes the
// renderer's parameters private first, so a renderer sharing them keeps its width.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kTrailWidthBindingType = 30;

class TrailWidthPropertyBinding : public TablePropertyBinding<16>
{
public:
    TrailWidthPropertyBinding();
};

// Nothing without the animation module's interface.
void RegisterTrailWidthMultiplierBinding();
void UnregisterTrailWidthMultiplierBinding();
// Null when none was made.
TrailWidthPropertyBinding* GetTrailWidthBinding();
