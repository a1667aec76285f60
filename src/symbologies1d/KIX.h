#pragma once
// Dutch KIX code (type 57): the RM4SCC characters without start, stop or check
// bars, 7 to 24 characters with the structure of a Dutch address (optional
// two-letter prefix, postcode, house number, "X" and extension).

#include "symbologies1d/RM4SCC.h"

class KIX : public RM4SCC {
public:
    explicit KIX(TBarInfo* barInfo) : RM4SCC(barInfo) {}
    static KIX initWithBarInfo(TBarInfo* barInfo) { return KIX(barInfo); }

    bool checkLen() const override;
    int isValid() const override;
    std::string alertMessage() const override;
    std::optional<std::string> alertReason(int reason) const override;
    float barcodeWidth() const override;
    float drawStart(EngineContext& engine, PointF p, float extra) override;
    void drawCheck(EngineContext& engine, PointF& p) override;
    void drawEnd(EngineContext& engine, PointF p) override;
};
