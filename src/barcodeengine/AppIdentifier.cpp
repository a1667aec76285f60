/*
 * Answers how long the data of a GS1 application identifier may be, from two constant tables: one
 * for a single length, one for a range. The list builders and the direct lookups read the same
 * rows, and matching goes through aiMatches, so a list entry and a lookup agree on what an
 * identifier stands for. Whether an element needs a separator is decided apart from the tables, by
 * the first two digits alone.
 */
#include "barcodeengine/AppIdentifier.h"

#include <iterator>

namespace {

struct FixedLengthRow {
    std::string_view ai;
    std::int64_t length;
};

struct VariableLengthRow {
    std::string_view ai;
    std::int64_t min;
    std::int64_t max;
};

// AI, data length
constexpr FixedLengthRow kFixedLengthAIs[] = {
    {"00", 18},
    {"01", 14},
    {"02", 14},
    {"11", 6},
    {"12", 6},
    {"13", 6},
    {"15", 6},
    {"17", 6},
    {"20", 2},
    {"310y", 6},
    {"311y", 6},
    {"312y", 6},
    {"313y", 6},
    {"314y", 6},
    {"315y", 6},
    {"316y", 6},
    {"320y", 6},
    {"321y", 6},
    {"322y", 6},
    {"323y", 6},
    {"324y", 6},
    {"325y", 6},
    {"326y", 6},
    {"327y", 6},
    {"328y", 6},
    {"329y", 6},
    {"330y", 6},
    {"331y", 6},
    {"332y", 6},
    {"333y", 6},
    {"334y", 6},
    {"335y", 6},
    {"336y", 6},
    {"340y", 6},
    {"341y", 6},
    {"342y", 6},
    {"343y", 6},
    {"344y", 6},
    {"345y", 6},
    {"346y", 6},
    {"347y", 6},
    {"348y", 6},
    {"349y", 6},
    {"350y", 6},
    {"351y", 6},
    {"352y", 6},
    {"353y", 6},
    {"354y", 6},
    {"355y", 6},
    {"356y", 6},
    {"357y", 6},
    {"360y", 6},
    {"361y", 6},
    {"362y", 6},
    {"363y", 6},
    {"364y", 6},
    {"365y", 6},
    {"366y", 6},
    {"367y", 6},
    {"368y", 6},
    {"369y", 6},
    {"3940", 4},
    {"3941", 4},
    {"3942", 4},
    {"3943", 4},
    {"402", 17},
    {"410", 13},
    {"411", 13},
    {"412", 13},
    {"413", 13},
    {"414", 13},
    {"415", 13},
    {"416", 13},
    {"417", 13},
    {"422", 3},
    {"424", 3},
    {"425", 3},
    {"426", 3},
    {"7001", 13},
    {"7003", 10},
    {"8001", 14},
    {"8005", 6},
    {"8006", 18},
    {"8018", 18},
    {"8026", 18},
    {"8100", 6},
    {"8101", 10},
    {"8102", 2},
    {"8111", 4},
};

// AI, shortest data, longest data
constexpr VariableLengthRow kVariableLengthAIs[] = {
    {"10", 1, 20},
    {"21", 1, 20},
    {"22", 1, 29},
    {"23y", 1, 19},
    {"240", 1, 30},
    {"241", 1, 30},
    {"242", 1, 6},
    {"250", 1, 30},
    {"251", 1, 30},
    {"253", 13, 30},
    {"254", 1, 20},
    {"255", 13, 25},
    {"30", 1, 8},
    {"37", 1, 8},
    {"390y", 1, 15},
    {"391y", 3, 18},
    {"392y", 1, 15},
    {"393y", 3, 18},
    {"400", 1, 30},
    {"401", 1, 30},
    {"403", 1, 30},
    {"420", 1, 30},
    {"421", 3, 15},
    {"423", 3, 15},
    {"7002", 1, 30},
    {"7004", 1, 4},
    {"7005", 1, 12},
    {"7007", 6, 12},
    {"7008", 1, 3},
    {"7009", 1, 10},
    {"7010", 1, 2},
    {"7020", 1, 20},
    {"7021", 1, 20},
    {"703y", 3, 30},
    {"710", 1, 20},
    {"711", 1, 20},
    {"712", 1, 20},
    {"713", 1, 20},
    {"714", 1, 20},
    {"723y", 2, 30},
    {"8002", 1, 20},
    {"8003", 14, 30},
    {"8004", 1, 30},
    {"8007", 1, 30},
    {"8008", 8, 12},
    {"8009", 1, 50},
    {"8010", 1, 30},
    {"8011", 1, 12},
    {"8012", 1, 20},
    {"8013", 1, 30},
    {"8020", 1, 25},
    {"8110", 1, 30},
    {"8112", 1, 70},
    {"8200", 1, 70},
    {"90", 1, 30},
    {"9y", 1, 90},
};

// The header states these counts too, so adding or removing a row means changing the number in
// both places.
static_assert(std::size(kFixedLengthAIs) == 89);
static_assert(std::size(kVariableLengthAIs) == 56);

}  // namespace

