/*
 * Looks up the sentence for an edit refusal key, first in the translation catalogue and then in a
 * fixed table of English sentences. The three-argument form builds on the plain one and adds a
 * hint for a single key.
 */
#include "document/layers/EditRefusals.h"

#include <QCoreApplication>

#include <cstring>

namespace Nemro::Document {

namespace {

struct Refusal {
    const char* key;
    const char* english;
};

// Keys are matched byte for byte and are also the source texts for translation, so a changed key
// loses both its sentence here and its translations.
const Refusal kRefusals[] = {
    {"Empty layer data inadmissible", "Invalid layer data"},
    {"This tool can't edit a selection", "This tool cannot edit a selection."},
    {"Can't changing empty selection", "Can't change empty selection"},
    {"Can't changing locked selection", "Can't change locked selection"},
    {"No layer selected", "No layer selected"},
    {"More than one layer selected", "More than one layer selected"},
    {"All layer data locked", "The layer is locked! To edit the layer please unlock it. "},
    {"Artistic tools can't work on mask", "Artistic brushes are not applicable to the layer mask"},
    {"Layer mask data locked", "The layer mask is locked."},
    {"Layer inaccessible", "The layer (or the group) is invisible! To edit this layer please make it visible."},
    {"Layer data has non-artistic type", "Select an artistic layer to use the artistic tools!"},
    {"Layer data has non-raster type", "Please select a raster layer!"},
    {"Layer color data locked", "Colors are locked on this layer."},
    {"Layer alpha channel locked", "Alpha channel is locked on this layer."},
    {"Need select the all color channels", "You must select all color channels"},
    {"Color channel disabled in 'Blending Options'", "This color channel is disabled in\"'Blending Options\""},
};

}  // namespace

const char* EditRefusalEnglish(const char* key)
{
    if (!key) return "";
    for (const Refusal& r : kRefusals)
        if (std::strcmp(r.key, key) == 0) return r.english;
    // The caller's own pointer comes back, so the result lives only as long as `key` does; table
    // sentences last for the whole program.
    return key;
}

QString EditRefusalText(const char* key)
{
    if (!key) return QString();
    // translate() returns its source text when it finds no translation.
    const QString t = QCoreApplication::translate("Brushes", key);
    // Without a catalogue the key would show itself.
    return t == QLatin1String(key) ? QString::fromUtf8(EditRefusalEnglish(key)) : t;
}

QString EditRefusalText(const char* key, bool transparencyKept)
{
    const QString text = EditRefusalText(key);
    if (!transparencyKept || !key || std::strcmp(key, "Layer alpha channel locked") != 0) return text;
    // Trimmed so that exactly one space, or none after an ideographic full stop, separates the two
    // sentences.
    const QString first = text.trimmed();
    // Languages that end a sentence with the ideographic full stop put no space after it.
    const bool ideographic = first.endsWith(QChar(0x3002));
    return first + (ideographic ? QString() : QStringLiteral(" ")) +
           QCoreApplication::translate("Brushes", "To change its transparency, duplicate the layer: the copy can be "
                                                  "unlocked.");
}

}  // namespace Nemro::Document
