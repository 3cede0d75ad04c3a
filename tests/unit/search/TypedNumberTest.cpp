// A number typed in the "go to" box.
#include "player/texts/TypedNumber.h"

#include <gtest/gtest.h>

TEST(TypedNumber, ReadsWholeNumbersAndRefusesTheRest)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"3", 3},           {"  42", 42},        {"+7", 7},           {"-2", -2},
        {"$1F", 31},        {"0x10", 16},        {"0X0a", 10},        {"007", 7},
        {"", std::nullopt}, {"abc", std::nullopt}, {"3 ", std::nullopt}, {"1.5", std::nullopt},
        {"$", std::nullopt}, {"0x", std::nullopt}, {"1F", std::nullopt}, {"- 1", std::nullopt},
        {"99999999999", std::nullopt}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumeroDigitado(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}
