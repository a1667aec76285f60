// Merge fields of a drawing object: the numbering counter, the records of a
// text data file and the values of a workbook column.

#include "objects/ColorRect.h"

#include "objects/ObjectHost.h"
#include "objects/SequenceDataFile.h"
#include "platform/Log.h"

#include <limits>
#include <optional>
#include <utility>

namespace {

// A numbered object with no text shows a single space, so that the text box
// has a run to carry the merge value's attributes; the space goes again when
// numbering is switched off. The text switching makes of `text`, or nothing
// when it keeps the text.
std::optional<AttributedText> placeholderChange(const AttributedText& text, bool numbering) {
    if (numbering && text.empty()) return AttributedText(" ");
    if (!numbering && text.string() == " ") return AttributedText();
    return std::nullopt;
}

}  // namespace

bool ColorRect::fileSequenceEnabled() const {
    return _seqInfo.isFile() && (!_seqInfo.path().empty() || !_ed.array().empty());
}

RecordRule ColorRect::recordRule() const { return RecordRule::Lines; }

std::int32_t ColorRect::getseq_datafile() {
    std::string reason;
    if (SharedRecords records = SequenceRecordsCache::shared().load(_seqInfo.path(), recordRule(), &reason)) {
        _seqInfo.setSharedSdata(std::move(records));
        _seqInfo.setDataFileFailed(false);
    } else {
        if (!_seqInfo.dataFileFailed() && !_seqInfo.path().empty())
            logMessage("The data file %s is not merged: %s", _seqInfo.path().c_str(), reason.c_str());
        _seqInfo.setDataFileFailed(true, reason == kDataFileNotTextReason);
    }
    std::size_t count = _seqInfo.sdata().size();
    return count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(count);
}

void ColorRect::emptyseq_datafile() {
    _seqInfo.setSdata({});
    _seqInfo.setDataFileFailed(false);
}

const std::vector<std::string>& ColorRect::fileRecords() const {
    if (!_seqInfo.sdata().empty()) return _seqInfo.sdata();
    // Emptied after a print, the records of the last load are still at hand
    // (from memory, not from the file).
    if (!_seqInfo.path().empty()) {
        if (SharedRecords loaded = SequenceRecordsCache::shared().loaded(_seqInfo.path(), recordRule())) {
            _heldRecords = std::move(loaded);
            return *_heldRecords;
        }
    }
    return _seqInfo.sdata();
}

std::int64_t ColorRect::getPageCount() const {
    if (!isSeqActive() || !_seqInfo.isFile()) return 0;
    std::size_t records = !_ed.array().empty() ? _ed.array().size() : fileRecords().size();
    std::int64_t count = static_cast<std::int64_t>(records);
    std::int64_t repeat = _seqInfo.repeatFile();
    if (repeat >= 2) {
        std::int64_t product;
        if (__builtin_mul_overflow(count, repeat, &product)) return std::numeric_limits<std::int64_t>::max();
        return product;
    }
    return count;
}

std::optional<std::string> ColorRect::makeSeqData(std::int64_t n) const {
    if (!isSeqActive() || n < 0) return std::nullopt;
    if (fileSequenceEnabled()) {
        if (_seqInfo.repeatFile() >= 2) n /= _seqInfo.repeatFile();
        const std::vector<std::string>& column = _ed.array();
        if (!column.empty()) {
            if (static_cast<std::uint64_t>(n) >= column.size()) return std::nullopt;
            return column[static_cast<std::size_t>(n)];
        }
        const std::vector<std::string>& records = fileRecords();
        if (static_cast<std::uint64_t>(n) >= records.size()) return std::nullopt;
        return records[static_cast<std::size_t>(n)];
    }
    return _seqInfo.counterValue(n);
}

bool ColorRect::makeSeqBarData(std::int64_t n) { return makeSeqData(n).has_value(); }

void ColorRect::setSequence() {
    if (_mainView) _mainView->invalidateGraphic(nullptr);
}

void ColorRect::setSequenceInfo(const Sequence& seq) {
    placeSequenceInfo(seq, placeholderChange(_text, seq.isPresent()));
}

// The undo puts the text back as it was rather than switching the placeholder
// again: a lone space may be one the user typed or formatted, which the
// placeholder rule would take away or give back bare.
void ColorRect::placeSequenceInfo(const Sequence& seq, std::optional<AttributedText> text) {
    Sequence old = _seqInfo;
    std::optional<AttributedText> oldText;
    if (text) oldText = std::exchange(_text, std::move(*text));
    registerUndo([this, old, oldText] { placeSequenceInfo(old, oldText); }, "Serialization Change");
    _seqInfo = seq;
    // A data file chosen or changed here is loaded now, not while drawing.
    if (_seqInfo.isFile() && !_seqInfo.path().empty() && (_seqInfo.path() != old.path() || _seqInfo.sdata().empty()))
        getseq_datafile();
    updateframeSize();
    if (_mainView) {
        _mainView->invalidateGraphic(nullptr);
        _mainView->invalidateGraphic(this);
        _mainView->objectChanged(this, ObjectAspect::Numbering);
    }
}

void ColorRect::setSequenceEnabled(bool on) { placeSequenceEnabled(on, placeholderChange(_text, on)); }

// Undone with the text as it was, as placeSequenceInfo.
void ColorRect::placeSequenceEnabled(bool on, std::optional<AttributedText> text) {
    bool old = _seqInfo.isPresent();
    std::optional<AttributedText> oldText;
    if (text) oldText = std::exchange(_text, std::move(*text));
    registerUndo([this, old, oldText] { placeSequenceEnabled(old, oldText); }, "Serialization Enabled");
    _seqInfo.setIsPresent(on);
    updateframeSize();
    if (_mainView) {
        _mainView->invalidateGraphic(nullptr);
        _mainView->invalidateGraphic(this);
        _mainView->objectChanged(this, ObjectAspect::Numbering);
    }
}

void ColorRect::setLabelAlignment(std::int32_t alignment) {
    std::int32_t old = _labelAlignmnt;
    registerUndo([this, old] { setLabelAlignment(old); }, "Change Alignment on Label");
    _labelAlignmnt = alignment;
    changed();
}
