#pragma once

#include <string>

namespace Nemro::Platform {

// Shows a native alert with a title and an informative text and one button "OK", without
// waiting for it. The program installs the handler that knows how to reach its user (the
// editor posts a message box to its GUI thread); without a handler the alert is written to
// standard error as "<title>: <text>".
using AlertHandler = void (*)(const std::string& title, const std::string& text);

void setAlertHandler(AlertHandler handler);
void showAlert(const std::string& title, const std::string& text);

} // namespace Nemro::Platform
