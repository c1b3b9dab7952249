// The editor side keeps its state in one session: a new session starts clean, while the
// program's settings (its filter entry point, its message handler) stay.

#include "InvertFilter.h"

#include "RPC/RpcLog.h"
#include "RPC/glue/GlueSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
    Glue::session().descriptor_parameters_handle = 99;
    Glue::emulatedRecord()->imageMode = PI::plugInModeRGBColor;
    Glue::session().blocks.in.push_back(std::make_unique<Glue::HeldBlock>());
    Glue::session().lockedHandles.push_back(Glue::LockedHandle{nullptr, nullptr, 0, 1});
    Glue::session().profileData = {1, 2, 3};
    Glue::session().cur_text = std::make_unique<std::string>("text");

    Glue::beginSession();

    Glue::EditorSession& s = Glue::session();
    EXPECT_EQ(Nemro::Host::filterRecord(), nullptr);
    EXPECT_EQ(s.filterData, 0);
    EXPECT_EQ(s.filterResult, 0);
    EXPECT_EQ(s.descriptor_parameters_handle, 0u);
    EXPECT_EQ(Glue::emulatedRecord()->imageMode, 0);
    EXPECT_EQ(Glue::emulatedRecord(), &s.record);
    EXPECT_NE(Glue::filterRecord().handleProcs.lockProc, nullptr);
    EXPECT_TRUE(s.blocks.in.empty());
    EXPECT_TRUE(s.lockedHandles.empty());
    EXPECT_TRUE(s.profileData.empty());
    EXPECT_FALSE(s.cur_text);
    EXPECT_EQ(s.machine, nullptr);
    EXPECT_EQ(Glue::activeEntryPoint(), nullptr);
    EXPECT_EQ(Glue::filterEntryPoint(), &TestEditor::identityEntryPoint);
    EXPECT_EQ(Glue::editorRole().messageHandler.load(), &noteMessage);

    Nemro::Host::setSystemMessageHandler(nullptr);
    Glue::setFilterEntryPoint(nullptr);
}

// A descriptor procedure called without its tree ends in the protocol assertion, whose log line
// names the procedure and the missing member.
TEST(EditorSession, DescriptorProceduresWithoutTheirTreeNameTheMissingMember)
{
    Glue::beginSession();
    Glue::FilterRecordBlock& block = Glue::filterRecord();
    const auto readToken = reinterpret_cast<PI::PIReadDescriptor>(Glue::SPD_Token);
    const auto writeToken = reinterpret_cast<PI::PIWriteDescriptor>(Glue::SPD_Token);
    PI::int32 value = 0;
    PI::DescriptorKeyID key = 0;
    struct Case {
        const char* expected;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"glueGetKey: r_parameters", [&] { block.readDescriptorProcs.getKeyProc(readToken, &key, nullptr, nullptr); }},
        {"glueGetInteger: r_parameters", [&] { block.readDescriptorProcs.getIntegerProc(readToken, &value); }},
        {"gluePutInteger: w_parameters", [&] { block.writeDescriptorProcs.putIntegerProc(writeToken, key, 1); }},
        {"glueCloseWriteDescriptor: w_parameters",
         [&] { block.writeDescriptorProcs.closeWriteDescriptorProc(writeToken, nullptr); }},
    };
    for (const Case& c : cases) {
        std::string what;
        try {
            c.call();
        } catch (const Nemro::RPC::AssertionError& e) {
            what = e.what();
        }
        const std::string tail = c.expected;
        ASSERT_GE(what.size(), tail.size()) << c.expected;
        EXPECT_EQ(what.substr(what.size() - tail.size()), tail);
    }

    // With the read tree but before the first key, the missing member is the read position.
    Glue::session().r_parameters = std::make_unique<Glue::ParameterTree>();
    std::string what;
    try {
        block.readDescriptorProcs.getIntegerProc(readToken, &value);
    } catch (const Nemro::RPC::AssertionError& e) {
        what = e.what();
    }
    EXPECT_NE(what.find("glueGetInteger: r_parameters_iterator"), std::string::npos) << what;
    Glue::beginSession();
}

} // namespace
