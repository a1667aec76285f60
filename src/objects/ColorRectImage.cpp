// The image of a drawing object: giving it a picture, loading a file, fitting
// the picture to the box, and the "Image" key of the object dictionary.

#include "objects/ColorRect.h"

#include "localisation/Language.h"
#include "objects/ObjectHost.h"
#include "objects/specImage.h"
#include "platform/Image.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <utility>

void ColorRect::setImage(const std::shared_ptr<Image>& image) {
    if (!image) return;
    _image.reset();
    std::shared_ptr<specImage> made = specImage::withImage(image);
    if (!made || !made->isValid()) return;
    _image = made;
    _unreadPicture.reset();
    _fill = false;

    if (_isscalewithbox) {
        SizeF s = _image->size();
        float k = std::min(200.0f / static_cast<float>(s.width), 200.0f / static_cast<float>(s.height));
        setFrameBounds({_frameBounds.x, _frameBounds.y, k * s.width, k * s.height});
    }

    // The new picture follows the object's tint and tiling settings at once
    // (the check boxes of the inspector show them), not only after they are
    // next changed.
    _image->setColor(_tintColor);
    _image->setTint(_tint);
    _image->setTile(img_tile);
    _image->clearPrepared();
    if (_mainView) {
        _image->setController(_mainView);
        _mainView->invalidateGraphic(this);
    }
}

std::shared_ptr<Image> ColorRect::NSImageFromPath(const std::string& path) {
    if (path.empty()) return nullptr;
    return loadImageFile(path).image;
}

bool ColorRect::setImagePath(const std::string& path) {
    std::string old = image_path;
    // Another file replaces an unread picture as it replaces an image, even
    // when the file gives none; the undo puts it back.
    std::optional<UnreadPicture> unread = std::exchange(_unreadPicture, std::nullopt);
    registerUndo(
        [this, old, unread] {
            setImagePath(old);
            if (unread && !_image) _unreadPicture = unread;
        },
        {});
    std::shared_ptr<Image> image = NSImageFromPath(path);
    _drawsimg = true;
    image_path = path;
    _image.reset();
    if (image) setImage(image);
    if (UndoManager* um = undoManager()) um->setActionName(localizedText("Change Image"));
    changed();
    return image != nullptr;
}

bool ColorRect::hasValidImage() const { return _image && _image->isValid(); }

void ColorRect::deleteImage() {
    if (!holdsPicture()) return;
    _image.reset();
    _unreadPicture.reset();
    changed();
}

void ColorRect::restoreImage(const std::shared_ptr<specImage>& image) {
    if (!image) return;
    _image = image;
    _unreadPicture.reset();
    _image->setController(_mainView);
    changed();
}

void ColorRect::restoreUnreadPicture(const UnreadPicture& picture) {
    _image.reset();
    _unreadPicture = picture;
    changed();
}

void ColorRect::fitImage() {
    if (!canDrawsImage() || !hasValidImage()) return;
    RectF b = knobBox();
    SizeF s = _image->size();
    UndoManager* um = undoManager();
    if (um) um->beginUndoGrouping();
    registerUndo([this] { fitImageReset(); }, {});
    setXImageOffset(0);
    setYImageOffset(0);
    setXImageScale(static_cast<float>(100 * b.width / s.width));
    setYImageScale(static_cast<float>(100 * b.height / s.height));
    if (um) um->endUndoGrouping();
    changed();
}

void ColorRect::fitImageReset() {
    if (!canDrawsImage() || !hasValidImage()) return;
    registerUndo([this] { fitImage(); }, {});
    setXImageOffset(_ximg_offset);
    setYImageOffset(_yimg_offset);
    setXImageScale(_ximg_scale);
    setYImageScale(_yimg_scale);
    changed();
}

void ColorRect::passTintToImage() {
    if (_image) _image->setTint(_tint);
}

void ColorRect::passTintColorToImage() {
    if (_image) _image->setColor(_tintColor);
}

void ColorRect::passTileToImage() {
    if (_image) _image->setTile(img_tile);
}

std::optional<SizeF> ColorRect::imageSize() const {
    if (!hasValidImage()) return std::nullopt;
    return _image->size();
}

// --- the "Image" key ---------------------------------------------------------------

void ColorRect::writeImageDictionary(PropertyList& dict) const {
    if (_image && _image->representation())
        dict.set("Image", _image->propertyListRepresentation(true));
    else if (_unreadPicture)
        dict.set("Image", _unreadPicture->value);
}

void ColorRect::readImageDictionary(const PropertyList& dict) {
    const PropertyList* value = dict.get("Image");
    if (!value) return;
    PictureRefusal why = PictureRefusal::Damaged;
    if (value->isDictionary()) {
        if (std::shared_ptr<specImage> image = specImage::objectWithPropertyListRepresentation(*value, &why)) {
            _image = image;
            _unreadPicture.reset();
            _image->setColor(_tintColor);
            _image->setTint(_tint);
            _image->setTile(img_tile);
            if (_mainView) _image->setController(_mainView);
            return;
        }
        // Settings without picture data: there is no picture to keep.
        const PropertyList* data = value->get("Image");
        if (!data || !data->isData()) return;
    } else if (value->isData()) {
        // Documents of older versions hold the picture itself.
        if (std::shared_ptr<Image> image = specImage::imageFromArchivedData(value->asData(), &why)) {
            setImage(image);
            if (_image) return;
        }
    } else {
        return;
    }
    _image.reset();
    _unreadPicture = UnreadPicture{*value, why};
}
