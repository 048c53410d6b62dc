// Leaf entries with margins and sizing options for the layout tests.
#pragma once
#include <initializer_list>

#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Zorbel/Registration.h"

namespace LayoutTestEntries
{
using namespace Managed::OrvanEngine;
using zorbel::Ref;

// The order is left, right, top, bottom, so {4, 4} sets only the horizontal margins and the
// vertical ones stay 0.
struct Margins
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// Both stretch flags are set explicitly, so a leaf stretches only in width and only on request.
// The margins are written through the object get_margin returns, which has to stay tied to the
// style.
inline Ref<Managed::OrvanEngine::GUIStyle> LeafStyle(Margins m, bool stretch = false)
{
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    style->set_stretchWidth(stretch);
    style->set_stretchHeight(false);
    Ref<RectOffset> margin = style->get_margin();
    margin->set_left(m.left);
    margin->set_right(m.right);
    margin->set_top(m.top);
    margin->set_bottom(m.bottom);
    return style;
}

// Every leaf gets a style of its own, so changing one leaf's margins cannot affect another's.
inline Ref<GUILayoutEntry> Leaf(float minWidth, float maxWidth, Margins m, bool stretch = false, float minHeight = 0, float maxHeight = 0)
{
    return zorbel::New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, LeafStyle(m, stretch));
}

// The argument's type picks the overload and with it the boxed type: 3.0f boxes a float,
// int32_t{3} an integer. A double literal is ambiguous and does not compile.
inline Ref<LayoutOption> Option(int32_t kind, float value)
{
    return zorbel::New<LayoutOption>(kind, Ref<Managed::System::Object>::FromObject(zorbel::Box<float>(value)));
}

inline Ref<LayoutOption> Option(int32_t kind, int32_t value)
{
    return zorbel::New<LayoutOption>(kind, Ref<Managed::System::Object>::FromObject(zorbel::Box<int32_t>(value)));
}

// Keeps the order of the list; an empty list gives an array of length zero.
inline LayoutOptions Options(std::initializer_list<Ref<LayoutOption>> list)
{
    LayoutOptions options = Managed::System::Array<Ref<LayoutOption>>::New(static_cast<int32_t>(list.size()));
    int32_t i = 0;
    for (const Ref<LayoutOption>& option : list) options->Data()[i++] = option;
    return options;
}

}  // namespace LayoutTestEntries
