#include "RPC/glue/GlueSession.h"

#include "RPC/glue/GlueAPI.h"

namespace Nemro::Glue {

EditorSession::EditorSession()
{
    procs.record = &record;
    fillHostProcs(procs);
    fillDescriptorProcs(procs);
}

EditorRole::EditorRole() : filterEntry(nullptr) {}

EditorSession& EditorRole::session()
{
    if (!session_)
        session_ = std::make_unique<EditorSession>();
    return *session_;
}

void EditorRole::beginSession()
{
    // A machine still running ends inside its own session, before that session goes.
    if (session_)
        kill_machine();
    session_.reset();
    session_ = std::make_unique<EditorSession>();
}

EditorRole& editorRole()
{
    // Lives until the process ends; sessions come and go inside it.
    static EditorRole role;
    return role;
}

} // namespace Nemro::Glue
