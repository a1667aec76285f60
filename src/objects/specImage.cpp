/*
 * Keeps a source picture with its display settings and turns them into one cached picture ready to
 * draw. The source first passes through drawn(), which shrinks it when it has too many pixels;
 * prepareImage() then applies tiling, mask and tint in that order and stores the result in
 * preparedImage. Setters that affect those steps reset preparedImage, so the next prepareImage()
 * builds it afresh. The remaining code converts to and from a property list whose "Image" entry is
 * an archive around TIFF bytes, and sorts failed decodes into refusal reasons.
 */
#include "objects/specImage.h"

#include "objects/DictionaryValues.h"
#include "objects/ObjectHost.h"
#include "platform/Archive.h"
#include "platform/Bundle.h"
#include "platform/MemoryBudget.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// The archived "Image" value: the bytes of a TIFF file with LZW compression.
struct TIFFImageData {
    PlistData bytes;
};

}  // namespace

template <>
struct ArchiveCodec<TIFFImageData> {
    static constexpr std::string_view typeName = "ImageData";
    static void encode(const TIFFImageData& d, ArchiveWriter& w) { w.set("tiff", PropertyList(d.bytes)); }
    static std::optional<TIFFImageData> decode(ArchiveReader& r) {
        PlistData bytes = r.data("tiff");
        // A failed read counts as "not this archive", and imageFromArchivedData then tries the
        // same bytes as a plain picture file.
        if (!r.ok()) return std::nullopt;
        return TIFFImageData{std::move(bytes)};
    }
};

// --- creation --------------------------------------------------------------------

specImage::specImage(SizeF size) : _size(size) {}

// The undo actions registered by the setters capture a bare this, so they must leave the undo
// manager before the object is gone.
specImage::~specImage() {
    if (mController)
        if (UndoManager* um = mController->undoManager()) um->removeAllActionsWithTarget(this);
}

std::shared_ptr<specImage> specImage::withImage(const ImagePtr& image) {
    if (!image) return nullptr;
    auto result = std::make_shared<specImage>(image->size());
    result->addRepresentation(image);
    return result;
}

// Shares the image pointers rather than copying pixels. Calling drawn() here means an oversized
// source is shrunk once for both objects; preparedImage and mController are not carried over.
std::shared_ptr<specImage> specImage::copy() const {
    auto result = std::make_shared<specImage>(_size);
    result->_source = _source;
    result->_drawnSource = drawn();
    result->tintColor = tintColor;
    result->tint = tint;
    result->isMono = isMono;
    result->angle = angle;
    result->maskName = maskName;
    result->drawMask = drawMask;
    result->_imageTile = _imageTile;
    return result;
}

// Replaces the source and drops both pictures derived from the old one; _size keeps its value.
void specImage::addRepresentation(const ImagePtr& image) {
    _source = image;
    _drawnSource.reset();
    preparedImage.reset();
}

// Shrinks on first use. A failed shrink leaves _drawnSource null, so the next call tries again.
const ImagePtr& specImage::drawn() const {
    if (!_drawnSource && _source) _drawnSource = drawnSource(_source);
    return _drawnSource;
}

// NaN already fails the comparisons with zero; the isfinite checks are there to reject infinite
// sides.
bool specImage::isValid() const {
    // A picture with a zero side (a degenerate vector page, say) cannot be
    // scaled to a box and is treated as no picture.
    return _source && _size.width > 0 && _size.height > 0 && std::isfinite(_size.width) &&
           std::isfinite(_size.height);
}

// --- settings --------------------------------------------------------------------

void specImage::setColor(std::optional<Colour> colour) {
    tintColor = std::move(colour);
    preparedImage.reset();
}

void specImage::setTint(bool on) {
    if (tint == on) return;
    tint = on;
    preparedImage.reset();
}

void specImage::setTile(float tiles) {
    // NaN never equals itself, so setting NaN again still resets the prepared picture.
    if (_imageTile == tiles) return;
    _imageTile = tiles;
    preparedImage.reset();
}

void specImage::setImageMaskName(std::string name) {
    maskName = std::move(name);
    preparedImage.reset();
}

void specImage::changedByUndoableSetter() {
    if (!mController) return;
    mController->invalidateGraphic(nullptr);
}

void specImage::setImageMaskFlag(bool on) {
    if (mController)
        if (UndoManager* um = mController->undoManager()) {
            // The old value is taken before the change, and undoing runs this same setter, which
            // registers the opposite step for redo.
            bool old = drawMask;
            um->registerUndo(this, [this, old] { setImageMaskFlag(old); });
        }
    drawMask = on;
    // Reset before the controller is told, so that a redraw it starts cannot pick up the old
    // picture.
    preparedImage.reset();
    changedByUndoableSetter();
    if (mController) mController->objectChanged(nullptr, ObjectAspect::Attributes);
}

