// Document files: open (the whole file read and checked before anything
// changes), Save and Save As with their panels, New and Open after the
// question about unsaved changes, the document's path and bookmarks, and the
// sheet outputs of Save As (PDF of every page, PostScript and TIFF of one).

#include "canvas/RectsView.h"

#include "canvas/DocumentDictionary.h"
#include "canvas/ExportFileNames.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"
#include "platform/ImageFormats.h"
#include "platform/ImageWriter.h"
#include "platform/Length.h"
#include "platform/Log.h"
#include "platform/UndoManager.h"
#include "print/SheetRenderer.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kDocumentExtension = "stwd";

const SaveAsType* saveAsTypeForTag(int tag) {
    for (const SaveAsType& type : kSaveAsTypes)
        if (type.tag == tag) return &type;
    return nullptr;
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file name's extension, without the dot.
std::string extensionOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return extension;
}

// Whether an extension (any case) is one a Save As type is known by.
bool isKnownSaveAsExtension(std::string_view extension) {
    const std::string lower = lowercase(std::string(extension));
    return lower == "tif" || std::any_of(kSaveAsTypes.begin(), kSaveAsTypes.end(),
                                         [&](const SaveAsType& type) { return lower == type.extension; });
}

// The path with the type's extension unless its name ends with it already;
// the extension of another type is replaced, any other kept. Documents
// compare exactly, as opening tells a document by "stwd" alone; the sheet
// outputs ignore case and take "tif" for TIFF.
std::string withTypeExtension(const std::string& path, const SaveAsType& type) {
    const std::string extension = extensionOf(path);
    const std::string_view wanted = type.extension;
    const bool has = wanted == kDocumentExtension
                         ? extension == wanted
                         : lowercase(extension) == wanted || (wanted == "tiff" && lowercase(extension) == "tif");
    return has ? path : pathWithReplacedExtension(path, wanted, isKnownSaveAsExtension);
}

// One line per object whose picture could not be read: its kind, where it
// lies (left, top, in the document's unit) and why.
constexpr std::string_view kUnreadPictureLine = "%1$@ at %2$@, %3$@: %4$@";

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

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Document information of the PDF: the creator is the program, the author
// the user's full name when the system knows it.
std::string creatorName() {
    const char* name = g_get_application_name();
    return name && *name ? name : "Stripwise";
}

std::string authorName() {
    const char* name = g_get_real_name();
    // GLib answers "Unknown" when the password database has no full name.
    return name && *name && std::string_view(name) != "Unknown" ? name : "";
}

}  // namespace

// --- state ---------------------------------------------------------------------------------

bool RectsView::documentCommandsBlocked() const {
    return _isMouseTracking || isPrintJobRunning() || _sequenceExport != nullptr;
}

void RectsView::setFilePath(const std::string& path) {
    _filePath = path;
    _window->setWindowTitle(path);
}

void RectsView::addBookmark(const PlistData& bookmark) { _bookmarks.push_back(bookmark); }

void RectsView::restoreBookmarks(const std::vector<PlistData>& bookmarks) {
    _bookmarks.insert(_bookmarks.end(), bookmarks.begin(), bookmarks.end());
}

void RectsView::initSequence() {
    _sequenceIndex = 0;
    fitBarcodesToShownRecord();
    enableSequenceNavigate();
}

void RectsView::replaceContent(std::vector<GraphicPtr> objects, std::vector<GroupPtr> newGroups) {
    // No step of the old document may run on the new one, and the steps that
    // hold old objects let go of them while those can still reach the canvas.
    _undo.removeAllActions();
    {
        UndoRegistrationPause pause(&_undo);
        clearSelection();
        _rubberbandGraphics.reset();
        _createdObject.reset();
        // Groups unlink their members as they go.
        groups.clear();
        for (const GraphicPtr& o : rects) o->setMainView(nullptr);
        rects.clear();
        // In the file's stacking order; the groups after their members.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) insertGraphic(*it, 0);
        for (const GroupPtr& g : newGroups) insertGroup(g, static_cast<std::int64_t>(groups.size()));
    }
    _undo.removeAllActions();
    setNeedsDisplay(true);
}

void RectsView::emptyNewDoc() {
    cleanBookmarks();
    replaceContent({}, {});
    setTLabel(TLabel(), true);
    if (std::optional<TLabel> chosen = selectedListFormat()) setTLabel(*chosen, true);
    _window->redrawSheetPreview();
    setChanged(false);
    setFilePath("");
}

// --- the question about unsaved changes ------------------------------------------------------

