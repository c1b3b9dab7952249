// Drawing of one channel's histogram, or of the overlay of all colour channels, into an image.
#pragma once

#include <QColor>
#include <QImage>
#include <vector>

#include "datastorage/filters/Histogram.h"

namespace Nemro::GUI::PostFilter {

// Channel 17 draws the overlay of every colour channel; colours by channel when `colored`.
void DrawHistogram(QImage& image, const std::vector<Nemro::DataStorage::HistogramData::Statistic>& statistics,
                   int channel, bool colored, QColor background, QColor foreground);

}  // namespace Nemro::GUI::PostFilter
