#pragma once
// Labels printed or exported without a barcode symbol: a QR Code, Aztec Code
// or PDF417 symbol that its data cannot make (the data does not fit at the
// chosen settings). The label is still output, with the symbol left out, and
// the failures are reported once the output has ended, in one message that
// names the labels.

#include "document/LabelDocument.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The alert message of a symbol ("QRCode Code error") and the records
// (counted from 0) whose output drew without it.
using SymbolFailures = std::map<std::string, std::set<std::int64_t>>;

// Takes what the barcodes among `objects` noted while they were output since
// the last take. Taken before an output, it forgets earlier outputs.
SymbolFailures takeSymbolFailures(const std::vector<GraphicPtr>& objects);

// Adds the failures of `more` to `failures`.
void addSymbolFailures(SymbolFailures& failures, const SymbolFailures& more);

// The report's title and text: one line per alert message naming its labels
// counted from 1, runs of labels shortened ("2–5"), at most
// kMaxReportedLabelRuns runs a line. Empty when nothing failed.
inline constexpr std::string_view kSymbolFailuresTitle = "Some labels were made without their barcode:";
std::string symbolFailuresReport(const SymbolFailures& failures);
// A print of thousands of labels names the first runs; the rest are counted.
inline constexpr std::size_t kMaxReportedLabelRuns = 12;
