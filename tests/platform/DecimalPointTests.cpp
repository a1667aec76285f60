// Numbers the platform writes into files and texts keep their decimal point
// when the session's locale writes a comma (GTK takes the locale from it).

#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TEST(DecimalPoint, EpsBoxAndColourDescriptionsIgnoreTheLocale) {
    CommaDecimalLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no locale with a decimal comma can be made here";

    EXPECT_EQ(Colour::genericRGB(1, 0, 0.25).description(), "generic RGB (1, 0, 0.25)");

    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "decimal-point";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "label.eps").string();
    {
        auto eps = DrawingContext::forPostScript(path, {200, 100.5}, true);
        ASSERT_TRUE(eps);
        eps->fillRect({50, 50, 10, 10}, Colour::black());
        ASSERT_TRUE(eps->finish());
    }
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_NE(text.str().find("%%HiResBoundingBox: 0 0 200.000000 100.500000"), std::string::npos);
    std::filesystem::remove_all(dir);
}
