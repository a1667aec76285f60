#pragma once
// Export Sequence as a state machine: one file per merge record of a barcode's
// numbering or data file, into a folder.
//
// Records from first − 1 to end − 1 (first counted from 1, below 1 read as 1;
// end = M, the data-file record count, when 2 ≤ M < last, else last). For each
// record the barcode takes the record's value; a record without one is
// skipped. The file is named by ExportFileNames.h's rules. When a file of that
// name exists the export pauses on the replace question and the answer resumes
// it: OK replaces the file, anything else skips only this record.
//
// The files are drawn and encoded ahead on worker threads, each worker from a
// copy of the barcode of its own, with the copy in the format's output mode and
// a drawing state of its own: the barcode on the canvas is not touched, and no
// undo step is recorded. This thread takes the files in record order, names
// them, asks the replace question and writes them, so the questions, the files
// written and the files left by an export that stops early are those of one
// thread. At most a few records per worker are held in memory. With an event
// loop (ViewHost::runOnMainThread) this thread goes back to it whenever the
// next file is not made yet, so the window stays live; without one it waits.
//
// A barcode in a turned group is exported as the group bounds it, which only
// the canvas knows: it takes each record's value itself, on this thread, in
// the format's output mode, and gets its record and frame back at the end.
// The document and its changed mark are not touched. Failed files are
// gathered into one alert at the end: how many, the first file's name and why.
// An alert a worker's copy raised while it drew (data its symbology refused)
// is raised on the canvas's barcode by this thread when it takes the record,
// in record order, as the barcode raises it when it draws the record itself.
// The records whose files were made without their symbol are named in one
// alert at the end.

#include "barcode/ColorBarcode.h"
#include "canvas/ExportBuilders.h"
#include "document/SymbolFailures.h"
#include "platform/UndoManager.h"

#include "barcodeengine/TBarInfo.h"
#include "platform/Geometry.h"
#include "platform/WorkAhead.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ColorBarcode;
class DocumentHost;
class RectsView;

class SequenceExport {
public:
    struct Parameters {
        std::string folder;
        int formatTag = 7;
        std::int64_t firstRecord = 1;  // from 1
        std::int64_t lastRecord = 1;   // from 1, included
        std::string prefix;
        double dpi = 600;
        bool useBarcodeText = false;   // "useBarStrAsPath"
        bool cmyk = false;             // "useCMYK"
        std::int64_t recordCount = 0;  // M
        // Worker threads; 0: one per core.
        int workers = 0;
    };

    // `askReplace` puts the replace question for a path; its answer comes back
    // through replaceAnswered (at once or later).
    SequenceExport(RectsView& canvas, std::shared_ptr<ColorBarcode> barcode, Parameters parameters,
                   std::function<void(const std::string& path)> askReplace);
    ~SequenceExport();
    SequenceExport(const SequenceExport&) = delete;
    SequenceExport& operator=(const SequenceExport&) = delete;

    // Runs records until a question is open or all are done.
    void proceed();
    // The answer to the open replace question.
    void replaceAnswered(bool replace);

    bool isWaiting() const { return _question == Question::Asked; }
    bool isFinished() const { return _finished; }
    // The records run are [first, end) (from 0).
    std::int64_t firstIndex() const { return _next0; }
    std::int64_t endIndex() const { return _end; }
    // Files written so far.
    std::int64_t writtenCount() const { return _written; }

    // The failures of the export.
    struct Failures {
        std::int64_t count = 0;
        std::string firstName;
        std::string firstReason;
        ExportWrite::Status firstStatus = ExportWrite::Status::Written;
    };
    const Failures& failures() const { return _failures; }

    // What one record comes to, made ahead of its turn.
    struct RecordFile {
        bool hasValue = false;  // records without a merge value are skipped
        std::string text;       // the barcode's text, for "useBarStrAsPath"
        ExportFile file;
        // The alert the worker's copy raised while it drew the record.
        std::optional<ColorBarcode::RaisedAlert> alert;
        // The alert message when the record's file holds no symbol.
        std::optional<std::string> symbolFailure;
    };

private:
    enum class Question { None, Asked, Answered };
    // The record's file from the worker's own copy of the barcode.
    RecordFile makeRecord(std::int64_t record, int worker);
    // The record's file from the canvas's barcode (in a turned group).
    RecordFile makeRecordInPlace(std::int64_t record);
    void writeRecord(const std::string& path, const ExportFile& file);
    // Puts the barcode back and reports the failures.
    void finish();
    void restoreBarcode();

    RectsView& _canvas;
    std::shared_ptr<ColorBarcode> _barcode;
    Parameters _parameters;
    std::function<void(const std::string& path)> _askReplace;
    ExportBuilders _builders;
    // Turned group: the barcode as it was, put back at the end.
    bool _inPlace = false;
    TBarInfo _keptRecord;
    RectF _keptFrame;
    std::optional<UndoRegistrationPause> _undoPause;
    std::optional<ExportModeScope> _mode;
    // Workers: one copy of the barcode and one drawing state each. Declared
    // before _work, whose threads use them until it is gone.
    std::vector<std::unique_ptr<ColorBarcode>> _copies;
    std::vector<std::unique_ptr<DocumentHost>> _views;
    std::shared_ptr<bool> _alive;
    std::unique_ptr<WorkAhead<RecordFile>> _work;
    RecordFile _pendingFile;
    std::string _extension;
    std::int64_t _next0 = 0;
    std::int64_t _next = 0;
    std::int64_t _end = 0;
    std::int64_t _written = 0;
    Question _question = Question::None;
    bool _replace = false;
    std::string _pendingPath;
    bool _driving = false;
    bool _finished = false;
    bool _restored = false;
    Failures _failures;
    SymbolFailures _symbolFailures;
};
