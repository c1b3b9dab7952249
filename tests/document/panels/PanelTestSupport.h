// One application object for the whole program (offscreen platform, settings in a temporary
// folder) and the documents the panel tests edit.
#pragma once

#include <QTemporaryDir>

#include "document/workspace/WorkSpace.h"
#include "shell/NemroApplication.h"

namespace Nemro::PanelTest {

// The program's application object, made on first use.
NemroApplication* app();

// An RGB + Alpha 8-bit document of `size` holding `layer` (its id becomes 1) in a workspace.
void loadDocument(Document::WorkSpace& workspace, const Detail::SizeT<int>& size,
                  Document::shared_ptr<Document::Layer> layer);

}  // namespace Nemro::PanelTest
