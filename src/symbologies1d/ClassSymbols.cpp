/*
 * Measures, validates and draws the barcode types that have their own symbol classes, choosing the
 * class by a switch on the record's type. Public functions that change a record work on a local
 * copy, because unit conversion and measuring overwrite its widths and BarRect; getMoreBarRect and
 * drawBarCodeMore instead work on the caller's record. Drawing runs in a fixed order:
 * prepareClassSymbol converts and measures, the drawing origin is set, then the class draws from
 * the record or into an inset of the frame. ClassSymbolFamily offers the same functions to callers
 * that work through SymbologyFamily. The frame size and the drawing insets must agree, since one
 * adds the border that the other takes off.
 */
#include "symbologies1d/ClassSymbols.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/CBarCode.h"
#include "symbologies1d/IntelligentBarcode.h"
#include "symbologies1d/KIX.h"
#include "symbologies1d/RM4SCC.h"
#include "symbologies1d/Pharmacode.h"
#include "symbologies1d/Planet.h"
#include "symbologies1d/SymbolImage.h"
#include "symbologies1d/Telepen.h"
#include "symbologies1d/LinearDispatch.h"

#include <cmath>

namespace {

constexpr double k = 72.0 / 1000.0;  // points per thousandth of an inch

RectF inset(const RectF& r, double d) { return RectF(r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d); }

// Configures a Code 11/93/MSI object from the record at resolution r.
void configure(CBarCode& code, const TBarInfo& record, double r) {
    // The narrow width is the mean of bar and space width, turned from thousandths of an inch into
    // units at resolution r. With both at 13 it is 13 × 0.072 = 0.936 at 72, and 1.872 at 144.
    code.SetNarrowWidth((record.barW + record.spaceW) / 2 * k * r / 72);
    code.widthCorrection = -record.widthAdjust * k * r / 72;
    // Unlike the widths, the bar height is multiplied by the resolution alone, so barH counts
    // inches here.
    code.barHeight = record.barH * r;
    code.showText = record.HRT;
    code.addCheckChars = record.CheckSymb;
    code.showCheckChars = record.eSymbol;
    // The constructor has already run Prepare with the default widths and check settings. It must
    // run again after the fields above are set, or the code string and total width would not
    // follow them.
    code.Prepare(record);
}

// KIX is handled through its RM4SCC base, so callers measure, draw and validate both types with
// the same calls. The object gets the record's address, and measuring leaves its result in that
// record's BarRect.
std::unique_ptr<RM4SCC> makeFourState(TBarInfo* record) {
    if (record->type == kKIX) return std::make_unique<KIX>(record);
    return std::make_unique<RM4SCC>(record);
}

// Takes the widths from the record as it stands, so the caller converts them to drawing units
// before calling when it means to measure or draw.
Telepen makeTelepen(TBarInfo* record) {
    Telepen telepen(record);
    telepen.setBarData(record->shortData());
    telepen.setMode(record->type == kTelepenNumeric ? 2 : 1);
    return telepen;
}

}  // namespace

bool isClassSymbolType(int type) {
    return isBarTypeOfFamily(type, BarcodeFamily::CodeClass) || isBarTypeOfFamily(type, BarcodeFamily::SymbolClass);
}

Rect getMoreBarRect(const EngineContext& engine, TBarInfo& record, short resolution) {
    const double r = resolution;
    Rect Q;
    auto code = makeCodeClass(record);
    if (code && code->valid) {
        // Measuring is done at 72 and the finished rectangle is scaled to the asked resolution.
        // GetBarRect truncates, so a symbol 100.6 wide counts as 100 at 72 and is then scaled by r
        // / 72.
        configure(*code, record, 72);
        code->textOffset = record.hrtOffset;
        Q = code->GetBarRect();
        setShortRect(Q, Q.left * r / 72, Q.top * r / 72, Q.right * r / 72, Q.bottom * r / 72);
    } else {
        // Data that fails validation, or a type without a code class, still gets a rectangle: as
        // wide as its error text and as high as the bars, so that the message has room.
        const int w = errorTextWidth(record.type);
        setShortRect(Q, 0, 0, r * w / 72, record.barH * r);
    }
    // The quiet zone is truncated to whole units, and the negative inset grows the rectangle by it
    // on each side. A space of 0.1 at 72 gives 7.2, so 7, and the width grows by 14.
    const int q = static_cast<int>(engine.settings.spaceAroundBarcode * r);
    insetShortRect(Q, -q, -q);
    record.BarRect = Q;
    return Q;
}

