#pragma once
// Code 11 (type 17), Code 93 (18) and MSI (19): a small class family with
// virtual operations. An object takes a barcode record, validates its data,
// computes the check characters C and K, builds the code string (start, data,
// C, K, stop), measures it and draws its bars and text.
//
// Character patterns list element widths in modules, bar first, bars and
// spaces alternating; the code string holds the start character as byte 136,
// the stop character as byte 138 and the Code 93 shift characters (values 43
// to 46, which only check characters take) as bytes 143 to 146.

#include "barcodeengine/TBarInfo.h"
#include "platform/Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct EngineContext;

inline constexpr std::uint32_t fourCharCode(const char (&c)[5]) {
    return std::uint32_t(std::uint8_t(c[0])) << 24 | std::uint32_t(std::uint8_t(c[1])) << 16 |
           std::uint32_t(std::uint8_t(c[2])) << 8 | std::uint32_t(std::uint8_t(c[3]));
}

inline constexpr unsigned char kCodeStart = 136;
inline constexpr unsigned char kCodeStop = 138;

// Result codes of Validate.
enum : int {
    kCodeNotDigit = -230,        // spare check that nothing calls
    kCodeLengthRejected = -231,  // base class
    kCodeCharRejected = -232,    // base class
    kMSIBadChar = -241,
    kMSIBadLength = -242,
    kCode11BadData = -243,
    kCode93BadChar = -244,
    kCode93BadLength = -245,
};

class CBarCode {
public:
    CBarCode();
    virtual ~CBarCode() = default;
    CBarCode(const CBarCode&) = delete;
    CBarCode& operator=(const CBarCode&) = delete;

    virtual std::uint32_t GetKind() const { return fourCharCode("CDNN"); }
    virtual std::string GetName() const { return {}; }
    // Validation, check characters, code string and widths; the total width.
    virtual double Prepare(const TBarInfo& record);
    // CheckLength on the record's length byte, then CheckChar per data byte: 0 or a code.
    virtual int Validate(const TBarInfo& record);
    virtual int MaxLength() const { return 0; }
    virtual int CheckLength(int length) const { (void)length; return kCodeLengthRejected; }
    virtual int CheckChar(unsigned char c) const { (void)c; return kCodeCharRejected; }
    // left 0, top 0, right the total width, bottom the bar height (and the
    // text offset and 2 with text), truncated.
    virtual Rect GetBarRect() const;
    virtual void MakeCodeString(std::string_view dataWithCheck);
    // Modules of the character's pattern × module.
    virtual double CharWidth(unsigned char c, double module) const;
    virtual double MaxCharWidth(double module);
    virtual double StringWidth(std::string_view codeString, double module) const;
    virtual double TextAscent() const;
    virtual void DrawBars(EngineContext& engine);
    virtual long SetNarrowWidth(double width);

    // Draws the human-readable text, then the bars; nothing when invalid.
    void drawTextAndBars(EngineContext& engine);

    // The pattern of a code-string character: module widths, bar first; empty
    // for a byte the symbology does not have.
    virtual std::string_view Pattern(unsigned char c) const = 0;
    // The text of the data characters of the code string (and C and K when
    // they are added and shown).
    std::string HumanReadableText() const;

    // Fields, in the order the family has always had them.
    Str255 codeString = {};
    Point origin;
    bool valid = false;
    long checkValueC = 0;
    unsigned char checkCharC = 0;
    unsigned char startChar = 0, stopChar = 0;
    short widestWidth = 0;
    double totalWidth = 0;
    double barHeight = 72;  // drawing units; the text is taken out of it
    double narrowWidth = 1;
    double widthCorrection = 0;  // minus the bar-width adjustment, drawing units
    bool showText = true, addCheckChars = true, showCheckChars = false;
    long resolution = 72;
    std::shared_ptr<const Font> textFont;
    double textOffset = 0;  // points
    Rect barRect;
    long textAlignment = 0;
    double textHeight = 0;  // inches

    long checkValueK = 0;
    unsigned char checkCharK = 0;

protected:
    // C and K of the working data (the data as the symbol carries it).
    virtual void ComputeChecks(std::string& data) = 0;
    // What the symbol carries for the record's data (Code 93: capitals).
    virtual std::string WorkingData(std::string_view data) const { return std::string(data); }
    // Horizontal shift of every bar: half a unit for Code 93 and MSI.
    virtual double BarShift() const { return 0.5; }
};

class CCode11 final : public CBarCode {
public:
    explicit CCode11(const TBarInfo& record) { Prepare(record); }
    std::uint32_t GetKind() const override { return fourCharCode("CD11"); }
    std::string GetName() const override { return "Code 11"; }
    int MaxLength() const override { return 251; }
    int CheckLength(int length) const override;
    int CheckChar(unsigned char c) const override;
    double MaxCharWidth(double module) override;
    long SetNarrowWidth(double width) override;
    std::string_view Pattern(unsigned char c) const override;

protected:
    void ComputeChecks(std::string& data) override;
    double BarShift() const override { return 0; }
};

class CCode93 final : public CBarCode {
public:
    explicit CCode93(const TBarInfo& record) { Prepare(record); }
    std::uint32_t GetKind() const override { return fourCharCode("CD93"); }
    std::string GetName() const override { return "Code 93"; }
    int MaxLength() const override { return 251; }
    int CheckLength(int length) const override;
    int CheckChar(unsigned char c) const override;
    double MaxCharWidth(double module) override;
    std::string_view Pattern(unsigned char c) const override;

protected:
    void ComputeChecks(std::string& data) override;
    std::string WorkingData(std::string_view data) const override;
};

class CMSI final : public CBarCode {
public:
    explicit CMSI(const TBarInfo& record) { Prepare(record); }
    std::string GetName() const override { return "MSI"; }
    int MaxLength() const override { return 251; }
    int CheckLength(int length) const override;
    int CheckChar(unsigned char c) const override;
    double MaxCharWidth(double module) override;
    std::string_view Pattern(unsigned char c) const override;

protected:
    void ComputeChecks(std::string& data) override;
};

// The class for type 17, 18 or 19; nothing for another type.
std::unique_ptr<CBarCode> makeCodeClass(const TBarInfo& record);

// Check values of a data string (the characters the symbol carries).
long code11CheckValue(std::string_view data, int maxWeight);  // mod 11, "-" counts 10
long code93CheckValue(std::string_view data, int maxWeight);  // mod 47 of the Code 93 values
long msiCheckValue(std::string_view digits);                  // modulo-10 check digit
// The code-string character of a Code 93 value (0 to 46).
unsigned char code93CheckChar(long value);
// The Code 93 value of a code-string character, −1 when it has none.
int code93Value(unsigned char c);
// The pattern of a Code 93 code-string character.
std::string_view code93Pattern(unsigned char c);
// The modules of a whole code string ('1' bar, '0' space), for comparisons.
std::string codeStringModules(const CBarCode& code);
