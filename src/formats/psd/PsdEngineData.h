// The text engine data of type layers: a PostScript-like syntax of dictionaries (<< /Key value
// >>), arrays ([ ... ]), names, numbers, booleans and strings (UTF-16 behind a byte-order mark,
// with backslash escapes), parsed into a container tree.
#pragma once

#include <QByteArray>

#include "formats/BaseReadWrite.h"
#include "formats/base/DataNode.h"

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
    // Inside an array a slash is a token of its own, and what follows it the next token (a name
    // there is read as the word, number or boolean its characters make).
    Token next(bool inArray = false);
    void parseDictionary(PContainerNode container, int depth);
    // The items of an array up to its closing bracket: dictionaries into `array`, other items
    // into `values`; false when the data ends inside the array.
    bool parseValue(PContainerNode array, PDataNode values, int depth);
    void skipSpace();
    QString readString();

    QByteArray m_data;
    int m_pos = 0;
};

// Writes a container tree in the same syntax: dictionaries of one tab more per level; nodes
// whose attribute "Type" is "Array" as arrays. Every byte of a string's UTF-16 units that is
// "(", ")" or a backslash is escaped with a backslash, so that every character reads back.
class EPSGenerator {
public:
    explicit EPSGenerator(BaseReadWrite& out, int depth = 0);
    // One dictionary without a name; the bytes written.
    uint32_t WriteRootContainer(const PContainerNode& container);

private:
    uint32_t indent();
    uint32_t text(const QByteArray& bytes);
    uint32_t writeOpenBrace();
    uint32_t writeCloseBrace();
    uint32_t writeName(const QByteArray& name);
    uint32_t writeDataNode(const PDataNode& node);
    uint32_t writeContainer(const PContainerNode& container);
    uint32_t writeValue(const QVariant& value);
    uint32_t writeWideText(const QString& text);

    BaseReadWrite& m_out;
    int m_depth;
    QByteArray m_tabs;
};

// The real form of a number in engine data: at most 4 decimals, no trailing zeros, no leading
// zero before the point of a positive fraction.
QByteArray EngineReal(double value);

}  // namespace Nemro::Document::FileFormat
