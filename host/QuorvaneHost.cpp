// quorvane-host: a command-line host of filter plug-ins for Linux. It loads a plug-in library,
// builds a filter record for an image file, calls the filter's selectors in the order a host
// does and writes the result image.
//
//   quorvane-host [options] PLUGIN.so INPUT [OUTPUT]
//     --about            call About only
//     --channel-ports    also offer the channel ports and the document description
//     --no-advance-state offer no advanceState (a filter then needs the channel ports)
//     --title TEXT       the document title returned by the title property (none without it)
//     --no-parameters    skip the Parameters selector (as a host does when repeating a filter)
//     --runs N           run the filter N times on the image (each run prints its result)
//     --kill-child-at N  test hook: kill the host's child processes at the N-th pixel request
//     --timing           print "filter seconds = <s>": the time from Parameters to Finish
//     --hold-output S    test hook: hold the complete output S seconds before it takes its name
//     --progress-every S how often (seconds, default 1; 0 at every new percent) a line tells how
//                        far the output is, once its writing has taken that long
//
// It prints "result = <code>" and exits with 0 when the filter returned 0, 2 when it was
// cancelled (-128) and 1 otherwise; SIGTERM, SIGINT or SIGHUP end the run cleanly (editor
// stopped, no output written) with 128 + the signal number, also while the output is being
// written. It says on standard error when it reads the input and writes the output, which
// takes a while for large images: a write that takes more than a second shows how far it is,
// as a bar on a terminal, otherwise as a line "Writing OUTPUT: N%" every second. The output gets its name only once it is complete: a host
// that is killed leaves no part of it (nor, where the file system has no unnamed files, a
// temporary file after its next start).

#include "HostImage.h"

#include "platform/PluginInterface.h"

#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Nemro::Platform;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

// ------------------------------------------------------------------ handles

struct Nemro::Platform::HandleObject {
    std::vector<char> bytes;
    int locks = 0;
};
struct Nemro::Platform::ReadDescriptorRecord {
    std::vector<char> bytes;
    std::size_t next = 0;
    std::uint32_t type = 0;
    std::vector<char> value;
};
struct Nemro::Platform::WriteDescriptorRecord {
    std::vector<char> bytes;
};
struct Nemro::Platform::ChannelPort {
    int plane;
};

namespace {

std::set<Handle>& handles()
{
    static std::set<Handle> all;
    return all;
}

bool validHandle(Handle h)
{
    return h && handles().count(h) != 0;
}

Handle newHandle(int32 size)
{
    if (size < 0 || size > (1 << 30))
        return nullptr;
    Handle h = new HandleObject;
    h->bytes.assign(static_cast<std::size_t>(size), 0);
    handles().insert(h);
    return h;
}

void disposeHandle(Handle h)
{
    if (!validHandle(h))
        return;
    handles().erase(h);
    delete h;
}

int32 handleSize(Handle h)
{
    return validHandle(h) ? static_cast<int32>(h->bytes.size()) : 0;
}

OSErr setHandleSize(Handle h, int32 size)
{
    if (!validHandle(h) || size < 0 || size > (1 << 30) || h->locks > 0)
        return paramErr;
    h->bytes.resize(static_cast<std::size_t>(size), 0);
    return noErr;
}

Ptr lockHandle(Handle h, Boolean)
{
    if (!validHandle(h))
        return nullptr;
    ++h->locks;
    return h->bytes.data();
}

void unlockHandle(Handle h)
{
    if (validHandle(h) && h->locks > 0)
        --h->locks;
}

void recoverSpace(int32) {}

HandleProcs handleProcs = {1, 8, &newHandle, &disposeHandle, &handleSize, &setHandleSize,
                           &lockHandle, &unlockHandle, &recoverSpace, &disposeHandle};

// ------------------------------------------------------------------ the document

struct Host {
    HostImage image;
    // Empty: the document has no title (the editor names it in its own language).
    std::string title;
    FilterRecord record{};
    // The buffers handed out by advanceState and what the output buffer covers.
    std::vector<std::uint8_t> in, out, mask;
    Rect outRect{0, 0, 0, 0};
    int outLo = 0, outHi = -1;
    std::int64_t outRowBytes = 0;
};

Host* host = nullptr;

// Test hook (--kill-child-at N): at the N-th pixel request the host kills its child processes
// (the plug-in's editor), as if the editor had crashed in the middle of Start.
int killChildAt = 0;
int pixelRequests = 0;

// Sends sig to every child process of the host (the plug-in's editor).
void signalChildren(int sig)
{
    const pid_t self = ::getpid();
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* e = ::readdir(proc)) {
            const long pid = std::strtol(e->d_name, nullptr, 10);
            if (pid <= 0)
                continue;
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
            FILE* f = std::fopen(path, "r");
            if (!f)
                continue;
            char buffer[512] = {};
            const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
            std::fclose(f);
            buffer[n] = 0;
            const char* close = std::strrchr(buffer, ')');
            long parent = 0;
            char state = 0;
            if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
                ::kill(static_cast<pid_t>(pid), sig);
        }
        ::closedir(proc);
    }
}

