// The stored fields of a RectTransform, after the Transform's: "m_AnchorMin", "m_AnchorMax",
// "m_AnchoredPosition", "m_SizeDelta", "m_Pivot", each a Vector2f of floats "x" and "y". Every
// read marks the rectangle for recomputation.
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Transform/RectTransform.h"

namespace UI
{
namespace
{
template<class TTransfer>
void TransferRectFields(TTransfer& transfer, Vector2f& anchorMin, Vector2f& anchorMax, Vector2f& anchoredPosition,
    Vector2f& sizeDelta, Vector2f& pivot)
{
    TransferVector2f(transfer, anchorMin, "m_AnchorMin");
    TransferVector2f(transfer, anchorMax, "m_AnchorMax");
    TransferVector2f(transfer, anchoredPosition, "m_AnchoredPosition");
    TransferVector2f(transfer, sizeDelta, "m_SizeDelta");
    TransferVector2f(transfer, pivot, "m_Pivot");
}

// A field stored under another layout keeps its value when it is absent.
void ReadVector2f(ConvertingReadTransfer& transfer, Vector2f& value, const char* name)
{
    if (transfer.BeginField(name, "Vector2f", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.TransferValue(value.x, "x", "float");
    transfer.TransferValue(value.y, "y", "float");
    transfer.EndField();
}
}

void RectTransform::TransferWrite(StreamWriteTransfer& transfer)
{
    Transform::TransferWrite(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
}

void RectTransform::TransferRead(StreamReadTransfer& transfer)
{
    Transform::TransferRead(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
    m_RectDirty = 1;
}

void RectTransform::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Transform::TransferTypeTree(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
}

void RectTransform::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Transform::TransferConvertingRead(transfer);
    ReadVector2f(transfer, m_AnchorMin, "m_AnchorMin");
    ReadVector2f(transfer, m_AnchorMax, "m_AnchorMax");
    ReadVector2f(transfer, m_AnchoredPosition, "m_AnchoredPosition");
    ReadVector2f(transfer, m_SizeDelta, "m_SizeDelta");
    ReadVector2f(transfer, m_Pivot, "m_Pivot");
    m_RectDirty = 1;
}
}
