// Tools and modal editors made current in workspaces: which hooks they see and in what order,
// what the image window holds afterwards, the change masks they get, and their names.
#include <gtest/gtest.h>

#include <QVariant>
#include <string>
#include <vector>

#include "dataview/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceTool.h"

using namespace Nemro;
using namespace Nemro::Document;

namespace {

// Tools and filters that write tagged entries into this shared log are bound to a workspace and an
// image window, and the tests compare the log with the expected sequence of hooks. SetTool and
// SetFilter on the workspace drive the connects and disconnects, while the window itself holds the
// proxy of a tool or filter. Change masks and cursor modes are kept in vectors on the objects,
// apart from the log. Destructors log as well, so a test that keeps its own reference keeps that
// entry out of the sequence it compares. The log is emptied before a test starts, and again inside
// a test once the setup steps are done.
std::vector<std::string> g_log;

class RecTool : public WorkSpaceTool {
    Q_OBJECT
    Q_CLASSINFO("ToolName", "Brush")
    Q_CLASSINFO("ToolIcon", "tools/brush")
    Q_CLASSINFO("ToolDescription", "Paints")
public:
    explicit RecTool(std::string tag = "t", bool narrow = true) : m_tag(std::move(tag)), m_narrow(narrow) {}
    ~RecTool() override { g_log.push_back(m_tag + ":dtor"); }
    SmartPtr<WorkSpaceTool> Clone() const override { return SmartPtr<WorkSpaceTool>(new RecTool(m_tag)); }
    void UpdateCursor(DataView::eCursorUpdateMode mode) override
    {
        g_log.push_back(m_tag + ":cursor" + std::to_string(int(mode)));
    }
    void OnConnectImageWindow() override
    {
        // The workspace is already set when the window hook runs.
        g_log.push_back(m_tag + (WorkSpace() ? ":connect+ws" : ":connect-ws"));
    }
    void OnDisconnectImageWindow() override { g_log.push_back(m_tag + ":disconnect"); }
    void OnConnectNavigator() override { g_log.push_back(m_tag + ":navOn"); }
    void OnDisconnectNavigator() override { g_log.push_back(m_tag + ":navOff"); }
    // With true, bit 0x20 is held back from the tool; with false it comes through, as the third
    // and fourth rows of ChangeMasksOfToolAndFilter show.
    bool NarrowChangeMask() const override { return m_narrow; }
    // Keeps one entry per call, so a test can tell a call that was left out from one made with an
    // empty mask.
    void OnWorkSpaceChanges(int changes) override { received.push_back(changes); }
    std::vector<int> received;

private:
    std::string m_tag;
    bool m_narrow;
};

// Has no class information, so Name() is empty, and leaves the hooks and snap methods as the base
// class has them. That makes it the subject for testing defaults. The cursor override records the
// mode without touching the log.
class PlainTool : public WorkSpaceTool {
    Q_OBJECT
public:
    SmartPtr<WorkSpaceTool> Clone() const override { return SmartPtr<WorkSpaceTool>(new PlainTool); }
    void UpdateCursor(DataView::eCursorUpdateMode mode) override { cursors.push_back(int(mode)); }
    std::vector<int> cursors;
};

// The FilterName string carries more than the name: Name() returns only "Transform", the part
// before the brace, and FilterName() returns the class name.
class RecFilter : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Transform{TC}DocumentFilters")
public:
    explicit RecFilter(std::string tag = "f") : m_tag(std::move(tag)) {}
    ~RecFilter() override { g_log.push_back(m_tag + ":dtor"); }
    // Filters log the workspace hooks as entries of their own, so their order against the window
    // hooks can be checked.
    void OnConnectWorkSpace() override { g_log.push_back(m_tag + ":wsOn"); }
    void OnDisconnectWorkSpace() override { g_log.push_back(m_tag + ":wsOff"); }
    void OnConnectImageWindow() override { g_log.push_back(m_tag + ":connect"); }
    void OnDisconnectImageWindow() override { g_log.push_back(m_tag + ":disconnect"); }
    void OnWorkSpaceChanges(int changes) override { received.push_back(changes); }
    std::vector<int> received;

private:
    std::string m_tag;
};

