// Canonical Huffman decoding trees: a binary tree walked one bit at a time (bit 0 left, bit 1
// right), built from the 16 code counts of a JPEG DHT table or from explicit (length, code)
// pairs, and a 256-entry table that resolves codes of up to 7 bits with one lookup of the next
// 8 input bits and points into the tree for longer ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Nemro::Document::FileFormat {

struct HuffmanNode {
    HuffmanNode* left = nullptr;
    HuffmanNode* right = nullptr;
    std::uint16_t value = 0;

    HuffmanNode() = default;
    HuffmanNode(const HuffmanNode&) = delete;
    HuffmanNode& operator=(const HuffmanNode&) = delete;
    ~HuffmanNode();

    bool IsLeaf() const { return !left; }

    // The leftmost free leaf `length` levels below the slot's node gets `value`; null when the
    // code space at that depth is full.
    static HuffmanNode* AddNode(HuffmanNode*& slot, unsigned int length, unsigned short value);
    // A DHT-style table: 16 counts and as many values as they add up to. Null when the counts
    // over-fill the code space or are all zero.
    static HuffmanNode* BuildTree(const unsigned char* counts, const unsigned char* values);
    // As above, but also null when the counts add up to more than `valueCount` values (or 256).
    static HuffmanNode* BuildTree(const unsigned char* counts, const unsigned char* values, std::size_t valueCount);
    // Pairs of (length, code left-aligned in 16 bits); the symbol of pair i is i.
    static HuffmanNode* BuildTree(const std::vector<unsigned short>& entries);
};

struct HuffmanTableEntry {
    HuffmanNode* node = nullptr;
    std::uint8_t length = 0;  // 1..7: bits of the code found; 0: 8 bits or more (or no code)
    std::uint8_t value = 0;
};

struct HuffmanTreeData {
    HuffmanTableEntry entries[256];
    std::unique_ptr<HuffmanNode> root;
};

class HuffmanTree {
public:
    HuffmanTree() : m_data(std::make_shared<HuffmanTreeData>()) {}

    // An all-empty table when the counts over-fill the code space, are all zero, or name more
    // values than `valueCount`.
    static HuffmanTree BuildTree(const unsigned char* counts, const unsigned char* values,
                                 std::size_t valueCount = 256);
    void BuildTable(HuffmanNode* root);
    const HuffmanTableEntry& Node(int index) const { return m_data->entries[index & 0xFF]; }
    bool IsEmpty() const { return !m_data->root; }
    const HuffmanNode* Root() const { return m_data->root.get(); }

private:
    std::shared_ptr<HuffmanTreeData> m_data;
};

}  // namespace Nemro::Document::FileFormat
