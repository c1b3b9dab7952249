/*
 * Gives the caller sole ownership of a new cSceneGraph on every call.
 */
#include "app/EditorRenderGraph.h"

#include "document/scenegraph/SceneGraph.h"

namespace Nemro::App {

std::unique_ptr<Nemro::Document::RenderGraph> makeEditorRenderGraph()
{
    return std::make_unique<Nemro::Document::Detail::cSceneGraph>();
}

} // namespace Nemro::App