// The class information here does not show up in Name(), which stays empty until the
// PhotoshopFilterName property is set on the instance.
class HostFilter : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "PhotoshopFilter")
};

struct Fixture : ::testing::Test {
    void SetUp() override { g_log.clear(); }
    // Declared before the workspace, so it is destroyed after it: a workspace that unbinds its
    // tool while being destroyed still finds a live window.
    DataView::ImageWindow window;
    WorkSpace ws;
};

using ToolBases = Fixture;

TEST_F(ToolBases, MakingAToolCurrentConnectsItWithTheWorkspaceAlreadySet)
{
    ws.SetImageWindow(&window);
    SmartPtr<WorkSpaceTool> t(new RecTool);
    ws.SetTool(t);
    EXPECT_EQ(g_log, std::vector<std::string>({"t:connect+ws"}));
    // The window knows the tool through its adapter, so identity is checked against Proxy() and
    // not against the tool pointer.
    EXPECT_EQ(window.Tool(), t->Proxy());
    EXPECT_EQ(t->WorkSpace(), &ws);
    EXPECT_EQ(t->ImageWindow(), &window);
    g_log.clear();
    ws.SetTool(t);  // already current: no hook at all
    EXPECT_TRUE(g_log.empty());
    // The local reference keeps the tool alive here, so its cleared pointers can still be read and
    // no "t:dtor" joins the log.
    ws.SetTool(nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>({"t:disconnect"}));
    EXPECT_EQ(window.Tool(), nullptr);
    EXPECT_EQ(t->WorkSpace(), nullptr);
    EXPECT_EQ(t->ImageWindow(), nullptr);
}

TEST_F(ToolBases, FilterReplacesToolAndToolLeavesFilterCurrent)
{
    ws.SetImageWindow(&window);
    SmartPtr<WorkSpaceTool> t(new RecTool);
    SmartPtr<WorkSpaceFilter> f(new RecFilter);
    ws.SetTool(t);
    g_log.clear();
    ws.SetFilter(f);
    // The old tool has left the window before the filter hears anything, and the filter gets its
    // workspace before its window.
    EXPECT_EQ(g_log, std::vector<std::string>({"t:disconnect", "f:wsOn", "f:connect"}));
    EXPECT_EQ(ws.CurrentTool().get(), nullptr);
    EXPECT_EQ(window.Tool(), nullptr);
    EXPECT_EQ(window.Filter(), f->Proxy());

    // A tool made current while a filter is current leaves the filter current.
    SmartPtr<WorkSpaceTool> t2(new RecTool("u"));
    // The two setters are not symmetric: SetFilter drops the current tool, but SetTool keeps the
    // current filter.
    ws.SetTool(t2);
    EXPECT_EQ(ws.CurrentFilter().get(), f.get());
    EXPECT_EQ(ws.CurrentTool().get(), t2.get());

    g_log.clear();
    ws.SetFilter(nullptr);
    EXPECT_EQ(ws.CurrentFilter().get(), nullptr);
    EXPECT_EQ(ws.CurrentTool().get(), nullptr);
    // The filter hears the window go first, then the workspace.
    ASSERT_GE(g_log.size(), 2u);
    // Entries of the tool "u" can stand in the log too, so the two filter entries are looked up
    // and compared by position instead of matching the whole log. Both must be found before the
    // positions mean anything.
    auto disc = std::find(g_log.begin(), g_log.end(), "f:disconnect");
    auto wsOff = std::find(g_log.begin(), g_log.end(), "f:wsOff");
    ASSERT_NE(disc, g_log.end());
    ASSERT_NE(wsOff, g_log.end());
    EXPECT_LT(disc, wsOff);
    EXPECT_EQ(window.Filter(), nullptr);
    EXPECT_EQ(f->WorkSpace(), nullptr);
}