void pixelRequest()
{
    if (killChildAt <= 0 || ++pixelRequests != killChildAt)
        return;
    signalChildren(SIGKILL);
}

// SIGTERM, SIGINT and SIGHUP end the run cleanly: a thread of its own takes them, asks the
// plug-in's editor to end (the plug-in then ends the call with an error and removes its
// channel), and the host calls no more selectors and writes no output. A run that does not
// end within InterruptGraceSeconds is cut short.
std::atomic<int> interrupted{0};
std::atomic<bool> finished{false};
constexpr int InterruptGraceSeconds = 10;
// Whether an interrupt may still stop the run: the output, once it takes its name, is
// written, and a signal that comes later changes nothing. The watcher and the writer agree
// on which came first here: Open until one of them takes it (Committed, or the signal's
// number).
constexpr int Open = 0, Committed = -1;
std::atomic<int> outcome{Open};

// Called by the output's writer while it writes and once just before the output takes its
// name: false once an interrupt came; the last true is the commit.
bool mayWrite(bool commit)
{
    if (!commit)
        return outcome.load() == Open;
    int expected = Open;
    return outcome.compare_exchange_strong(expected, Committed) || expected == Committed;
}

sigset_t interruptSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

void watchInterrupts()
{
    const sigset_t set = interruptSignals();
    int sig = 0;
    while (::sigwait(&set, &sig) != 0) {
    }
    int expected = Open;
    if (!outcome.compare_exchange_strong(expected, sig)) {
        // The output has been put in place: the run has done its work and ends as it would.
        std::fprintf(stderr, "quorvane-host: interrupted (%s) after the output was written\n", ::strsignal(sig));
        return;
    }
    interrupted = sig;
    std::fprintf(stderr, "quorvane-host: interrupted (%s), ending the filter run\n", ::strsignal(sig));
    for (int i = 0; i < InterruptGraceSeconds * 20 && !finished; ++i) {
        signalChildren(SIGTERM);
        ::usleep(50000);
    }
    if (!finished) {
        std::fprintf(stderr, "quorvane-host: the filter did not end, leaving now\n");
        std::_Exit(128 + sig);
    }
}

bool emptyRect(const Rect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Copies count pixels of bytes each between interleaved rows whose pixels lie dstStep and
// srcStep bytes apart.
template <int Bytes>
void copyPixels(std::uint8_t* dst, std::int64_t dstStep, const std::uint8_t* src, std::int64_t srcStep,
                std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i, dst += dstStep, src += srcStep)
        std::memcpy(dst, src, Bytes);
}

void copyPixels(std::uint8_t* dst, std::int64_t dstStep, const std::uint8_t* src, std::int64_t srcStep,
                std::int64_t count, int bytes)
{
    if (dstStep == bytes && srcStep == bytes) {
        std::memcpy(dst, src, std::size_t(count * bytes));
        return;
    }
    switch (bytes) {
    case 1: copyPixels<1>(dst, dstStep, src, srcStep, count); break;
    case 2: copyPixels<2>(dst, dstStep, src, srcStep, count); break;
    case 3: copyPixels<3>(dst, dstStep, src, srcStep, count); break;
    case 4: copyPixels<4>(dst, dstStep, src, srcStep, count); break;
    case 6: copyPixels<6>(dst, dstStep, src, srcStep, count); break;
    case 8: copyPixels<8>(dst, dstStep, src, srcStep, count); break;
    default:
        for (std::int64_t i = 0; i < count; ++i)
            std::memcpy(dst + i * dstStep, src + i * srcStep, std::size_t(bytes));
    }
}

// The image's sample of plane p at (x, y).
std::uint8_t* imageAt(HostImage& image, int x, int y, int p)
{
    return image.data.data() +
           ((std::int64_t(y) * image.width + x) * image.planes() + p) * image.bytesPerSample();
}

// Writes the output buffer of the previous advanceState back into the image.
void commitOutput()
{
    Host& h = *host;
    if (emptyRect(h.outRect) || h.out.empty())
        return;
    const int b = h.image.bytesPerSample();
    const int n = h.outHi - h.outLo + 1;
    const std::int64_t pixelBytes = std::int64_t(h.image.planes()) * b;
    for (int y = h.outRect.top; y < h.outRect.bottom; ++y)
        copyPixels(imageAt(h.image, h.outRect.left, y, h.outLo), pixelBytes,
                   &h.out[std::size_t((y - h.outRect.top) * h.outRowBytes)], std::int64_t(n) * b,
                   h.outRect.right - h.outRect.left, n * b);
    h.outRect = Rect{0, 0, 0, 0};
    h.out.clear();
}

