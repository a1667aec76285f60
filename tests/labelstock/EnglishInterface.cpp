// The label-stock tests read the English interface texts and unit names, whatever
// the locale of the machine that runs them.

#include <gtest/gtest.h>

#include "localisation/Language.h"
#include "platform/Bundle.h"

namespace {

class EnglishInterface : public ::testing::Environment {
public:
    void SetUp() override {
        Bundle::main().setPreferredLocalization("en");
        Language::setLanguage("en");
    }
};

const auto* const kEnglishInterface = ::testing::AddGlobalTestEnvironment(new EnglishInterface);

}  // namespace
