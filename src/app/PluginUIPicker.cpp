// The colour dialog's eye dropper over the document: while a colour dialog is open, a left click
// on the image window's active view takes the colour of the document pixel under it, as the
// view shows it (every visible layer composited, or the single channel being edited). The
// window's colour wells open that dialog, not the toolkit's.

#include "app/PluginUI.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/ImageWindow.h"
#include "document/tools/misc/EyeDropTool.h"
#include "gpu/FastViewport.h"
#include "gui/ColorDialog.h"
#include "gui/ColorWidget.h"

#include <QPointer>

namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// The colour of the pixel of `pyramid`'s full-size level under the global position over the
// viewport; false when the position lies outside the image as the view shows it.
bool pixelUnder(const DS::DataPyramid* pyramid, Nemro::GPU::FastViewport* viewport, const QPoint& globalPos,
                DS::ColorExchange& out)
{
    if (!pyramid || pyramid->levelCount() == 0 || !viewport)
        return false;
    const QPoint local = viewport->mapFromGlobal(globalPos);
    const SizeT<int> base = viewport->BaseImageSize();
    if (base.width <= 0 || base.height <= 0)
        return false;
    // The image's rectangle on the screen, limited to the view.
    const RectT<int> shown = viewport->Image2Viewport(RectT<int>(0, 0, base.width, base.height)) &
                                    RectT<int>(0, 0, viewport->width(), viewport->height());
    if (!shown.contains(PointT<int>(local.x(), local.y())))
        return false;
    const PointT<int> p = viewport->Viewport2Image(PointT<int>(local.x(), local.y()), pyramid);
    const DS::PyramidLevel& level = pyramid->level(0);
    const RectT<int> pixel = RectT<int>(p.x, p.y, p.x + 1, p.y + 1) & level.bounds();
    if (pixel.isEmpty())
        return false;
    DS::ColorExchange colour(level.pixelFormat(3), level.profile(), nullptr);
    const DS::PixelFormat pf = colour.PF();
    float px[5] = {0, 0, 0, 0, 1};
    DS::getData(level, pixel, px, unsigned(pf.pixelSize()), pf);
    for (int i = 0; i < pf.count() && i < 5; ++i)
        colour.components[i] = px[i];
    out = colour;
    return true;
}

// The document the wells' colour dialogs pick from; null while no window is open.
QPointer<Nemro::Document::WorkSpace> s_pickWorkSpace;
Nemro::GUI::ColorDialogFunc s_previousWellDialog = nullptr;

// A well whose dialog is open already brings that one to the front (a double click asks twice).
void openKitColorDialog(const DS::ColorExchange& colour, QWidget* receiver, const QString& title)
{
    if (receiver)
        for (auto* open : receiver->findChildren<Nemro::GUI::ColorDialog*>(QString(), Qt::FindDirectChildrenOnly))
            if (open->isVisible()) {
                open->raise();
                open->activateWindow();
                return;
            }
    Nemro::GUI::ColorDialog::ShowColorDialog(colour, receiver, title, s_pickWorkSpace.data());
}

} // namespace

void PluginUI::installImagePicker()
{
    QPointer<Nemro::DataView::ImageWindow> view = ui.mainView;
    Nemro::Document::WorkSpace* ws = &workSpace;
    QPointer<PluginUI> self = this;
    Nemro::GUI::ColorDialog::imagePicker() = [view, ws, self](QWidget* widget, const QPoint& globalPos,
                                                              DS::ColorExchange& out) {
        if (!self || !view || ws->ImageWindow() != view.data())
            return false;
        Nemro::GPU::FastViewport* viewport = view->ActiveViewport();
        // The press reaches the view or a window of its own inside it.
        if (!viewport || !widget || (widget != viewport && !viewport->isAncestorOf(widget)))
            return false;
        return pixelUnder(Nemro::Document::Tool::ActivePyramid(ws), viewport, globalPos, out);
    };
    // While the colour dialog is open the eye dropper, not the tool's cursor, shows over the image.
    Nemro::GUI::ColorDialog::toolCursorSwitch() = [view](bool visible) {
        if (view)
            view->SetToolCursorVisible(visible, false);
    };
    s_pickWorkSpace = &workSpace;
    if (Nemro::GUI::ColorWidget::myColorDialogFunc != &openKitColorDialog) {
        s_previousWellDialog = Nemro::GUI::ColorWidget::myColorDialogFunc;
        Nemro::GUI::ColorWidget::myColorDialogFunc = &openKitColorDialog;
    }
}

void PluginUI::removeImagePicker()
{
    Nemro::GUI::ColorDialog::imagePicker() = nullptr;
    Nemro::GUI::ColorDialog::toolCursorSwitch() = nullptr;
    s_pickWorkSpace = nullptr;
    if (Nemro::GUI::ColorWidget::myColorDialogFunc == &openKitColorDialog && s_previousWellDialog)
        Nemro::GUI::ColorWidget::myColorDialogFunc = s_previousWellDialog;
}
