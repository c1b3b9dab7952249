// The TIFF writer: the header, the main image's directory and its strips or tiles, the EXIF, GPS,
// IPTC, XMP and ICC entries, and a Deflate thumbnail in a second directory. Chunk tables are
// written as placeholders with the directory and filled in once the data is written. Files stay
// below 4 GiB (classic TIFF's 32-bit offsets): a save that would pass it fails.
#include <QBuffer>
#include <QDateTime>
#include <QFileDevice>
#include <QImage>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileSaveOptions.h"
#include "formats/JpegFileStruct.h"
#include "formats/PathOptions.h"
#include "formats/base/ProgressHelper.h"
#include "formats/SaveArray.h"
#include "formats/TiffFileStruct.h"
#include "formats/codecs/PackBitsCodec.h"
#include "formats/codecs/TiffCodec.h"
#include "formats/codecs/TiffJpegCodec.h"
#include "formats/codecs/TiffLZWCodec.h"
#include "formats/codecs/ZipCodecs.h"
#include "formats/FormatSlots.h"

namespace Nemro::Document::FileFormat {

namespace DS = Nemro::DataStorage;

namespace TiffWritingLocal {

// Float CIELab is stored as TIFF wants it: L 0..100, a and b -128..127 around zero (values
// beyond those kept).
struct SaveArrayFloatLab {
    using Type = float;
    static Type Value(Type v, unsigned int channel)
    {
        const float c = SaveArrayFloat::Value(v, channel);
        if (channel == 0) return c * 100.0f;
        if (channel == 1 || channel == 2) return c * 255.0f - 128.0f;
        return c;
    }
};

constexpr unsigned long long kLargestOffset = 0xFFFFFFFFull;

// The packed bytes of the chunks (strips or tiles) encoded together on the worker pool (two
// groups are in memory at once); larger chunks are encoded on the calling thread.
constexpr std::size_t kGroupBytes = std::size_t(16) << 20;

// The blocks of `bytes` bytes from the stream's position reserved in its file (a file device
// only; the file's size and contents unchanged, a refusal ignored): one call of the file system
// instead of a reservation for every page the writes add. `inMemoryToo` false: none on a file
// system held in memory (tmpfs, ramfs), which has no blocks to lay out, and where the call
// allocates and clears every page that the writes then fill again.
void reserveBlocks(const BaseReadWrite& s, std::uint64_t bytes, bool inMemoryToo)
{
#if defined(__linux__)
    auto* file = dynamic_cast<QFileDevice*>(s.Device());
    const long long at = s.Position();
    if (!file || bytes == 0 || at < 0) return;
    const int fd = file->handle();
    if (fd < 0) return;
    if (!inMemoryToo) {
        constexpr decltype(statfs::f_type) kTmpfs = 0x01021994, kRamfs = static_cast<decltype(statfs::f_type)>(0x858458f6);
        struct statfs fs {};
        if (::fstatfs(fd, &fs) == 0 && (fs.f_type == kTmpfs || fs.f_type == kRamfs)) return;
    }
    (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(at), off_t(bytes));
#else
    (void)s;
    (void)bytes;
    (void)inMemoryToo;
#endif
}

void checkSize(const BaseReadWrite& s)
{
    if (static_cast<unsigned long long>(s.Position()) > kLargestOffset)
        throw FileFormatError(FormatText("The file would be larger than 4 GiB, which TIFF cannot hold"));
}

// Packers that store the plane's samples unchanged: the plane's rows go straight into the
// buffer the codec encodes.
template <typename Packer>
constexpr bool kUnchanged = std::is_same_v<Packer, SaveArray8> || std::is_same_v<Packer, SaveArray16>;

PDataNode repeated(const char* name, unsigned value, unsigned count)
{
    PDataNode node{QByteArray(name)};
    for (unsigned i = 0; i < count; ++i) node.AddValue(QVariant::fromValue<uint>(value));
    return node;
}

}  // namespace TiffWritingLocal

template <typename T, typename Packer>
void TiffFileStruct::SaveProcessing(const DS::PixelPlane& plane, bool alpha, unsigned short planar,
                                    unsigned int rowsPerStrip, Detail::SizeT<int> tileSize, DS::ProgressData* progress)
{
    ProgressHelper helper(progress);
    const DS::PixelFormat format = plane.pixelFormat(alpha ? 3 : 1);
    const unsigned samples = unsigned(format.count());
    const unsigned W = unsigned(plane.width()), H = unsigned(plane.height());
    auto* codec = dynamic_cast<Codecs::TiffCodec*>(GetCodec().get());
    auto startChunk = [&]() {
        TiffWritingLocal::checkSize(*this);
        m_directory.chunkOffsets.push_back(std::uint32_t(Position()));
    };
    auto endChunk = [&]() {
        if (GetCodec()) GetCodec()->FlushData();
        TiffWritingLocal::checkSize(*this);
        m_directory.chunkByteCounts.push_back(std::uint32_t(Position() - m_directory.chunkOffsets.back()));
    };
    const unsigned planes = planar == 2 ? samples : 1;
    const unsigned per = planar == 2 ? 1 : samples;
    // Uncompressed, LZW and Deflate chunks are independent streams (each codec starts every one
    // afresh), so groups of them are packed and encoded into memory on the worker pool and
    // written here in order, the next group encoded while this thread writes the last one.
    // encode(file, source, packed, k, bytes) packs chunk k and encodes it through `file`'s codec
    // (its FlushData follows), whose device writes into `bytes`, or puts the chunk's bytes into
    // `bytes` itself; place(k) sets the directory for chunk k before it is written and gives
    // its progress steps. False (nothing written) where the chunks are not encoded that way.
    auto encodeOnPool = [&](std::uint64_t chunks, std::size_t chunkBytes, std::size_t sourceSize, std::size_t packedSize,
                            auto&& encode, auto&& place) -> bool {
        const unsigned compression = m_directory.compression;
        const bool knownCodec = codec && (compression == 1   ? typeid(*codec) == typeid(Codecs::TiffCodec)
                                          : compression == 5 ? typeid(*codec) == typeid(Codecs::TiffLZWCodec)
                                          : compression == 8 ? typeid(*codec) == typeid(Codecs::TiffZipCodec)
                                                             : false);
        if (m_serialChunks || m_rowByRowWrite || !knownCodec || chunks < 2 || chunkBytes > TiffWritingLocal::kGroupBytes)
            return false;
        // Uncompressed chunks cost little more than their copy: on one worker thread the
        // groups' memory and the hand-offs cost more than writing each strip while it is hot.
        if (compression == 1 && DS::workThreadCount() < 2) return false;
        const std::uint64_t perGroup =
            std::clamp<std::uint64_t>(TiffWritingLocal::kGroupBytes / std::max<std::size_t>(chunkBytes, 1), 1, 1024);
        const int encoders = std::max(1, DS::workThreadCount()) + 1;
        // The first group holds a chunk for each thread, so that the writing starts early.
        const std::uint64_t firstGroup = std::min<std::uint64_t>({perGroup, chunks, std::uint64_t(encoders - 1)});
        const std::uint64_t groups = 1 + (chunks - firstGroup + perGroup - 1) / perGroup;
        auto groupStart = [&](std::uint64_t g) { return g == 0 ? 0 : firstGroup + (g - 1) * perGroup; };
        auto groupSize = [&](std::uint64_t g) {
            return g == 0 ? firstGroup : std::min(perGroup, chunks - groupStart(g));
        };
        // The directory as it stands now, for the encoders' own file structures (this thread
        // changes its rows per strip and chunk lists meanwhile).
        const TiffDirectoryFields fields = m_directory;
        struct Encoder {
            QBuffer device;
            std::unique_ptr<TiffFileStruct> file;
            // Made by the first chunk the encoder takes, on its thread; not zero-filled (every
            // chunk fills what it encodes).
            std::unique_ptr<T[]> source, packed;
        };
        const unsigned short order = ByteOrder();
        auto makeEncoder = [&fields, order, compression] {
            auto e = std::make_unique<Encoder>();
            e->file = std::make_unique<TiffFileStruct>(&e->device, order);
            e->file->Directory() = fields;
            Codecs::PCodec made;
            if (compression == 5) made = std::make_shared<Codecs::TiffLZWCodec>(e->file.get());
            else if (compression == 8) made = std::make_shared<Codecs::TiffZipCodec>(e->file.get());
            else made = std::make_shared<Codecs::TiffCodec>(e->file.get());
            e->file->SetCodec(made);
            return e;
        };
        // One encoder for every thread that can work on a call, made on this thread (one more is
        // made where a chunk finds none left).
        std::vector<std::unique_ptr<Encoder>> idle;
        std::mutex idleLock;
        for (int i = 0; i < encoders; ++i) idle.push_back(makeEncoder());
        std::vector<QByteArray> encoded[2];
        auto encodeGroup = [&](std::uint64_t g) {
            const std::uint64_t first = groupStart(g), count = groupSize(g);
            // The buffers of the group before the last keep their memory (reserved, so an empty
            // one keeps it too): no page is mapped afresh after the first groups.
            std::vector<QByteArray>& out = encoded[g & 1];
            if (out.size() < count) out.resize(std::size_t(count));
            // Items are claimed one at a time: a thread that took several would encode them one
            // after another while the others wait at the end of the group.
            DS::WorkerPool::instance().forEach(
                int64_t(count),
                [&](int64_t i) {
                    std::unique_ptr<Encoder> e;
                    {
                        std::lock_guard<std::mutex> hold(idleLock);
                        if (!idle.empty()) {
                            e = std::move(idle.back());
                            idle.pop_back();
                        }
                    }
                    if (!e) e = makeEncoder();
                    QByteArray& bytes = out[std::size_t(i)];
                    bytes.resize(0);
                    if (std::size_t(bytes.capacity()) < chunkBytes + 64) bytes.reserve(int(chunkBytes + 64));
                    e->device.setBuffer(&bytes);
                    e->device.open(QIODevice::WriteOnly);
                    if (!e->packed) {
                        e->packed.reset(new T[packedSize]);
                        if (sourceSize) e->source.reset(new T[sourceSize]);
                    }
                    encode(*e->file, e->source.get(), e->packed.get(), first + std::uint64_t(i), bytes);
                    e->file->GetCodec()->FlushData();
                    e->device.close();
                    e->device.setBuffer(nullptr);
                    // An encoder that threw is dropped (its codec's state is unknown); the others
                    // go back for the next chunk.
                    std::lock_guard<std::mutex> hold(idleLock);
                    idle.push_back(std::move(e));
                },
                0);
        };
        // Declared after everything the encoding uses: an unwinding write waits for it.
        std::future<void> next;
        encodeGroup(0);
        for (std::uint64_t g = 0; g < groups; ++g) {
            if (g + 1 < groups) next = std::async(std::launch::async, encodeGroup, g + 1);
            const std::uint64_t first = groupStart(g), count = groupSize(g);
            const std::vector<QByteArray>& out = encoded[g & 1];
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned steps = place(first + i);
                startChunk();
                WriteBuffer(reinterpret_cast<const unsigned char*>(out[i].constData()), out[i].size());
                TiffWritingLocal::checkSize(*this);
                m_directory.chunkByteCounts.push_back(std::uint32_t(Position() - m_directory.chunkOffsets.back()));
                for (unsigned k = 0; k < steps; ++k) helper.NextStep();
            }
            if (next.valid()) next.get();
        }
        return true;
    };
    if (tileSize.width <= 0) {
        const unsigned rps = std::max(1u, rowsPerStrip);
        helper.setEstimate(int(std::min<unsigned long long>(std::uint64_t(H) * planes, 0x7FFFFFFF)));
        // The plane is read a band of rows at a time (up to the end of the strip and of the tile
        // row, at most 8 MiB), its tiles opened once per band instead of once per row.
        const std::size_t sourceRow = std::size_t(W) * samples;
        const unsigned band = unsigned(std::clamp<std::size_t>((std::size_t(8) << 20) / (sourceRow * sizeof(T)), 1,
                                                               DS::TileDescriptor::Side));
        // Uncompressed, LZW and Deflate strips are one stream of bytes: a band of rows is packed
        // into one buffer and encoded in one call (one device write for an uncompressed strip).
        // PackBits and JPEG encode row by row.
        const unsigned compression = m_directory.compression;
        if (!m_rowByRowWrite && (compression == 1 || compression == 5 || compression == 8)) {
            const unsigned stripRows = std::min(rps, H);
            const unsigned bandRows = std::min(band, stripRows);
            const bool viaSource = planar == 2 || !TiffWritingLocal::kUnchanged<Packer>;
            // The rows of one strip of plane p, a band at a time, through `file`'s codec; `done`
            // after each band with its row count.
            auto encodeStrip = [&](TiffFileStruct& file, T* source, T* packed, unsigned p, unsigned y, unsigned rows,
                                   auto&& done) {
                // A plane of the planar layout is read alone, its rows copied without interleaving.
                const DS::PixelFormat single({int(format.entry(int(p)).channel)}, format.entry(int(p)).type);
                for (unsigned r = 0; r < rows;) {
                    const unsigned top = y + r;
                    const unsigned count =
                        std::min({band, rows - r, unsigned(DS::TileDescriptor::Side) - top % DS::TileDescriptor::Side});
                    const Detail::RectT<int> rect(0, int(top), int(W), int(top + count));
                    const std::size_t n = std::size_t(W) * per * count;
                    if (TiffWritingLocal::kUnchanged<Packer>) {
                        DS::getData(plane, rect, packed, unsigned(std::size_t(W) * per * sizeof(T)),
                                    planar == 2 ? single : format);
                    } else if (planar == 2) {
                        DS::getData(plane, rect, source, unsigned(std::size_t(W) * sizeof(T)), single);
                        for (std::size_t i = 0; i < n; ++i) packed[i] = Packer::Value(source[i], p);
                    } else {
                        DS::getData(plane, rect, source, unsigned(sourceRow * sizeof(T)), format);
                        for (std::size_t i = 0; i < n; ++i) packed[i] = Packer::Value(source[i], unsigned(i % samples));
                    }
                    file.WriteEncoded(packed, unsigned(n));
                    done(count);
                    r += count;
                }
            };
            const unsigned stripsDown = (H + rps - 1) / rps;
            const std::uint64_t chunks = std::uint64_t(stripsDown) * planes;
            const std::size_t stripBytes = std::size_t(W) * per * stripRows * sizeof(T);
            auto stripOf = [&](std::uint64_t k, unsigned& p, unsigned& y, unsigned& rows) {
                p = unsigned(k / stripsDown);
                y = unsigned(k % stripsDown) * rps;
                rows = std::min(rps, H - y);
            };
            if (m_encodedStrip && chunks == 1) {
                // The one strip, encoded beforehand.
                m_directory.rowsPerStrip = H;
                startChunk();
                WriteBuffer(reinterpret_cast<const unsigned char*>(m_encodedStrip->constData()), m_encodedStrip->size());
                m_encodedStrip.reset();
                TiffWritingLocal::checkSize(*this);
                m_directory.chunkByteCounts.push_back(std::uint32_t(Position() - m_directory.chunkOffsets.back()));
                for (unsigned r = 0; r < H; ++r) helper.NextStep();
                return;
            }
            // Uncompressed strips take exactly their samples' bytes, whichever writer writes them.
            if (compression == 1 && m_reservedStripBlocks)
                TiffWritingLocal::reserveBlocks(*this, std::uint64_t(W) * per * sizeof(T) * H * planes,
                                                !m_memoryFilesUnreserved);
            // Uncompressed strips of samples stored unchanged in the processor's byte order.
            const bool direct = compression == 1 && TiffWritingLocal::kUnchanged<Packer> &&
                                (sizeof(T) == 1 || ByteOrder() == 0x4949) && codec &&
                                typeid(*codec) == typeid(Codecs::TiffCodec) && !codec->ReverseFillOrder();
            const bool pooled = encodeOnPool(
                chunks, stripBytes, viaSource ? sourceRow * bandRows : 0, std::size_t(W) * per * bandRows,
                [&](TiffFileStruct& file, T* source, T* packed, std::uint64_t k, QByteArray& bytes) {
                    unsigned p = 0, y = 0, rows = 0;
                    stripOf(k, p, y, rows);
                    if (direct) {
                        // The plane's rows are the strip's bytes: read straight into them.
                        const std::size_t row = std::size_t(W) * per * sizeof(T);
                        bytes.resize(int(row * rows));
                        const DS::PixelFormat single({int(format.entry(int(p)).channel)}, format.entry(int(p)).type);
                        DS::getData(plane, Detail::RectT<int>(0, int(y), int(W), int(y + rows)), bytes.data(), unsigned(row),
                                    planar == 2 ? single : format);
                        return;
                    }
                    file.Directory().rowsPerStrip = rows;
                    static_cast<Codecs::TiffCodec*>(file.GetCodec().get())->PreEncodeStrip(rows);
                    encodeStrip(file, source, packed, p, y, rows, [](unsigned) {});
                },
                [&](std::uint64_t k) {
                    unsigned p = 0, y = 0, rows = 0;
                    stripOf(k, p, y, rows);
                    m_directory.rowsPerStrip = rows;
                    return rows;
                });
            if (pooled) return;
            if (compression == 1 && TiffWritingLocal::kUnchanged<Packer> && m_tileRowBands) {
                // Uncompressed strips of unchanged samples: the plane is read a band of whole tile
                // rows at a time (up to `band` rows, across strips), one tile after the other, so
                // that each tile is read from end to end once instead of a strip's rows of it at
                // a time; each strip is then written from the band.
                const std::size_t row = std::size_t(W) * per;
                std::vector<T> rows(row * band);
                constexpr unsigned side = unsigned(DS::TileDescriptor::Side);
                unsigned bandTop = 0, bandCount = 0, bandPlane = 0;
                for (unsigned p = 0; p < planes; ++p) {
                    const DS::PixelFormat single({int(format.entry(int(p)).channel)}, format.entry(int(p)).type);
                    for (unsigned y = 0; y < H; y += rps) {
                        const unsigned stripRows = std::min(rps, H - y);
                        m_directory.rowsPerStrip = stripRows;
                        startChunk();
                        if (codec) codec->PreEncodeStrip(stripRows);
                        for (unsigned r = 0; r < stripRows;) {
                            const unsigned top = y + r;
                            if (bandCount == 0 || bandPlane != p || top < bandTop || top >= bandTop + bandCount) {
                                bandTop = top;
                                bandPlane = p;
                                bandCount = std::min({band, H - top, side - top % side});
                                DS::getDataByTiles(plane, Detail::RectT<int>(0, int(top), int(W), int(top + bandCount)),
                                                   rows.data(), unsigned(row * sizeof(T)), planar == 2 ? single : format);
                            }
                            const unsigned count = std::min(stripRows - r, bandTop + bandCount - top);
                            WriteEncoded(rows.data() + row * (top - bandTop), unsigned(row * count));
                            for (unsigned k = 0; k < count; ++k) helper.NextStep();
                            r += count;
                        }
                        endChunk();
                    }
                }
                return;
            }
            std::vector<T> source, packed(std::size_t(W) * per * bandRows);
            if (viaSource) source.resize(sourceRow * bandRows);
            for (unsigned p = 0; p < planes; ++p)
                for (unsigned y = 0; y < H; y += rps) {
                    const unsigned rows = std::min(rps, H - y);
                    m_directory.rowsPerStrip = rows;
                    startChunk();
                    if (codec) codec->PreEncodeStrip(rows);
                    encodeStrip(*this, source.data(), packed.data(), p, y, rows, [&](unsigned count) {
                        for (unsigned k = 0; k < count; ++k) helper.NextStep();
                    });
                    endChunk();
                }
            return;
        }
        std::vector<T> source(sourceRow * band), packed(std::size_t(W) * per);
        for (unsigned p = 0; p < planes; ++p)
            for (unsigned y = 0; y < H; y += rps) {
                const unsigned rows = std::min(rps, H - y);
                m_directory.rowsPerStrip = rows;
                startChunk();
                if (codec) codec->PreEncodeStrip(rows);
                for (unsigned r = 0; r < rows;) {
                    const unsigned top = y + r;
                    const unsigned count =
                        std::min({band, rows - r, unsigned(DS::TileDescriptor::Side) - top % DS::TileDescriptor::Side});
                    DS::getData(plane, Detail::RectT<int>(0, int(top), int(W), int(top + count)), source.data(),
                                unsigned(sourceRow * sizeof(T)), format);
                    for (unsigned k = 0; k < count; ++k) {
                        const T* line = source.data() + sourceRow * k;
                        if (planar == 2) {
                            for (unsigned x = 0; x < W; ++x) packed[x] = Packer::Value(line[std::size_t(x) * samples + p], p);
                        } else {
                            for (std::size_t i = 0; i < sourceRow; ++i) packed[i] = Packer::Value(line[i], unsigned(i % samples));
                        }
                        WriteEncoded(packed.data(), unsigned(packed.size()));
                        helper.NextStep();
                    }
                    r += count;
                }
                endChunk();
            }
        return;
    }
    const unsigned TW = unsigned(tileSize.width), TL = unsigned(tileSize.height);
    const unsigned across = (W + TW - 1) / TW, down = (H + TL - 1) / TL;
    helper.setEstimate(int(std::min<unsigned long long>(std::uint64_t(across) * down * planes, 0x7FFFFFFF)));
    const std::size_t tilePixels = std::size_t(TW) * TL;
    // Tile k's samples: zero outside the image, then packed.
    auto packTile = [&](T* source, T* packed, std::uint64_t k) {
        const unsigned p = unsigned(k / (std::uint64_t(across) * down));
        const unsigned t = unsigned(k % (std::uint64_t(across) * down)), ty = t / across, tx = t % across;
        std::fill(source, source + tilePixels * samples, T(0));
        DS::getData(plane, Detail::RectT<int>(int(tx * TW), int(ty * TL), int(tx * TW + TW), int(ty * TL + TL)), source,
                    unsigned(std::size_t(TW) * samples * sizeof(T)), format);
        if (planar == 2) {
            for (std::size_t i = 0; i < tilePixels; ++i) packed[i] = Packer::Value(source[i * samples + p], p);
        } else {
            for (std::size_t i = 0; i < tilePixels * samples; ++i) packed[i] = Packer::Value(source[i], unsigned(i % samples));
        }
    };
    const bool pooled = encodeOnPool(
        std::uint64_t(across) * down * planes, tilePixels * per * sizeof(T), tilePixels * samples, tilePixels * per,
        [&](TiffFileStruct& file, T* source, T* packed, std::uint64_t k, QByteArray&) {
            static_cast<Codecs::TiffCodec*>(file.GetCodec().get())->PreEncodeTile(TW, TL);
            packTile(source, packed, k);
            file.WriteEncoded(packed, unsigned(tilePixels * per));
        },
        [](std::uint64_t) { return 1u; });
    if (pooled) return;
    std::vector<T> source(std::size_t(TW) * TL * samples), packed(std::size_t(TW) * TL * per);
    for (unsigned p = 0; p < planes; ++p)
        for (unsigned ty = 0; ty < down; ++ty)
            for (unsigned tx = 0; tx < across; ++tx) {
                startChunk();
                if (codec) codec->PreEncodeTile(TW, TL);
                // The part of an edge tile outside the image is zero.
                std::fill(source.begin(), source.end(), T(0));
                DS::getData(plane, Detail::RectT<int>(int(tx * TW), int(ty * TL), int(tx * TW + TW), int(ty * TL + TL)),
                            source.data(), unsigned(std::size_t(TW) * samples * sizeof(T)), format);
                if (planar == 2) {
                    for (std::size_t i = 0; i < std::size_t(TW) * TL; ++i) packed[i] = Packer::Value(source[i * samples + p], p);
                } else {
                    for (std::size_t i = 0; i < source.size(); ++i) packed[i] = Packer::Value(source[i], unsigned(i % samples));
                }
                WriteEncoded(packed.data(), unsigned(packed.size()));
                endChunk();
                helper.NextStep();
            }
}

