/*
 * Gathers the records that barcodes could not draw and turns them into readable text.
 * takeSymbolFailures groups them by alert message, addSymbolFailures merges one such map into
 * another, and symbolFailuresReport writes a line per message through labelRuns. The sets keep
 * records sorted and unique, which labelRuns relies on to find runs in one pass.
 */
#include "document/SymbolFailures.h"

#include "barcode/ColorBarcode.h"
#include "localisation/Language.h"
#include "localisation/TextFormat.h"

namespace {

constexpr std::string_view kFailureLine = "%1$@: labels %2$@";
constexpr std::string_view kMoreLabels = "and %ld more";

// "1, 3–5, 9" for the records {0, 2, 3, 4, 8}.
std::string labelRuns(const std::set<std::int64_t>& records) {
    std::string text;
    std::size_t runs = 0;
    std::int64_t left = 0;
    for (auto it = records.begin(); it != records.end();) {
        const std::int64_t first = *it;
        std::int64_t last = first;
        std::size_t count = 1;
        for (++it; it != records.end() && *it == last + 1; ++it, ++count) last = *it;
        // Runs past the limit are still walked, so that their labels, not their runs, are counted:
        // a 13th run of four records adds 4 to the closing count.
        if (runs++ >= kMaxReportedLabelRuns) {
            left += static_cast<std::int64_t>(count);
            continue;
        }
        if (!text.empty()) text += ", ";
        text += std::to_string(first + 1);
        // A run of two is listed as a pair: records 4 and 5 give "5, 6", while 4 to 6 give "5–7".
        if (last > first) text += (last == first + 1 ? ", " : "–") + std::to_string(last + 1);
    }
    if (left > 0)
        text += " " + fillPlaceholders(localizedText(kMoreLabels), kMoreLabels, {std::to_string(left)});
    return text;
}

}  // namespace

SymbolFailures takeSymbolFailures(const std::vector<GraphicPtr>& objects) {
    SymbolFailures failures;
    for (const GraphicPtr& object : objects) {
        auto* barcode = dynamic_cast<ColorBarcode*>(object.get());
        if (!barcode) continue;
        // Two barcodes failing with the same message on one record leave a single entry, so the
        // label is named once.
        for (const auto& [record, message] : barcode->takeFailedOutputRecords()) failures[message].insert(record);
    }
    return failures;
}

void addSymbolFailures(SymbolFailures& failures, const SymbolFailures& more) {
    for (const auto& [message, records] : more) failures[message].insert(records.begin(), records.end());
}

std::string symbolFailuresReport(const SymbolFailures& failures) {
    std::string lines;
    for (const auto& [message, records] : failures) {
        if (records.empty()) continue;
        if (!lines.empty()) lines += "\n";
        lines += fillPlaceholders(localizedText(kFailureLine), kFailureLine,
                                  {localizedText(message), labelRuns(records)});
    }
    return lines;
}
