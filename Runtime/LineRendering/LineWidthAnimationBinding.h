#pragma once
// Animation of a line renderer's "m_Parameters.widthMultiplier", registered with the animation
// module under custom binding number 29 while its interface is present. The setter makes the
// renderer's parameters private first, so a renderer sharing them keeps its width.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kLineWidthBindingType = 29;

class LineWidthPropertyBinding : public TablePropertyBinding<16>
{
public:
    LineWidthPropertyBinding();
};

// Nothing without the animation module's interface.
void RegisterLineWidthBinding();
void UnregisterLineWidthBinding();
// Null when none was made.
LineWidthPropertyBinding* GetLineWidthBinding();
