#pragma once

// Serialised values in settings files ("@Variant(...)": the toolkit's data stream of a value, in
// its 4.0 version), checked before the toolkit reads them, and INI settings files checked value by
// value before a settings store opens them.
//
// The data stream trusts the counts it reads (a list of 2^31 - 1 items reserves its memory before
// any item is read) and reads nested values by recursion, so a value of a few bytes can end the
// program. The walk reads the payload as the stream would and refuses what the stream refuses,
// what holds a count the payload cannot back, and what nests deeper than kMaxVariantNesting.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Nemro::Platform {

// Values below a serialised value (a list in a map in a list...); a deeper one is refused.
inline constexpr int kMaxVariantNesting = 32;

// True when the data stream reads `payload` (the bytes inside "@Variant(...)") within the walk's
// bounds.
bool SerialisedValueReadable(const QByteArray& payload);

// The keys (as written, with their section) of the entries of an INI settings text whose
// serialised values the walk refuses. The text is read with the toolkit's INI rules: sections,
// "key=value" lines, backslash escapes (\x hexadecimal, octal, the C letters), quotes, lists
// separated by commas, lines continued by a backslash at their end.
QStringList UnreadableIniEntries(const QByteArray& text);

// Makes the INI settings file at `path` safe for a settings store to open: a file whose entries
// the walk refuses is written again without those entries (through a temporary file renamed over
// it); a file that cannot be read or written again is left alone and false returned. True when
// the file is missing or every entry it now holds is readable.
bool DropUnreadableIniEntries(const QString& path, QStringList* dropped = nullptr);

} // namespace Nemro::Platform
