#include "document/adjustments/Adjustments.h"

namespace Nemro::Document {

QWidget* Adjustment_BrightnessContrast::MakePropertyUI(const void*) const { return nullptr; }
QWidget* Adjustment_Threshold::MakePropertyUI(const void*) const { return nullptr; }
QWidget* Adjustment_Posterize::MakePropertyUI(const void*) const { return nullptr; }
QWidget* Adjustment_BlackAndWhite::MakePropertyUI(const void*) const { return nullptr; }
QWidget* Adjustment_HueSaturation::MakePropertyUI(const void*) const { return nullptr; }

}  // namespace Nemro::Document
