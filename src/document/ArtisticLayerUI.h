// The property panel of an artistic layer: the background switch, its opacity, its two colours
// and the transition between them, previewed live inside one workspace transaction that is
// committed only when something really changed.
#pragma once

#include <QPointer>
#include <QWidget>

#include "datastorage/pixels/ColorExchange.h"
#include "document/layers/ArtisticLayer.h"

class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class NemroParam;
class colorButton;

namespace Nemro::Document {

class WorkSpace;

struct Ui_ArtisticLayerUIClass {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* grpBackground = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    NemroParam* colorOpacity = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    colorButton* btnColor1 = nullptr;
    NemroParam* colorTrans = nullptr;
    colorButton* btnColor2 = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class ArtisticLayerUI : public QWidget {
    Q_OBJECT
public:
    ArtisticLayerUI(const ArtisticLayer* layer, QWidget* parent);
    // Rolls back a transaction still open (the panel closed without accept).
    ~ArtisticLayerUI() override;

    const Ui_ArtisticLayerUIClass& form() const { return *m_ui; }
    unsigned LayerId() const { return m_layerId; }

public Q_SLOTS:
    // Opens the panel's transaction and takes the layer's data holder for writing.
    void start(Nemro::Document::WorkSpace* workspace);
    // Keeps (commit) or discards (rollback) the changes; an unchanged panel always rolls back.
    void accept(bool keep);

protected Q_SLOTS:
    void parameterChanged();

private:
    // Whether the holder's parameters differ from those the panel started with.
    bool differsFromStart() const;

    Ui_ArtisticLayerUIClass* m_ui;
    unsigned m_layerId = 0;
    QPointer<WorkSpace> m_workspace;
    ArtisticLayer::sDataHolder* m_holder = nullptr;
    BufferMgr m_buffers;
    int32_t m_flags = 0;
    float m_textureScale = 1.0f;
    float m_textureRelief = 0.0f;
    float m_opacity = 1.0f;
    DataStorage::ColorExchange m_color1;
    DataStorage::ColorExchange m_color2;
    float m_transition = 0.5f;
    bool m_changed = false;
    bool m_open = false;
};

}  // namespace Nemro::Document