void RectsView::saveChangesFirst(std::function<void(bool proceed, int button)> done) {
    auto answer = [done](bool proceed, int button) {
        if (done) done(proceed, button);
    };
    if (_askingToSave) return answer(false, 2);
    if (!_isChanged) return answer(true, -1);
    _askingToSave = true;
    std::weak_ptr<int> alive = _alive;
    askToSaveChanges([this, alive, answer](int button) {
        if (alive.expired()) return;
        if (button == 0) {
            save([this, alive, answer](bool saved) {
                if (alive.expired()) return;
                _askingToSave = false;
                answer(saved, 0);
            });
            return;
        }
        _askingToSave = false;
        // A dialog closed without a button counts as Cancel.
        answer(button == 1, button == 1 ? 1 : 2);
    });
}

// --- open ------------------------------------------------------------------------------------

bool RectsView::open(const std::string& path) {
    if (documentCommandsBlocked()) return false;
    std::string reason, explanation;
    auto refuse = [this, &path, &reason, &explanation] {
        logMessage("The document %s could not be opened: %s", path.c_str(), reason.c_str());
        std::string message = localizedText("Could not Open Document!");
        // A document past a limit of the program's own says which.
        if (!explanation.empty())
            message += "\n" + explanation;
        else if (reason == ColorRect::kTextTooLongMessage || reason == TLabel::kTooManyCellsMessage)
            message += "\n" + localizedText(reason);
        _dialogs->alert(localizedText("Open Document:"), message);
        return false;
    };
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kMaxDocumentBytes, &reason);
    if (!bytes) return refuse();
    std::optional<DrawDocument> document = drawDocumentFromData(*this, *bytes, &reason, &explanation);
    if (!document) return refuse();

    // Only a ".stwd" file becomes the document's file; another (the older
    // ".stripwise") opens untitled, so that Save asks where to write.
    const std::string documentPath = extensionOf(path) == kDocumentExtension ? path : std::string();

    // A format neither list holds is kept among the custom formats.
    if (_formatLists && !knowsFormat(document->label.getName())) keepDocumentFormat(document->label);

    replaceContent(std::move(document->graphics.objects), std::move(document->graphics.groups));
    setTLabel(document->label, true);
    if (document->cellFlags) {
        const std::vector<std::uint8_t>& flags = *document->cellFlags;
        std::copy_n(flags.begin(), std::min(flags.size(), _pNonPrnLabel.size()), _pNonPrnLabel.begin());
        _window->redrawSheetPreview();
    }
    _measure = MeasurementUnit::fromDocument(document->measure).measure();
    if (document->orientation) {
        PageSetup page = _pageSetup;
        page.setOrientation(*document->orientation);
        if (document->paperSize) page.setPaperSize(*document->paperSize);
        _pageSetup = page;
    }
    restoreBookmarks(document->bookmarks);
    setFilePath(documentPath);
    _window->addRecentDocument(path);
    adjustLabelListSelection();

    // Merge data files are read once the objects are in place.
    for (const GraphicPtr& o : rects)
        if (o->fileSequenceEnabled()) o->getseq_datafile();
    setChanged(false);
    updateMeasureBtn();
    updateRulers();
    setNeedsDisplay(true);
    initSequence();
    refreshInfoOutlets();
    reportUnreadPictures();
    return true;
}

void RectsView::reportUnreadPictures() {
    std::string lines;
    for (const GraphicPtr& o : rects) {
        const std::optional<UnreadPicture>& unread = o->unreadPicture();
        if (!unread) continue;
        const MeasurementUnit unit(_measure);
        const RectF f = o->frameBounds();
        const std::string line = fillPlaceholders(
            localizedText(kUnreadPictureLine), kUnreadPictureLine,
            {localizedText(objectKindKey(*o)), unit.convertUnits(Length::fromPoints(f.x).inchesF()),
             unit.convertUnits(Length::fromPoints(f.y).inchesF()), localizedText(refusalKey(unread->why))});
        logMessage("A picture of the document could not be read: %s", line.c_str());
        lines += line + "\n";
    }
    if (lines.empty()) return;
    _dialogs->alert(localizedText("Some pictures of the document cannot be shown:"),
                    lines + localizedText("The objects keep these pictures: saving writes them back unchanged."));
}

