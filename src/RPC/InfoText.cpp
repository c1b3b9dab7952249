#include "RPC/InfoText.h"

#include <boost/property_tree/info_parser.hpp>

#include <vector>

namespace Nemro::RPC {

namespace pt = boost::property_tree;

namespace {

struct Failure {
    const char* message;
};

bool isSpace(char c)
{
    // ASCII white space only, like the library's reader.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void skipSpace(const char*& p)
{
    while (isSpace(*p))
        ++p;
}

std::string expandEscapes(const char* b, const char* e)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(e - b));
    while (b != e) {
        if (*b != '\\') {
            out += *b++;
            continue;
        }
        if (++b == e)
            throw Failure{"character expected after backslash"};
        switch (*b) {
        case '0': out += '\0'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '\\': out += '\\'; break;
        default: throw Failure{"unknown escape sequence"};
        }
        ++b;
    }
    return out;
}

std::string readWord(const char*& p)
{
    skipSpace(p);
    const char* start = p;
    while (*p && !isSpace(*p) && *p != ';')
        ++p;
    return expandEscapes(start, p);
}

// A quoted string; moreLines (when given) tells whether a "\" at the end of the line
// continues it.
std::string readString(const char*& p, bool* moreLines)
{
    skipSpace(p);
    if (*p != '"')
        throw Failure{"expected \""};
    ++p;
    const char* start = p;
    bool escaped = false;
    while (*p && (escaped || *p != '"')) {
        escaped = !escaped && *p == '\\';
        ++p;
    }
    if (*p != '"')
        throw Failure{"unexpected end of line"};
    std::string result = expandEscapes(start, p++);
    skipSpace(p);
    if (*p == '\\') {
        if (!moreLines)
            throw Failure{"unexpected \\"};
        ++p;
        skipSpace(p);
        if (*p && *p != ';')
            throw Failure{"expected end of line after \\"};
        *moreLines = true;
    } else if (moreLines) {
        *moreLines = false;
    }
    return result;
}

} // namespace

void readInfoText(const std::string& text, pt::ptree& tree, int maxDepth)
{
    enum State { Key, Data, DataContinued };
    State state = Key;
    pt::ptree* last = nullptr;
    std::vector<pt::ptree*> stack{&tree};
    unsigned long lineNumber = 0;
    std::size_t position = 0;
    std::string line;
    try {
        while (position <= text.size()) {
            const std::size_t end = text.find('\n', position);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            // A NUL inside a line ends it for the reader, as for the library's reader.
            line.assign(text, position, stop - position);
            position = stop + 1;
            ++lineNumber;
            const char* p = line.c_str();
            skipSpace(p);
            if (*p == '#')
                throw Failure{"directives are not allowed"};
            for (;;) {
                skipSpace(p);
                if (*p == 0 || *p == ';') {
                    if (state == Data)
                        state = Key;
                    break;
                }
                if (state == DataContinued) {
                    if (*p != '"')
                        throw Failure{"expected \" after \\ in previous line"};
                    bool more = false;
                    const std::string piece = readString(p, &more);
                    last->data() += piece;
                    state = more ? DataContinued : Key;
                    continue;
                }
                if (*p == '{') {
                    if (!last)
                        throw Failure{"unexpected {"};
                    if (static_cast<int>(stack.size()) - 1 >= maxDepth)
                        throw Failure{"nesting too deep"};
                    stack.push_back(last);
                    last = nullptr;
                    ++p;
                    state = Key;
                } else if (*p == '}') {
                    if (stack.size() <= 1)
                        throw Failure{"unmatched }"};
                    stack.pop_back();
                    last = nullptr;
                    ++p;
                    state = Key;
                } else if (state == Key) {
                    std::string key = *p == '"' ? readString(p, nullptr) : readWord(p);
                    last = &stack.back()->push_back(std::make_pair(std::move(key), pt::ptree()))->second;
                    state = Data;
                } else {
                    bool more = false;
                    if (*p == '"') {
                        last->data() = readString(p, &more);
                    } else {
                        last->data() = readWord(p);
                    }
                    state = more ? DataContinued : Key;
                }
            }
            if (end == std::string::npos)
                break;
        }
        if (stack.size() != 1)
            throw Failure{"unmatched {"};
    } catch (const Failure& f) {
        throw pt::info_parser_error(f.message, "", lineNumber);
    }
}

} // namespace Nemro::RPC
