#pragma once
// A whole number typed by the user, read the way the player has always read one: blanks before
// it, a sign, and hexadecimal digits after "$" or "0x"; nothing may follow the digits.

#include <QString>

#include <optional>

std::optional<int> NumeroDigitado(const QString& text);
