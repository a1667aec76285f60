// render_document DOC.stwd OUT.pdf|OUT.png [--dpi N] [--page N] [--range FROM-TO]
//
// Renders a document's label sheets through the program's own path, without a
// display. The document is read with the checks of File ▸ Open. OUT.pdf gets
// every sheet page, as Save As PDF writes them; OUT.png one sheet (page 1
// unless --page) at 72 dots per inch unless --dpi. The sheets are plain
// (the whole sheet, filled across first, no calibration offset) unless
// --range asks for the labels FROM to TO (counted from 1), as the print
// dialog's range does. Prints the page count. Exits 0 when the file was
// written, 1 with the message when the document cannot be read, a page does
// not exist or the file cannot be written, 2 for usage errors. Objects whose
// picture cannot be read (they draw without it) are named on the error
// output, as the window's alert names them, and so are the labels drawn
// without a QR, Aztec or PDF417 symbol their data cannot make.
//
// The user's settings and data are neither read nor changed: the tool keeps
// its settings and data folders of its own for the run.

#include "document/DocumentFile.h"
#include "document/DocumentHost.h"
#include "document/DocumentSheets.h"
#include "document/LabelDocument.h"
#include "document/SymbolFailures.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/SequenceDataFile.h"
#include "platform/DrawingContext.h"
#include "platform/FileUtil.h"
#include "platform/Settings.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <signal.h>

