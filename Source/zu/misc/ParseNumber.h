#pragma once
// Numbers from data texts (XML values, settings, script arguments), checked
// over the whole text. One bad value in a file a player can edit must not stop
// the game, so nothing here throws or ends the program: each parse says
// whether the text was a number, the caller logs what it needs and keeps its
// default, and the output is left untouched on failure.
//
// Accepted forms, the same for every reader of data:
// - integers: an optional sign ('-' only for signed types) and decimal
//   digits, in the type's range;
// - real numbers: an optional sign, digits with an optional '.' and fraction
//   and an optional exponent, or inf / infinity / nan; no hexadecimal forms;
// - booleans: "true", "false", "1" or "0";
// - C integer literals (ParseCInteger): as integers, but 0x... is hexadecimal
//   and a leading 0 octal, as scanf's %i reads them.
// Blanks around the number make the text malformed.
#include <string_view>

namespace zu::misc {

bool ParseNumber(std::string_view text, int& out);
bool ParseNumber(std::string_view text, unsigned int& out);
bool ParseNumber(std::string_view text, long& out);
bool ParseNumber(std::string_view text, unsigned long& out);
bool ParseNumber(std::string_view text, float& out);
bool ParseNumber(std::string_view text, double& out);
bool ParseNumber(std::string_view text, bool& out);

bool ParseCInteger(std::string_view text, long& out);

} // namespace zu::misc
