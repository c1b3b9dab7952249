/*
 * Edits how a layer blends with what lies under it: mode, opacity, blended channels and the two
 * tonal ranges of the blend filter. The constructor shows the layer's values, and start sets up
 * the channel boxes and opens a transaction. The first real change makes writable copies through
 * AllocCombinerRW or AllocCombinerFilterRW; each handler then writes to them, invalidates the
 * layer and announces the change. mLayer stays the starting state throughout, and accept compares
 * the copies with it to choose between commit and rollback.
 */
#include "document/CombinerUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "gui/GradientParam.h"
#include "gui/RangeGradientSlider.h"

namespace Nemro::Document {

using DataStorage::ChannelSet;

namespace {

const LayerCombinerFilter::sParam kNeutral{};

QString tr(const char* text) { return QCoreApplication::translate("CombinerUIClass", text); }

// A missing filter counts as neutral, just like one whose two ranges have no effect; accept relies
// on both being equal.
bool neutral(const LayerCombinerFilter* f) { return !f || (f->mThisLayer.isNeutral() && f->mUnderLayer.isNeutral()); }

// The factory passes the layer as an untyped pointer, so it must really point to a Layer. The
// panel is made without a parent, which leaves its ownership to the caller.
QWidget* makePanel(const void* layer) { return new CombinerUI(static_cast<const Layer*>(layer), nullptr); }

}  // namespace

// Has to run before the factory is asked for a panel; it replaces whatever factory was set.
void InstallCombinerUI() { LayerCombiner::PropertyUIFactory() = &makePanel; }

void Ui_CombinerUIClass::setupUi(QWidget* top)
{
    top->setObjectName(QStringLiteral("CombinerUIClass"));
    top->resize(277, 190);
    top->setMinimumSize(230, 190);
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    verticalLayout = new QVBoxLayout(top);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    groupBox_General = new QGroupBox(top);
    groupBox_General->setObjectName(QStringLiteral("groupBox_General"));
    gridLayout_2 = new QGridLayout(groupBox_General);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(4);
    gridLayout_2->setContentsMargins(4, 4, 4, 4);
    label = new QLabel(groupBox_General);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_2->addWidget(label, 0, 0, 1, 1);
    cbBlendMode = new QComboBox(groupBox_General);
    cbBlendMode->setObjectName(QStringLiteral("cbBlendMode"));
    cbBlendMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbBlendMode->setIconSize(QSize(0, 0));
    gridLayout_2->addWidget(cbBlendMode, 0, 1, 1, 6);
    slOpacity = new Nemro::GUI::Param(groupBox_General);
    slOpacity->setObjectName(QStringLiteral("slOpacity"));
    gridLayout_2->addWidget(slOpacity, 1, 0, 1, 7);
    line = new QFrame(groupBox_General);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout_2->addWidget(line, 2, 0, 1, 7);
    label_3 = new QLabel(groupBox_General);
    label_3->setObjectName(QStringLiteral("label_3"));
    gridLayout_2->addWidget(label_3, 4, 0, 1, 1);
    // The boxes are reached through pointers to the members, so one loop can create all four and
    // still fill the named fields.
    QCheckBox** boxes[4] = {&checkBoxCh1, &checkBoxCh2, &checkBoxCh3, &checkBoxCh4};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = new QCheckBox(groupBox_General);
        (*boxes[i])->setObjectName(QStringLiteral("checkBoxCh%1").arg(i + 1));
        gridLayout_2->addWidget(*boxes[i], 4, i + 1, 1, 1);
    }
    verticalLayout->addWidget(groupBox_General);

