#pragma once
// The barcode object's side of its generated 2-D symbols: QR Code (types 25
// and 50), PDF417 (43) and Aztec Code (45). These functions place a symbol in
// the object's frame, apply the line-end setting to QR data, name the alert a
// failed symbol raises, and give the frame a PDF417 symbol needs.
//
// Inside the frame the symbol keeps a margin: the quiet zone plus 2 points for
// QR and Aztec, 6 points for PDF417.

#include "barcodeengine/BarcodeSettings.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "symbologies2d/MatrixGenerator.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DrawingContext;

// The alert messages of symbols that could not be made.
inline constexpr const char* kQRCodeAlertMessage = "QRCode Code error";
inline constexpr const char* kAztecAlertMessage = "Aztec Code error";
inline constexpr const char* kPDF417AlertMessage = "PDF417 Code error";

// Each draws its symbol into `frame` (the object's frame rectangle) in
// `colour` with the quiet zone and symbol options of `settings`, and returns
// the alert message when no symbol could be made, nothing when it was drawn or
// when there was nothing to draw. Empty data draws nothing and raises no alert.
std::optional<std::string> drawQRCodeInFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                             const Colour& colour, const BarcodeSettings& settings = {});
// The elements of an element string that the GS1 check accepted; line ends
// are left as they are.
std::optional<std::string> drawGS1QRCodeInFrame(DrawingContext& context, const RectF& frame,
                                                std::vector<GS1Element> elements, const Colour& colour,
                                                const BarcodeSettings& settings = {});
std::optional<std::string> drawAztecInFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                            const Colour& colour, const BarcodeSettings& settings = {});
std::optional<std::string> drawPDF417InFrame(DrawingContext& context, const RectF& frame, std::string_view data,
                                             const Colour& colour, const BarcodeSettings& settings = {});

// The data of a QR Code with the setting "New Line Terminator Mode" applied:
// when it is present and above 0, every line feed becomes carriage return and
// line feed. All other bytes stay as they are.
std::string applyLineEndMode(std::string_view data, const BarcodeSettings& settings);

// The frame a PDF417 object of the current frame width `frameWidth` needs for
// `data`: the symbol's frame from `PDF417Code::getRect` plus 8 points across
// and 4 down. The symbol width asked for is the frame width less the quiet
// zone on both sides and the 8 points, so that an object measured again keeps
// its frame; a frame too narrow for that asks for 100 points. Data no symbol
// can be made of gives an empty size: the object keeps the frame it has.
SizeF pdf417FrameSize(std::string_view data, double frameWidth, const BarcodeSettings& settings = {});
