// The parameter-text reader: what the property-tree library's INFO writer produces reads back
// the same through it and through the library's own reader; file inclusion and deep nesting
// are refused with an error instead of being followed.
#include "RPC/InfoText.h"

#include <boost/property_tree/info_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pt = boost::property_tree;
using Nemro::RPC::readInfoText;

namespace {

// Runs the same text through readInfoText and the property-tree library's reader and compares the
// resulting trees, where equality covers keys, values and the order of children. Valid input comes
// from the library's own writer and from hand-written samples; malformed input has to throw in
// both readers. The directive and nesting tests use readInfoText alone, because there it is meant
// to differ from the library, which follows includes.
pt::ptree libraryRead(const std::string& text)
{
    pt::ptree tree;
    std::istringstream in(text);
    pt::read_info(in, tree);
    return tree;
}

std::string written(const pt::ptree& tree)
{
    std::ostringstream out;
    pt::write_info(out, tree, pt::info_writer_make_settings(' ', 4));
    return out.str();
}

pt::ptree storedParameters()
{
    pt::ptree root;
    // Values that are misread unless quoted or escaped: empty text, quotes, backslashes, control
    // characters, the comment sign and braces.
    const std::string values[] = {"plain", "two words", "", "quote \" and \\ backslash", "tab\tnew\nline",
                                  "semi;colon", "{brace}", std::string(300, 'x')};
    int n = 0;
    for (const std::string& v : values) {
        pt::ptree z;
        z.put("n", n % 2 ? "Amnt" : "0x00000001");
        z.put("t", "TEXT");
        z.put("f", n);
        z.put("v", v);
        // add_child appends another "z" each time; put_child would replace the previous one.
        root.add_child("z", z);
        ++n;
    }
    pt::ptree f;
    // The trailing space survives only if the writer quotes the value.
    f.put("n", "Rds ");
    f.put("t", "doub");
    f.put("f", 0);
    f.put("v", 2.5);
    root.add_child("z", f);
    pt::ptree e;
    e.put("n", "Md  ");
    e.put("t", "enum");
    e.put("f", 0);
    e.put("e", 1234);
    e.put("v", -7);
    root.add_child("z", e);
    return root;
}

std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "a {\n";
    text += "leaf 1\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    return text;
}

} // namespace

TEST(InfoText, WrittenParametersReadBackLikeTheLibrarysReader)
{
    const pt::ptree stored = storedParameters();
    const std::string text = written(stored);
    pt::ptree ours;
    readInfoText(text, ours);
    EXPECT_EQ(ours, stored);
    EXPECT_EQ(ours, libraryRead(text));
}

TEST(InfoText, HandWrittenFormsMatchTheLibrarysReader)
{
    const std::vector<std::string> texts = {
        "",
        "key value\n",
        "key value ; comment\nother \"quoted value\"\n",
        "parent { child 1\n child2 \"x y\" }\n",
        "parent\n{\n    child 1\n}\n",
        "key \"first \" \\\n    \"second\"\n",
        "\"quoted key\" v\n",
        "k1\nk2 v2\n",
        "a { b { c { d 4 } } }",
        "x 1\r\ny 2\r\n",
        "novalue\n{\n}\n",
        "k esc\\tape\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        pt::ptree ours;
        ASSERT_NO_THROW(readInfoText(text, ours));
        EXPECT_EQ(ours, libraryRead(text));
    }
}

TEST(InfoText, MalformedTextsFailLikeTheLibrarysReader)
{
    // Unbalanced braces, an unclosed string, a continuation followed by junk, by an unquoted word
    // or by nothing, and an unknown escape.
    const std::vector<std::string> texts = {
        "{\n", "}\n", "a {\n", "a \"open\n", "a \"x\" \\ junk\n", "a \"x\" \\\nb\n", "a b\\q\n",
        "\"k\" \\\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        pt::ptree ours;
        EXPECT_THROW(readInfoText(text, ours), pt::info_parser_error);
        // The library's reader is held only to the base class of its errors.
        EXPECT_THROW(libraryRead(text), pt::ptree_error);
    }
}

TEST(InfoText, DirectivesNeverOpenFiles)
{
    // /dev/zero never ends, so a reader that opened it would not return. A directive after leading
    // blanks and one other than #include are refused too.
    for (const std::string text : {"#include \"/dev/zero\"\n", "a 1\n  #include \"/etc/passwd\"\n",
                                   "#include <x>\n", "#pragma\n"}) {
        SCOPED_TRACE(text);
        pt::ptree tree;
        try {
            readInfoText(text, tree);
            ADD_FAILURE() << "accepted";
        } catch (const pt::info_parser_error& e) {
            // The message is checked because a failed attempt to open the file could throw the
            // same type.
            EXPECT_NE(std::string(e.what()).find("directives are not allowed"), std::string::npos) << e.what();
        }
    }
}

TEST(InfoText, NestingIsBoundedAndDeepTextsFailWithoutOverflow)
{
    const int limit = Nemro::RPC::InfoTextMaxDepth;
    pt::ptree tree;
    // Exactly the limit must still be accepted; the loop below starts one level deeper.
    ASSERT_NO_THROW(readInfoText(nested(limit), tree));
    std::string path;
    for (int i = 0; i < limit; ++i)
        path += "a.";
    EXPECT_EQ(tree.get<int>(path + "leaf"), 1);

    for (int depth : {limit + 1, 200000}) {
        pt::ptree deep;
        try {
            readInfoText(nested(depth), deep);
            ADD_FAILURE() << "depth " << depth << " accepted";
        } catch (const pt::info_parser_error& e) {
            EXPECT_NE(std::string(e.what()).find("nesting too deep"), std::string::npos) << e.what();
            // Each level opens on its own line, so the first brace too many is on line limit + 1.
            // Getting that line for 200000 levels as well shows that reading stops there.
            EXPECT_EQ(e.line(), static_cast<unsigned long>(limit + 1));
        }
    }
    // Braces on one line count the same.
    std::string oneLine;
    for (int i = 0; i < 200000; ++i)
        oneLine += "a { ";
    pt::ptree flat;
    EXPECT_THROW(readInfoText(oneLine, flat), pt::info_parser_error);
}