    groupBoxBlendIf = new QGroupBox(top);
    groupBoxBlendIf->setObjectName(QStringLiteral("groupBoxBlendIf"));
    gridLayout = new QGridLayout(groupBoxBlendIf);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(4);
    gridLayout->setContentsMargins(4, 4, 4, 4);
    auto label4 = [&](QLabel*& l, const char* name, int row, int col) {
        l = new QLabel(groupBoxBlendIf);
        l->setObjectName(QString::fromLatin1(name));
        gridLayout->addWidget(l, row, col, 1, 1);
    };
    label4(label_4, "label_4", 0, 0);
    label4(vThisLayerMin, "vThisLayerMin", 0, 1);
    label4(vThisLayerMax, "vThisLayerMax", 0, 2);
    slThisLayer = new Nemro::GUI::RangeGradientSlider(groupBoxBlendIf);
    slThisLayer->setObjectName(QStringLiteral("slThisLayer"));
    slThisLayer->setMinimumSize(0, 13);
    gridLayout->addWidget(slThisLayer, 1, 0, 1, 3);
    label4(label_5, "label_5", 2, 0);
    label4(vUnderLayerMin, "vUnderLayerMin", 2, 1);
    label4(vUnderLayerMax, "vUnderLayerMax", 2, 2);
    slUnderLayer = new Nemro::GUI::RangeGradientSlider(groupBoxBlendIf);
    slUnderLayer->setObjectName(QStringLiteral("slUnderLayer"));
    slUnderLayer->setMinimumSize(0, 13);
    gridLayout->addWidget(slUnderLayer, 3, 0, 1, 3);
    verticalLayout->addWidget(groupBoxBlendIf);