bool validRequest(const Rect& r, int lo, int hi, bool planesMatter)
{
    const Host& h = *host;
    if (emptyRect(r))
        return true;
    if (r.left < 0 || r.top < 0 || r.right > h.image.width || r.bottom > h.image.height)
        return false;
    return !planesMatter || (lo >= 0 && lo <= hi && hi < h.image.planes());
}

// Copies planes lo..hi of r into a buffer of interleaved rows; returns the row length.
std::int64_t fill(std::vector<std::uint8_t>& buffer, const Rect& r, int lo, int hi)
{
    Host& h = *host;
    const int b = h.image.bytesPerSample();
    const int n = hi - lo + 1;
    const std::int64_t row = std::int64_t(r.right - r.left) * n * b;
    buffer.resize(static_cast<std::size_t>(row * (r.bottom - r.top)));
    const std::int64_t pixelBytes = std::int64_t(h.image.planes()) * b;
    for (int y = r.top; y < r.bottom; ++y)
        copyPixels(&buffer[std::size_t((y - r.top) * row)], std::int64_t(n) * b, imageAt(h.image, r.left, y, lo),
                   pixelBytes, r.right - r.left, n * b);
    return row;
}

OSErr advanceState()
{
    pixelRequest();
    Host& h = *host;
    FilterRecord& r = h.record;
    // The output of the previous call goes into the image first.
    commitOutput();
    r.inData = r.outData = r.maskData = nullptr;
    r.inRowBytes = r.outRowBytes = r.maskRowBytes = 0;
    if (!validRequest(r.inRect, r.inLoPlane, r.inHiPlane, true) ||
        !validRequest(r.outRect, r.outLoPlane, r.outHiPlane, true) ||
        !validRequest(r.maskRect, 0, 0, false))
        return paramErr;
    const int b = h.image.bytesPerSample();
    if (!emptyRect(r.inRect)) {
        const std::int64_t row = fill(h.in, r.inRect, r.inLoPlane, r.inHiPlane);
        r.inData = h.in.data();
        r.inRowBytes = static_cast<int32>(row);
        r.inPlaneBytes = b;
        r.inColumnBytes = b * (r.inHiPlane - r.inLoPlane + 1);
    }
    if (!emptyRect(r.outRect)) {
        const std::int64_t row = fill(h.out, r.outRect, r.outLoPlane, r.outHiPlane);
        r.outData = h.out.data();
        r.outRowBytes = static_cast<int32>(row);
        r.outPlaneBytes = b;
        r.outColumnBytes = b * (r.outHiPlane - r.outLoPlane + 1);
        h.outRect = r.outRect;
        h.outLo = r.outLoPlane;
        h.outHi = r.outHiPlane;
        h.outRowBytes = row;
    }
    if (!emptyRect(r.maskRect)) {
        // No selection: every pixel is selected.
        const std::int64_t row = r.maskRect.right - r.maskRect.left;
        h.mask.assign(static_cast<std::size_t>(row * (r.maskRect.bottom - r.maskRect.top)), 255);
        r.maskData = h.mask.data();
        r.maskRowBytes = static_cast<int32>(row);
    }
    return noErr;
}

Boolean testAbort()
{
    return 0;
}

void progress(int32, int32) {}

OSErr getProperty(PIType signature, PIType key, int32, std::intptr_t* simple, Handle* complex)
{
    if (signature != kPhotoshopSignature)
        return paramErr;
    if (key == propTitle) {
        if (!complex || host->title.empty())
            return paramErr;
        Handle t = newHandle(static_cast<int32>(host->title.size()));
        std::memcpy(t->bytes.data(), host->title.data(), host->title.size());
        *complex = t;
        return noErr;
    }
    if (simple)
        *simple = 0;
    return paramErr;
}

OSErr setProperty(PIType, PIType, int32, std::intptr_t, Handle)
{
    return paramErr;
}

PropertyProcs propertyProcs = {1, 2, &getProperty, &setProperty};

