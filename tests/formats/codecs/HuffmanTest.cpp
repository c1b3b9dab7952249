// Huffman decoding trees and tables against the canonical code assignment of ITU T.81 Annex C
// (computed here from the counts) on the standard JPEG tables and random tables.
#include <random>

#include <gtest/gtest.h>

#include "formats/codecs/Huffman.h"

namespace FF = Nemro::Document::FileFormat;

namespace {
// Annex C: HUFFSIZE and HUFFCODE from BITS.
std::vector<std::pair<int, unsigned>> canonical(const unsigned char* counts)
{
    // The running code doubles after each length, even one with no codes, so it stays
    // left-aligned. For the DC counts: 00, then 010 to 110, then 1110, up to 111111110 at 9 bits.
    std::vector<std::pair<int, unsigned>> codes;
    unsigned code = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int k = 0; k < counts[l - 1]; ++k) codes.push_back({l, code++});
        code <<= 1;
    }
    return codes;
}

// Decodes one code given as its bits through the table and the tree, as a decoder does.
int decode(const FF::HuffmanTree& t, unsigned code, int length)
{
    // Left-aligned in 24 bits: the top 8 index the table and the other 16 feed the walk. Code 010
    // of length 3 becomes 0x400000, index 0x40.
    const unsigned bits24 = code << (24 - length);
    const FF::HuffmanTableEntry& e = t.Node(int(bits24 >> 16));
    // Failures return distinct negative numbers, which no byte value can equal.
    if (!e.node) return -1;
    // A nonzero length means the table resolved the code by itself; zero means the walk goes on
    // from the entry's node with 8 bits used.
    if (e.length) return e.length == length ? e.value : -2;
    const FF::HuffmanNode* n = e.node;
    int used = 8;
    while (!n->IsLeaf()) {
        // At 24 used bits the shift below would turn negative.
        if (used >= 24) return -3;
        n = ((bits24 >> (23 - used)) & 1) ? n->right : n->left;
        ++used;
        if (!n) return -4;
    }
    return used == length ? n->value : -5;
}

// Entry l - 1 counts the codes of length l; the sums are 12 and 162, the sizes of the value
// arrays.
const unsigned char kDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const unsigned char kAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
}  // namespace

TEST(Huffman, StandardTablesDecodeTheirCanonicalCodes)
{
    std::vector<unsigned char> dcValues(12), acValues(162);
    for (int i = 0; i < 12; ++i) dcValues[size_t(i)] = static_cast<unsigned char>(i);
    // 37 is odd, so the 162 values stay distinct modulo 256 and a mixed-up code shows.
    for (int i = 0; i < 162; ++i) acValues[size_t(i)] = static_cast<unsigned char>(i * 37 + 1);
    for (auto [counts, values] : {std::pair{kDcCounts, &dcValues}, std::pair{kAcCounts, &acValues}}) {
        const FF::HuffmanTree t = FF::HuffmanTree::BuildTree(counts, values->data(), values->size());
        ASSERT_FALSE(t.IsEmpty());
        const auto codes = canonical(counts);
        ASSERT_EQ(codes.size(), values->size());
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(decode(t, codes[i].second, codes[i].first), (*values)[i]) << i;
    }
    // The DC table: 10 has an 8-bit code (11111110) and 11 a 9-bit one.
    const FF::HuffmanTree dc = FF::HuffmanTree::BuildTree(kDcCounts, dcValues.data(), 12);
    // A complete 8-bit code still has length 0: its value is reached through the node, which is
    // already a leaf.
    EXPECT_EQ(dc.Node(0xFE).length, 0);
    EXPECT_TRUE(dc.Node(0xFE).node->IsLeaf());
    EXPECT_EQ(dc.Node(0xFE).node->value, 10);
    EXPECT_FALSE(dc.Node(0xFF).node->IsLeaf());
    EXPECT_EQ(dc.Node(0x00).length, 2);
}

