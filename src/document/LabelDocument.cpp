/*
 * Keeps the parts of a document in step while they are replaced, and answers what the sheet
 * outputs ask. Objects and groups change together in setContent, and the skip flags follow the
 * format's cell count in setTLabel. The counting methods hand the document's own data to free
 * functions of the same names.
 */
#include "document/LabelDocument.h"

#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "print/SheetLayout.h"
#include "print/SheetRenderer.h"

#include <algorithm>
#include <filesystem>

void LabelDocument::setContent(std::vector<GraphicPtr> objects, std::vector<GroupPtr> groups, ObjectHost* host) {
    // Groups unlink their members as they go.
    _groups.clear();
    // Others may still share the old objects, so these drop their host before the list lets go of
    // them.
    for (const GraphicPtr& o : _rects) o->setMainView(nullptr);
    _rects = std::move(objects);
    for (const GraphicPtr& o : _rects) o->setMainView(host);
    _groups = std::move(groups);
    for (const GroupPtr& g : _groups) {
        // Members get a plain pointer to their group, which _groups keeps alive.
        for (ColorRect* m : g->getObjects()) m->setGroup(g.get());
        g->setRectsView(host);
    }
}

void LabelDocument::setTLabel(const TLabel& label, bool init) {
    _tlabel = label.copy();
    _hasLabel = true;
    // Negative counts become 0 before the cast, which would otherwise wrap them to huge sizes.
    // Counts of 3 and 8 give 24 flags.
    const std::size_t cells = static_cast<std::size_t>(std::max<int>(0, _tlabel.getnum_label())) *
                              static_cast<std::size_t>(std::max<int>(0, _tlabel.getnum_downlabel()));
    // Without init only the total matters: going from 3 by 8 to 4 by 6 keeps the 24 flags as they
    // are.
    if (init || _pNonPrnLabel.size() != cells) _pNonPrnLabel.assign(cells, 0);
}

void LabelDocument::takeCellFlags(const std::vector<std::uint8_t>& flags) {
    // With 24 cells, 30 flags are cut to 24, while 10 flags replace the first 10 and leave the
    // others.
    std::copy_n(flags.begin(), std::min(flags.size(), _pNonPrnLabel.size()), _pNonPrnLabel.begin());
}

void LabelDocument::takePage(std::optional<int> orientation, std::optional<SizeF> paperSize) {
    if (!orientation) return;
    PageSetup page = _pageSetup;
    page.setOrientation(*orientation);
    if (paperSize) page.setPaperSize(*paperSize);
    _pageSetup = page;
}

void LabelDocument::restoreBookmarks(const std::vector<PlistData>& bookmarks) {
    _bookmarks.insert(_bookmarks.end(), bookmarks.begin(), bookmarks.end());
}

std::string LabelDocument::documentTitle() const {
    if (_filePath.empty()) return localizedText("Untitled");
    // Only the last extension goes: "b.c.stwd" gives "b.c".
    return std::filesystem::path(_filePath).stem().string();
}

SheetContent LabelDocument::sheetContent() const {
    SheetContent content;
    content.label = _tlabel.copy();
    content.skipFlags = _pNonPrnLabel;
    content.objects = _rects;
    return content;
}

std::int64_t LabelDocument::countPrintedLabels() const {
    // The leading :: is needed, as the member's name hides the free function. An empty flag list
    // is passed as null.
    return ::countPrintedLabels(_tlabel, _pNonPrnLabel.empty() ? nullptr : &_pNonPrnLabel);
}

std::int64_t LabelDocument::pageCount() const { return ::pageCount(_rects, _tlabel); }

std::int64_t LabelDocument::counterCount() const { return ::counterCount(_rects, _tlabel); }

void LabelDocument::readMergeDataFiles() {
    for (const GraphicPtr& o : _rects)
        if (o->fileSequenceEnabled()) o->getseq_datafile();
}

void LabelDocument::fitBarcodesToShownRecord(const DrawingOptions& drawing) {
    for (const GraphicPtr& o : _rects)
        if (auto* barcode = dynamic_cast<ColorBarcode*>(o.get())) barcode->fitFrameToShownRecord(drawing);
}
