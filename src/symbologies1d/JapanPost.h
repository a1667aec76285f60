#pragma once
// Japan Post customer barcode (type 20): 20 symbols (digits, "-" and the
// control codes CC1 to CC8) from the address data, a modulo-19 check symbol,
// start and stop bars, at fixed dimensions in millimetres.

#include "barcodeengine/TBarInfo.h"

#include <optional>
#include <string>
#include <string_view>

struct EngineContext;

// The 20-symbol string of the data ('0'–'9', '-', 'a'–'h' for CC1–CC8), or
// nothing for empty data or data that needs more than 20 symbols. Characters
// other than digits, "-" and capital letters are skipped.
std::optional<std::string> japanPostSymbols(std::string_view data);
// The check value (0 to 18) of a symbol string.
int japanPostCheckValue(std::string_view symbols);
// The symbol whose check value is given.
char japanPostCheckSymbol(int value);
// The three bar types (1 long, 2 upper semi-long, 3 lower semi-long, 4 timing)
// of a symbol, as the digits '1' to '4'.
std::string_view japanPostSymbolBars(char symbol);
// Every bar of the symbol, start to stop: 67 bar types.
std::optional<std::string> japanPostBars(std::string_view data);

// Engine operations.
int drawJapanPost(EngineContext& engine, TBarInfo& record);
void sizeJapanPost(EngineContext& engine, TBarInfo& record, short resolution);