// preparedImage stays valid here because prepareImage() does not use the angle.
void specImage::setRotation(std::int32_t degrees) {
    if (mController)
        if (UndoManager* um = mController->undoManager()) {
            std::int32_t old = angle;
            um->registerUndo(this, [this, old] { setRotation(old); });
        }
    angle = degrees;
    changedByUndoableSetter();
}

// --- the prepared picture ------------------------------------------------------------

ImagePtr specImage::drawnSource(const ImagePtr& source) {
    // 64-bit sides keep the product from overflowing int.
    const std::int64_t w = source->pixelsWide(), h = source->pixelsHigh();
    if (w * h <= kMaxDrawnImagePixels) return source;
    // The same size in points from fewer pixels: both sides shrink alike.
    const double k = std::sqrt(double(kMaxDrawnImagePixels) / double(w * h));
    // With four times the allowed pixels k is 0.5 and each side halves. Rounding down avoids
    // exceeding the scaled size, and the minimum of 1 keeps a very thin picture from losing a
    // side.
    const int sw = std::max(1, static_cast<int>(std::floor(double(w) * k)));
    const int sh = std::max(1, static_cast<int>(std::floor(double(h) * k)));
    ImagePtr scaled = Image::create(sw, sh);
    if (!scaled) return nullptr;
    // Resolution falls with the pixel count: 4000 pixels at 300 dpi become 2000 at 150 dpi, 960
    // points either way.
    scaled->setResolution(source->dpiX() * sw / double(w), source->dpiY() * sh / double(h));
    auto ctx = DrawingContext::forImage(scaled);
    if (!ctx || !ctx->ok()) return nullptr;
    const SizeF points = scaled->size();
    ctx->drawImage(source, {0, 0, points.width, points.height});
    ctx.reset();
    return scaled;
}

// Without tiling, mask or tint the result is the drawn source itself, so callers must not alter
// its pixels. A failed tile image gives null, while a failed mask or tint step is skipped; null is
// not cached and the next call tries again.
ImagePtr specImage::prepareImage() {
    if (preparedImage) return preparedImage;
    if (!isValid()) return nullptr;

    ImagePtr result = drawn();
    if (!result) return nullptr;
    const int w = result->pixelsWide(), h = result->pixelsHigh();
    const SizeF points = result->size();

    // Tiling. NaN counts as one tile; huge counts are bounded.
    float t = std::isnan(_imageTile) ? 1.0f : std::min(_imageTile, kMaxTiles);
    if (t != 1) {
        ImagePtr tiled = Image::create(w, h);
        if (!tiled) return nullptr;
        tiled->setResolution(result->dpiX(), result->dpiY());
        // A count of zero or less draws nothing, leaving the newly created image as the result.
        if (t > 0) {
            auto ctx = DrawingContext::forImage(tiled);
            if (ctx) ctx->drawImageTiled(result, {0, 0, points.width, points.height}, t);
        }
        result = tiled;
    }

    // Mask: only a shipped mask, applied to pixels of the one known layout.
    if (drawMask && !maskName.empty()) {
        if (ImagePtr mask = maskImageNamed(maskName)) {
            ImagePtr masked = Image::create(result->pixelsWide(), result->pixelsHigh());
            if (masked) {
                masked->setResolution(result->dpiX(), result->dpiY());
                auto ctx = DrawingContext::forImage(masked);
                SizeF s = masked->size();
                if (ctx) {
                    ctx->drawImageMasked(result, mask, {0, 0, s.width, s.height});
                    // Ends drawing into the masked image before the tint step reads it.
                    ctx.reset();
                    result = masked;
                }
            }
        }
    }

    // Tint: only covered pixels take the colour.
    if (tint && tintColor) {
        if (ImagePtr tinted = tintedImageWithColor(result, *tintColor)) result = tinted;
    }

    preparedImage = result;
    return preparedImage;
}

ImagePtr tintedImageWithColor(const ImagePtr& image, const Colour& colour, CompositeOperation operation) {
    if (!image) return nullptr;
    ImagePtr out = Image::create(image->pixelsWide(), image->pixelsHigh());
    if (!out) return nullptr;
    out->setResolution(image->dpiX(), image->dpiY());
    auto ctx = DrawingContext::forImage(out);
    if (!ctx) return nullptr;
    SizeF s = out->size();
    ctx->drawImage(image, {0, 0, s.width, s.height}, 1);
    // Set after the picture is drawn, so that it governs only how the colour fill combines with
    // the pixels already there.
    ctx->setCompositeOperation(operation);
    ctx->fillRect({0, 0, s.width, s.height}, colour);
    return out;
}

