#include "formats/codecs/Huffman.h"

#include <map>

namespace Nemro::Document::FileFormat {

HuffmanNode::~HuffmanNode()
{
    delete left;
    delete right;
}

HuffmanNode* HuffmanNode::AddNode(HuffmanNode*& slot, unsigned int length, unsigned short value)
{
    // Every inner node gets its left child when it is made, so a node without one is a leaf.
    if (slot && !slot->left) return nullptr;
    if (!slot) slot = new HuffmanNode;
    if (length == 0) {
        slot->value = value;
        return slot;
    }
    if (HuffmanNode* leaf = AddNode(slot->left, length - 1, value)) return leaf;
    return AddNode(slot->right, length - 1, value);
}

HuffmanNode* HuffmanNode::BuildTree(const unsigned char* counts, const unsigned char* values)
{
    return BuildTree(counts, values, 256);
}

HuffmanNode* HuffmanNode::BuildTree(const unsigned char* counts, const unsigned char* values, std::size_t valueCount)
{
    std::size_t total = 0;
    for (int l = 0; l < 16; ++l) total += counts[l];
    if (total == 0 || total > 256 || total > valueCount) return nullptr;
    HuffmanNode* root = nullptr;
    std::size_t next = 0;
    for (unsigned length = 1; length <= 16; ++length) {
        for (unsigned k = 0; k < counts[length - 1]; ++k) {
            HuffmanNode* rootSlot = root;
            HuffmanNode* leaf = nullptr;
            // The root is an inner node; its children take the codes.
            if (!rootSlot) rootSlot = root = new HuffmanNode;
            leaf = AddNode(root->left, length - 1, values[next]);
            if (!leaf) leaf = AddNode(root->right, length - 1, values[next]);
            if (!leaf) {
                delete root;
                return nullptr;
            }
            ++next;
        }
    }
    return root;
}

HuffmanNode* HuffmanNode::BuildTree(const std::vector<unsigned short>& entries)
{
    std::map<std::uint16_t, std::pair<unsigned, std::uint16_t>> byCode;
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2)
        byCode[entries[i + 1]] = {entries[i], static_cast<std::uint16_t>((i / 2) & 0xFF)};
    auto* root = new HuffmanNode;
    for (const auto& [code, entry] : byCode) {
        HuffmanNode* node = root;
        const unsigned length = entry.first > 16 ? 16 : entry.first;
        for (unsigned b = 0; b < length; ++b) {
            HuffmanNode*& child = (code & (0x8000u >> b)) ? node->right : node->left;
            if (!child) child = new HuffmanNode;
            node = child;
        }
        node->value = entry.second;
    }
    return root;
}

HuffmanTree HuffmanTree::BuildTree(const unsigned char* counts, const unsigned char* values, std::size_t valueCount)
{
    HuffmanTree tree;
    HuffmanNode* root = HuffmanNode::BuildTree(counts, values, valueCount);
    if (!root) return tree;
    tree.BuildTable(root);
    tree.m_data->root.reset(root);
    return tree;
}

void HuffmanTree::BuildTable(HuffmanNode* root)
{
    for (int b = 0; b < 256; ++b) {
        HuffmanNode* n = root;
        int d = 0;
        while (d < 8 && n) {
            HuffmanNode* child = (b & (0x80 >> d)) ? n->right : n->left;
            if (!child) break;
            n = child;
            ++d;
        }
        HuffmanTableEntry& e = m_data->entries[b];
        e.node = n;
        if (d == 8) {
            e.length = 0;
            e.value = 0;
        } else {
            e.length = static_cast<std::uint8_t>(d);
            e.value = (n && n->IsLeaf()) ? static_cast<std::uint8_t>(n->value) : 0;
        }
    }
}

}  // namespace Nemro::Document::FileFormat
