// The English hint texts of the status-tip keys that the catalogues leave without a translation:
// a translator asked after every catalogue, whatever the context, so that a hint box never shows
// a bare key. A catalogue entry, in any language, always wins.
#pragma once

#include <QTranslator>

namespace Nemro {

class HintTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    // The rich text of a key ("<FONT COLOR=\"#18115A\"><b>title</b></FONT><br><br>body"); empty for
    // a text that is not a known key.
    static QString hintText(const char* key);
};

}  // namespace Nemro
