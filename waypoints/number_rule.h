#pragma once

#include <string_view>

// Turns the text of one table field into a coordinate: the longest decimal or
// hexadecimal number at the start of the text (after white space), or an
// infinity or NaN word; 0.0 where no number stands or where the text breaks
// off inside a longer form. The value is taken as the nearest double first and
// then rounded to float, as the table files have always been read.
float parseCoordinate(std::string_view text);
