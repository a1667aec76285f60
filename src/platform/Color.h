#pragma once
// A colour as documents keep it: its model (grey, RGB or CMYK), the kind of
// colour space (calibrated, device or generic), its components and its alpha.
// Two colours compare equal only when model, space, components and alpha all
// match, because stored objects are compared that way ("calibrated white 0.7,
// alpha 0.5" is not "device white 0.7, alpha 0.5").
//
// Drawing needs RGB. Every conversion in this system uses the one plain formula
// below, with all values in 0…1:
//   CMYK → RGB:  R = (1 − C)(1 − K),  G = (1 − M)(1 − K),  B = (1 − Y)(1 − K)
//   RGB → CMYK:  K = 1 − max(R, G, B);  C = (1 − R − K) / (1 − K), likewise M, Y
//                (C = M = Y = 0 when K = 1)
//   grey w → RGB (w, w, w);  RGB → grey = 0.299 R + 0.587 G + 0.114 B
//   grey w → CMYK (0, 0, 0, 1 − w)
// The space kind does not change the numbers: no colour management is applied.

#include "platform/Archive.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class ColourModel : std::uint8_t { Grey, RGB, CMYK };
enum class ColourSpace : std::uint8_t { Calibrated, Device, Generic };

struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

class Colour {
public:
    // Opaque black in calibrated white, the platform's usual default.
    Colour() = default;

    static Colour calibratedWhite(double white, double alpha = 1);
    static Colour deviceWhite(double white, double alpha = 1);
    static Colour genericGrey(double white, double alpha = 1);
    static Colour calibratedRGB(double r, double g, double b, double alpha = 1);
    static Colour deviceRGB(double r, double g, double b, double alpha = 1);
    static Colour genericRGB(double r, double g, double b, double alpha = 1);
    static Colour deviceCMYK(double c, double m, double y, double k, double alpha = 1);
    static Colour genericCMYK(double c, double m, double y, double k, double alpha = 1);
    // Any model and space; components beyond the model's count are ignored.
    static Colour make(ColourModel model, ColourSpace space, std::array<double, 4> components, double alpha = 1);

    static Colour black() { return calibratedWhite(0); }
    static Colour white() { return calibratedWhite(1); }
    static Colour clear() { return calibratedWhite(0, 0); }

    ColourModel model() const { return _model; }
    ColourSpace space() const { return _space; }
    int componentCount() const { return _model == ColourModel::Grey ? 1 : _model == ColourModel::RGB ? 3 : 4; }
    // Components in the model's order (white; red, green, blue; cyan, magenta, yellow, black).
    const std::array<double, 4>& components() const { return _components; }
    double component(int i) const { return _components[static_cast<std::size_t>(i & 3)]; }
    double alpha() const { return _alpha; }
    bool isClear() const { return _alpha <= 0; }

    Colour withAlpha(double alpha) const;

    // Drawing form (formula above), alpha included.
    RGBA rgba() const;
    // Conversions that keep alpha; a colour already in the target model and
    // space is returned unchanged.
    Colour convertedToRGB(ColourSpace space = ColourSpace::Device) const;
    Colour convertedToGrey(ColourSpace space = ColourSpace::Calibrated) const;
    Colour convertedToCMYK(ColourSpace space = ColourSpace::Generic) const;
    Colour convertedToGenericCMYK() const { return convertedToCMYK(ColourSpace::Generic); }

    // "calibrated white 0.7, alpha 0.5", "device CMYK (0, 0, 0, 1)",
    // "generic RGB (1, 0, 0), alpha 0.5": alpha is named only when it is not 1.
    std::string description() const;

    friend bool operator==(const Colour&, const Colour&) = default;

private:
    ColourModel _model = ColourModel::Grey;
    ColourSpace _space = ColourSpace::Calibrated;
    std::array<double, 4> _components{0, 0, 0, 0};
    double _alpha = 1;
};

using Color = Colour;

// The two single-formula conversions, for code that works on raw numbers.
RGBA rgbFromCMYK(double c, double m, double y, double k, double alpha = 1);
std::array<double, 4> cmykFromRGB(double r, double g, double b);

// Archived as "Color": model ("gray", "rgb" or "cmyk"), space ("calibrated",
// "device" or "generic"), the model's components and alpha.
template <>
struct ArchiveCodec<Colour> {
    static constexpr std::string_view typeName = "Color";
    static void encode(const Colour& c, ArchiveWriter& w);
    static std::optional<Colour> decode(ArchiveReader& r);
};
