// What the hand and zoom tools share: the visible image rectangle truncated to whole pixels and
// a zoom step about a view point that keeps the image point under it in place.
#pragma once

#include "dataview/ImageWindow.h"

namespace Nemro::Document::Tool::ViewDetail {

// Registers the hand and zoom tools' icons with the resources (once is enough; repeats are harmless).
void InitIcons();

// The visible part of the image (clipped to it), each side truncated toward zero.
DataView::RectT<int> TruncatedViewRect(const DataView::ImageWindow* window);

// One zoom step in or out about `at` (view pixels). False when the zoom limit is reached: then
// nothing changes and no update is asked for.
bool ZoomStepAt(DataView::ImageWindow* window, const DataView::PointT<double>& at, bool in, bool slow);

}  // namespace Nemro::Document::Tool::ViewDetail