bool AppIdentifier::aiMatches(std::string_view entry, std::string_view identifier) {
    if (entry == identifier) return true;
    // Testing for an empty entry first keeps back() valid, and equal sizes mean the identifier has
    // a last character to drop. For 310y and 3102 both prefixes are 310, so they match; 310 alone
    // is one character short and does not.
    return !entry.empty() && entry.back() == 'y' && entry.size() == identifier.size() &&
           entry.substr(0, entry.size() - 1) == identifier.substr(0, identifier.size() - 1);
}

std::vector<AppIdentifier> AppIdentifier::fixedLengthAiAray() {
    std::vector<AppIdentifier> list;
    list.reserve(std::size(kFixedLengthAIs));
    // The constructor takes a 32-bit length; the table's values, at most 18, survive the cast.
    for (const FixedLengthRow& row : kFixedLengthAIs)
        list.emplace_back(std::string(row.ai), static_cast<std::int32_t>(row.length));
    return list;
}

std::vector<AppIdentifier> AppIdentifier::variableLengthAiAray() {
    std::vector<AppIdentifier> list;
    list.reserve(std::size(kVariableLengthAIs));
    for (const VariableLengthRow& row : kVariableLengthAIs) list.emplace_back(std::string(row.ai), row.min, row.max);
    return list;
}

// The identifier is passed without its brackets. One that stands only in the variable-length
// table, such as 10, gives no value here.
std::optional<std::int64_t> AppIdentifier::fixedLength(std::string_view identifier) {
    for (const FixedLengthRow& row : kFixedLengthAIs)
        if (aiMatches(row.ai, identifier)) return row.length;
    return std::nullopt;
}

std::optional<std::pair<std::int64_t, std::int64_t>> AppIdentifier::variableRange(std::string_view identifier) {
    // 3921 equals no entry and stops at 392y, which gives 1 to 15.
    for (const VariableLengthRow& row : kVariableLengthAIs)
        if (aiMatches(row.ai, identifier)) return std::pair{row.min, row.max};
    return std::nullopt;
}

bool AppIdentifier::hasPredefinedLength(std::string_view identifier) {
    // Guards the two reads below. An empty or one-character identifier has no predefined length,
    // so needsSeparatorAfter is true for it.
    if (identifier.size() < 2) return false;
    const char a = identifier[0], b = identifier[1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    const int prefix = (a - '0') * 10 + (b - '0');
    // 3102 gives prefix 31 and 410 gives 41, so both are true. 402 gives 40 and is false although
    // the fixed-length table lists it with 17: being in that table does not spare an element its
    // separator.
    return prefix <= 4 || (prefix >= 11 && prefix <= 20) || (prefix >= 31 && prefix <= 36) || prefix == 41;
}
