#pragma once
// Images and the views that show them. The host draws no views, so an image is only the file it
// came from; it is found the way the platform finds named images in the main bundle.
#include <filesystem>
#include <memory>
#include <string>

#include "Host/UIKit/View.h"

namespace host::uikit
{
struct Image
{
    std::filesystem::path file;
};

// The bundle's image of that name: "name.png", or "name" when it already ends in ".png"; null
// when the bundle has none.
std::shared_ptr<Image> ImageNamed(const std::string& name);
// The image in that file; null when there is no such file.
std::shared_ptr<Image> ImageWithContentsOfFile(const std::filesystem::path& file);

class ImageView : public View
{
public:
    using View::View;
    const std::shared_ptr<Image>& GetImage() const { return m_Image; }
    void SetImage(std::shared_ptr<Image> image) { m_Image = std::move(image); }

private:
    std::shared_ptr<Image> m_Image;
};

// A spinning indicator of the given style; it spins between StartAnimating and StopAnimating.
class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(int style) : m_Style(style) {}
    int Style() const { return m_Style; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating = false;
};
}