void TiffFileStruct::writeImage(const PContainerNode& directory, const DS::PixelPlane& plane, bool alpha,
                                unsigned short planar, unsigned int rowsPerStrip, Detail::SizeT<int> tileSize,
                                unsigned int& nextLinkPosition, DS::ProgressData* progress)
{
    const DS::PixelFormat format = plane.pixelFormat(alpha ? 3 : 1);
    const unsigned samples = unsigned(format.count());
    const std::uint64_t W = unsigned(plane.width()), H = unsigned(plane.height());
    const bool tiles = tileSize.width > 0 && tileSize.height > 0;
    std::uint64_t chunks = tiles ? ((W + tileSize.width - 1) / tileSize.width) * ((H + tileSize.height - 1) / tileSize.height)
                                 : (H + std::max(1u, rowsPerStrip) - 1) / std::max(1u, rowsPerStrip);
    if (planar == 2) chunks *= samples;
    if (chunks == 0 || chunks > 0x3FFFFFFF) throw FileFormatError(FormatText("Damaged file!"));
    PContainerNode entries = directory;
    entries.AddNode(TiffWritingLocal::repeated(tiles ? "TileOffsets" : "StripOffsets", 0, unsigned(chunks)));
    entries.AddNode(TiffWritingLocal::repeated(tiles ? "TileByteCounts" : "StripByteCounts", 0, unsigned(chunks)));
    std::vector<unsigned> relocations;
    unsigned offsetsAt = 0, countsAt = 0;
    SaveTiffIfd(directory, *this, relocations, nextLinkPosition, offsetsAt, countsAt);
    Seek(static_cast<unsigned long long>(Size()));
    m_directory.chunkOffsets.clear();
    m_directory.chunkByteCounts.clear();
    const DS::ColorSpace space = plane.channelSet(1).colorSpace();
    const bool lab = space == DS::ColorSpaceLab;
    switch (plane.colorChannelType()) {
    case DS::TypeFloat:
        if (lab) SaveProcessing<float, TiffWritingLocal::SaveArrayFloatLab>(plane, alpha, planar, rowsPerStrip, tileSize, progress);
        else SaveProcessing<float, SaveArrayFloat>(plane, alpha, planar, rowsPerStrip, tileSize, progress);
        break;
    case DS::TypeUInt16:
        if (lab) SaveProcessing<unsigned short, SaveArray16Lab>(plane, alpha, planar, rowsPerStrip, tileSize, progress);
        else SaveProcessing<unsigned short, SaveArray16>(plane, alpha, planar, rowsPerStrip, tileSize, progress);
        break;
    default:
        if (lab) SaveProcessing<unsigned char, SaveArray8Lab>(plane, alpha, planar, rowsPerStrip, tileSize, progress);
        else SaveProcessing<unsigned char, SaveArray8>(plane, alpha, planar, rowsPerStrip, tileSize, progress);
        break;
    }
    const unsigned long long end = static_cast<unsigned long long>(Size());
    Seek(offsetsAt);
    for (std::uint32_t v : m_directory.chunkOffsets) WriteLong(v);
    Seek(countsAt);
    for (std::uint32_t v : m_directory.chunkByteCounts) WriteLong(v);
    Seek(end);
}

