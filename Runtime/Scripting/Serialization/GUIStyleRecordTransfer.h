#pragma once
// Stored form of a GUI style record, field by field: "m_Name", the eight states "m_Normal" .. "m_OnFocused" (each
// "m_Background", a texture reference, and "m_TextColor"), the offsets "m_Border", "m_Margin", "m_Padding" and
// "m_Overflow", "m_Font" (a font reference), "m_FontSize", "m_FontStyle", "m_Alignment", "m_WordWrap", "m_RichText",
// "m_TextClipping", "m_ImagePosition", "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth" and
// "m_StretchHeight". The clip offset is runtime state and is not stored. One routine serves the binary read and
// write, the type tree and the converting read (each transfer's Transfer, Align and TransferPPtr).
#include "Runtime/Math/GUIStyleRecord.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"

namespace gui_style_transfer_detail
{
struct StoredColor
{
    ColorRGBAf& color;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(color.r, "r");
        transfer.Transfer(color.g, "g");
        transfer.Transfer(color.b, "b");
        transfer.Transfer(color.a, "a");
    }
};

struct StoredState
{
    GUIStyleState& state;
    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferPPtr(transfer, state.background, "m_Background", "PPtr<Texture2D>");
        StoredColor color{state.textColor};
        transfer.Transfer(color, "m_TextColor");
    }
};

struct StoredOffset
{
    RectOffsetRecord& offset;
    static const char* GetTypeString() { return "RectOffset"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(offset.left, "m_Left");
        transfer.Transfer(offset.right, "m_Right");
        transfer.Transfer(offset.top, "m_Top");
        transfer.Transfer(offset.bottom, "m_Bottom");
    }
};

struct StoredVector2
{
    Vector2f& value;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
    }
};

inline constexpr const char* kStateNames[kGUIStateCount] = {
    "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
inline constexpr const char* kOffsetNames[kGUIOffsetCount] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};
}

// The fields of an open style node (the caller opens and closes the node itself where its transfer has nodes).
template<class TTransfer>
void TransferGUIStyleFields(GUIStyle& style, TTransfer& transfer)
{
    using namespace gui_style_transfer_detail;
    transfer.Transfer(style.name, "m_Name");
    for (int32_t i = 0; i < kGUIStateCount; ++i)
    {
        StoredState state{style.states[i]};
        transfer.Transfer(state, kStateNames[i]);
    }
    for (int32_t i = 0; i < kGUIOffsetCount; ++i)
    {
        StoredOffset offset{style.offsets[i]};
        transfer.Transfer(offset, kOffsetNames[i]);
    }
    TransferPPtr(transfer, style.font, "m_Font", "PPtr<Font>");
    transfer.Transfer(style.fontSize, "m_FontSize");
    transfer.Transfer(style.fontStyle, "m_FontStyle");
    transfer.Transfer(style.alignment, "m_Alignment");
    transfer.Transfer(style.wordWrap, "m_WordWrap");
    transfer.Transfer(style.richText, "m_RichText");
    transfer.Align();
    transfer.Transfer(style.textClipping, "m_TextClipping");
    transfer.Transfer(style.imagePosition, "m_ImagePosition");
    StoredVector2 contentOffset{style.contentOffset};
    transfer.Transfer(contentOffset, "m_ContentOffset");
    transfer.Transfer(style.fixedWidth, "m_FixedWidth");
    transfer.Transfer(style.fixedHeight, "m_FixedHeight");
    transfer.Transfer(style.stretchWidth, "m_StretchWidth");
    transfer.Transfer(style.stretchHeight, "m_StretchHeight");
    transfer.Align();
}

// The references a style holds: every state's background, then the font.
template<class TVisit>
void VisitGUIStyleReferences(GUIStyle& style, TVisit&& visit)
{
    for (GUIStyleState& state : style.states)
        visit(state.background);
    visit(style.font);
}
