// A host inside the test process: one interleaved image served to the editor's host exchange
// through the record's advanceState, with the document's title as a property and handle
// procedures for it. Writes can be made to fail.
#pragma once

#include "RPC/glue/HostExchange.h"
#include "platform/PluginInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace Nemro::AppTest {

namespace PI = Nemro::Platform;

// Serves image blocks to the editor one plane at a time. setUp sizes the image, fills the record
// with callbacks and publishes this object through current(), where the static callbacks find it.
// Each advance call first stores the output block held from the call before, then fills the
// buffers for the rectangles now in the record, so the last block written reaches the image only
// after one more call, for which empty rectangles will do. The record points into this object,
// which therefore must stay in place while in use.
struct LocalHost {
    PI::FilterRecord record{};
    PI::PropertyProcs properties{};
    PI::HandleProcs handles{};
    int width = 0, height = 0, planes = 0, bytes = 1;
    std::vector<unsigned char> image;
    std::vector<unsigned char> in, out;
    // The output block handed to the editor and not yet stored in the image; an empty rectangle
    // means that none is waiting.
    PI::Rect heldOut{};
    int heldPlane = -1;
    bool failWrites = false;
    std::string title;
    bool offerTitle = false;
    // Handles given out by getProperty minus those disposed of; zero once each has come back.
    int handlesOut = 0;

    // The record's callbacks take no context argument, so the host they serve is kept in one
    // static pointer; one host at a time can be current.
    static LocalHost*& current()
    {
        static LocalHost* host = nullptr;
        return host;
    }

    // Address of the first byte of a sample, with no range check. With width 90, 4 planes and 1
    // byte, plane 3 of pixel (2, 1) is at 3 + 4 * (2 + 90) = 371.
    unsigned char* at(int x, int y, int p) { return &image[bytes * (p + planes * (x + std::size_t(width) * y))]; }

    // Clears the image before a write-back, so that every sample the editor writes shows; the
    // colour under fully transparent pixels stays, as a write-back from the composite leaves it
    // to the host.
    void clearForWriteBack()
    {
        const bool alpha = record.inTransparencyMask != 0 && record.outTransparencyMask != 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* a = at(x, y, planes - 1);
                // Decided before any plane of the pixel is cleared. Without alpha the last plane
                // is a colour, so the test is skipped and everything is zeroed.
                const bool transparent = alpha && std::all_of(a, a + bytes, [](unsigned char b) { return b == 0; });
                for (int p = 0; p < planes; ++p)
                    if (!transparent || p == planes - 1)
                        std::memset(at(x, y, p), 0, std::size_t(bytes));
            }
    }

    // mode: the host's image mode; colours: its colour planes; alpha: a transparency plane that
    // the editor may also write (or, with readOnlyAlpha, only read).
    void setUp(int mode, int w, int h, int colours, bool alpha, int sampleBytes, bool readOnlyAlpha = false)
    {
        width = w;
        height = h;
        planes = colours + (alpha ? 1 : 0);
        bytes = sampleBytes;
        image.assign(std::size_t(w) * h * planes * bytes, 0);
        record.imageMode = static_cast<PI::int16>(mode);
        record.planes = static_cast<PI::int16>(planes);
        // Height comes before width here, and the rectangle below runs top, left, bottom, right.
        // The casts limit both sides to what 16 bits hold.
        record.wholeSize = PI::Point{static_cast<PI::int16>(h), static_cast<PI::int16>(w)};
        record.imageSize = record.wholeSize;
        record.filterRect = PI::Rect{0, 0, static_cast<PI::int16>(h), static_cast<PI::int16>(w)};
        // Resolutions are 16.16 fixed point, so 300 becomes 19660800; the two axes differ, which
        // lets a mix-up of them show.
        record.imageHRes = 300 << 16;
        record.imageVRes = 150 << 16;
        record.inTransparencyMask = alpha ? 1 : 0;
        record.outTransparencyMask = alpha && !readOnlyAlpha ? 1 : 0;
        record.advanceState = &advance;
        handles.getSizeProc = &handleSize;
        handles.lockProc = &lockHandle;
        handles.unlockProc = &unlockHandle;
        handles.disposeProc = &disposeHandle;
        record.handleProcs = &handles;
        properties.getPropertyProc = &getProperty;
        record.propertyProcs = offerTitle ? &properties : nullptr;
        // Set before the record is handed over, because the callbacks reach the host through this
        // pointer.
        current() = this;
        Nemro::Host::setFilterRecord(&record);
        Nemro::Host::resetDocumentProfileForTests();
    }

    // Works on either side of setUp: called earlier, the flag makes setUp keep the procedures in
    // the record; called later, the pointer is put there directly.
    void offerTitleProperty(const std::string& text)
    {
        title = text;
        offerTitle = true;
        record.propertyProcs = &properties;
    }

    // Random samples: 8-bit any value, 16-bit the host's 0..32768, float 0..1.
    void fillRandom(unsigned seed)
    {
        std::mt19937 rng(seed);
        for (std::size_t i = 0; i < image.size() / bytes; ++i) {
            unsigned char* s = &image[i * bytes];
            if (bytes == 1) {
                *s = static_cast<unsigned char>(rng());
            } else if (bytes == 2) {
                // The remainder by 32769 includes the top value 32768.
                const auto v = static_cast<std::uint16_t>(rng() % 32769);
                std::memcpy(s, &v, 2);
            } else {
                const float v = float(rng() % 100001) / 100000.0f;
                std::memcpy(s, &v, 4);
            }
        }
    }

    ~LocalHost()
    {
        // A host set up later has taken over the pointer and the editor's record, and the end of
        // an older one must not clear them.
        if (current() == this) {
            current() = nullptr;
            Nemro::Host::setFilterRecord(nullptr);
        }
    }