namespace {

// Settings and data folders of the tool's own for the run, removed at the
// end, so that a document's barcodes start from the defaults and nothing is
// written into the user's folders. A run stopped by SIGINT (Ctrl+C), SIGTERM
// (kill) or SIGHUP (its terminal closed) removes them too: those signals are
// blocked in every thread and taken by one thread of its own, which removes
// the folder and then ends the process by the same signal, so the caller
// still sees how it ended. SIGKILL (kill -9) cannot be caught or blocked: a
// run killed so leaves its folder "render_document.XXXXXX" in the temporary
// folder.
class PrivateFolders {
public:
    PrivateFolders() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        // Blocked before the folder exists and before any other thread is
        // made (threads inherit the mask), so no signal ends the run unseen.
        sigset_t stops;
        sigemptyset(&stops);
        for (int stop : kStopSignals) sigaddset(&stops, stop);
        if (pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) return;
        std::string pattern = (base / "render_document.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        _folder = pattern;
        setenv("XDG_CONFIG_HOME", (_folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (_folder / "data").c_str(), 1);
        std::thread([stops, folder = _folder] {
            int stop = 0;
            if (sigwait(&stops, &stop) != 0) return;
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            // Ended by the same signal, as if it had not been caught.
            std::signal(stop, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, stop);
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            std::raise(stop);
            std::_Exit(128 + stop);
        }).detach();
    }
    ~PrivateFolders() {
        std::error_code error;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, error);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;
    bool ok() const { return !_folder.empty(); }

private:
    static constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
    std::filesystem::path _folder;
};

// The window's alerts become the tool's message: the title, then the text.
void printAlert(std::string_view title, const std::string& message) {
    std::fprintf(stderr, "%s %s\n", localizedText(title).c_str(), message.c_str());
}

std::optional<long long> number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s DOC.stwd OUT.pdf|OUT.png [--dpi N] [--page N] [--range FROM-TO]\n", program);
    return 2;
}

// Why nothing was merged from a data file: the reader itself says only that
// it could not, so the file is looked at again the way it reads it.
std::string dataFileProblem(const std::string& path) {
    std::string error;
    const auto bytes = readFileBytes(path, kSequenceDataFileMaxBytes, &error);
    if (!bytes) {
        if (error.starts_with("File too large")) {
            return "it is larger than " + std::to_string(kSequenceDataFileMaxBytes >> 20) + " MB";
        }
        return error;
    }
    std::string reason;
    if (!sequenceRecordsFromBytes(*bytes, &reason)) {
        if (reason == kDataFileNotTextReason) return "it is neither UTF-8 nor UTF-16 text; save it as UTF-8 text";
        return reason;
    }
    return "it could not be read";
}

// The lines that say what the pages lack, each on stderr, while the exit
// status stays 0 when the pages are written: every data file nothing was
// merged from (once, however many objects name it).
void reportWhatWasLeftOut(const LabelDocument& document) {
    std::set<std::string> reported;
    for (const GraphicPtr& object : document.rects()) {
        const Sequence& sequence = object->getSequence();
        if (!object->fileSequenceEnabled() || !sequence.dataFileFailed()) continue;
        if (!reported.insert(sequence.path()).second) continue;
        std::fprintf(stderr, "nothing merged from the data file %s: %s\n", sequence.path().c_str(),
                     dataFileProblem(sequence.path()).c_str());
    }
}

// The labels drawn without their barcode symbol, named as the window's alert
// names them after a print.
void reportSymbolFailures(const LabelDocument& document) {
    const std::string report = symbolFailuresReport(takeSymbolFailures(document.rects()));
    if (!report.empty()) printAlert(kSymbolFailuresTitle, report);
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    const std::string documentPath = argv[1];
    const std::string output = argv[2];
    const bool pdf = endsWith(output, ".pdf");
    if (!pdf && !endsWith(output, ".png")) return usage(argv[0]);
    double dpi = 72;
    int page = 1;
    std::optional<LabelRange> range;
    for (int i = 3; i < argc; i += 2) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) return usage(argv[0]);
        const std::string_view value = argv[i + 1];
        if (option == "--dpi") {
            const auto n = number(value);
            if (!n || *n < 18 || *n > 1200) {
                std::fprintf(stderr, "resolution must lie between 18 and 1200 dpi\n");
                return 2;
            }
            dpi = static_cast<double>(*n);
        } else if (option == "--page") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 2147483647) return usage(argv[0]);
            page = static_cast<int>(*n);
        } else if (option == "--range") {
            const std::size_t dash = value.find('-');
            if (dash == std::string_view::npos) return usage(argv[0]);
            const auto from = number(value.substr(0, dash));
            const auto to = number(value.substr(dash + 1));
            if (!from || !to || *from < 1 || *to < *from) return usage(argv[0]);
            range = LabelRange{*from, *to};
        } else {
            return usage(argv[0]);
        }
    }

    const PrivateFolders folders;
    if (!folders.ok()) {
        std::fprintf(stderr, "cannot make temporary settings and data folders\n");
        return 2;
    }
    // The objects' host answers as a window that has just opened the
    // document, and as an output (zoom 1, printing) while the sheets are drawn.
    DocumentHost host;
    LabelDocument document;
    document.setTLabel(TLabel(), true);
    std::string message;
    if (!openDocumentFile(document, documentPath, host, &message)) {
        printAlert("Open Document:", message);
        return 1;
    }
    if (const std::string unread = unreadPicturesReport(document); !unread.empty())
        printAlert(kUnreadPicturesTitle, unread + localizedText(kUnreadPicturesNote));
    reportWhatWasLeftOut(document);

    SheetOptions options;
    options.readMarks(Settings::standard());
    options.range = range;
    const int pages = knowsPageRange(document, options);
    DrawingOptions drawing = host.drawingOptions();
    drawing.printing = drawing.printCommand = true;
    host.setDrawingOptions(drawing);
    std::string error;
    if (pdf) {
        const std::optional<int> written = writeSheetsPDF(document, output, options, drawing, &error);
        if (!written) {
            std::fprintf(stderr, "cannot write %s: %s\n", output.c_str(), error.c_str());
            return 1;
        }
        reportSymbolFailures(document);
        std::printf("%d\n", *written);
        return 0;
    }
    if (page > pages) {
        std::fprintf(stderr, "the document has %d pages\n", pages);
        return 1;
    }
    const Colour white = Colour::white();
    auto context = DrawingContext::forImage(document.pageSetup().paperSize(), dpi, &white);
    if (!context || !context->ok()) {
        std::fprintf(stderr, "cannot make a picture of the sheet at %g dpi\n", dpi);
        return 1;
    }
    if (!drawSheetPage(document, *context, page, options, drawing)) {
        std::fprintf(stderr, "an object of the sheet could not be drawn\n");
        return 1;
    }
    if (!context->writePNG(output)) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    reportSymbolFailures(document);
    std::printf("%d\n", pages);
    return 0;
}
