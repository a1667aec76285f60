/*
 * Turns a document file into a filled LabelDocument, or into the text of an alert.
 * readDocumentFile builds a separate DrawDocument first, and openDocumentFile touches its target
 * only once that has succeeded, so a refused file leaves the document alone. The parts are then
 * applied in a set order, because some rest on earlier ones: the cell flags need the format, and
 * the barcode frames come after the merge data has been read. unreadPicturesReport works later, on
 * the objects of a document already in place.
 */
#include "document/DocumentFile.h"

#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "objects/ObjectHost.h"
#include "platform/FileUtil.h"
#include "platform/Length.h"
#include "platform/Log.h"

#include <filesystem>

namespace {

// The places are kind, left, top and reason. They are numbered so that a translation can put them
// in another order.
constexpr std::string_view kUnreadPictureLine = "%1$@ at %2$@, %3$@: %4$@";

// Gives a string table key, which the caller localises. A class name not listed here counts as a
// rectangle.
std::string_view objectKindKey(const ColorRect& object) {
    const std::string kind = object.className();
    if (kind == "ColorOval") return "Oval Object";
    if (kind == "ColorLine") return "Line Object";
    if (kind == "ColorBarcode") return "Barcode Object";
    return "Rect Object";
}

std::string_view refusalKey(PictureRefusal why) {
    switch (why) {
        case PictureRefusal::TooLarge: return "the picture is too large to be read";
        case PictureRefusal::UnknownFormat: return "the picture is in a format that cannot be read";
        case PictureRefusal::Damaged: break;
    }
    return "the picture is damaged";
}

}  // namespace

std::optional<DrawDocument> readDocumentFile(const std::string& path, ObjectHost& host, std::string* message) {
    std::string reason, explanation;
    std::optional<DrawDocument> document;
    // Both steps report through the same reason, so the log line below serves an unreadable file
    // as well as refused data. Only the second step can fill explanation.
    if (std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kMaxDocumentBytes, &reason))
        document = drawDocumentFromData(host, *bytes, &reason, &explanation);
    if (document) return document;
    logMessage("The document %s could not be opened: %s", path.c_str(), reason.c_str());
    if (message) {
        *message = localizedText("Could not Open Document!");
        // A document past a limit of the program's own says which.
        if (!explanation.empty())
            *message += "\n" + explanation;
        else if (reason == ColorRect::kTextTooLongMessage || reason == TLabel::kTooManyCellsMessage)
            *message += "\n" + localizedText(reason);
    }
    return std::nullopt;
}

std::string documentPathForOpenedFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The path library keeps the dot, so ".stwd" becomes "stwd" before the comparison. Case
    // counts: "A.STWD" opens untitled.
    if (!extension.empty()) extension.erase(0, 1);
    return extension == kDocumentExtension ? path : std::string();
}

bool openDocumentFile(LabelDocument& document, const std::string& path, ObjectHost& host, std::string* message) {
    std::optional<DrawDocument> read = readDocumentFile(path, host, message);
    if (!read) return false;
    document.setContent(std::move(read->graphics.objects), std::move(read->graphics.groups), &host);
    // With init true the flags become zeros in the new format's cell count. This has to come
    // before takeCellFlags, which fills no more cells than exist.
    document.setTLabel(read->label, true);
    if (read->cellFlags) document.takeCellFlags(*read->cellFlags);
    document.setMeasure(MeasurementUnit::fromDocument(read->measure).measure());
    document.takePage(read->orientation, read->paperSize);
    document.restoreBookmarks(read->bookmarks);
    document.setFilePath(documentPathForOpenedFile(path));
    document.readMergeDataFiles();
    document.setChanged(false);
    // A copy is changed, so the host's own options keep their record.
    DrawingOptions firstRecord = host.drawingOptions();
    firstRecord.record = 0;
    document.fitBarcodesToShownRecord(firstRecord);
    return true;
}

std::string unreadPicturesReport(const LabelDocument& document) {
    std::string lines;
    const MeasurementUnit unit(document.measure());
    for (const GraphicPtr& o : document.rects()) {
        const std::optional<UnreadPicture>& unread = o->unreadPicture();
        if (!unread) continue;
        const RectF f = o->frameBounds();
        const std::string line = fillPlaceholders(
            localizedText(kUnreadPictureLine), kUnreadPictureLine,
            {localizedText(objectKindKey(*o)), unit.lengthText(Length::fromPoints(f.x).inchesF()),
             unit.lengthText(Length::fromPoints(f.y).inchesF()), localizedText(refusalKey(unread->why))});
        logMessage("A picture of the document could not be read: %s", line.c_str());
        lines += line + "\n";
    }
    return lines;
}