SPErr acquireSuite(const char*, int32, const void**)
{
    return kSPSuiteNotFoundError;
}
SPErr releaseSuite(const char*, int32)
{
    return kSPSuiteNotFoundError;
}
Boolean isEqual(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
SPErr allocateBlock(std::size_t size, void** block)
{
    *block = std::malloc(size);
    return *block ? 0 : kSPOutOfMemoryError;
}
SPErr freeBlock(void* block)
{
    std::free(block);
    return 0;
}
SPErr reallocateBlock(void* block, std::size_t size, void** newBlock)
{
    void* p = std::realloc(block, size);
    if (!p)
        return kSPOutOfMemoryError;
    *newBlock = p;
    return 0;
}
SPErr undefinedProc()
{
    return kSPSuiteNotFoundError;
}
SPBasicSuite basicSuite = {&acquireSuite, &releaseSuite, &isEqual, &allocateBlock, &freeBlock,
                           &reallocateBlock, &undefinedProc};

// ------------------------------------------------------------------ descriptors
// A descriptor handle holds its keys as records {key, type, length, bytes}.


std::set<void*>& descriptors()
{
    static std::set<void*> open;
    return open;
}

PIReadDescriptor openRead(PIDescriptorHandle d, DescriptorKeyIDArray)
{
    if (!validHandle(d))
        return nullptr;
    auto* r = new ReadDescriptorRecord;
    r->bytes = d->bytes;
    descriptors().insert(r);
    return r;
}
OSErr closeRead(PIReadDescriptor r)
{
    if (!descriptors().erase(r))
        return paramErr;
    delete r;
    return noErr;
}
Boolean getKey(PIReadDescriptor r, DescriptorKeyID* key, DescType* type, int32* flags)
{
    if (!descriptors().count(r) || r->next + 12 > r->bytes.size())
        return 0;
    std::uint32_t head[3];
    std::memcpy(head, &r->bytes[r->next], 12);
    if (head[2] > r->bytes.size() - r->next - 12)
        return 0;
    r->type = head[1];
    r->value.assign(r->bytes.begin() + std::ptrdiff_t(r->next + 12),
                    r->bytes.begin() + std::ptrdiff_t(r->next + 12 + head[2]));
    r->next += 12 + head[2];
    if (key)
        *key = head[0];
    if (type)
        *type = head[1];
    if (flags)
        *flags = 0;
    return 1;
}
template <class T>
OSErr getValue(PIReadDescriptor r, T* value)
{
    if (!descriptors().count(r) || r->value.size() != sizeof(T))
        return paramErr;
    if (value)
        std::memcpy(value, r->value.data(), sizeof(T));
    return noErr;
}
OSErr getInteger(PIReadDescriptor r, int32* v)
{
    return getValue(r, v);
}
OSErr getFloat(PIReadDescriptor r, double* v)
{
    return getValue(r, v);
}
OSErr getBoolean(PIReadDescriptor r, Boolean* v)
{
    return getValue(r, v);
}
OSErr getEnumerated(PIReadDescriptor r, DescriptorEnumID* v)
{
    if (!descriptors().count(r) || r->value.size() != 8)
        return paramErr;
    if (v)
        std::memcpy(v, r->value.data() + 4, 4);
    return noErr;
}
OSErr getText(PIReadDescriptor r, Handle* v)
{
    if (!descriptors().count(r))
        return paramErr;
    Handle h = newHandle(static_cast<int32>(r->value.size()));
    std::copy(r->value.begin(), r->value.end(), h->bytes.begin());
    if (v)
        *v = h;
    else
        disposeHandle(h);
    return noErr;
}
OSErr getString(PIReadDescriptor r, Str255* v)
{
    if (!descriptors().count(r))
        return paramErr;
    const std::size_t n = std::min<std::size_t>(r->value.size(), 255);
    if (v) {
        (*v)[0] = static_cast<unsigned char>(n);
        std::memcpy(*v + 1, r->value.data(), n);
    }
    return noErr;
}

PIWriteDescriptor openWrite()
{
    auto* w = new WriteDescriptorRecord;
    descriptors().insert(w);
    return w;
}
OSErr closeWrite(PIWriteDescriptor w, PIDescriptorHandle* d)
{
    if (!descriptors().erase(w))
        return paramErr;
    Handle h = newHandle(static_cast<int32>(w->bytes.size()));
    std::copy(w->bytes.begin(), w->bytes.end(), h->bytes.begin());
    delete w;
    if (d)
        *d = h;
    else
        disposeHandle(h);
    return noErr;
}
OSErr put(PIWriteDescriptor w, DescriptorKeyID key, DescType type, const void* data, std::size_t n)
{
    if (!descriptors().count(w))
        return paramErr;
    const std::uint32_t head[3] = {key, type, static_cast<std::uint32_t>(n)};
    const char* h = reinterpret_cast<const char*>(head);
    w->bytes.insert(w->bytes.end(), h, h + 12);
    const char* d = static_cast<const char*>(data);
    w->bytes.insert(w->bytes.end(), d, d + n);
    return noErr;
}
OSErr putInteger(PIWriteDescriptor w, DescriptorKeyID k, int32 v)
{
    return put(w, k, typeInteger, &v, sizeof v);
}
OSErr putFloat(PIWriteDescriptor w, DescriptorKeyID k, const double* v)
{
    return v ? put(w, k, typeFloat, v, sizeof *v) : paramErr;
}
OSErr putBoolean(PIWriteDescriptor w, DescriptorKeyID k, Boolean v)
{
    return put(w, k, typeBoolean, &v, sizeof v);
}
OSErr putEnumerated(PIWriteDescriptor w, DescriptorKeyID k, DescType t, DescriptorEnumID v)
{
    const std::uint32_t pair[2] = {t, v};
    return put(w, k, typeEnumerated, pair, sizeof pair);
}
OSErr putText(PIWriteDescriptor w, DescriptorKeyID k, Handle h)
{
    if (!validHandle(h))
        return paramErr;
    std::size_t n = h->bytes.size();
    if (n && h->bytes[n - 1] == 0)
        --n;
    return put(w, k, typeChar, h->bytes.data(), n);
}
OSErr putString(PIWriteDescriptor w, DescriptorKeyID k, const unsigned char* s)
{
    return s ? put(w, k, typeChar, s + 1, s[0]) : paramErr;
}

ReadDescriptorProcs readProcs = {0, 18, &openRead, &closeRead, &getKey, &getInteger, &getFloat,
                                 nullptr, &getBoolean, &getText, nullptr, &getEnumerated, nullptr,
                                 nullptr, nullptr, nullptr, &getString, nullptr, nullptr, nullptr};
WriteDescriptorProcs writeProcs = {0, 16, &openWrite, &closeWrite, &putInteger, &putFloat, nullptr,
                                   &putBoolean, &putText, nullptr, &putEnumerated, nullptr, nullptr,
                                   nullptr, nullptr, &putString, nullptr, nullptr};
PIDescriptorParameters descriptorParameters = {0, plugInDialogDisplay, plugInDialogOptional, nullptr,
                                               &writeProcs, &readProcs};

// ------------------------------------------------------------------ channel ports


std::vector<std::unique_ptr<ChannelPort>> ports;
std::vector<ReadChannelDesc> channels;
ReadImageDocumentDesc document{};

ChannelPort* validPort(ChannelPort* port)
{
    for (const auto& p : ports)
        if (p.get() == port)
            return port;
    return nullptr;
}

bool validMemory(const VRect* rect, const PixelMemoryDesc* m)
{
    const HostImage& img = host->image;
    if (!rect || !m || !m->data || m->depth != img.bits || m->bitOffset != 0 || m->colBits % 8 ||
        m->rowBits % 8 || m->colBits < m->depth)
        return false;
    if (rect->left < 0 || rect->top < 0 || rect->right > img.width || rect->bottom > img.height ||
        rect->left > rect->right || rect->top > rect->bottom)
        return false;
    return std::int64_t(m->rowBits) >= std::int64_t(rect->right - rect->left) * m->colBits;
}

OSErr readPixels(ChannelReadPort port, const PSScaling* scaling, const VRect* rect,
                 const PixelMemoryDesc* m, VRect* wrote)
{
    pixelRequest();
    if (!validPort(port) || !validMemory(rect, m))
        return paramErr;
    if (scaling && (std::memcmp(&scaling->sourceRect, rect, sizeof *rect) != 0 ||
                    std::memcmp(&scaling->destinationRect, rect, sizeof *rect) != 0))
        return paramErr; // no scaling in this host
    const int b = host->image.bytesPerSample();
    for (int y = rect->top; y < rect->bottom; ++y)
        for (int x = rect->left; x < rect->right; ++x) {
            auto* dst = static_cast<std::uint8_t*>(m->data) + std::int64_t(y - rect->top) * (m->rowBits / 8) +
                        std::int64_t(x - rect->left) * (m->colBits / 8);
            const unsigned v = host->image.sample(x, y, port->plane);
            if (b == 1) {
                *dst = static_cast<std::uint8_t>(v);
            } else {
                const std::uint16_t s = static_cast<std::uint16_t>(v);
                std::memcpy(dst, &s, 2);
            }
        }
    if (wrote)
        *wrote = *rect;
    return noErr;
}

OSErr writeBasePixels(ChannelWritePort port, const VRect* rect, const PixelMemoryDesc* m)
{
    if (!validPort(port) || !validMemory(rect, m))
        return paramErr;
    const int b = host->image.bytesPerSample();
    for (int y = rect->top; y < rect->bottom; ++y)
        for (int x = rect->left; x < rect->right; ++x) {
            const auto* src = static_cast<const std::uint8_t*>(m->data) +
                              std::int64_t(y - rect->top) * (m->rowBits / 8) +
                              std::int64_t(x - rect->left) * (m->colBits / 8);
            unsigned v;
            if (b == 1) {
                v = *src;
            } else {
                std::uint16_t s;
                std::memcpy(&s, src, 2);
                v = s;
            }
            host->image.setSample(x, y, port->plane, v);
        }
    return noErr;
}

OSErr readPortForWritePort(ChannelReadPort* readPort, ChannelWritePort writePort)
{
    if (!readPort || !validPort(writePort))
        return paramErr;
    *readPort = writePort;
    return noErr;
}

ChannelPortProcs channelPortProcs = {1, 3, &readPixels, &writeBasePixels, &readPortForWritePort};

void setUpChannelPorts(FilterRecord& r)
{
    const HostImage& img = host->image;
    channels.assign(static_cast<std::size_t>(img.planes()), ReadChannelDesc{});
    for (int p = 0; p < img.planes(); ++p) {
        ports.push_back(std::make_unique<ChannelPort>(ChannelPort{p}));
        ReadChannelDesc& c = channels[std::size_t(p)];
        c.minVersion = c.maxVersion = 1;
        c.port = c.writePort = ports.back().get();
        c.bounds = VRect{0, 0, img.height, img.width};
        c.depth = img.bits;
        c.target = 1;
        c.shown = 1;
        c.name = "channel";
        c.next = (p + 1 < img.colorPlanes()) ? &channels[std::size_t(p + 1)] : nullptr;
    }
    document.minVersion = document.maxVersion = 1;
    document.imageMode = r.imageMode;
    document.depth = img.bits;
    document.bounds = VRect{0, 0, img.height, img.width};
    document.hResolution = document.vResolution = 72 << 16;
    document.targetCompositeChannels = &channels[0];
    document.targetTransparency = img.alpha ? &channels.back() : nullptr;
    r.channelPortProcs = &channelPortProcs;
    r.documentInfo = &document;
    r.version10Data = &document;
}

int16 imageModeOf(const HostImage& img)
{
    switch (img.model) {
    case ColorModel::Gray:
        return img.bits == 8 ? plugInModeGrayScale : plugInModeGray16;
    case ColorModel::RGB:
        return img.bits == 8 ? plugInModeRGBColor : plugInModeRGB48;
    case ColorModel::CMYK:
        return img.bits == 8 ? plugInModeCMYKColor : plugInModeCMYK64;
    }
    return 0;
}

void buildRecord(bool withAdvanceState, bool withChannelPorts)
{
    FilterRecord& r = host->record;
    const HostImage& img = host->image;
    r = FilterRecord{};
    r.serialNumber = 0;
    r.abortProc = &testAbort;
    r.progressProc = &progress;
    r.imageSize = Point{static_cast<int16>(img.height), static_cast<int16>(img.width)};
    r.planes = static_cast<int16>(img.planes());
    r.filterRect = Rect{0, 0, static_cast<int16>(img.height), static_cast<int16>(img.width)};
    r.background = RGBColor{65535, 65535, 65535};
    r.foreground = RGBColor{0, 0, 0};
    r.maxSpace = 256 << 20;
    r.backColor[0] = r.backColor[1] = r.backColor[2] = 255;
    r.hostSig = 0x4E4D5248; // 'NMRH'
    r.imageMode = imageModeOf(img);
    r.imageHRes = r.imageVRes = 72 << 16;
    r.wholeSize = r.imageSize;
    r.monitor.gamma = (22 << 16) / 10;
    r.handleProcs = &handleProcs;
    r.advanceState = withAdvanceState ? &advanceState : nullptr;
    r.getPropertyObsolete = &getProperty;
    r.propertyProcs = &propertyProcs;
    r.inLayerPlanes = r.outLayerPlanes = static_cast<int16>(img.colorPlanes());
    r.inTransparencyMask = r.outTransparencyMask = img.alpha ? 1 : 0;
    r.descriptorParameters = &descriptorParameters;
    r.sSPBasic = &basicSuite;
    r.depth = img.bits;
    // The file's colour profile, in a handle of its own as a host hands it.
    r.canUseICCProfiles = 1;
    if (!img.iccProfile.empty() && img.iccProfile.size() <= std::size_t(1) << 30) {
        const int32 size = static_cast<int32>(img.iccProfile.size());
        Handle h = newHandle(size);
        std::memcpy(h->bytes.data(), img.iccProfile.data(), img.iccProfile.size());
        r.iCCprofileData = h;
        r.iCCprofileSize = size;
    }
    if (withChannelPorts)
        setUpChannelPorts(r);
}

bool anyRect(const FilterRecord& r)
{
    return !emptyRect(r.inRect) || !emptyRect(r.outRect) || !emptyRect(r.maskRect);
}

// How far the output is, once its writing has taken the interval: on a terminal one bar that
// redraws itself in place at each new percentage (ended by a line break when the rows are all
// out), elsewhere a line an interval, each with a new percentage (rounded down).
class ProgressLines {
public:
    ProgressLines(std::string name, double intervalSeconds, bool terminal)
        : m_name(std::move(name)), m_interval(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(intervalSeconds))),
          m_start(std::chrono::steady_clock::now()), m_last(m_start), m_terminal(terminal)
    {
    }

    void operator()(double written)
    {
        const auto now = std::chrono::steady_clock::now();
        const int percent = static_cast<int>(std::clamp(written, 0.0, 1.0) * 100.0);
        if (percent == m_printed || now - m_start < m_interval)
            return;
        if (!m_terminal) {
            if (now - m_last < m_interval)
                return;
            std::fprintf(stderr, "Writing %s: %d%%\n", m_name.c_str(), percent);
        } else {
            constexpr int Width = 30;
            const int filled = percent * Width / 100;
            std::fprintf(stderr, "\rWriting %s [%s%s] %3d%%%s", m_name.c_str(), std::string(std::size_t(filled), '#').c_str(),
                         std::string(std::size_t(Width - filled), '.').c_str(), percent, percent == 100 ? "\n" : "");
            std::fflush(stderr);
        }
        m_printed = percent;
        m_last = now;
    }

    // Ends a bar that stopped short of 100 % (a failed or interrupted write) with its line break.
    void finish() const
    {
        if (m_terminal && m_printed >= 0 && m_printed < 100)
            std::fputc('\n', stderr);
    }

private:
    std::string m_name;
    std::chrono::steady_clock::duration m_interval;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last;
    bool m_terminal;
    int m_printed = -1;
};

