#pragma once
// The cached-layout request of a text component (text mesh or screen text): its layout fields, no
// wrapping, a snap grid of one unit, kept five frames without use.
#include "Runtime/Core/UTF16String.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"

namespace TextRenderingPrivate
{
template<class TComponent>
TextRendering::TextGeneratorRequest ComponentTextRequest(const TComponent& component, const UTF16String& text, bool pixelCorrect)
{
    TextRendering::TextGeneratorRequest request;
    request.text = text.GetData();
    request.length = text.GetLength();
    request.anchor = component.m_Anchor;
    request.alignment = component.m_Alignment;
    request.richText = component.m_RichText;
    request.pixelCorrect = pixelCorrect;
    request.color = component.m_Color;
    request.fontSize = component.m_FontSize;
    request.wrapWidth = 0;
    request.tabSize = component.m_TabSize;
    request.lineSpacing = component.m_LineSpacing;
    request.snapScale = 1.0f;
    request.style = component.m_FontStyle;
    request.framesToKeep = 5;
    return request;
}
}
