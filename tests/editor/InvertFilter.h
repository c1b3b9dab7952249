#pragma once

// A filter entry point for tests and CI: Start reads the host image through the host-exchange
// functions into a pixel plane, inverts its colour channels (or leaves them unchanged) and
// writes it back, so the whole pixel path can be checked without a window.

#include <cstdint>

namespace TestEditor {

void invertEntryPoint(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);
void identityEntryPoint(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);

} // namespace TestEditor