private:
    // One plane's samples of a row of the interleaved image, n pixels from `image`, into the
    // packed `row`, and back: whole samples of the sample size, as a host's plane copies are.
    template <class T>
    static void gatherSamples(unsigned char* row, const unsigned char* image, int n, int stride)
    {
        T* d = reinterpret_cast<T*>(row);
        for (int x = 0; x < n; ++x) std::memcpy(d + x, image + std::size_t(x) * std::size_t(stride), sizeof(T));
    }
    template <class T>
    static void scatterSamples(unsigned char* image, const unsigned char* row, int n, int stride)
    {
        const T* s = reinterpret_cast<const T*>(row);
        for (int x = 0; x < n; ++x) std::memcpy(image + std::size_t(x) * std::size_t(stride), s + x, sizeof(T));
    }
    // The image pointer already stands on the wanted plane of the first pixel, and the stride
    // steps over the other planes: 3 planes of 2 bytes give 6. Float samples travel as 32-bit
    // integers, so their bits stay unchanged.
    void gatherRow(unsigned char* row, const unsigned char* image, int n) const
    {
        const int stride = bytes * planes;
        if (bytes == 1) gatherSamples<std::uint8_t>(row, image, n, stride);
        else if (bytes == 2) gatherSamples<std::uint16_t>(row, image, n, stride);
        else if (bytes == 4) gatherSamples<std::uint32_t>(row, image, n, stride);
        else
            for (int x = 0; x < n; ++x) std::memcpy(row + std::size_t(x) * bytes, image + std::size_t(x) * stride, std::size_t(bytes));
    }
    void scatterRow(unsigned char* image, const unsigned char* row, int n) const
    {
        const int stride = bytes * planes;
        if (bytes == 1) scatterSamples<std::uint8_t>(image, row, n, stride);
        else if (bytes == 2) scatterSamples<std::uint16_t>(image, row, n, stride);
        else if (bytes == 4) scatterSamples<std::uint32_t>(image, row, n, stride);
        else
            for (int x = 0; x < n; ++x) std::memcpy(image + std::size_t(x) * stride, row + std::size_t(x) * bytes, std::size_t(bytes));
    }

    void commitOut()
    {
        const PI::Rect o = heldOut;
        const int w = o.right - o.left;
        for (int y = o.top; y < o.bottom; ++y)
            scatterRow(at(o.left, y, heldPlane), &out[bytes * std::size_t(w) * (y - o.top)], w);
        // Emptied so that the next advance does not store the same block again.
        heldOut = PI::Rect{};
    }

    static PI::OSErr advance()
    {
        LocalHost& h = *current();
        PI::FilterRecord& r = h.record;
        // Comes before the reads, so that a block requested in this call already shows the samples
        // written in the last one, even where both cover the same pixels.
        if (h.heldOut.right > h.heldOut.left)
            h.commitOut();
        const PI::Rect i = r.inRect;
        if (i.right > i.left && i.bottom > i.top) {
            if (i.left < 0 || i.top < 0 || i.right > h.width || i.bottom > h.height || r.inLoPlane >= h.planes)
                return -50;
            const int w = i.right - i.left;
            h.in.assign(std::size_t(w) * (i.bottom - i.top) * h.bytes, 0);
            for (int y = i.top; y < i.bottom; ++y)
                h.gatherRow(&h.in[h.bytes * std::size_t(w) * (y - i.top)], h.at(i.left, y, r.inLoPlane), w);
            // Points into the host's own buffer, which the next call with a non-empty inRect
            // refills; rows are packed without padding.
            r.inData = h.in.data();
            r.inRowBytes = w * h.bytes;
        }
        const PI::Rect o = r.outRect;
        if (o.right > o.left && o.bottom > o.top) {
            // failWrites refuses only calls that ask for an output block; reads and the storing of
            // an earlier block still work.
            if (h.failWrites || o.left < 0 || o.top < 0 || o.right > h.width || o.bottom > h.height ||
                r.outLoPlane >= h.planes)
                return -50;
            // As hosts do, the output buffer starts as the image's pixels.
            const int w = o.right - o.left;
            h.out.assign(std::size_t(w) * (o.bottom - o.top) * h.bytes, 0);
            for (int y = o.top; y < o.bottom; ++y)
                h.gatherRow(&h.out[h.bytes * std::size_t(w) * (y - o.top)], h.at(o.left, y, r.outLoPlane), w);
            r.outData = h.out.data();
            r.outRowBytes = w * h.bytes;
            // Remembered now and stored on the next call, since the editor fills the buffer after
            // this one returns.
            h.heldOut = o;
            h.heldPlane = r.outLoPlane;
        }
        return 0;
    }

    // Handles are heap strings.
    static PI::OSErr getProperty(PI::PIType signature, PI::PIType key, PI::int32 index, std::intptr_t*,
                                 PI::Handle* complex)
    {
        LocalHost& h = *current();
        // The title at index 0 is the one property known; other requests get an error and create
        // no handle.
        if (signature != PI::kPhotoshopSignature || key != PI::propTitle || index != 0 || !complex)
            return -1;
        *complex = reinterpret_cast<PI::Handle>(new std::string(h.title));
        ++h.handlesOut;
        return 0;
    }
    static PI::int32 handleSize(PI::Handle handle)
    {
        return handle ? PI::int32(reinterpret_cast<std::string*>(handle)->size()) : 0;
    }
    static PI::Ptr lockHandle(PI::Handle handle, PI::Boolean)
    {
        return handle ? reinterpret_cast<std::string*>(handle)->data() : nullptr;
    }
    // Nothing to undo: locking just lends the string's own characters, which stay valid until the
    // handle is disposed of.
    static void unlockHandle(PI::Handle) {}
    static void disposeHandle(PI::Handle handle)
    {
        delete reinterpret_cast<std::string*>(handle);
        --current()->handlesOut;
    }
};

} // namespace Nemro::AppTest