void drawBarCodeMore(EngineContext& engine, TBarInfo& record, short resolution) {
    const double r = resolution;
    const double q = engine.settings.spaceAroundBarcode * r;
    auto code = makeCodeClass(record);
    if (!code) return;
    // Validation comes before configure, so refused data draws only its message. BarRect must
    // already hold the result of getMoreBarRect, since both paths below use it.
    if (code->Validate(record) != 0) {
        // The type's error text, centred in the symbol's frame as the engine draws it.
        Rect frame = record.BarRect;
        // BarRect is measured around the origin, so it is moved until its top left corner lies at
        // pt.
        offsetShortRect(frame, record.pt.h - frame.left, record.pt.v - frame.top);
        Str255 text;
        getBarcodeErrorText(record.type, text);
        const Font systemFont = Font::systemFont(9);
        const int w = static_cast<int>(pStringWidthInFont(text, systemFont));
        // An eighth of an inch is kept free at the top before halving the rest, which puts the
        // text position below the middle. At 72, e is 9, and in a frame 72 high the text goes to 9
        // + 63 / 2 = 40 below the top.
        const int e = resolution / 8;
        const int h = frame.left + (frame.right - frame.left - w) / 2;
        const int v = frame.top + e + (frame.bottom - frame.top - e) / 2;
        drawPStringAtPoint(engine, systemFont, text, Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)});
        return;
    }
    configure(*code, record, r);
    // The bars start inside the quiet zone that getMoreBarRect added around them, so the origin
    // moves in from pt by the same truncated amount.
    code->origin = Point{static_cast<std::int16_t>(record.pt.v + static_cast<int>(q)),
                         static_cast<std::int16_t>(record.pt.h + static_cast<int>(q))};
    code->resolution = resolution;
    code->textFont = record.font;
    code->textOffset = record.hrtOffset;
    code->barRect = record.BarRect;
    code->textAlignment = record.textAlign;
    code->textHeight = record.TextHeight;
    code->drawTextAndBars(engine);
}

SizeF classSymbolFrameSize(const TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings) {
    // No drawing context is passed, as only measurements are taken from this engine.
    EngineContext engine(barcode, nullptr, settings);
    TBarInfo L = record;
    const std::string s = L.shortData();
    // Reads BarRect when called, so the measuring call has to come first. The 8 is the 4-point
    // handle width on both sides.
    auto fromBarRect = [&] {
        return SizeF{double(L.BarRect.right - L.BarRect.left + 8), double(L.BarRect.bottom - L.BarRect.top + 8)};
    };
    switch (L.type) {
    // The Pharmacodes are measured with the bar width and height they are
    // drawn with, so that a changed width or height resizes the frame too.
    case kPharmacode2: {
        convertToDrawingUnits(L, true);
        Pharmacode2 p(s);
        p.setWidth(static_cast<float>(L.barW));
        p.setHeight(static_cast<float>(L.barH * engine.resolution));
        const RectF r = p.getRect();
        // The 16 matches the inset of 8 per side that drawClassSymbol uses for the Pharmacodes;
        // changing one without the other would shift or resize the symbol in its frame.
        return {r.width + 16, r.height + 16};
    }
    case kPharmacode: {
        convertToDrawingUnits(L, true);
        Pharmacode p(s);
        p.setWidth(static_cast<float>(L.barW));
        // barW is used as convertToDrawingUnits left it, while the width adjustment is still
        // multiplied by k here.
        p.setWidthAdjust(static_cast<float>(L.widthAdjust * k));
        p.setHeight(static_cast<float>(L.barH * engine.resolution));
        const RectF r = p.getRect();
        return {r.width + 16, r.height + 16};
    }
    case kTelepen:
    case kTelepenNumeric: {
        // The adjustment moves width from spaces to bars, so a bar and a space together keep their
        // size. With 13, 13 and an adjustment of 2 they become 1.08 and 0.792, still 26 × 0.072 =
        // 1.872. This must happen before makeTelepen reads the record.
        L.barW = (L.barW + L.widthAdjust) * k;
        L.spaceW = (L.spaceW - L.widthAdjust) * k;
        const RectF r = makeTelepen(&L).getRect(engine);
        return {r.width + 8, r.height + 8};
    }
    case kIntelligentMail: {
        // The size depends on the resolution alone, so the frame is the same for any data.
        const RectF r = IntelligentBarcode::getRect(72);
        return {r.width + 8, r.height + 8};
    }
    case kPlanet:
        Planet(&L).getRectFroResolution(engine, 72);
        return fromBarRect();
    case kRM4SCC:
    case kKIX:
        makeFourState(&L)->getRectForResolution(engine, 72);
        return fromBarRect();
    case kCode11:
    case kCode93:
    case kMSI:
        getMoreBarRect(engine, L, 72);
        return fromBarRect();
    default:
        return {8, 8};
    }
}