TEST_F(ToolBases, ToolMadeCurrentInAnotherWorkspaceLeavesTheFirst)
{
    WorkSpace other;
    SmartPtr<WorkSpaceTool> t(new RecTool);
    ws.SetImageWindow(&window);
    ws.SetTool(t);
    // The second workspace has no window, so the tool ends up without one and the first window is
    // left empty.
    other.SetTool(t);
    EXPECT_EQ(ws.CurrentTool().get(), nullptr);
    EXPECT_EQ(other.CurrentTool().get(), t.get());
    EXPECT_EQ(t->WorkSpace(), &other);
    EXPECT_EQ(window.Tool(), nullptr);
    EXPECT_EQ(t->ImageWindow(), nullptr);

    SmartPtr<WorkSpaceFilter> f(new RecFilter);
    other.SetFilter(f);
    g_log.clear();
    ws.SetFilter(f);
    EXPECT_EQ(other.CurrentFilter().get(), nullptr);
    EXPECT_EQ(ws.CurrentFilter().get(), f.get());
    // There is no "f:disconnect" because the workspace being left has no window; "f:connect" comes
    // from the one being entered, which has.
    EXPECT_EQ(g_log, std::vector<std::string>({"f:wsOff", "f:wsOn", "f:connect"}));
}

TEST_F(ToolBases, DroppingTheLastReferenceOfAShownToolOrFilterClearsTheWindow)
{
    {
        auto* raw = new RecTool;
        SmartPtr<WorkSpaceTool> t(raw);
        // The proxy is put into the window directly, with no workspace involved, so clearing it is
        // left to the destruction of the tool. After the reference is dropped the raw pointer must
        // not be used.
        window.SetTool(raw->Proxy());
        t = nullptr;
        EXPECT_EQ(window.Tool(), nullptr);
    }
    {
        auto* raw = new RecFilter;
        SmartPtr<WorkSpaceFilter> f(raw);
        window.SetFilter(raw->Proxy());
        f = nullptr;
        EXPECT_EQ(window.Filter(), nullptr);
    }
    // The window survives further use without touching a freed adapter.
    window.SetTool(nullptr);
    window.SetFilter(nullptr);
}

TEST_F(ToolBases, DestroyingTheWorkspaceUnbindsItsToolAndFilter)
{
    // Outlives the inner workspace, so the test can see what that workspace's destruction did to
    // the tool.
    SmartPtr<WorkSpaceTool> t(new RecTool);
    {
        WorkSpace temp;
        temp.SetImageWindow(&window);
        temp.SetTool(t);
        EXPECT_EQ(window.Tool(), t->Proxy());
    }
    EXPECT_EQ(t->WorkSpace(), nullptr);
    EXPECT_EQ(window.Tool(), nullptr);
}

TEST_F(ToolBases, ChangeMasksOfToolAndFilter)
{
    struct Case {
        bool window;
        bool narrow;
        int sent;
        int expected;  // -1: not called
    };
    // Without a window only the isolation-group bit passes; with one the narrow or wide mask.
    const Case cases[] = {
        {false, true, 0x100000 | 0x8000 | 0x40, 0x8000},
        {false, true, 0x100000 | 0x40, -1},
        {true, true, 0x100000 | 0x20 | 0x40, 0x40},
        {true, false, 0x100000 | 0x20 | 0x40 | 0x100, 0x20 | 0x40 | 0x100},
        {true, true, 0x100000 | 0x200, 0x200},
    };
    // Second row: 0x100040 without a window has no 0x8000 bit, so no call is made. Third row:
    // 0x100060 with a window and the narrow mask arrives as 0x40. Bit 0x100000 is sent in every
    // row and arrives in none.
    for (const Case& c : cases) {
        WorkSpace w;
        if (c.window) w.SetImageWindow(&window);
        // The raw pointer is needed because received belongs to RecTool, not to the base class.
        auto* raw = new RecTool("t", c.narrow);
        SmartPtr<WorkSpaceTool> t(raw);
        w.SetTool(t);
        w.SendWorkSpaceChanges(WorkSpaceChangeFlags(c.sent));
        if (c.expected < 0) {
            EXPECT_TRUE(raw->received.empty());
        } else {
            // Must stop the test on failure, since the next line reads element 0.
            ASSERT_EQ(raw->received.size(), 1u) << std::hex << c.sent;
            EXPECT_EQ(raw->received[0], c.expected) << std::hex << c.sent;
        }
        // The rows share the fixture's window, so it is released before the next workspace takes
        // it.
        w.SetImageWindow(nullptr);
    }
    // Filter: 0x408010 with a window.
    WorkSpace w;
    w.SetImageWindow(&window);
    auto* raw = new RecFilter;
    SmartPtr<WorkSpaceFilter> f(raw);
    w.SetFilter(f);
    // 0x100030 masked with 0x408010 leaves 0x10.
    w.SendWorkSpaceChanges(WorkSpaceChangeFlags(0x100000 | 0x10 | 0x20));
    ASSERT_EQ(raw->received.size(), 1u);
    EXPECT_EQ(raw->received[0], 0x10);
    w.SendWorkSpaceChanges(WorkSpaceChangeFlags(0x100000 | 0x20));  // nothing of the mask: no call
    EXPECT_EQ(raw->received.size(), 1u);
    w.SetImageWindow(nullptr);
}

