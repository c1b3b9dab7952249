// The list of the images a TIFF-structured file stores (main image, pages, reduced copies,
// masks, JPEG thumbnails, maker-note previews), ordered so that the main image comes first.
#include <QByteArray>

#include "formats/base/FileFormatError.h"
#include "formats/TagsFileStruct.h"

namespace Nemro::Document::FileFormat {

namespace {

// A kind with no bit set besides bit 4 gets bit 2, so 0 becomes 2 and 4 becomes 6, while 1, 5 and
// 8 stay as they are.
uint32_t normalised(uint32_t kind)
{
    return (kind & ~4u) ? kind : (kind | 2u);
}

// Bit 2 is tested first, so a kind of 3 ranks 0 and not 1. A kind of 16, with none of the three
// bits, ranks 3 and sorts last.
int kindRank(uint32_t kind)
{
    const uint32_t n = normalised(kind);
    if (n & 2) return 0;
    if (n & 1) return 1;
    if (n & 8) return 2;
    return 3;
}

// A node counts as present when it has a value or at least an attribute, so an entry that was read
// without values is still seen.
bool present(const PContainerNode& c, const char* name)
{
    const PDataNode node = c.GetDataNode(name);
    return node.Count() > 0 || !node.Attributes().isEmpty();
}

uint32_t first(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(name).GetValue(0).toUInt();
}

}  // namespace

// Returns true when a goes before b: lower rank first, then lower page number, then larger area.
// Page numbers are compared within rank 0 alone.
bool Greater::operator()(const TagsFileStruct::ImageData_t& a, const TagsFileStruct::ImageData_t& b) const
{
    const int ra = kindRank(a.subfileType), rb = kindRank(b.subfileType);
    if (ra != rb) return ra < rb;
    if (ra == 0 && a.pageNumber != b.pageNumber) return a.pageNumber < b.pageNumber;
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and sort as
    // the smallest image.
    return uint64_t(a.width) * a.height > uint64_t(b.width) * b.height;
}

std::pair<uint32_t, uint32_t> TagsFileStruct::ReadJpegSize(unsigned long long offset)
{
    // Markers from the start of image to the first frame header, each segment skipped by its
    // length; every read is bounded by the stream, the fill bytes by kMaxFillBytes.
    unsigned long long pos = offset;
    // The two reads depend on left-to-right evaluation. The byte order is still untouched here, so
    // this throw has nothing to restore.
    if (GetChar(pos) != 0xFF || GetChar(pos) != 0xD8) throw FileFormatError(FormatText("Damaged file!"));
    const unsigned short order = ByteOrder();
    // JPEG lengths and sizes are big-endian whatever the order of the TIFF around them. The
    // caller's order must come back on every way out: the return, the breaks and the exceptions.
    SetByteOrder(0x4D4D);
    try {
        // Fill bytes before a marker are a few at most in real files: a longer run, over all the
        // markers of the header, is damage (every image directory of a file may point here).
        constexpr int kMaxFillBytes = 4096;
        // Counts over the whole header, and the 0xFF that starts an ordinary marker adds one too.
        // 4096 segments with no extra fill thus reach exactly 4096, which the limit still allows.
        int fill = 0;
        for (int segments = 0; segments < 4096; ++segments) {
            unsigned char marker = GetChar(pos);
            if (marker != 0xFF) throw FileFormatError(FormatText("Damaged file!"));
            while (marker == 0xFF) {
                if (++fill > kMaxFillBytes) throw FileFormatError(FormatText("Damaged file!"));
                marker = GetChar(pos);
            }
            // End of image or start of scan before a frame header means that no size will follow;
            // the loop ends in the throw at the bottom.
            if (marker == 0xD9 || marker == 0xDA) break;
            // These markers stand alone. Reading a length after them would take the next marker
            // for one.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
            const unsigned length = ReadWord(pos);
            if (length < 2) break;
            // C4, C8 and CC lie in the range of the frame headers but are none, so they are
            // skipped like other segments.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // pos is already past the length word; the extra byte skipped is the sample
                // precision. The height comes before the width in the stream, the reverse of the
                // returned pair.
                unsigned long long at = pos + 1;
                const uint32_t height = ReadWord(at);
                const uint32_t width = ReadWord(at);
                SetByteOrder(order);
                return {width, height};
            }
            // The length counts its own two bytes, which were read already: a length of 16 leaves
            // 14 to skip.
            pos += length - 2;
        }
    } catch (...) {
        SetByteOrder(order);
        throw;
    }
    SetByteOrder(order);
    throw FileFormatError(FormatText("Damaged file!"));
}

