// The image of a drawing object.

#include "objects/ColorRect.h"

#include "objects/RectsViewServices.h"

void ColorRect::setImage(const std::shared_ptr<Image>& image) { (void)image; }

bool ColorRect::setImagePath(const std::string& path) {
    std::string old = image_path;
    registerUndo([this, old] { setImagePath(old); }, "Change Image");
    image_path = path;
    changed();
    return false;
}

bool ColorRect::hasValidImage() const { return _image != nullptr; }

void ColorRect::deleteImage() {
    _image.reset();
    changed();
}

void ColorRect::fitImage() {}

void ColorRect::passTintToImage() {}
void ColorRect::passTintColorToImage() {}
void ColorRect::passTileToImage() {}

std::optional<SizeF> ColorRect::imageSize() const { return std::nullopt; }
