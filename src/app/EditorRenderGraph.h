#pragma once

// The render graph the main window's workspace is built with: the document's scene graph.

#include "document/workspace/RenderGraph.h"

#include <memory>

namespace Nemro::App {

std::unique_ptr<Nemro::Document::RenderGraph> makeEditorRenderGraph();

} // namespace Nemro::App
