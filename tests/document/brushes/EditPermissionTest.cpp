// The edit-permission check as one table: each row a small document state and brush family,
// the refusal key it must give (the first failing test wins) or acceptance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/brushes/EditPermission.h"

namespace Nemro::BrushTest {
namespace EditPermissionTestLocal {

using namespace Nemro::DataStorage;
using namespace Nemro::Document::Tool;

// The two sets differ only in Alpha, which decides the lock cases: a colour lock refuses a plain
// brush on kRGBA, while an alpha lock there refuses the eraser but not the brush.
const ChannelSet kRGB{Red, Green, Blue};
const ChannelSet kRGBA{Red, Green, Blue, Alpha};

// Builds a state that a plain brush may edit, so a row needs to change just the fields it is
// about. Fields not set here keep the defaults of EditTargetState, and blendChannels lists the
// colour channels so that the 'Blending Options' test passes until a row narrows it.
EditTargetState layer(const ChannelSet& working)
{
    EditTargetState s;
    s.working = working;
    s.activeLayerCount = 1;
    s.activeLayerId = 3;
    s.blendChannels = ChannelSet{Red, Green, Blue, Cyan, Magenta, Yellow, Black, Gray};
    return s;
}

// The default kind 1 is accepted on the default layer. Rows pass 6 for the artistic refusals and 4
// for a kind that is refused without any text.
BrushFamilyFlags family(bool colours = false, bool eraser = false, int kind = 1)
{
    BrushFamilyFlags f;
    f.colorChannels = colours, f.eraser = eraser, f.requiredKind = kind;
    return f;
}

TEST(EditPermission, RefusalsInOrder)
{
    struct Row {
        const char* name;
        EditTargetState state;
        BrushFamilyFlags flags;
        const char* key;  // null: accepted (or a refusal without text when `refused`)
        bool refused;
    };
    std::vector<Row> rows;
    // The state comes in by value and is copied into the row, so a block can go on changing its
    // `s` between calls without altering rows already added.
    auto add = [&](const char* name, EditTargetState s, BrushFamilyFlags f, const char* key, bool refused = true) {
        rows.push_back({name, s, f, key, refused});
    };

    add("plain raster layer", layer(kRGBA), family(), nullptr, false);
    { auto s = layer(kRGBA); s.viewHasImage = false; add("no image", s, family(), "Empty layer data inadmissible"); }
    {
        auto s = layer(ChannelSet{Selection});
        // The selection does not exist yet in this state, and the plain family is refused for that
        // two rows below. Getting the tool message here shows that the tool tests run before the
        // empty-selection test.
        add("colour tool on selection", s, family(true), "This tool can't edit a selection");
        add("eraser on selection", s, family(false, true), "This tool can't edit a selection");
        add("no selection", s, family(), "Can't changing empty selection");
        s.selectionExists = true;
        add("selection without raster", s, family(), "Can't changing empty selection");
        // With existence and raster both present, the lock is the first test left to fail.
        s.selectionHasRaster = true;
        s.selectionLocked = true;
        add("locked selection", s, family(), "Can't changing locked selection");
        s.selectionLocked = false;
        s.locks = 16;  // layer locks do not matter for a selection
        add("selection", s, family(), nullptr, false);
    }
    { auto s = layer(kRGB); s.activeLayerCount = 0; add("no layer", s, family(), "No layer selected"); }
    { auto s = layer(kRGB); s.activeLayerCount = 2; add("two layers", s, family(), "More than one layer selected"); }
    { auto s = layer(kRGB); s.activeLayerId = 0; add("id 0", s, family(), "More than one layer selected"); }
    { auto s = layer(kRGB); s.locks = 16 | 2; add("all locked", s, family(), "All layer data locked"); }
    {
        auto s = layer(ChannelSet{Mask});
        s.locks = 8;
        // The mask is locked in this state too, as the next row shows, so the artistic refusal has
        // to come before the mask lock.
        add("artistic on mask", s, family(false, false, 6), "Artistic tools can't work on mask");
        add("mask locked", s, family(), "Layer mask data locked");
        // Replaces the 8 that locked the mask. Bits 2 and 4, which refuse colour and alpha edits
        // further down, must not refuse a mask.
        s.locks = 2 | 4;
        s.layerVisible = false;  // mask targets end at the mask checks
        add("mask", s, family(), nullptr, false);
    }
    { auto s = layer(kRGB); s.layerVisible = false; add("hidden", s, family(), "Layer inaccessible"); }
    { auto s = layer(kRGB); add("artistic on raster", s, family(false, false, 6), "Layer data has non-artistic type"); }
    { auto s = layer(kRGB); s.layerKind = 5; add("raster tool on shapes", s, family(), "Layer data has non-raster type"); }
    { auto s = layer(kRGB); add("other kind", s, family(false, false, 4), nullptr); }
    { auto s = layer(kRGBA); s.locks = 2; add("colours locked", s, family(), "Layer color data locked"); }
    {
        auto s = layer(ChannelSet{Alpha});
        s.locks = 4;
        add("alpha locked", s, family(), "Layer alpha channel locked");
        s.locks = 0;
        // No lock bit is set any more, yet the row expects the alpha lock key: an artistic family
        // on an Alpha-only working set gets the same text as a locked alpha.
        s.layerKind = 6;
        s.capabilities = 6;
        add("artistic alpha", s, family(false, false, 6), "Layer alpha channel locked");
    }
    { auto s = layer(ChannelSet{Red, Green}); add("partial colours", s, family(true), "Need select the all color channels"); }
    { auto s = layer(ChannelSet{Red, Green}); add("partial colours, other tool", s, family(), nullptr, false); }
    { auto s = layer(kRGBA); s.locks = 4; add("eraser on locked alpha", s, family(false, true), "Layer alpha channel locked"); }
    { auto s = layer(kRGBA); s.locks = 4; add("brush on locked alpha", s, family(), nullptr, false); }
    {
        auto s = layer(ChannelSet{Green});
        s.blendChannels = ChannelSet{Red, Blue};
        add("one channel disabled", s, family(), "Color channel disabled in 'Blending Options'");
        // Green is still missing from blendChannels but Blue is there, so one enabled channel
        // among the working ones is enough to accept.
        s.working = ChannelSet{Green, Blue};
        add("two channels, one disabled", s, family(), nullptr, false);
    }
    { auto s = layer(ChannelSet{}); s.locks = 4; add("no colour, no alpha", s, family(), nullptr, false); }

    // A null key is turned into an empty string on both sides, because a std::string must not be
    // built from null. A refusal without text therefore matches a null key and differs from
    // acceptance only in `enabled`. The checks do not stop the loop, so one run reports every
    // failing row by name.
    for (const Row& r : rows) {
        const EditPermission p = CheckEditPermission(r.state, r.flags);
        EXPECT_EQ(p.enabled, !r.refused) << r.name;
        EXPECT_EQ(std::string(p.key ? p.key : ""), std::string(r.key ? r.key : "")) << r.name;
    }
}

// Keys are looked up verbatim and the texts compared to the last character, trailing space
// included. A key without an entry comes back unchanged.
TEST(EditPermission, EnglishTexts)
{
    EXPECT_STREQ(EditRefusalEnglish("All layer data locked"), "The layer is locked! To edit the layer please unlock it. ");
    EXPECT_STREQ(EditRefusalEnglish("Color channel disabled in 'Blending Options'"),
                 "This color channel is disabled in\"'Blending Options\"");
    EXPECT_STREQ(EditRefusalEnglish("unknown"), "unknown");
}

}  // namespace EditPermissionTestLocal
}  // namespace Nemro::BrushTest