    // All labels and boxes exist by now, as retranslateUi dereferences them. Its channel and range
    // texts are placeholders: the constructor replaces the range texts, and start renames the
    // boxes it uses and hides the others.
    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_CombinerUIClass::retranslateUi(QWidget*)
{
    groupBox_General->setTitle(tr("General"));
    label->setText(tr("Blend Mode"));
    slOpacity->setText(tr("Opacity"));
    label_3->setText(tr("Channels"));
    checkBoxCh1->setText(tr("C"));
    checkBoxCh2->setText(tr("M"));
    checkBoxCh3->setText(tr("I"));
    checkBoxCh4->setText(tr("K"));
    groupBoxBlendIf->setTitle(tr("Blend If"));
    label_4->setText(tr("This Layer"));
    vThisLayerMin->setText(tr("255 / 255"));
    vThisLayerMax->setText(tr("255 / 255"));
    label_5->setText(tr("Underlying Layer"));
    vUnderLayerMin->setText(tr("255 / 255"));
    vUnderLayerMax->setText(tr("255 / 255"));
}

QString CombinerUI::ChannelShortName(int id)
{
    // Ids start at 1, so id 2 reads names[1], "R". Ids outside 1 to 12 give "?" instead of reading
    // past the table.
    static const char* const names[] = {"Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B", "I"};
    return id >= 1 && id <= 12 ? QString::fromLatin1(names[id - 1]) : QStringLiteral("?");
}

// A range end whose two handles coincide is shown as one number, a split one as two: 40 and 40
// give "40", 40 and 60 give "40 / 60".
void CombinerUI::OutputCombinerFilterValues(QLabel* low, QLabel* high, const LayerCombinerFilter::sParam& r)
{
    low->setText(r.minFrom != r.minTo ? QStringLiteral("%1 / %2").arg(r.minFrom).arg(r.minTo)
                                      : QStringLiteral("%1").arg(r.minFrom));
    high->setText(r.maxFrom != r.maxTo ? QStringLiteral("%1 / %2").arg(r.maxFrom).arg(r.maxTo)
                                       : QStringLiteral("%1").arg(r.maxFrom));
}

CombinerUI::CombinerUI(const Layer* layer, QWidget* parent)
    : QWidget(parent), mUi(new Ui_CombinerUIClass), mLayer(layer), mCurLayer(layer),
      mCombiner(layer ? layer->Combiner().get() : nullptr),
      mFilter(layer ? layer->CombinerFilter().data() : nullptr)
{
    mUi->setupUi(this);
    const int kind = layer ? int(layer->Type()) : int(LayerTypeRaster);
    const float opacity = mCombiner ? mCombiner->OpacityCoeff() : 1.0f;
    // A layer without a combiner is shown with its default mode, PassThrough for a group and
    // Normal otherwise. OnBlendModeChanged and AllocCombinerRW assume the same defaults.
    const int mode = mCombiner ? mCombiner->Mode() : (kind == LayerTypeGroup ? LayerCombiner::PassThrough : LayerCombiner::Normal);
    LayerCombinerBase::ModesToComboBox(mUi->cbBlendMode, kind == LayerTypeGroup, LayerCombinerBase::eMode(mode));
    // Connected after the box is filled, so that selecting the initial mode does not count as an
    // edit.
    connect(mUi->cbBlendMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &CombinerUI::OnBlendModeChanged);
    mUi->slOpacity->setUsedDefferedValueChanged(true);
    mUi->slOpacity->setRange(0, 100);
    // An opacity of 0.333 is shown as position 33 of 100; the layer keeps its exact value until
    // the slider reports a change.
    mUi->slOpacity->setValue(int(std::lround(double(opacity) * mUi->slOpacity->maximum())));
    connect(mUi->slOpacity, &Nemro::GUI::Param::defferedValueChanged, this, &CombinerUI::OnOpacityChanged);
    struct Row {
        const LayerCombinerFilter::sParam* range;
        Nemro::GUI::RangeGradientSlider* slider;
        QLabel* low;
        QLabel* high;
    };
    // Both ranges are set up by the same loop. A layer without a filter shows the neutral range,
    // and no filter is created for that.
    const Row rows[2] = {{mFilter ? &mFilter->mThisLayer : &kNeutral, mUi->slThisLayer, mUi->vThisLayerMin, mUi->vThisLayerMax},
                         {mFilter ? &mFilter->mUnderLayer : &kNeutral, mUi->slUnderLayer, mUi->vUnderLayerMin, mUi->vUnderLayerMax}};
    for (const Row& r : rows) {
        r.slider->setGlueMode(true);
        r.slider->setUsedDefferedValueChanged(true);
        // Stored bytes become positions from 0 to 1, in the order minFrom, minTo, maxFrom, maxTo.
        // OnCombinerFilterChanged reads them back by the same indices.
        r.slider->setPointList({r.range->minFrom / 255.0f, r.range->minTo / 255.0f, r.range->maxFrom / 255.0f,
                                r.range->maxTo / 255.0f});
        r.slider->setColors(0, Qt::white, Qt::black);
        r.slider->setColors(1, Qt::white, Qt::black);
        r.slider->setColors(2, Qt::darkGray, Qt::black);
        r.slider->setColors(3, Qt::darkGray, Qt::black);
        OutputCombinerFilterValues(r.low, r.high, *r.range);
        connect(r.slider, &Nemro::GUI::RangeGradientSlider::defferedValueChanged, this,
                &CombinerUI::OnCombinerFilterChanged);
    }
}

CombinerUI::~CombinerUI() { delete mUi; }

void CombinerUI::start(WorkSpace* workspace)
{
    mWorkSpace = workspace;
    QCheckBox* boxes[4] = {mUi->checkBoxCh1, mUi->checkBoxCh2, mUi->checkBoxCh3, mUi->checkBoxCh4};
    int used = 0;
    if (workspace && workspace->Document()) {
        for (DataStorage::Channel c : workspace->Document()->ChannelSet()) {
            const int id = int(c);
            // Only ids 1 to 11 get a box, and at most four do; other channels of the document are
            // passed over without using up a box.
            if (id < 1 || id > 11 || used >= 4) continue;
            QCheckBox* box = boxes[used++];
            box->setChecked(mLayer && mLayer->BlendChannels().contains(c));
            box->setText(ChannelShortName(id));
            // OnChannelsChanged reads this property to learn which channel a box stands for, since
            // boxes are handed out in document order.
            box->setProperty("channelType", id);
            // Connected after setChecked, so that showing the current state does not start an
            // edit.
            connect(box, &QCheckBox::stateChanged, this, &CombinerUI::OnChannelsChanged);
        }
    }
    // Boxes that received no channel are hidden; without a document that is all four.
    for (int i = used; i < 4; ++i) boxes[i]->hide();
    if (workspace) workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Blend Property")), QString(), BM_Panel);
}

// Makes the layer and its combiner writable on the first change and does nothing afterwards. It
// needs an open workspace and a non-null mLayer, which the handlers check before calling it.
void CombinerUI::AllocCombinerRW()
{
    if (mCombinerRW) return;
    if (!mLayerRW) {
        shared_ptr<Layer>& h = mWorkSpace->rwGetLayer(mWorkSpace->rwDocument(), mLayer->Id(), 0);
        // Detaches the layer from other holders of its data before a raw pointer to it is kept, so
        // that writes do not reach data shared with the starting state.
        h.ExclusiveData();
        mLayerRW = h.get();
        // From here on the channel handler reads the edited layer, so that successive toggles add
        // up.
        mCurLayer = mLayerRW;
    }
    if (mLayerRW->Combiner()) {
        shared_ptr<LayerCombiner> c = mLayerRW->Combiner();
        if (c->refCount() > 1) {
            // The shared combiner is replaced by a clone, because the starting layer may hold the
            // same object and accept still compares against it.
            c = shared_ptr<LayerCombiner>(static_cast<LayerCombiner*>(c->Clone()));
            mLayerRW->SetCombiner(c);
        }
        mCombinerRW = const_cast<LayerCombiner*>(mLayerRW->Combiner().get());
    } else {
        shared_ptr<LayerCombiner> c(new LayerCombiner);
        // A new combiner for a group begins with the mode the panel was already showing, so that
        // changing only the opacity does not change the mode as well.
        if (mLayer->Type() == LayerTypeGroup) c->SetMode(LayerCombiner::PassThrough);
        mLayerRW->SetCombiner(c);
        mCombinerRW = const_cast<LayerCombiner*>(mLayerRW->Combiner().get());
    }
    // Later comparisons with the current value must see the edited combiner, not the one the panel
    // opened with.
    mCombiner = mCombinerRW;
}

void CombinerUI::AllocCombinerFilterRW()
{
    if (mFilterRW) return;
    // Comes first because it is what sets mLayerRW, used right below.
    AllocCombinerRW();
    if (mLayerRW->CombinerFilter()) {
        SharedPtr<LayerCombinerFilter> f = mLayerRW->CombinerFilter();
        // The layer gives up its reference before exclusiveData, so that this reference alone does
        // not force a copy; the data is copied only if another holder, such as the starting layer,
        // still shares it. The handle is put back afterwards.
        mLayerRW->SetCombinerFilter(SharedPtr<LayerCombinerFilter>());
        f.exclusiveData();
        mLayerRW->SetCombinerFilter(f);
    } else {
        mLayerRW->SetCombinerFilter(SharedPtr<LayerCombinerFilter>(new LayerCombinerFilter));
    }
    mFilterRW = const_cast<LayerCombinerFilter*>(mLayerRW->CombinerFilter().data());
    mFilter = mFilterRW;
}

void CombinerUI::OnBlendModeChanged(int index)
{
    // Qt reports index -1 when the box has no current item, and that is not a mode.
    if (index < 0 || !open() || !mLayer) return;
    // The mode number is kept in the item's data, since an item's position in the list need not
    // equal its mode.
    const int mode = mUi->cbBlendMode->itemData(index, Qt::UserRole).toInt();
    const int current = mCombiner ? mCombiner->Mode()
                                  : (mLayer->Type() == LayerTypeGroup ? int(LayerCombiner::PassThrough)
                                                                      : int(LayerCombiner::Normal));
    // Returning before AllocCombinerRW leaves mLayerRW null, and accept takes that to mean that
    // nothing was edited.
    if (mode == current) return;
    AllocCombinerRW();
    mCombinerRW->SetMode(mode);
    mWorkSpace->InvalidateLayerEffects(mLayer->Id(), -1);
    mWorkSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerProperties));
}

