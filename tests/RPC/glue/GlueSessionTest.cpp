// The editor side keeps its state in one session: a new session starts clean, while the
// program's settings (its filter entry point, its message handler) stay.

#include "InvertFilter.h"

#include "RPC/glue/GlueSession.h"

#include <gtest/gtest.h>

namespace PI = Nemro::Platform;
namespace Glue = Nemro::Glue;

namespace {

void noteMessage(const char*) {}

TEST(EditorSession, ANewSessionStartsCleanAndKeepsTheProgramSettings)
{
    Glue::setFilterEntryPoint(&TestEditor::identityEntryPoint);
    Nemro::Host::setSystemMessageHandler(&noteMessage);
    PI::FilterRecord host{};
    Nemro::Host::setFilterRecord(&host);
    Glue::session().filterData = 42;
    Glue::session().filterResult = -7;
    Glue::session().descriptorParametersHandle = 99;
    Glue::emulatedRecord()->imageMode = PI::plugInModeRGBColor;
    Glue::session().blocks.in.push_back(std::make_unique<Glue::HeldBlock>());
    Glue::session().lockedHandles.push_back(Glue::LockedHandle{nullptr, nullptr, 0, 1});
    Glue::session().profileData = {1, 2, 3};
    Glue::session().currentText = std::make_unique<std::string>("text");

    Glue::beginSession();

    Glue::EditorSession& s = Glue::session();
    EXPECT_EQ(Nemro::Host::filterRecord(), nullptr);
    EXPECT_EQ(s.filterData, 0);
    EXPECT_EQ(s.filterResult, 0);
    EXPECT_EQ(s.descriptorParametersHandle, 0u);
    EXPECT_EQ(Glue::emulatedRecord()->imageMode, 0);
    EXPECT_EQ(Glue::emulatedRecord(), &s.record);
    EXPECT_NE(Glue::filterRecord().handleProcs.lockProc, nullptr);
    EXPECT_TRUE(s.blocks.in.empty());
    EXPECT_TRUE(s.lockedHandles.empty());
    EXPECT_TRUE(s.profileData.empty());
    EXPECT_FALSE(s.currentText);
    EXPECT_EQ(s.machine, nullptr);
    EXPECT_EQ(Glue::activeEntryPoint(), nullptr);
    EXPECT_EQ(Glue::filterEntryPoint(), &TestEditor::identityEntryPoint);
    EXPECT_EQ(Glue::editorRole().messageHandler.load(), &noteMessage);

    Nemro::Host::setSystemMessageHandler(nullptr);
    Glue::setFilterEntryPoint(nullptr);
}

} // namespace
