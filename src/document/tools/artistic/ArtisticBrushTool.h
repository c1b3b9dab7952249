// The brush base for artistic layers: a stroke edits the paint of the active artistic layer (its
// colour plane, relief and mark channels) through the tool's artistic target, which opens the
// stroke's transaction, hands the dabs their working buffers and renders what changed. The
// mixing brushes (dab by dab) and the track brushes (marks along the path) derive from it; it
// holds what both have: the paint colour, the diameter range of the mode, and the working arrays
// that a change of the values sends to be rebuilt at the next stroke's begin.
#pragma once

#include <atomic>
#include <memory>

#include "datastorage/pixels/ColorExchange.h"
#include "document/tools/brush/AbstractBrushTool.h"

namespace Nemro::Document::Tool {

class ArtisticBrushTarget;
struct ArtisticCanvas;
class WorkSpaceArtisticHolders;

class ArtisticBrushTool : public AbstractBrushTool {
    Q_OBJECT
public:
    ArtisticBrushTool();
    ~ArtisticBrushTool() override;

    ArtisticBrushTarget* target() const { return m_target.get(); }
    bool strokeInTransaction() const override;

    const DataStorage::ColorExchange& paintColor() const { return m_color; }
    // The diameter range of the mode.
    int minimumDiameter() const { return m_minimumDiameter; }
    int maximumDiameter() const { return m_maximumDiameter; }
    // A change of the values takes effect at the next stroke's begin.
    void valuesChanged() { m_arraysReady = false; }

    // Ends an open stroke with its history step before leaving the image window.
    void OnDisconnectImageWindow() override;

public Q_SLOTS:
    void setColor(Nemro::DataStorage::ColorExchange colour);

protected:
    void clearData() override;
    void updateDataInfo() override;
    // Opens the stroke on the target, then makes the paint from the stroke's colour and rebuilds
    // the working arrays when the values changed.
    bool TransactionBegin(int mode, const void* node) override;
    void TransactionCommit(const void* node) override;
    void TransactionRollback(const void* node) override;
    void InvalidateLayer(const void* node) override;

    // The working paint of the open stroke (work thread, between begin and end).
    ArtisticCanvas canvas();

    // What the families do at a stroke's begin (work thread): make their paint from `colour`,
    // and build their working arrays from the stroke's values.
    virtual void makeColor(const DataStorage::ColorExchange& colour) = 0;
    virtual void initArrays() = 0;

    void setDiameterRange(int minimum, int maximum)
    {
        m_minimumDiameter = minimum;
        m_maximumDiameter = maximum;
    }
    // AbstractBrushTool's copy and the colour; the copy rebuilds its arrays at its first stroke.
    void copyParamsTo(ArtisticBrushTool* other) const;
    // The stroke's colour under `key` of its parameter set becomes the colour of the drawing
    // (no colour: a default one).
    void takeDrawColor(const ParameterSet& set, int key);

    DataStorage::ColorExchange m_color;
    DataStorage::ColorExchange m_drawColor;
    std::atomic<bool> m_arraysReady{false};

private:
    void bindDocument();

    int m_minimumDiameter = 1;
    int m_maximumDiameter = 300;

    std::unique_ptr<ArtisticBrushTarget> m_target;
    std::unique_ptr<WorkSpaceArtisticHolders> m_holders;
};

}  // namespace Nemro::Document::Tool