void CombinerUI::OnOpacityChanged(int value)
{
    if (!open() || !mLayer) return;
    // The maximum is raised to at least 1 to keep the division defined. Position 40 of 100 gives
    // 0.4.
    const double v = std::clamp(double(value) / double(std::max(1, mUi->slOpacity->maximum())), 0.0, 1.0);
    const double current = mCombiner ? mCombiner->OpacityCoeff() : 1.0;
    // The stored opacity is a float: 0.4 read back differs from the double 0.4 by about 6e-9,
    // which the tolerance treats as equal.
    if (std::abs(v - current) <= 1e-6) return;
    AllocCombinerRW();
    mCombinerRW->SetOpacityCoeff(float(v));
    // Opacity is reported as a change of Alpha only, while the blend mode handler names no
    // channels.
    mWorkSpace->InvalidateLayerEffects(mLayer->Id(), -1, ChannelSet{int(DataStorage::Alpha)});
    mWorkSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerProperties));
}

void CombinerUI::OnChannelsChanged()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!open() || !box || !mLayer) return;
    const int id = box->property("channelType").toInt();
    // Starts from mCurLayer, not mLayer, so that channels toggled earlier in the same session are
    // kept.
    ChannelSet channels = mCurLayer->BlendChannels();
    if (box->checkState() == Qt::Checked) channels.addChannel(DataStorage::Channel(id));
    else channels.removeChannel(DataStorage::Channel(id));
    if (channels == mCurLayer->BlendChannels()) return;
    AllocCombinerRW();
    mLayerRW->SetBlendChannels(channels);
    mWorkSpace->InvalidateLayerEffects(mLayer->Id(), -1, ChannelSet{id});
    mWorkSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerContent | WSC_LayerProperties));
}

