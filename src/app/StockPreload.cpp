/*
 * One static future links the two calls; get() leaves it invalid, so a later take without a new
 * preload reads the database itself.
 */
#include "app/StockPreload.h"

#include <future>

namespace {

// The one database read ahead, taken once.
std::future<LabelTypes>& preloaded() {
    static std::future<LabelTypes> stock;
    return stock;
}

}  // namespace

void preloadStock() {
    if (!preloaded().valid()) preloaded() = std::async(std::launch::async, [] { return LabelTypes(); });
}

LabelTypes takeStock() {
    if (preloaded().valid()) return preloaded().get();
    return LabelTypes();
}
