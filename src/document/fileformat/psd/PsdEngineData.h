// The text engine data of type layers: a PostScript-like syntax of dictionaries (<< /Key value
// >>), arrays ([ ... ]), names, numbers, booleans and strings (UTF-16 behind a byte-order mark,
// with backslash escapes), parsed into a container tree.
#pragma once

#include <QByteArray>

#include "document/fileformat/DataNode.h"

namespace Nemro::Document::FileFormat {

class EPSParser {
public:
    // Deepest nesting of dictionaries and arrays that is parsed.
    static constexpr int MaxDepth = 64;

    explicit EPSParser(const QByteArray& data);
    // When the data starts with a dictionary, parses it into a new container `name` added to
    // `parent`. Malformed data throws FileFormatError("Damaged file!") before anything is added.
    void GetTree(const QByteArray& name, PContainerNode parent);

private:
    enum TokenKind { End, DictOpen, DictClose, ArrayOpen, ArrayClose, Name, Number, Boolean, String, Other };
    struct Token {
        TokenKind kind = End;
        QByteArray text;
        QVariant value;
    };
    Token next();
    void parseDictionary(PContainerNode container, int depth);
    // The value that follows a key (or an array item): a container for dictionaries and
    // arrays of dictionaries, else the values of a node.
    void parseValue(const QByteArray& key, const Token& first, PContainerNode container, int depth);
    void skipSpace();
    QString readString();

    QByteArray m_data;
    int m_pos = 0;
};

}  // namespace Nemro::Document::FileFormat