void CombinerUI::OnCombinerFilterChanged()
{
    auto* w = qobject_cast<QWidget*>(sender());
    if (!open() || !w || !mLayer) return;
    const bool thisLayer = w == mUi->slThisLayer;
    Nemro::GUI::RangeGradientSlider* slider = thisLayer ? mUi->slThisLayer : mUi->slUnderLayer;
    QLabel* low = thisLayer ? mUi->vThisLayerMin : mUi->vUnderLayerMin;
    QLabel* high = thisLayer ? mUi->vThisLayerMax : mUi->vUnderLayerMax;
    // Taken from the current filter, which is the edited one once it exists, or neutral when the
    // layer has none.
    const LayerCombinerFilter::sParam old =
        mFilter ? (thisLayer ? mFilter->mThisLayer : mFilter->mUnderLayer) : kNeutral;
    uint8_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = uint8_t(std::clamp<long>(std::lround(double(slider->getPos(i)) * 255.0), 0, 255));
    LayerCombinerFilter::sParam r{v[0], v[1], v[2], v[3]};
    // Restores minFrom <= minTo <= maxFrom <= maxTo, working down from the top so that each limit
    // is final before it is used. With 200, 220, 180 and 240, maxFrom stays 180, then minTo and
    // minFrom both drop to 180, and the labels read "180" and "180 / 240".
    r.maxFrom = std::min(r.maxFrom, r.maxTo);
    r.minTo = std::min(r.minTo, r.maxFrom);
    r.minFrom = std::min(r.minFrom, r.minTo);
    // The labels are refreshed even when the rounded range equals the old one and nothing is
    // written.
    OutputCombinerFilterValues(low, high, r);
    if (r == old) return;
    AllocCombinerFilterRW();
    (thisLayer ? mFilterRW->mThisLayer : mFilterRW->mUnderLayer) = r;
    mWorkSpace->InvalidateLayerEffects(mLayer->Id(), -1);
    mWorkSpace->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerProperties));
}

void CombinerUI::accept(bool accepted)
{
    if (!mWorkSpace) return;
    // No writable layer was ever made, so there is nothing to compare and the empty transaction is
    // dropped, even when accepted is true.
    if (!mLayerRW) {
        mWorkSpace->Rollback();
        return;
    }
    // The cheapest test comes first; the combiner and the filter are compared only while no
    // difference has been found.
    bool changed = !(mLayer->BlendChannels() == mLayerRW->BlendChannels());
    if (!changed && mCombinerRW) {
        const LayerCombiner* before = mLayer->Combiner().get();
        changed = !before || !before->IsEqualParameters(mCombinerRW);
    }
    // Remembered now because the next step may clear mFilterRW, and the comparison below must
    // still take place when an edited filter ended up neutral.
    const bool wroteFilter = mFilterRW != nullptr;
    if (mFilterRW && neutral(mFilterRW)) {
        mFilterRW = nullptr;
        // A filter without effect is removed from the layer, so that it is not committed along
        // with some other change.
        mLayerRW->SetCombinerFilter(SharedPtr<LayerCombinerFilter>());
    }
    if (!changed && wroteFilter) {
        const LayerCombinerFilter* before = mLayer->CombinerFilter().data();
        // A neutral filter at the start counts as none. Dragging a range away and back on a layer
        // that had no filter therefore leaves null on both sides and is no change.
        if (neutral(before)) before = nullptr;
        changed = bool(mFilterRW) != bool(before) || (mFilterRW && before && !mFilterRW->IsEqualParameters(before));
    }
    // Only an accepted and real change is committed, so an edit that was undone by hand adds no
    // step to the history.
    if (changed && accepted) mWorkSpace->Commit();
    else mWorkSpace->Rollback();
}

}  // namespace Nemro::Document
