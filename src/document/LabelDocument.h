#pragma once
// LabelDocument: what a label document is, apart from any window that shows
// it. The drawing objects in stacking order with their groups, the label-stock
// format with its per-cell skip flags, the paper it prints on, the measurement
// unit it was saved with, the bookmarks of the merge files it names, the path
// of its file and whether it has unsaved changes.
//
// It holds data and the rules that belong to the data alone (a format always
// comes with skip flags of its cell count, a sheet output takes a copy of the
// format and flags with the objects shared). Everything that follows from a
// change on screen (undo steps, the selection, redraws, panels, the window
// title) is the canvas's: RectsView holds one LabelDocument and edits it
// through its own operations. Documents are read and written in
// DocumentDictionary.h; their sheets are drawn in DocumentSheets.h.
//
// Objects keep a back reference to a host (ObjectHost): the canvas while a
// window shows the document, a DocumentHost when nothing does.

#include "labelstock/TLabel.h"
#include "objects/DrawingOptions.h"
#include "platform/PropertyList.h"
#include "print/PageSetup.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ColorRect;
class Group;
class ObjectHost;
struct SheetContent;

using GraphicPtr = std::shared_ptr<ColorRect>;
using GroupPtr = std::shared_ptr<Group>;

class LabelDocument {
public:
    LabelDocument() = default;
    LabelDocument(const LabelDocument&) = delete;
    LabelDocument& operator=(const LabelDocument&) = delete;

    // --- content: the objects (index 0 at the back) and their groups
    std::vector<GraphicPtr>& rects() { return _rects; }
    const std::vector<GraphicPtr>& rects() const { return _rects; }
    std::vector<GroupPtr>& groups() { return _groups; }
    const std::vector<GroupPtr>& groups() const { return _groups; }
    // Replaces the content where no window shows the document (the canvas
    // puts objects in place through its own undoable operations): the old
    // objects forget their host, the new ones take `host`, in the order
    // given, and each group is linked to its members.
    void setContent(std::vector<GraphicPtr> objects, std::vector<GroupPtr> groups, ObjectHost* host);

    // --- the label format and its per-cell skip flags
    // Whether a format was set at all (a new document has none until then).
    bool hasLabel() const { return _hasLabel; }
    const TLabel& getLabel() const { return _tlabel; }
    // Makes a copy of the format current. With init the skip flags are made
    // anew, zero-filled, one per label cell (index row × across + column;
    // non-zero: the cell is not printed). Without init they are kept, but
    // never at another size than the format's cell count.
    void setTLabel(const TLabel& label, bool init);
    std::vector<std::uint8_t>& getEnableLabelFlags() { return _pNonPrnLabel; }
    const std::vector<std::uint8_t>& getEnableLabelFlags() const { return _pNonPrnLabel; }
    // Flags read from a file over the current ones, as far as both reach
    // (a file's flags are of its own format, which is current by then).
    void takeCellFlags(const std::vector<std::uint8_t>& flags);

    // --- the paper
    const PageSetup& pageSetup() const { return _pageSetup; }
    void setPageSetup(const PageSetup& setup) { _pageSetup = setup; }
    // A file's orientation and paper (see DrawDocument): nothing without an
    // orientation; the paper only when there is one.
    void takePage(std::optional<int> orientation, std::optional<SizeF> paperSize);

    // --- the measurement unit documents store, as its display name
    const std::string& measure() const { return _measure; }
    void setMeasure(const std::string& measure) { _measure = measure; }

    // --- security-scoped bookmarks of merge files, as documents store them
    std::vector<PlistData>& bookmarks() { return _bookmarks; }
    const std::vector<PlistData>& bookmarks() const { return _bookmarks; }
    void addBookmark(const PlistData& bookmark) { _bookmarks.push_back(bookmark); }
    void restoreBookmarks(const std::vector<PlistData>& bookmarks);
    void cleanBookmarks() { _bookmarks.clear(); }

    // --- the file: its path ("" while untitled) and the changed mark
    const std::string& getFilePath() const { return _filePath; }
    void setFilePath(const std::string& path) { _filePath = path; }
    // The name of the file without extension, or the localised "Untitled".
    std::string documentTitle() const;
    bool isChanged() const { return _isChanged; }
    void setChanged(bool changed) { _isChanged = changed; }

    // --- what the sheet outputs read
    // The document as one sheet output draws it: a copy of the format and the
    // skip flags, the objects shared.
    SheetContent sheetContent() const;
    // N: the cells printed on every sheet.
    std::int64_t countPrintedLabels() const;
    // The records a print job holds: the largest data-file record count, or
    // across × down when an object numbers with a counter, else 0.
    std::int64_t pageCount() const;
    std::int64_t counterCount() const;

    // Every object whose merge data comes from a file reads it (after a
    // document was put in place).
    void readMergeDataFiles();
    // Every barcode that previews a merge record takes the frame of the
    // record its host shows, without an undo step.
    void fitBarcodesToShownRecord(const DrawingOptions& drawing);

private:
    std::vector<GraphicPtr> _rects;
    std::vector<GroupPtr> _groups;
    TLabel _tlabel;
    bool _hasLabel = false;
    std::vector<std::uint8_t> _pNonPrnLabel;
    PageSetup _pageSetup;
    std::string _measure;
    std::vector<PlistData> _bookmarks;
    std::string _filePath;
    bool _isChanged = false;
};
