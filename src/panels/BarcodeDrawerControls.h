#pragma once
// The barcode pane's controls by their tags, which controls a symbology
// offers (a pure function of the type), and the splitting of a sequence's
// data file into pieces.

#include "panels/PaneControls.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Tags 1 to 55 are the pane's tag table; the sequence tabs and the file
// button carry tags of their own from 100.
enum class BarcodeDrawerControl : int {
    Data = 1,                 // field: the barcode's data
    BarType = 2,              // pop-up: the symbologies, tag = type
    BarWidth = 3,             // field: thousandths of an inch (barW and spaceW)
    WidthAdjust = 4,          // field: thousandths of an inch
    BarHeight = 5,            // field: in the measurement unit
    GapOrAttachment = 6,      // pop-up: Code 39's character gap, or the ISBN prefix
    HRT = 7,                  // check boxes of the record's text and check options
    SSymbol = 8,
    ESymbol = 9,
    PrintChChar = 10,
    CheckSymb = 11,
    Bearers = 12,
    BarWidthStepper = 13,     // 8 to 50
    WidthAdjustStepper = 14,  // minus half the bar width to 0
    GapLabel = 15,            // "Char Gap:" or "Attachment:"
    Sequence = 20,            // switch: the objects number their labels
    Counter = 21,             // field: the start value, digits only while typed
    CounterStepper = 22,      // its step follows the increment
    Postamble = 23,
    Increment = 24,
    IncrementStepper = 25,
    Repeat = 26,
    RepeatStepper = 27,
    Path = 28,                // the data file's path (File tab), shown only
    ISBNFormat = 30,          // pop-up: the hyphenation rows, for types 13 and 21
    Prefix = 31,
    TextOnly = 50,            // switch: the labels show the text without bars
    BarHeightStepper = 55,    // 0.1 to 4 inches in the unit
    SequenceTabs = 100,       // tabs "Counter" (index 0) and "File" (index 1)
    Browse = 101,             // button: chooses the data file
};

inline constexpr std::size_t kBarcodeDrawerControlCount = 30;

inline constexpr int drawerTag(BarcodeDrawerControl c) { return static_cast<int>(c); }

// Every control in its order on the pane, with its kind and caption.
std::span<const PaneControlInfo> barcodeDrawerControls();
const PaneControlInfo& barcodeDrawerControlInfo(BarcodeDrawerControl c);
// The position of a control in barcodeDrawerControls().
std::size_t barcodeDrawerControlIndex(BarcodeDrawerControl c);

// The sequence tabs by index: their identifiers.
inline constexpr std::array<const char*, 2> kSequenceTabIdentifiers = {"Counter", "File"};
// Their English titles (string-table keys).
inline constexpr std::array<const char*, 2> kSequenceTabTitles = {"Counter", "Data File"};
inline constexpr int kCounterTab = 0;
inline constexpr int kFileTab = 1;

// The controls a symbology offers: byte k (0 to 13) enables the control of
// tag k + 1, byte 14 pop-up 30; the bar-height stepper follows byte 4. The
// symbology pop-up is always on; the data field while the sequence is off,
// except for the types that take no data (BarAbility::NoData).
using BarcodeDrawerFlags = std::array<bool, 15>;
BarcodeDrawerFlags barcodeDrawerFlags(int type, bool sequenceOn);
// The flag byte of a control, or −1 for a control the flags leave alone.
int barcodeDrawerFlagIndex(BarcodeDrawerControl c);

// A sequence data file's pieces: the bytes cut at every semicolon, comma,
// space, tab, line feed and carriage return. Two delimiters in a row give an
// empty piece; the text after the last delimiter is the last piece, and a
// delimiter at the very end adds none. A piece that is not UTF-8 is skipped.
std::vector<std::string> splitSequenceData(std::span<const std::uint8_t> bytes);
