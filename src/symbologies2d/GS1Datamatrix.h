#pragma once
// The GS1 element-string check and the encoder input of GS1 Data Matrix
// (type 48) and GS1 QR Code (type 50).
//
// An element string is a run of elements, each an application identifier in
// round brackets followed by its data: "(01)09501101530003(10)AB12". Creating
// the object checks the string against the AI tables (AppIdentifier.h); the
// caller then reads `errorReason` and, when it is empty, takes the encoder
// input:
//
//   GS1Datamatrix gs1(text);
//   if (gs1.errorReason()) draw *gs1.errorReason() in place of the symbol;
//   else { CDataMatrix dm; dm.setData(gs1.getDataString().c_str(), true); ... }
//
//   GS1QRCode qr(text);  // same check
//   if (!qr.errorReason()) drawGS1QRCodeInFrame(context, frame, qr.elements(), colour);
//
// The check messages are fixed English texts, never localised:
//   "Empty barcode data"
//   "Incorrect Data, Application Identifier in round brackets required."
//   "Incorrect Data"
//   "Incorrect Data, no close bracket"
//   "Application Identifier '%@' not valid"
//   "Data length for AI '%@' should be %ld"
//   "Data length for AI '%@' should be from %ld to %ld"
// ('%@' is the AI, '%ld' the lengths.) Lengths are counted in UTF-16 units, as
// the text system counts characters; the data's characters are not checked
// against any character set, so non-ASCII text reaches the encoder input as
// its UTF-8 bytes.

#include "symbologies2d/MatrixGenerator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GS1Datamatrix {
public:
    GS1Datamatrix() = default;
    // initWithString.
    explicit GS1Datamatrix(std::string_view bytes) { initWithString(bytes); }
    virtual ~GS1Datamatrix() = default;

    // Reads the bytes up to the first zero byte as UTF-8 (text that is not
    // valid UTF-8 counts as empty), clears the message and checks the text.
    void initWithString(std::string_view bytes);
    // Fills the AI and data lists, or sets `errorReason`.
    void isValid(std::string_view text);

    // The encoder input: the leading byte (232, FNC1 in Data Matrix; 29 for QR),
    // then every element's AI and data without brackets, with a GS (29) after
    // each element that is not the last and whose AI GS1 does not give a
    // predefined length. Only meaningful when `errorReason` is empty.
    std::string getDataString() const;
    // The checked elements, for generators that take them one by one.
    std::vector<GS1Element> elements() const;

    // The given bytes followed by the text's UTF-8 bytes.
    static std::string appendNSString(std::string_view text, std::string_view bytes);
    // Data length of the first matching fixed-length entry, or −1.
    static std::int64_t findAiLength(std::string_view ai);
    // (min, max) of the first matching variable-length entry, or (0, 0).
    static std::pair<std::int64_t, std::int64_t> findAiRange(std::string_view ai);

    // The elements as AI and data bytes, with `separator` after each element
    // that needs one (AppIdentifier::needsSeparatorAfter) and is not the last.
    // DataBar Expanded writes "#" there; Data Matrix and QR a GS.
    static std::string joinElements(const std::vector<GS1Element>& elements, char separator);
    // Length in UTF-16 units of UTF-8 text.
    static std::int64_t utf16Length(std::string_view text);

    const std::optional<std::string>& errorReason() const { return _errorReason; }
    void setErrorReason(std::optional<std::string> reason) { _errorReason = std::move(reason); }
    const std::vector<std::string>& aiIdents() const { return _aiIdents; }
    const std::vector<std::string>& aiData() const { return _aiData; }

protected:
    virtual unsigned char leadingByte() const { return 232; }

private:
    std::vector<std::string> _aiIdents;
    std::vector<std::string> _aiData;
    std::optional<std::string> _errorReason;
};

// GS1 QR Code: the same check; the encoder input starts with GS.
class GS1QRCode : public GS1Datamatrix {
public:
    GS1QRCode() = default;
    explicit GS1QRCode(std::string_view bytes) { initWithString(bytes); }

protected:
    unsigned char leadingByte() const override { return 29; }
};