// --- masks ---------------------------------------------------------------------------

const std::vector<std::string>& specImage::availableMaskNames() {
    // The PNG files in resources/masks, drawn by tools/generate_masks.
    static const std::vector<std::string> names = {"MaskOval", "MaskRoundedRect", "MaskDiamond", "MaskVignette"};
    return names;
}

ImagePtr specImage::maskImageNamed(std::string_view name) {
    const std::vector<std::string>& names = availableMaskNames();
    // Checked before any path is built, so a name read from a document can reach neither the
    // bundle look-up nor the cache unless it is listed.
    if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, ImagePtr, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    ImagePtr mask;
    if (auto path = Bundle::main().pathForResource(name, "png", "masks"))
        if (ImageResult r = loadImageFile(path->string())) mask = r.image;
    // A null mask is cached too, so a file that failed to load is not tried again while the
    // program runs.
    cache.emplace(std::string(name), mask);
    return mask;
}

// --- the image dictionary ------------------------------------------------------------

PlistData specImage::archivedImageData(const Image& image) {
    return archivedData(TIFFImageData{encodeTIFFLZW(image)});
}

namespace {

// Relies on the wording of the decoders' messages: if "too large" were reworded there, such
// pictures would be reported as Damaged.
PictureRefusal refusalOf(std::span<const std::uint8_t> picture, const std::string& error) {
    if (detectImageFormat(picture) == ImageFileFormat::Unknown) return PictureRefusal::UnknownFormat;
    // The decoders say "too large" for a size past the pixel limits (and
    // "out of memory" where the allocation itself refused it).
    if (isReaderMemoryRefusal(error) || error.find("too large") != std::string::npos ||
        error.find("out of memory") != std::string::npos)
        return PictureRefusal::TooLarge;
    return PictureRefusal::Damaged;
}

}  // namespace

// Takes either the TIFF archive or the bytes of a picture file. The reason is written only when
// decoding fails, so the caller must initialise it.
ImagePtr specImage::imageFromArchivedData(const PlistData& data, PictureRefusal* why) {
    std::span<const std::uint8_t> bytes(data.data(), data.size());
    std::optional<TIFFImageData> tiff = unarchive<TIFFImageData>(bytes);
    const std::span<const std::uint8_t> picture =
        tiff ? std::span<const std::uint8_t>(tiff->bytes.data(), tiff->bytes.size()) : bytes;
    ImageResult r = tiff ? decodeTIFF(picture) : loadImage(picture);
    if (!r.image && why) *why = refusalOf(picture, r.error);
    return r.image;
}

PropertyList specImage::propertyListRepresentation(bool includeImage) const {
    PropertyList d = PropertyList::makeDictionary();
    d.set("drawMask", flagString(drawMask));
    d.set("IsMono", flagString(isMono));
    if (!maskName.empty()) d.set("MaskImageName", maskName);
    // Writes the full source, not the shrunk or prepared picture, so saving loses no pixels and
    // the settings are not baked in.
    if (includeImage && _source) d.set("Image", PropertyList(archivedImageData(*_source)));
    d.set("ImageAngle", wholeString(angle));
    return d;
}

std::shared_ptr<specImage> specImage::objectWithPropertyListRepresentation(const PropertyList& dict,
                                                                           PictureRefusal* why) {
    if (!dict.isDictionary()) return nullptr;
    const PropertyList* value = dict.get("Image");
    if (!value || !value->isData()) return nullptr;
    ImagePtr image = imageFromArchivedData(value->asData(), why);
    std::shared_ptr<specImage> result = withImage(image);
    if (!result) return nullptr;
    result->loadPropertyListRepresentation(dict);
    return result;
}

// Keys that are absent leave the current values alone. Fields are assigned directly, so loading
// registers no undo and does not notify the controller.
void specImage::loadPropertyListRepresentation(const PropertyList& d) {
    if (!d.isDictionary()) return;
    if (d.contains("drawMask")) drawMask = isYes(d, "drawMask");
    if (d.contains("IsMono")) isMono = isYes(d, "IsMono");
    if (auto name = textValue(d, "MaskImageName")) setImageMaskName(*name);
    // Clamped while still 64-bit: 400000 becomes 360000, and 4294967386 does too, where narrowing
    // first would have wrapped it to 90.
    if (auto a = wholeValue(d, "ImageAngle"))
        angle = static_cast<std::int32_t>(std::clamp<std::int64_t>(*a, -360000, 360000));
    preparedImage.reset();
}