TEST_F(ToolBases, EnterAndLeaveDefaultsUpdateTheCursor)
{
    auto* raw = new PlainTool;
    SmartPtr<WorkSpaceTool> t(raw);
    // Events go in through the proxy, and the tool is in no workspace: entering gives cursor mode
    // 0, leaving gives 2.
    t->Proxy()->OnEnterEvent({1, 1});
    t->Proxy()->OnLeaveEvent({1, 1});
    EXPECT_EQ(raw->cursors, std::vector<int>({0, 2}));
    EXPECT_EQ(t->GetSnapMode(), DataView::SnapModes(47));
    EXPECT_EQ(t->Proxy()->GetSnapMode(), DataView::SnapModes(47));
    EXPECT_FALSE(t->CanSnap());
    // The point is not passed through: with no window behind the tool, (5, 7) comes back as (0,
    // 0).
    EXPECT_EQ(t->SnapToGuides(Nemro::Detail::PointT<double>(5, 7)), Nemro::Detail::PointT<double>(0, 0));
}

TEST_F(ToolBases, NavigatorAppearanceIsNotReportedToATool)
{
    auto* raw = new RecTool;
    SmartPtr<WorkSpaceTool> t(raw);
    t->Proxy()->OnConnectNavigator(nullptr);
    t->Proxy()->OnDisconnectNavigator();
    // RecTool overrides both navigator hooks, so the missing "t:navOn" shows that the proxy kept
    // the connect call to itself. The disconnect is passed on.
    EXPECT_EQ(g_log, std::vector<std::string>({"t:navOff"}));
}

TEST_F(ToolBases, NamesFromClassInformation)
{
    RecTool t;
    EXPECT_EQ(t.GroupName(), QStringLiteral("RecTool"));
    EXPECT_EQ(t.Name(), QStringLiteral("Brush"));
    EXPECT_EQ(t.Description(), QStringLiteral("Paints"));
    EXPECT_EQ(t.IconName(), QStringLiteral("tools/brush"));
    PlainTool p;
    EXPECT_TRUE(p.Name().isEmpty());

    RecFilter f;
    EXPECT_EQ(f.Name(), QStringLiteral("Transform"));
    EXPECT_EQ(f.FilterName(), QStringLiteral("RecFilter"));
    HostFilter h;
    EXPECT_TRUE(h.Name().isEmpty());
    h.setProperty("PhotoshopFilterName", QStringLiteral("Unsharp"));
    EXPECT_EQ(h.Name(), QStringLiteral("Unsharp"));
}

TEST_F(ToolBases, IncompatibilityTexts)
{
    RecFilter f;
    EXPECT_EQ(f.IncompatibilityText(nullptr), QStringLiteral("Work Space not defined"));
    EXPECT_TRUE(f.IncompatibilityText(&ws).isEmpty());
    ws.BeginTransaction(QStringLiteral("x"), QString(), 5);
    EXPECT_EQ(f.IncompatibilityText(&ws), QStringLiteral("Work Space in transaction"));
    // Closes the transaction before the fixture destroys the workspace.
    ws.Rollback();
}

}  // namespace

#include "WorkSpaceToolTest.moc"