void RectsView::openDocument() {
    if (documentCommandsBlocked()) return;
    std::weak_ptr<int> alive = _alive;
    saveChangesFirst([this, alive](bool proceed, int) {
        if (!proceed || alive.expired()) return;
        OpenDocumentRequest request;
        request.title = localizedText("Choose the Stripwise Document to Open");
        request.extensions = {"stripwise", std::string(kDocumentExtension)};
        _dialogs->requestOpenDocument(request, [this, alive](std::optional<std::string> path) {
            if (!path || path->empty() || alive.expired()) return;
            // The opened document has its own bookmarks only; a refused file
            // leaves the old ones.
            std::vector<PlistData> kept = std::exchange(_bookmarks, {});
            if (!open(*path)) _bookmarks = std::move(kept);
        });
    });
}

void RectsView::openAfterQuestion(const std::string& path, std::function<void(bool)> reply, bool fromSystem) {
    auto answer = [reply](bool opened) {
        if (reply) reply(opened);
    };
    if (documentCommandsBlocked()) return answer(false);
    std::weak_ptr<int> alive = _alive;
    saveChangesFirst([this, alive, path, answer, fromSystem](bool proceed, int) {
        if (!proceed || alive.expired()) return answer(false);
        const bool opened = open(path);
        if (fromSystem) _openedAtLaunch = true;
        answer(opened);
    });
}

void RectsView::openDroppedDocument(const std::string& path) { openAfterQuestion(path, nullptr, false); }

// --- New ---------------------------------------------------------------------------------------

void RectsView::newDocument() {
    if (documentCommandsBlocked()) return;
    std::weak_ptr<int> alive = _alive;
    saveChangesFirst([this, alive](bool proceed, int) {
        if (!proceed || alive.expired()) return;
        emptyNewDoc();
        addBarcode();
        initSequence();
        // The default barcode is part of the new document, not a step.
        _undo.removeAllActions();
        setNeedsDisplay(true);
        setChanged(false);
    });
}

// --- Save and Save As --------------------------------------------------------------------------

bool RectsView::writeDocumentFile(const std::string& path, bool readable, std::string* error) {
    const PropertyList document = drawDocumentDictionaryForGraphics(*this, rects);
    // XML 1.0 cannot carry every character a barcode may hold (a GS in GS1
    // data): such a document is written in the binary form, which opens alike.
    const PlistFormat format = readable ? document.readableFormat() : PlistFormat::Binary;
    std::optional<PlistData> bytes = document.serialize(format, error);
    if (!bytes) return false;
    return writeFileAtomically(path, *bytes, error);
}

void RectsView::reportSaveFailure(const std::string& reason) {
    std::string message = localizedText("There was an error.");
    if (!reason.empty()) message += "\n" + reason;
    _dialogs->alert(localizedText("Could not save Document!"), message);
}

void RectsView::chooseDocumentFile(const SaveDocumentRequest& request,
                                   std::function<void(const std::string& path, int typeTag)> chosen,
                                   std::function<void()> cancelled) {
    std::weak_ptr<int> alive = _alive;
    _dialogs->requestSaveDocument(request, [this, alive, chosen, cancelled](std::optional<SaveDocumentAnswer> answer) {
        if (alive.expired()) return;
        const SaveAsType* type = answer ? saveAsTypeForTag(answer->typeTag) : nullptr;
        if (!answer || answer->path.empty() || !type) return cancelled();
        const std::string path = withTypeExtension(answer->path, *type);
        // The panel asked about the name as typed, not about the longer one.
        if (path == answer->path || !fileExists(path)) return chosen(path, type->tag);
        const int tag = type->tag;
        _dialogs->confirm(localizedText("Such a file already exists."),
                          localizedText("Do you really want to replace it?"),
                          {localizedText("OK"), localizedText("Cancel")},
                          [alive, chosen, cancelled, path, tag](bool replace) {
                              if (alive.expired()) return;
                              if (replace)
                                  chosen(path, tag);
                              else
                                  cancelled();
                          });
    });
}

void RectsView::save(std::function<void(bool)> done) {
    auto answer = [done](bool saved) {
        if (done) done(saved);
    };
    if (_isMouseTracking) return answer(false);
    auto write = [this, answer](const std::string& path) {
        std::string error;
        if (!writeDocumentFile(path, false, &error)) {
            reportSaveFailure(error);
            return answer(false);
        }
        setChanged(false);
        answer(true);
    };
    if (!_filePath.empty()) return write(_filePath);

    SaveDocumentRequest request;
    request.name = localizedText("Untitled");
    chooseDocumentFile(
        request,
        [this, write](const std::string& path, int) {
            // The chosen file stays the document's even when writing fails.
            setFilePath(path);
            _window->addRecentDocument(path);
            write(path);
        },
        [answer] { answer(false); });
}