void TiffFileStruct::WriteImage(const PContainerNode& directory, const DS::PixelPlane& plane, bool alpha,
                                unsigned short planar, unsigned int rowsPerStrip, unsigned int& nextLinkPosition,
                                DS::ProgressData* progress)
{
    writeImage(directory, plane, alpha, planar, rowsPerStrip, Detail::SizeT<int>(0, 0), nextLinkPosition, progress);
}

void TiffFileStruct::WriteImage(const PContainerNode& directory, const DS::PixelPlane& plane, bool alpha,
                                unsigned short planar, Detail::SizeT<int> tileSize, unsigned int& nextLinkPosition,
                                DS::ProgressData* progress)
{
    if (tileSize.width <= 0 || tileSize.height <= 0) throw FileFormatError(FormatText("Damaged file!"));
    writeImage(directory, plane, alpha, planar, 0, tileSize, nextLinkPosition, progress);
}

void TiffFileStruct::WriteData(const FileSaveOptionsTiff& options, DS::ProgressData* progress)
{
    const DS::PixelPlane& plane = options.plane;
    const shared_ptr<MetaData>& metadata = options.metadata;
    const DS::ColorSpace space = plane.channelSet(1).colorSpace();
    const bool alpha = options.Keeps(CapAlpha) && plane.channelSet(3).contains(DS::Alpha);
    const DS::PixelFormat format = plane.pixelFormat(alpha ? 3 : 1);
    const unsigned samples = unsigned(format.count());
    const int channelType = plane.colorChannelType();
    const unsigned bits = channelType == DS::TypeFloat ? 32 : channelType == DS::TypeUInt16 ? 16 : 8;
    if (plane.width() <= 0 || plane.height() <= 0 || samples == 0) throw FileFormatError(FormatText("Damaged file!"));

    unsigned compression = options.compression;
    if (compression == 32946) compression = 8;
    if (compression != 1 && compression != 5 && compression != 7 && compression != 8 && compression != 32773) compression = 1;
    // The JPEG codec stores 8-bit Gray, RGB and CMYK without alpha; anything else is kept
    // lossless (Deflate), and the save says so.
    if (compression == 7 &&
        (bits != 8 || alpha || (space != DS::ColorSpaceGray && space != DS::ColorSpaceRGB && space != DS::ColorSpaceCMYK))) {
        compression = 8;
        options.warnings.append(FormatText("JPEG compression holds only 8-bit Gray, RGB and CMYK images without "
                                           "alpha: the image was written with Deflate compression instead"));
    }
    const unsigned short planar = options.planar == 2 ? 2 : 1;
    const unsigned division = options.division <= 2 ? options.division : 0;
    const unsigned rps = std::max(1u, options.rowsPerStrip);
    const unsigned tw = std::max(16u, (options.tileWidth + 15) / 16 * 16), tl = std::max(16u, (options.tileHeight + 15) / 16 * 16);

    TiffDirectoryFields& d = m_directory;
    d.width = unsigned(plane.width());
    d.height = unsigned(plane.height());
    d.compression = std::uint16_t(compression);
    d.samplesPerPixel = samples;
    d.bitsPerSample = bits;
    d.planarConfiguration = planar;
    d.tileWidth = tw;
    d.tileLength = tl;
    d.tiled = division == 2;
    d.rowsPerStrip = division == 1 ? rps : d.height;
    // Only YCbCr (the JPEG form of RGB) has its chroma subsampled.
    d.ycbcrSubsampling[0] = d.ycbcrSubsampling[1] = compression == 7 && space == DS::ColorSpaceRGB ? 2 : 1;
    d.colorSpace = int(space);
    d.photometric = space == DS::ColorSpaceGray ? 1 : space == DS::ColorSpaceCMYK ? 5 : space == DS::ColorSpaceLab ? 8
                    : compression == 7 ? 6 : 2;
    d.jpegQuality = int(std::min<uint32_t>(options.quality, 100));
    m_rowByRowWrite = options.rowByRowWrite;
    m_serialChunks = !formatPathOptions().pooledTiffChunks;
    m_tileRowBands = formatPathOptions().tileRowTiffBands;
    m_reservedStripBlocks = formatPathOptions().reservedTiffStripBlocks;
    m_memoryFilesUnreserved = formatPathOptions().memoryFilesUnreserved;

    const int screen = JpegFileStruct::ScreenResolution();
    double xres = screen, yres = screen;
    unsigned unit = 2;
    QString description, author, copyright;
    QByteArray make, model;
    QDateTime created;
    if (metadata) {
        if (const auto& tmp = metadata->GetSection("TMP/IFD0")) description = tmp->GetValue("ImageDescription").toString();
        if (const auto& s = metadata->GetSection("STD")) {
            const QVariant sx = s->GetValue("XResolution"), sy = s->GetValue("YResolution"), su = s->GetValue("ResolutionUnit");
            // A resolution that no rational above zero holds is none: the default stays.
            if (sx.isValid() && sy.isValid() && su.isValid() && (su.toUInt() == 2 || su.toUInt() == 3) && sx.toDouble() > 0 &&
                sy.toDouble() > 0 && FloatToRational(sx.toDouble()).numerator > 0 &&
                FloatToRational(sy.toDouble()).numerator > 0) {
                xres = sx.toDouble();
                yres = sy.toDouble();
                unit = su.toUInt();
            }
            make = s->GetValue("Make").toByteArray();
            model = s->GetValue("Model").toByteArray();
            created = s->GetValue("CreationDate").toDateTime();
            author = s->GetValue("Author").toString();
            copyright = s->GetValue("Copyright").toString();
        }
    }
    d.xResolution = xres;
    d.yResolution = yres;
    d.resolutionUnit = std::uint16_t(unit);

    Seek(0);
    WriteWord(ByteOrder());
    WriteWord(42);
    WriteLong(8);

    PContainerNode ifd0("IFD0");
    ifd0.AddNode(PDataNode("NewSubfileType", 0u));
    ifd0.AddNode(PDataNode("ImageWidth", d.width));
    ifd0.AddNode(PDataNode("ImageLength", d.height));
    ifd0.AddNode(TiffWritingLocal::repeated("BitsPerSample", bits, samples));
    ifd0.AddNode(PDataNode("Compression", compression));
    switch (compression) {
    case 7: {
        auto jpeg = std::make_shared<Codecs::TiffJpegCodec>(this, unsigned(d.jpegQuality));
        d.jpegTables = jpeg->Tables();
        SetCodec(jpeg);
        break;
    }
    case 32773: SetCodec(std::make_shared<Codecs::TiffPackBitsCodec>(this)); break;
    case 5: SetCodec(std::make_shared<Codecs::TiffLZWCodec>(this)); break;
    case 8: SetCodec(std::make_shared<Codecs::TiffZipCodec>(this)); break;
    default: SetCodec(std::make_shared<Codecs::TiffCodec>(this)); break;
    }
    if (space == DS::ColorSpaceGray || space == DS::ColorSpaceRGB || space == DS::ColorSpaceCMYK || space == DS::ColorSpaceLab)
        ifd0.AddNode(PDataNode("PhotometricInterpretation", unsigned(d.photometric)));
    if (!description.isEmpty()) ifd0.AddNode(PDataNode("ImageDescription", description));
    if (!make.isEmpty()) ifd0.AddNode(PDataNode("Make", make));
    if (!model.isEmpty()) ifd0.AddNode(PDataNode("Model", model));
    ifd0.AddNode(PDataNode("Orientation", 1u));
    ifd0.AddNode(PDataNode("SamplesPerPixel", samples));
    if (division != 2) ifd0.AddNode(PDataNode("RowsPerStrip", division == 1 ? rps : d.height));
    ifd0.AddNode(PDataNode("XResolution", xres));
    ifd0.AddNode(PDataNode("YResolution", yres));
    ifd0.AddNode(PDataNode("PlanarConfiguration", unsigned(planar)));
    ifd0.AddNode(PDataNode("ResolutionUnit", unit));
    ifd0.AddNode(PDataNode("Software", QString::fromLatin1(NemroSoftware)));
    ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
    if (!author.isEmpty()) ifd0.AddNode(PDataNode("Artist", author));
    if (division == 2) {
        ifd0.AddNode(PDataNode("TileWidth", tw));
        ifd0.AddNode(PDataNode("TileLength", tl));
    }
    // The plane's colour is not premultiplied: its alpha is unassociated.
    if (alpha) ifd0.AddNode(PDataNode("ExtraSamples", 2u));
    if (channelType == DS::TypeFloat) ifd0.AddNode(TiffWritingLocal::repeated("SampleFormat", 3, samples));
    if (compression == 7) ifd0.AddNode(PDataNode("JPEGTables", d.jpegTables));
    if (compression == 7 && d.photometric == 6) {
        PDataNode sub("YCbCrSubSampling");
        sub.AddValue(QVariant::fromValue<uint>(d.ycbcrSubsampling[0]));
        sub.AddValue(QVariant::fromValue<uint>(d.ycbcrSubsampling[1]));
        ifd0.AddNode(sub);
    }
    if (!copyright.isEmpty()) ifd0.AddNode(PDataNode("Copyright", copyright));

    DS::ProfilePtr profile = plane.profile() && options.Keeps(CapProfile) ? plane.profile() : DS::ProfilePtr();
    if (!profile) profile = RegistryProfile(space);
    if (profile) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (profile->Save(buffer) && !bytes.isEmpty()) ifd0.AddNode(PDataNode("InterColorProfile", bytes));
    }

    if (metadata && options.Keeps(CapExif)) {
        const QByteArray iptc = TagsFileStruct::WriteIPTC(metadata);
        if (!iptc.isEmpty()) ifd0.AddNode(PDataNode("IPTCNAA", iptc));
        PContainerNode exif("EXIF");
        MetaDataSectionToNodeContainer(exif, metadata->GetSection("EXIF"));
        exif.AddNode(PDataNode("ExifVersion", TagsFileStruct::ExifVersionFor(exif)));
        exif.AddNode(PDataNode("PixelXDimension", d.width));
        exif.AddNode(PDataNode("PixelYDimension", d.height));
        unsigned colourSpace = 65535;
        if (space == DS::ColorSpaceRGB && plane.profile()) {
            // A profile of another colour space cannot describe the RGB data: the data are taken
            // as sRGB, as they are without a fitting profile.
            const QString* text = plane.profile()->Tag<QString>(CMM::icSigProfileDescriptionTag);
            if ((text && text->startsWith(QLatin1String("sRGB"))) || plane.profile()->colorSpace != CMM::icSigRgbData)
                colourSpace = 1;
        }
        exif.AddNode(PDataNode("ColorSpace", colourSpace));
        if (const auto& xmp = metadata->GetSection("XMP")) {
            const QByteArray packet = xmp->GetValue("XMLPacket").toByteArray();
            if (!packet.isEmpty()) ifd0.AddNode(PDataNode("XMLPacket", packet));
        }
        if (created.isValid()) exif.AddNode(PDataNode("DateTimeOriginal", created));
        ifd0.AddNode(exif);
        QStringList unwritable = TagsFileStruct::UnwritableValues(exif);
        if (const auto& gpsSection = metadata->GetSection("GPS")) {
            PContainerNode gps("GPS");
            MetaDataSectionToNodeContainer(gps, gpsSection);
            if (gps.HoldsAnything()) ifd0.AddNode(gps);
            unwritable += TagsFileStruct::UnwritableValues(gps);
        }
        // As the JPEG writer says it: what the EXIF and GPS directories have no row for.
        options.warnings += TagsFileStruct::LeftOutTexts(unwritable);
    }

    // The thumbnail (8-bit RGB and alpha, at most 256 pixels on its longer side) is made from the
    // plane while the image is written, and its strip encoded into memory beside it unless the
    // chunks are encoded one after another here; an unwinding save waits for it.
    auto thumbnailFields = [alpha](TiffDirectoryFields& f, const DS::PixelPlane& thumbnail) {
        f.width = unsigned(thumbnail.width());
        f.height = unsigned(thumbnail.height());
        f.samplesPerPixel = unsigned(thumbnail.pixelFormat(alpha ? 3 : 1).count());
        f.bitsPerSample = 8;
        f.planarConfiguration = 1;
        f.tiled = false;
        f.rowsPerStrip = f.height;
        f.compression = 8;
    };
    struct Thumbnail {
        bool made = false;
        DS::PixelPlane plane;
        bool encoded = false;
        QByteArray strip;
    };
    const bool encodeThumbnail = !m_serialChunks && !m_rowByRowWrite;
    std::future<Thumbnail> thumbnailMade =
        std::async(std::launch::async, [&plane, &thumbnailFields, encodeThumbnail, alpha, fields = m_directory,
                                        order = ByteOrder()]() mutable {
            Thumbnail t;
            QImage small;
            t.made = DS::ThumbnailToQImage(small, plane, 256);
            if (!t.made) return t;
            DS::QImage2DataStorage(t.plane, small, false, true);
            if (!encodeThumbnail || t.plane.width() <= 0 || t.plane.height() <= 0) return t;
            QBuffer device(&t.strip);
            device.open(QIODevice::WriteOnly);
            TiffFileStruct memory(&device, order);
            thumbnailFields(fields, t.plane);
            memory.m_directory = fields;
            memory.m_serialChunks = true;
            memory.SetCodec(std::make_shared<Codecs::TiffZipCodec>(&memory));
            memory.SaveProcessing<unsigned char, SaveArray8>(t.plane, alpha, 1, fields.rowsPerStrip,
                                                             Detail::SizeT<int>(0, 0), nullptr);
            device.close();
            t.encoded = true;
            return t;
        });
    unsigned link = 0;
    if (division == 2) WriteImage(ifd0, plane, alpha, planar, Detail::SizeT<int>(int(tw), int(tl)), link, progress);
    else WriteImage(ifd0, plane, alpha, planar, division == 1 ? rps : d.height, link, progress);
    TiffWritingLocal::checkSize(*this);
    const unsigned long long end = static_cast<unsigned long long>(Size());
    // The next directory starts on a word boundary, where the directory writer puts it.
    Seek(link);
    WriteLong(std::uint32_t(end + (end & 1)));
    Seek(end);

    Thumbnail made = thumbnailMade.get();
    if (!made.made) return;
    const DS::PixelPlane& thumbnail = made.plane;
    const DS::PixelFormat thumbFormat = thumbnail.pixelFormat(alpha ? 3 : 1);
    const unsigned thumbSamples = unsigned(thumbFormat.count());
    PContainerNode ifd1("IFD1");
    ifd1.AddNode(PDataNode("NewSubfileType", 1u));
    ifd1.AddNode(PDataNode("ImageWidth", unsigned(thumbnail.width())));
    ifd1.AddNode(PDataNode("ImageLength", unsigned(thumbnail.height())));
    ifd1.AddNode(TiffWritingLocal::repeated("BitsPerSample", 8, thumbSamples));
    ifd1.AddNode(PDataNode("Compression", 8u));
    ifd1.AddNode(PDataNode("PhotometricInterpretation", 2u));
    ifd1.AddNode(PDataNode("Orientation", 1u));
    ifd1.AddNode(PDataNode("SamplesPerPixel", thumbSamples));
    ifd1.AddNode(PDataNode("RowsPerStrip", unsigned(thumbnail.height())));
    ifd1.AddNode(PDataNode("XResolution", 72.0));
    ifd1.AddNode(PDataNode("YResolution", 72.0));
    ifd1.AddNode(PDataNode("PlanarConfiguration", 1u));
    ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
    if (alpha) ifd1.AddNode(PDataNode("ExtraSamples", 2u));
    thumbnailFields(d, thumbnail);
    SetCodec(std::make_shared<Codecs::TiffZipCodec>(this));
    if (made.encoded) m_encodedStrip = std::make_unique<QByteArray>(std::move(made.strip));
    unsigned unused = 0;
    WriteImage(ifd1, thumbnail, alpha, 1, unsigned(thumbnail.height()), unused, nullptr);
    m_encodedStrip.reset();
    TiffWritingLocal::checkSize(*this);
}

}  // namespace Nemro::Document::FileFormat