void usage()
{
    std::fprintf(stderr, "usage: quorvane-host [--about] [--channel-ports] [--no-advance-state] "
                         "[--no-parameters] [--title TEXT] PLUGIN.so INPUT [OUTPUT]\n");
}

} // namespace

namespace {
int run(int argc, char** argv);
} // namespace

int main(int argc, char** argv)
{
    // Memory that runs out anywhere in the run (the image's buffers, the exchange with the
    // plug-in) ends it with a message; the output is written only by a run that finished.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        finished = true;
        std::fprintf(stderr, "quorvane-host: not enough memory, no output written\n");
        return 1;
    }
}

namespace {

int run(int argc, char** argv)
{
    bool about = false, channelPorts = false, withAdvanceState = true, withParameters = true, timing = false;
    std::string title;
    int runs = 1, holdOutput = 0;
    double progressEvery = 1.0;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--about")
            about = true;
        else if (a == "--channel-ports")
            channelPorts = true;
        else if (a == "--no-advance-state")
            withAdvanceState = false;
        else if (a == "--no-parameters")
            withParameters = false;
        else if (a == "--kill-child-at" && i + 1 < argc)
            killChildAt = std::atoi(argv[++i]);
        else if (a == "--timing")
            timing = true;
        else if (a == "--hold-output" && i + 1 < argc)
            holdOutput = std::max(0, std::atoi(argv[++i]));
        else if (a == "--progress-every" && i + 1 < argc) {
            const double seconds = std::strtod(argv[++i], nullptr);
            progressEvery = seconds >= 0.0 ? std::min(seconds, 1e6) : 0.0;
        }
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (!a.empty() && a[0] == '-') {
            usage();
            return 64;
        } else
            positional.push_back(a);
    }
    if (positional.empty() || (!about && positional.size() < 2)) {
        usage();
        return 64;
    }
    // A file-size limit makes writes fail instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    // A reader of the standard error (or output) that goes away does not end the run: what
    // cannot be printed is lost, the run and its output are not.
    ::signal(SIGPIPE, SIG_IGN);
    // Every thread, the plug-in's included, leaves the interrupt signals to the watcher.
    const sigset_t signals = interruptSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(&watchInterrupts).detach();

