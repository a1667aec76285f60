#pragma once
// Royal Mail 4-state customer code (type 56): digits and capital letters, an
// ascender start bar, a check character and a full stop bar, at fixed
// dimensions. KIX (KIX.h) reuses it. The barcode object makes one for each
// measurement and drawing; the object changes the working copy it is given
// (bar dimensions) and adds the quiet zone itself.

#include "barcodeengine/TBarInfo.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

struct EngineContext;

// The four bars of a character value (0 to 9 the digits, 10 to 35 A to Z),
// 0 tracker, 1 ascender, 2 descender, 3 full; the row (value div 6) fixes the
// ascenders and the column (value mod 6) the descenders.
std::string_view rm4sccBars(int value);  // four digits '0' to '3'
// The value of a digit or capital letter, −1 for any other byte.
int rm4sccValue(unsigned char c);
// The check character's value of a string of valid characters.
int rm4sccCheckValue(std::string_view data);
// The four-state letters (F, A, D, T) of a whole RM4SCC symbol, start and stop
// included, or of a KIX symbol (no start, check or stop).
std::string rm4sccLetters(std::string_view data, bool kix);

class RM4SCC {
public:
    explicit RM4SCC(TBarInfo* barInfo) : _bi(barInfo) {}
    virtual ~RM4SCC() = default;
    static RM4SCC initWithBarInfo(TBarInfo* barInfo) { return RM4SCC(barInfo); }

    // Draws the symbol (true) or the message in its place (false).
    bool draw(EngineContext& engine);
    // Writes BarRect (quiet zone included) and returns it as origin and size.
    RectF getRectForResolution(const EngineContext& engine, int resolution);

    virtual bool checkLen() const;
    virtual int isValid() const;  // 0 valid, else a reason number
    virtual std::string alertMessage() const;
    virtual std::optional<std::string> alertReason(int reason) const;
    virtual float barcodeWidth() const;  // inches
    int calcCheck() const;
    virtual float drawStart(EngineContext& engine, PointF p, float extra);
    void drawSymbol(EngineContext& engine, PointF& p, int number);
    virtual void drawCheck(EngineContext& engine, PointF& p);
    virtual void drawEnd(EngineContext& engine, PointF p);

    // The message to show, or nothing when the data is valid.
    std::optional<std::string> invalidMessage() const;

protected:
    std::string data() const { return _bi->shortData(); }
    TBarInfo* _bi;  // the working copy, not owned
};
