#pragma once
// The backing record of a view: its bounds and the scale its contents are made at. Views keep
// both in step with their own bounds and content scale.
#include <memory>

#include "Host/QuartzCore/Geometry.h"

namespace host::quartzcore
{
enum class LayerKind
{
    Plain,
    Gles,
    Metal,
};

class Layer
{
public:
    virtual ~Layer() = default;
    virtual LayerKind Kind() const { return LayerKind::Plain; }

    const Rect& Bounds() const { return m_Bounds; }
    void SetBounds(const Rect& bounds) { m_Bounds = bounds; }
    double ContentsScale() const { return m_ContentsScale; }
    void SetContentsScale(double scale) { m_ContentsScale = scale; }
    bool IsOpaque() const { return m_Opaque; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    // The display the layer is shown on (0: the main screen); its presented frames go there.
    int DisplayIndex() const { return m_DisplayIndex; }
    void SetDisplayIndex(int index) { m_DisplayIndex = index; }
    // The pixel size a drawable-backed layer is asked to make its drawables at.
    const Size& RequestedDrawableSize() const { return m_RequestedDrawableSize; }
    void SetDrawableSize(const Size& size) { m_RequestedDrawableSize = size; }

private:
    Size m_RequestedDrawableSize;
    Rect m_Bounds;
    double m_ContentsScale = 1.0;
    bool m_Opaque = false;
    int m_DisplayIndex = 0;
};

// What a framework's layer class record points at: how to make a layer of that class.
struct LayerClass
{
    std::shared_ptr<Layer> (*make)() = nullptr;
};
}