    void* library = ::dlopen(positional[0].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "quorvane-host: %s\n", ::dlerror());
        return 1;
    }
    // The plug-in's own signature: calling a function through another function type is
    // undefined. The about call hands its record through the same parameter.
    using Entry = void (*)(short, FilterRecord*, std::intptr_t*, short*);
    auto entry = reinterpret_cast<Entry>(::dlsym(library, "ENTRYPOINT"));
    if (!entry) {
        std::fprintf(stderr, "quorvane-host: the plug-in has no ENTRYPOINT\n");
        return 1;
    }
    std::intptr_t data = 0;
    short result = 0;

    if (about) {
        AboutRecord record{};
        record.sSPBasic = &basicSuite;
        entry(filterSelectorAbout, reinterpret_cast<FilterRecord*>(&record), &data, &result);
        std::printf("result = %d\n", result);
        finished = true;
        if (const int sig = interrupted)
            return 128 + sig;
        return result == 0 ? 0 : result == userCanceledErr ? 2 : 1;
    }

    Host state;
    host = &state;
    state.title = title;
    std::string error;
    // Temporary files that an earlier host, killed while it wrote into the output's folder,
    // left there.
    if (positional.size() >= 3)
        Nemro::HostApp::removeLeftovers(positional[2]);
    std::fprintf(stderr, "quorvane-host: reading %s\n", positional[1].c_str());
    std::vector<std::string> readWarnings;
    if (!Nemro::HostApp::readImage(positional[1], state.image, error, &readWarnings)) {
        std::fprintf(stderr, "quorvane-host: %s: %s\n", positional[1].c_str(), error.c_str());
        return 1;
    }
    for (const std::string& text : readWarnings)
        std::fprintf(stderr, "quorvane-host: %s: warning: %s\n", positional[1].c_str(), text.c_str());
    buildRecord(withAdvanceState, channelPorts);
    // The profile's handle belongs to the host: it is disposed of when the run ends, whichever way.
    struct HandleRelease {
        Handle handle;
        ~HandleRelease() { disposeHandle(handle); }
    } profileHandle{state.record.iCCprofileData};
    FilterRecord& r = state.record;

    auto call = [&](short selector) {
        if (interrupted) {
            result = userCanceledErr;
            return false;
        }
        result = 0;
        entry(selector, &r, &data, &result);
        return result == 0;
    };
    const auto started = std::chrono::steady_clock::now();
    for (int run = 0; run < runs; ++run) {
        if (run > 0)
            std::printf("result = %d\n", result);
        bool ok = true;
        if (withParameters)
            ok = call(filterSelectorParameters);
        ok = ok && call(filterSelectorPrepare);
        if (ok) {
            ok = call(filterSelectorStart);
            if (ok && withAdvanceState)
                commitOutput();
            for (int rounds = 0; ok && anyRect(r) && rounds < 1000000; ++rounds) {
                if (withAdvanceState && advanceState() != noErr) {
                    result = paramErr;
                    ok = false;
                    break;
                }
                ok = call(filterSelectorContinue);
                if (ok && withAdvanceState)
                    commitOutput();
            }
            const short startResult = result;
            call(filterSelectorFinish);
            result = startResult;
        }
    }
    if (timing)
        std::printf("filter seconds = %.6f\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    std::printf("result = %d\n", result);
    std::fflush(stdout);
    if (const int sig = interrupted) {
        finished = true;
        std::fprintf(stderr, "quorvane-host: interrupted, no output written\n");
        return 128 + sig;
    }
    if (r.errorString && (*r.errorString)[0])
        std::printf("error string = %.*s\n", (*r.errorString)[0], reinterpret_cast<const char*>(*r.errorString + 1));
    if (result == 0 && positional.size() >= 3) {
        const HostImage& img = state.image;
        std::fprintf(stderr, "quorvane-host: writing %s (%d x %d, %s %d-bit%s)\n", positional[2].c_str(), img.width,
                     img.height, img.model == ColorModel::Gray ? "gray" : img.model == ColorModel::RGB ? "RGB" : "CMYK",
                     img.bits, img.alpha ? " with alpha" : "");
        Nemro::HostApp::WriteOptions options;
        options.proceed = [&](bool complete) {
            for (int i = 0; complete && i < holdOutput * 20 && mayWrite(false); ++i)
                ::usleep(50000);
            return mayWrite(complete);
        };
        auto lines = std::make_shared<ProgressLines>(positional[2], progressEvery, ::isatty(STDERR_FILENO) == 1);
        options.progress = [lines](double written) { (*lines)(written); };
        options.warn = [&](const std::string& text) {
            std::fprintf(stderr, "quorvane-host: %s: warning: %s\n", positional[2].c_str(), text.c_str());
        };
        const bool written = Nemro::HostApp::writeImage(positional[2], img, error, options);
        lines->finish();
        if (const int sig = outcome.load(); sig > 0) {
            finished = true;
            std::fprintf(stderr, "quorvane-host: interrupted, no output written\n");
            return 128 + sig;
        }
        if (!written) {
            std::fprintf(stderr, "quorvane-host: %s: %s\n", positional[2].c_str(), error.c_str());
            finished = true;
            return 1;
        }
        std::fprintf(stderr, "quorvane-host: wrote %s\n", positional[2].c_str());
    }
    finished = true;
    return result == 0 ? 0 : result == userCanceledErr ? 2 : 1;
}

} // namespace
