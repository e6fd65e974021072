#pragma once
// Internal to the main palettes' files (main_palettes*.cpp): what their pieces
// share. Only .cpp files of this folder include it.

namespace hgn {

constexpr int kToolButton = 25;  // the tool buttons are square, 25 pixels
constexpr int kAskAgainMost = 16;  // requests of a panel's place again after late reports of others

}  // namespace hgn