namespace {

// Brings the record to the units its type draws in and measures it into its
// BarRect; false for a type no symbol class draws.
bool prepareClassSymbol(EngineContext& engine, TBarInfo& L) {
    switch (L.type) {
    case kCode11:
    case kCode93:
    case kMSI:
        // The text metrics are computed before measuring, because getMoreBarRect reads the
        // record's hrtOffset.
        computeHRTMetrics(engine, L, 72);
        getMoreBarRect(engine, L, 72);
        return true;
    case kIntelligentMail: {
        const RectF r = IntelligentBarcode::getRect(72);
        setShortRect(L.BarRect, 0, 0, r.width, r.height);
        return true;
    }
    case kPharmacode:
    case kPharmacode2:
    case kTelepen:
    case kTelepenNumeric:
        computeHRTMetrics(engine, L, 72);
        // BarRect is left as the record had it for these types; only the units change here, and
        // the switch in drawClassSymbol builds the object from the converted record.
        convertToDrawingUnits(L, true);
        return true;
    case kPlanet: Planet(&L).getRectFroResolution(engine, 72); return true;
    case kRM4SCC:
    case kKIX: makeFourState(&L)->getRectForResolution(engine, 72); return true;
    default: return false;
    }
}

}  // namespace

Rect measureClassSymbol(const TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings) {
    EngineContext engine(barcode, nullptr, settings);
    TBarInfo L = record;
    // The result is ignored on purpose of returning a rectangle in every case: for a type not
    // handled here, BarRect comes back as it was given.
    prepareClassSymbol(engine, L);
    return L.BarRect;
}

Rect drawClassSymbol(const TBarInfo& record, const BarcodeDrawingHost* barcode, DrawingContext& context,
                     const RectF& frame, const BarcodeSettings& settings) {
    EngineContext engine(barcode, &context, settings);
    TBarInfo L = record;
    const std::string s = L.shortData();
    if (!prepareClassSymbol(engine, L)) return L.BarRect;
    // Saved before drawing, because the Telepen case below overwrites BarRect and the caller is to
    // get the measured rectangle.
    const Rect measured = L.BarRect;
    // The drawing origin: the frame's origin, truncated, plus the handle width.
    L.pt = Point{static_cast<std::int16_t>(static_cast<int>(frame.y) + 4), static_cast<std::int16_t>(static_cast<int>(frame.x) + 4)};
    // Draw.
    switch (L.type) {
    case kCode11:
    case kCode93:
    case kMSI: drawBarCodeMore(engine, L, 72); break;
    case kIntelligentMail: {
        IntelligentBarcode mail;
        mail.Bars(s);
        // Takes off the 4 points per side that classSymbolFrameSize added, so the symbol fills
        // what is left of the frame.
        mail.drawRect(engine, inset(frame, 4));
        break;
    }
    case kPharmacode: {
        Pharmacode p(s);
        p.setWidth(static_cast<float>(L.barW));
        p.setWidthAdjust(static_cast<float>(L.widthAdjust * k));
        p.setHeight(static_cast<float>(L.barH * engine.resolution));
        p.drawRect(engine, inset(frame, 8));
        break;
    }
    case kPharmacode2: {
        Pharmacode2 p(s);
        p.setWidth(static_cast<float>(L.barW));
        p.setHeight(static_cast<float>(L.barH * engine.resolution));
        p.drawRect(engine, inset(frame, 8));
        break;
    }
    case kTelepen:
    case kTelepenNumeric: {
        Telepen telepen = makeTelepen(&L);
        // Telepen gets a BarRect of the whole frame's size, handles included, while it draws into
        // the inset rectangle.
        setShortRect(L.BarRect, 0, 0, frame.width, frame.height);
        telepen.drawRect(engine, inset(frame, 4));
        break;
    }
    case kPlanet: Planet(&L).drawSelf(engine); break;
    case kRM4SCC:
    case kKIX: makeFourState(&L)->draw(engine); break;
    default: break;
    }
    return measured;
}