std::list<TagsFileStruct::ImageData_t> TagsFileStruct::GetImageDataList(PContainerNode root)
{
    std::list<ImageData_t> list;
    // Completes r from the directory x and returns false when x describes no image that can be
    // listed. The caller sets r.offset to the directory's position first, and the branches below
    // replace it where the image data itself can be located.
    auto fill = [this](const PContainerNode& x, ImageData_t& r) {
        r.pageNumber = present(x, "PageNumber") ? first(x, "PageNumber") : 0;
        r.compression = present(x, "Compression") ? first(x, "Compression") : 0;
        if (present(x, "NewSubfileType")) {
            // A negative kind is folded to its absolute value, so 0xFFFFFFFF gives 1. Negating in
            // 64 bits keeps the smallest 32-bit value from overflowing.
            const int32_t v = int32_t(first(x, "NewSubfileType"));
            r.subfileType = uint32_t(v < 0 ? -int64_t(v) : v);
        } else if (present(x, "SubfileType")) {
            // The older tag has other codes: 2 is a reduced copy and becomes 1, while 1 and 3
            // become 2.
            r.subfileType = first(x, "SubfileType") == 2 ? 1 : 2;
        }
        if (present(x, "ImageWidth") && present(x, "ImageLength")) {
            r.width = first(x, "ImageWidth");
            r.height = first(x, "ImageLength");
            if (r.compression == 6 && present(x, "StripOffsets")) r.offset = first(x, "StripOffsets");
            return true;
        }
        if (present(x, "JPEGInterchangeFormat") && present(x, "JPEGInterchangeFormatLength")) {
            r.offset = first(x, "JPEGInterchangeFormat");
            try {
                // Such a directory states no size, so it is read from the JPEG stream. If that
                // fails, the image is left out of the list and the other images are still
                // collected.
                const auto size = ReadJpegSize(r.offset);
                r.width = size.first;
                r.height = size.second;
            } catch (const FileFormatError&) {
                return false;
            }
            r.compression = 6;
            return true;
        }
        if (r.compression != 0 && r.offset != 0) {
            // A compressed image of unknown size is kept as kind 8 with size 0 x 0, which ranks it
            // behind full images and reduced copies.
            r.subfileType = 8;
            r.width = r.height = 0;
            return true;
        }
        return false;
    };

    const PContainerNode tmp = root.GetSubContainer("TMP");
    for (const PContainerNode& c : tmp.SubContainers()) {
        if (!c.Name().startsWith("IFD")) continue;
        const QByteArray path = "/TMP/" + c.Name();
        for (const PContainerNode& s : c.SubContainers()) {
            if (!s.Name().startsWith("SubIFD")) continue;
            ImageData_t r;
            r.path = path + "/" + s.Name();
            r.offset = s.GetAttribute("IFD").toUInt();
            if (!fill(s, r)) continue;
            // A sub-directory of kind 0 is settled as a full image at once. A top-level directory
            // keeps its 0 until the sizes can be compared after the sort.
            if (r.subfileType == 0) r.subfileType = 2;
            list.push_back(r);
        }
        ImageData_t r;
        r.path = path;
        r.offset = c.GetAttribute("IFD").toUInt();
        if (fill(c, r)) list.push_back(r);
    }

    const PContainerNode preview = root.FindContainer("/TMP/MakerNote/PreviewImage");
    if (preview.HoldsAnything() && present(preview, "JPEGInterchangeFormat") &&
        present(preview, "JPEGInterchangeFormatLength")) {
        ImageData_t r;
        r.path = "/TMP/MakerNote/PreviewImage";
        // The position comes from the node's attribute "Offset", not from its value as in the
        // ordinary directories.
        r.offset = preview.GetDataNode("JPEGInterchangeFormat").GetAttribute("Offset").toUInt();
        try {
            const auto size = ReadJpegSize(r.offset);
            r.width = size.first;
            r.height = size.second;
            r.compression = 6;
            r.subfileType = 1;
            // Reached only after the size was read, so a preview that cannot be read leaves no
            // half-filled entry.
            list.push_back(r);
        } catch (const FileFormatError&) {
        }
    }

    // The sort must come before the loop below, which takes the first image as the main one. It is
    // stable: images that compare equal stay in the order found, a sub-directory before its
    // parent.
    list.sort(Greater());
    if (!list.empty()) {
        const uint32_t w = list.front().width, h = list.front().height;
        for (ImageData_t& r : list)
            if (r.subfileType == 0) r.subfileType = (r.width == w && r.height == h) ? 2 : 1;
    }
    return list;
}

// An image is taken when its kind shares a bit with mask: 2 selects full images, 1 reduced copies,
// 3 both, 8 those of unknown size.
std::list<QByteArray> TagsFileStruct::GetListOfImages(PContainerNode root, unsigned mask)
{
    std::list<QByteArray> out;
    for (const ImageData_t& r : GetImageDataList(root))
        if (r.subfileType & mask) out.push_back(r.path);
    return out;
}

// Same order and filter as GetListOfImages, so for the same root and mask the entries of both
// lists correspond by position. Kind 8 yields 0 x 0.
std::list<std::pair<int32_t, int32_t>> TagsFileStruct::GetSizesOfImages(PContainerNode root, unsigned mask)
{
    std::list<std::pair<int32_t, int32_t>> out;
    for (const ImageData_t& r : GetImageDataList(root))
        if (r.subfileType & mask) out.emplace_back(int32_t(r.width), int32_t(r.height));
    return out;
}

}  // namespace Nemro::Document::FileFormat
