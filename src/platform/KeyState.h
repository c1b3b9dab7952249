// The keyboard's state as the display server holds it, for the keys whose release can go to
// another window than the one that got their press (the toolkit only reports the modifiers).
#pragma once

#include <optional>

namespace Nemro::Platform {

// Whether the key (a Qt::Key: the space bar and the four arrows) is down on the keyboard now;
// nothing when the display is not X or the key has no answer here.
std::optional<bool> KeyDownNow(int qtKey);

} // namespace Nemro::Platform
