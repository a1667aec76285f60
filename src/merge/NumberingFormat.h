#pragma once
// The built-in number formats of the workbook format, by their id (given and
// looked up as text). Ids without an entry (0, 1, 5 to 8, 23 to 36, 41 to 44,
// above 49) have no built-in code here.

#include <optional>
#include <string>
#include <string_view>

class NumberingFormat {
public:
    static const NumberingFormat& shared();
    std::optional<std::string> format(std::string_view id) const;

private:
    NumberingFormat() = default;
};