TEST(Huffman, OneCodeAndBadTables)
{
    const unsigned char one[16] = {1};
    const unsigned char five = 5;
    const FF::HuffmanTree t = FF::HuffmanTree::BuildTree(one, &five, 1);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(t.Node(i).length, 1);
        EXPECT_EQ(t.Node(i).value, 5);
    }
    // Indices with the top bit set match no code, yet their entries hold the root, not null.
    for (int i = 128; i < 256; ++i) {
        EXPECT_EQ(t.Node(i).length, 0);
        EXPECT_EQ(t.Node(i).node, t.Root());
    }
    // One bit has room for two codes, so three over-fill it.
    const unsigned char three[16] = {3};
    const unsigned char values[3] = {1, 2, 3};
    EXPECT_EQ(FF::HuffmanNode::BuildTree(three, values), nullptr);
    EXPECT_TRUE(FF::HuffmanTree::BuildTree(three, values, 3).IsEmpty());
    const unsigned char none[16] = {};
    EXPECT_EQ(FF::HuffmanNode::BuildTree(none, values), nullptr);
    EXPECT_TRUE(FF::HuffmanTree::BuildTree(none, values, 3).IsEmpty());
    // More codes than value bytes: refused before anything is read past them.
    const unsigned char four[16] = {0, 4};
    EXPECT_EQ(FF::HuffmanNode::BuildTree(four, values, 3), nullptr);
    EXPECT_TRUE(FF::HuffmanTree::BuildTree(four, values, 3).IsEmpty());
    // More than 256 values.
    unsigned char many[16] = {};
    // A count byte stops at 255, so 257 codes need two lengths. They fit the code space and the
    // 300 values, leaving their number as the reason for refusal.
    many[15] = 255;
    many[14] = 2;
    std::vector<unsigned char> lots(300);
    EXPECT_EQ(FF::HuffmanNode::BuildTree(many, lots.data(), lots.size()), nullptr);
}

TEST(Huffman, ExplicitPairs)
{
    // Pairs of length and code, left-aligned in 16 bits: 0x8000 at length 2 is 10. A leaf's value
    // is its pair's index, and the later duplicate wins.
    std::unique_ptr<FF::HuffmanNode> same(FF::HuffmanNode::BuildTree({2, 0x8000, 2, 0x8000}));
    ASSERT_TRUE(same->right && same->right->left);
    EXPECT_EQ(same->right->left->value, 1);
    EXPECT_EQ(same->left, nullptr);
    // Code 00 runs through the leaf of code 0 and extends it; the trailing 7 has no partner.
    std::unique_ptr<FF::HuffmanNode> shared(FF::HuffmanNode::BuildTree({1, 0x0000, 2, 0x0000, 7}));
    ASSERT_TRUE(shared->left && shared->left->left);
    EXPECT_EQ(shared->left->left->value, 1);
    EXPECT_EQ(shared->left->right, nullptr);
}

TEST(Huffman, RandomCompleteTables)
{
    std::mt19937 rng(4);
    for (int round = 0; round < 200; ++round) {
        // A valid table: Kraft sum at most 1 - one all-ones code left out.
        unsigned char counts[16] = {};
        int total = 0;
        // Space is counted in 16-bit codes: a code of length 1 costs 32768 of them.
        uint64_t space = 1u << 16;
        space -= 1;
        for (int l = 1; l <= 16 && total < 256; ++l) {
            const uint64_t cost = 1u << (16 - l);
            const int room = int(std::min<uint64_t>(space / cost, 256u - unsigned(total)));
            const int c = room ? int(rng() % unsigned(room + 1)) : 0;
            // From length 9 on, c can be 256, which a byte would wrap to 0; space and total
            // therefore use the stored count.
            counts[l - 1] = static_cast<unsigned char>(std::min(c, 255));
            space -= uint64_t(counts[l - 1]) * cost;
            total += counts[l - 1];
        }
        // A table without codes gives an empty tree, which the assertion below would reject.
        if (!total) continue;
        std::vector<unsigned char> values(static_cast<size_t>(total));
        for (auto& v : values) v = static_cast<unsigned char>(rng());
        const FF::HuffmanTree t = FF::HuffmanTree::BuildTree(counts, values.data(), values.size());
        ASSERT_FALSE(t.IsEmpty());
        const auto codes = canonical(counts);
        for (size_t i = 0; i < codes.size(); ++i)
            ASSERT_EQ(decode(t, codes[i].second, codes[i].first), values[i]) << round << " " << i;
    }
}
