// The sentences of the edit refusal keys: the keys name why a layer, mask or selection cannot be
// edited ("Layer alpha channel locked"); every tool and command that refuses says the same
// sentence for the same key.
#pragma once

#include <QString>

namespace Nemro::Document {

// The system's own English sentence of `key`; an unknown key gives itself, null gives "".
const char* EditRefusalEnglish(const char* key);
// The key's "Brushes" translation, else its English sentence (never the key itself).
QString EditRefusalText(const char* key);
// The same, said of a layer whose transparency lock cannot be lifted (`transparencyKept`): the
// alpha lock's sentence is followed by what the user can do instead.
QString EditRefusalText(const char* key, bool transparencyKept);

}  // namespace Nemro::Document
