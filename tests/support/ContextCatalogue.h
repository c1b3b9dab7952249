#pragma once

#include <QString>
#include <QTranslator>
#include <utility>

namespace Nemro::TestSupport {

// A catalogue that knows every text of one context and nothing else: it gives the text with
// `mark` in front, so a test sees which context a widget looked its texts up in.
class ContextCatalogue : public QTranslator {
public:
    ContextCatalogue(const char* context, QString mark) : m_context(context), m_mark(std::move(mark)) {}

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* text, const char*, int) const override
    {
        return qstrcmp(context, m_context) == 0 ? m_mark + QLatin1String(text) : QString();
    }

private:
    const char* m_context;
    QString m_mark;
};

}  // namespace Nemro::TestSupport
