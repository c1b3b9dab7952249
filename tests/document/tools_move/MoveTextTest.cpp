// A single text layer is framed by its text box in the text's own transform.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTextDocument>

#include "ToolFixture.h"
#include "document/layers/TextLayer.h"
#include "document/tools/move/MoveTool.h"

using namespace ToolTest;
using Nemro::Document::Tool::MoveTool;

TEST(MoveText, TheFrameIsTheTextBox)
{
    Fixture f({300, 200}, {{0, false, RectT<int>(0, 0, 10, 10), {}, 1}});
    f.ws().BeginTransaction("text", QString(), BM_Command);
    auto* text = new TextLayer;
    SharedPtr<TextLayer::sDataHolder> h(new TextLayer::sDataHolder);
    TextLayer::sDataHolder* d = h.exclusiveData();
    d->document->setPlainText(QStringLiteral("abc"));
    d->boxSize = {120, 40};
    text->SetDataHolder(h);
    text->SetOffset(PointT<int>(30, 50));
    shared_ptr<Layer> layer(text);
    const unsigned id = f.ws().internalAddLayer(layer, true, 0, 0, InsertAbove);
    f.ws().Commit();
    f.ws().SetSingleActiveLayer(id);
    SmartPtr<MoveTool> tool(new MoveTool(true));
    tool->MakePropertyUI()->findChild<QCheckBox*>(QStringLiteral("ui_chAutoSelect"))->setChecked(false);
    f.setTool(tool);
    ASSERT_EQ(tool->Target(), MoveTool::TargetLayer);
    EXPECT_EQ(tool->ContentRect()[2], 120);
    EXPECT_EQ(tool->ContentRect()[3], 40);
    EXPECT_TRUE(tool->HandleDecoration(0).IsVisibleFlag());
    // The box's corner sits where the text's transform puts the box's origin.
    BufferMgr scratch;
    const sDocXForm x = f.layer(id)->GetXForm(scratch, true);
    const PointT<double> corner = x.ContentsToImage(PointT<double>(0, 0));
    const QPoint v = f.viewOf(corner.x, corner.y);
    tool->UpdateTransformModeByMouse(PointT<int>(v.x(), v.y()), false);
    EXPECT_EQ(tool->TransformMode(), 0x0900u | MoveTool::ModeScale);
}
