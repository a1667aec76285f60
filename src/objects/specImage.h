#pragma once
// specImage: the picture of an image-capable drawing object, with the settings
// that change how it is drawn — tint, tiling, a mask, a monochrome flag and a
// rotation — and a cache of the prepared picture.
//
// Drawing never uses the source pixels directly: it asks for prepareImage(),
// which tiles, masks and tints once and keeps the result until one of its
// inputs changes (tint colour always; tint flag and tile count when they
// change; mask name; mask flag). The rotation is applied when the object draws.
//
// Masks are named images the application ships (availableMaskNames()); a name
// is only ever looked up in that list, never taken as a path.

#include "objects/UnreadPicture.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/PropertyList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ObjectHost;

class specImage {
public:
    // Tile counts beyond this draw as this many tiles per side: more would
    // only cost time (a cell of a few pixels shows nothing more).
    static constexpr float kMaxTiles = 100;

    // initWithSize: the defaults, no pixels yet; the owner adds the source
    // image's pixels with addRepresentation.
    explicit specImage(SizeF size);
    ~specImage();
    specImage(const specImage&) = delete;
    specImage& operator=(const specImage&) = delete;

    // A new image holding `image`'s pixels with its size; null without pixels.
    static std::shared_ptr<specImage> withImage(const ImagePtr& image);
    // A copy with the same pixels and settings, without a controller.
    std::shared_ptr<specImage> copy() const;

    void addRepresentation(const ImagePtr& image);
    const ImagePtr& representation() const { return _source; }
    SizeF size() const { return _size; }
    // Pixels present and a size with area.
    bool isValid() const;

    // --- settings
    void setColor(std::optional<Colour> colour);  // always drops the prepared picture
    const std::optional<Colour>& getColor() const { return tintColor; }
    void setTint(bool on);  // drops the prepared picture when the value changes
    bool isTint() const { return tint; }
    void setTile(float tiles);  // drops the prepared picture when the value changes
    float tile() const { return _imageTile; }
    void setController(ObjectHost* controller) { mController = controller; }
    ObjectHost* controller() const { return mController; }
    void setImageMaskName(std::string name);
    const std::string& imageMaskName() const { return maskName; }
    bool isDrawMask() const { return drawMask; }
    // Undoable through the controller; redraws and refreshes the inspector.
    void setImageMaskFlag(bool on);
    std::int32_t getRotation() const { return angle; }
    // Undoable through the controller; redraws. The cache stays.
    void setRotation(std::int32_t degrees);
    bool getMono() const { return isMono; }
    void setMono(bool on) { isMono = on; }

    // --- the prepared picture
    // Scaled down to kMaxDrawnImagePixels when larger, then tiled, masked and
    // tinted as set; null when the image is not valid or memory ran out.
    ImagePtr prepareImage();
    // The source when it has at most kMaxDrawnImagePixels, else a copy of it
    // of the same size in points from at most that many pixels; null when
    // memory ran out.
    static ImagePtr drawnSource(const ImagePtr& source);
    // This picture's drawnSource, made once and shared with its copies (the
    // sheet draws a copy of the object on every label).
    const ImagePtr& drawn() const;
    void clearPrepared() { preparedImage.reset(); }
    bool hasPrepared() const { return preparedImage != nullptr; }

    // --- the image dictionary
    // "drawMask", "IsMono", "MaskImageName" (when set), "Image" (TIFF with LZW,
    // only when asked) and "ImageAngle".
    PropertyList propertyListRepresentation(bool includeImage) const;
    // A new image from the dictionary; null without image data or when the
    // data do not decode (then `why` says why, when given).
    static std::shared_ptr<specImage> objectWithPropertyListRepresentation(const PropertyList& dict,
                                                                           PictureRefusal* why = nullptr);
    void loadPropertyListRepresentation(const PropertyList& dict);

    // The archived form of the "Image" value and its reader (which also takes
    // plain image-file bytes, as older documents hold them).
    static PlistData archivedImageData(const Image& image);
    // Null when the data do not decode; `why`, when given, then says why.
    static ImagePtr imageFromArchivedData(const PlistData& data, PictureRefusal* why = nullptr);

    // --- masks the application ships
    static const std::vector<std::string>& availableMaskNames();
    // The shipped mask of that name, or null for any other name.
    static ImagePtr maskImageNamed(std::string_view name);

private:
    void changedByUndoableSetter();

    ObjectHost* mController = nullptr;
    std::optional<Colour> tintColor;
    bool tint = false;
    bool isMono = false;
    std::int32_t angle = 0;
    std::string maskName;
    ImagePtr preparedImage;
    bool drawMask = true;
    float _imageTile = 1;

    ImagePtr _source;
    mutable ImagePtr _drawnSource;  // drawn(): the source, or its scaled copy
    SizeF _size{};
};

// A new image of the same size: the picture drawn at full opacity, then the
// whole rectangle filled with `colour` using `operation` (source-atop: only the
// covered pixels take the colour).
ImagePtr tintedImageWithColor(const ImagePtr& image, const Colour& colour,
                              CompositeOperation operation = CompositeOperation::SourceAtop);
