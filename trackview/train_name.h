#pragma once

// The one train's name, as its label on the picture shows it and as its
// description for assistive technology says it.
inline constexpr char kTrainName[] = "Zug 1";