bool classSymbolDataIsValid(const TBarInfo& record) {
    TBarInfo L = record;
    const std::string s = L.shortData();
    switch (L.type) {
    case kCode11:
    case kCode93:
    // The dereference relies on makeCodeClass returning an object for each of these three types.
    case kMSI: return makeCodeClass(L)->valid;
    case kIntelligentMail: return encodeIntelligentMail(s).error == IntelligentMailError::None;
    // The limits are those of the symbology. Sixteen bars of value 1 or 2, doubling in weight,
    // reach 2 × 65535 = 131070, and two narrow bars give 1 + 2 = 3.
    case kPharmacode: return pharmacodeValue(s, 3, 131070).has_value();
    // Here each bar is a digit from 1 to 3 in base 3: two bars give at least 3 + 1 = 4, and
    // sixteen reach 3 × 21523360 = 64570080.
    case kPharmacode2: return pharmacodeValue(s, 4, 64570080).has_value();
    case kTelepen:
    // isValid returns a code in which 0 means accepted; classSymbolMessage tells 1 from the other
    // codes.
    case kTelepenNumeric: return makeTelepen(&L).isValid() == 0;
    case kPlanet: return Planet::isValidData(s);
    case kRM4SCC:
    case kKIX: return !makeFourState(&L)->invalidMessage();
    default: return false;
    }
}

// Meant for data that classSymbolDataIsValid has refused. For accepted data some types would still
// return a refusal text, so refusal checks validity first.
std::string classSymbolMessage(const TBarInfo& record) {
    TBarInfo copy = record;
    const std::string data = copy.shortData();
    switch (copy.type) {
    case kIntelligentMail:
        return std::string(encodeIntelligentMail(data).error == IntelligentMailError::Identifier
                               ? kIntelligentMailIdentifierMessage
                               : kIntelligentMailLengthMessage);
    case kPlanet: return std::string(kPlanetMessage);
    case kTelepen:
    case kTelepenNumeric:
        return std::string(makeTelepen(&copy).isValid() == 1 ? kTelepenASCIIMessage : kTelepenDigitsMessage);
    case kRM4SCC:
    case kKIX: return makeFourState(&copy)->invalidMessage().value_or("");
    default: return std::string(barcodeErrorText(copy.type));
    }
}

namespace {

// The Code 11, Code 93 and MSI classes and the postal and pharmaceutical
// symbol classes, measured and drawn in the object's frame.
class ClassSymbolFamily final : public SymbologyFamily {
public:
    SymbolMeasure measure(const SymbolInput& symbol) const override {
        SymbolMeasure result;
        const SizeF size = classSymbolFrameSize(symbol.record, symbol.barcode, symbol.settings);
        // A size that is not positive leaves the result's frame at its default.
        if (size.width > 0 && size.height > 0) result.frame = size;
        result.measured = measureClassSymbol(symbol.record, symbol.barcode, symbol.settings);
        return result;
    }
    SymbolOutcome draw(const SymbolInput& symbol, const SymbolDrawing& drawing) const override {
        drawClassSymbol(symbol.record, symbol.barcode, drawing.context, symbol.frame, symbol.settings);
        return {};
    }
    std::optional<std::string> refusal(const SymbolInput& symbol) const override {
        if (classSymbolDataIsValid(symbol.record)) return std::nullopt;
        return classSymbolMessage(symbol.record);
    }
};

}  // namespace

const SymbologyFamily& classSymbolFamily() {
    // The family holds no state, so one static object serves all callers and the returned
    // reference stays valid.
    static constexpr ClassSymbolFamily family{};
    return family;
}

bool symbolDataIsValid(const TBarInfo& record, const BarcodeDrawingHost* barcode, const BarcodeSettings& settings) {
    if (isClassSymbolType(record.type)) return classSymbolDataIsValid(record);
    return engineDataIsValid(record, barcode, settings);
}

std::unique_ptr<DrawingContext> renderSymbolImage(const TBarInfo& record, BarcodeDrawingHost* barcode, double dpi) {
    if (!isClassSymbolType(record.type)) return renderEngineSymbolImage(record, barcode, dpi);
    const SizeF frame = classSymbolFrameSize(record, barcode);
    const double margin = 12;
    const Colour white = Colour::white();
    // The size is rounded up before the margins are added, so a frame 100.3 wide gives 101 + 24 =
    // 125. The symbol is placed at the margin from the top left, and the rounding surplus falls on
    // the right and bottom.
    auto context = DrawingContext::forImage({std::ceil(frame.width) + 2 * margin, std::ceil(frame.height) + 2 * margin},
                                            dpi, &white);
    if (!context || !context->ok()) return nullptr;
    // Drawn with default settings, as the frame was measured above; different settings in the two
    // calls would make the symbol and its frame disagree.
    drawClassSymbol(record, barcode, *context, RectF(margin, margin, frame.width, frame.height));
    return context;
}
