// Document files: open (the whole file read and checked before anything
// changes), Save and Save As with their panels, New and Open after the
// question about unsaved changes, the document's path and bookmarks, and the
// sheet outputs of Save As (PDF of every page, PostScript and TIFF of one).
//
// Save asks before it writes over a document file that another program (or
// another window) has saved since this one opened or saved it: two programs
// on one file would otherwise each replace the other's work without a word.

#include "canvas/RectsView.h"

#include "canvas/ExportFileNames.h"
#include "document/DocumentDictionary.h"
#include "document/DocumentFile.h"
#include "document/DocumentSheets.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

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

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace

// --- state ---------------------------------------------------------------------------------

bool RectsView::documentCommandsBlocked() const {
    return _isMouseTracking || isPrintJobRunning() || _sequenceExport != nullptr;
}

void RectsView::setFilePath(const std::string& path) {
    // Another file is not the one whose state was kept.
    if (path != _document.getFilePath()) _fileStamp.reset();
    _document.setFilePath(path);
    _window->setWindowTitle(path);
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
    if (!isChanged()) return answer(true, -1);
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
    std::string message;
    // Taken before reading: a change made while the file is read then shows
    // at the next Save rather than being missed.
    const std::optional<FileStamp> stamp = fileStamp(path);
    std::optional<DrawDocument> document = readDocumentFile(path, *this, &message);
    if (!document) {
        _dialogs->alert(localizedText("Open Document:"), message);
        return false;
    }

    // A format neither list holds is kept among the custom formats.
    if (_formatLists && !knowsFormat(document->label.getName())) keepDocumentFormat(document->label);

    replaceContent(std::move(document->graphics.objects), std::move(document->graphics.groups));
    setTLabel(document->label, true);
    if (document->cellFlags) {
        _document.takeCellFlags(*document->cellFlags);
        _window->redrawSheetPreview();
    }
    setMeasure(MeasurementUnit::fromDocument(document->measure).measure());
    _document.takePage(document->orientation, document->paperSize);
    restoreBookmarks(document->bookmarks);
    setFilePath(documentPathForOpenedFile(path));
    _fileStamp = getFilePath().empty() ? std::nullopt : stamp;
    _window->addRecentDocument(path);
    adjustLabelListSelection();

    // Merge data files are read once the objects are in place.
    _document.readMergeDataFiles();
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
    const std::string lines = unreadPicturesReport(_document);
    if (lines.empty()) return;
    _dialogs->alert(localizedText(kUnreadPicturesTitle), lines + localizedText(kUnreadPicturesNote));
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
            std::vector<PlistData> kept = std::exchange(bookmarks(), {});
            if (!open(*path)) bookmarks() = std::move(kept);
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
    const PropertyList document = drawDocumentDictionaryForGraphics(_document, rects);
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
        _fileStamp = fileStamp(path);
        setChanged(false);
        answer(true);
    };
    if (!getFilePath().empty()) {
        const std::string path = getFilePath();
        // A file deleted meanwhile, or one whose state is not known, is
        // written without a question.
        const std::optional<FileStamp> onDisk = fileStamp(path);
        if (!_fileStamp || !onDisk || *onDisk == *_fileStamp) return write(path);
        std::weak_ptr<int> alive = _alive;
        _dialogs->confirmRisky(localizedText(kChangedOnDisk), path, {localizedText("Save Anyway"), localizedText("Cancel")},
                               [alive, write, answer, path](bool saveOver) {
                                   if (alive.expired()) return;
                                   if (saveOver)
                                       write(path);
                                   else
                                       answer(false);
                               });
        return;
    }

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
            _fileStamp = fileStamp(path);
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
    if (!pageSetup().hasArea()) return std::nullopt;
    const SheetOptions options = sheetOptions(SheetOutput::TIFF);
    std::optional<OutputScope> scope;
    if (hasLabel()) scope.emplace(*this, true, true);
    return sheetTIFF(_document, options, drawingOptions());
}

std::optional<PlistData> RectsView::EPSRepresentationForDoc() {
    if (!pageSetup().hasArea()) return std::nullopt;
    const SheetOptions options = sheetOptions(SheetOutput::Plain);
    std::optional<OutputScope> scope;
    if (hasLabel()) scope.emplace(*this, true, true);
    return sheetPostScript(_document, options, drawingOptions());
}

bool RectsView::PDFRepresentationForDoc(const std::string& path, std::string* error) {
    return writeSheetsPDF(path, sheetOptions(SheetOutput::PaginatedPDF), error).has_value();
}

std::optional<int> RectsView::writeSheetsPDF(const std::string& path, const SheetOptions& options,
                                              std::string* error) {
    // The objects draw as an output while the pages are drawn.
    std::optional<OutputScope> scope;
    if (hasLabel() && pageSetup().hasArea()) scope.emplace(*this, true, true);
    return ::writeSheetsPDF(_document, path, options, drawingOptions(), error);
}

std::string RectsView::documentTitle() const { return _document.documentTitle(); }