void RectsView::saveDocumentAs() {
    if (documentCommandsBlocked()) return;
    SaveDocumentRequest request;
    request.title = localizedText("Save Stripwise Document As:");
    request.name = localizedText("Untitled");
    request.withTypes = true;
    request.typeTag = 1;
    chooseDocumentFile(
        request, [this](const std::string& path, int tag) { saveAsType(path, tag); }, [] {});
}

void RectsView::saveAsType(const std::string& path, int typeTag) {
    std::string error;
    auto writeData = [&](std::optional<PlistData> data) {
        if (!data) {
            error = localizedText("The sheet could not be drawn.");
            return false;
        }
        return writeFileAtomically(path, *data, &error);
    };
    bool written = false;
    switch (typeTag) {
    case 1:
        written = writeDocumentFile(path, true, &error);
        if (written) {
            setFilePath(path);
            _window->addRecentDocument(path);
        }
        break;
    case 2: written = PDFRepresentationForDoc(path, &error); break;
    case 3: written = writeData(EPSRepresentationForDoc()); break;
    case 4: written = writeData(TIFFRepresentationForDoc()); break;
    default: return;
    }
    if (!written) reportSaveFailure(error);
}

// --- sheet outputs ---------------------------------------------------------------------------------

std::optional<PlistData> RectsView::TIFFRepresentationForDoc() {
    if (!_pageSetup.hasArea()) return std::nullopt;
    auto ctx = DrawingContext::forImage(_pageSetup.paperSize(), 72);
    if (!ctx || !ctx->ok()) return std::nullopt;
    if (!drawSheetPage(*ctx, 1, sheetOptions(SheetOutput::TIFF))) return std::nullopt;
    const ImagePtr image = ctx->makeImage();
    if (!image) return std::nullopt;
    return encodeImageFile(*image, kTypeTIFF, 72);
}

std::optional<PlistData> RectsView::EPSRepresentationForDoc() {
    if (!_pageSetup.hasArea()) return std::nullopt;
    PlistData out;
    auto ctx = DrawingContext::forPostScript(
        [&out](const unsigned char* data, std::size_t length) {
            out.insert(out.end(), data, data + length);
            return true;
        },
        _pageSetup.paperSize());
    if (!ctx || !ctx->ok()) return std::nullopt;
    ctx->setDocumentInfo(documentTitle(), creatorName());
    const bool drawn = drawSheetPage(*ctx, 1, sheetOptions(SheetOutput::Plain));
    const bool shown = ctx->showPage();
    if (!ctx->finish() || !drawn || !shown) return std::nullopt;
    return out;
}

bool RectsView::PDFRepresentationForDoc(const std::string& path, std::string* error) {
    return writeSheetsPDF(path, sheetOptions(SheetOutput::PaginatedPDF), error).has_value();
}

std::optional<int> RectsView::writeSheetsPDF(const std::string& path, const SheetOptions& options,
                                              std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<int> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (!_pageSetup.hasArea()) return fail(localizedText("The paper has no area"));
    // One renderer for the whole file: one state of the document, the data
    // files read once.
    SheetRenderer renderer(sheetContent());
    int pages = 1;
    try {
        pages = renderer.knowsPageRange(options);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    auto ctx = DrawingContext::forPDF(path, _pageSetup.paperSize());
    if (!ctx || !ctx->ok()) return fail(localizedText("The file could not be created"));
    ctx->setDocumentInfo(documentTitle(), creatorName(), authorName());
    std::string drawingError;
    if (_hasLabel) {
        OutputScope scope(*this, true, true);
        for (int page = 1; page <= pages; ++page) {
            try {
                renderer.drawPage(*ctx, page, options, drawingOptions());
            } catch (const std::exception& e) {
                logMessage("Sheet page %d could not be drawn: %s", page, e.what());
                if (drawingError.empty()) drawingError = e.what();
            }
            // A failed surface draws nothing more: stop with the reason
            // rather than go on through the pages left.
            if (!ctx->showPage()) {
                ctx->finish();
                logMessage("Sheet page %d could not be written: %s", page, ctx->statusText().c_str());
                return fail(localizedText("There is not enough memory to write the sheets."));
            }
        }
    }
    if (!ctx->finish()) return fail(localizedText("The file could not be written"));
    if (!drawingError.empty()) return fail(drawingError);
    return pages;
}

std::string RectsView::documentTitle() const {
    if (_filePath.empty()) return localizedText("Untitled");
    return std::filesystem::path(_filePath).stem().string();
}
