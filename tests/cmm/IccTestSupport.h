// Helpers shared by the profile tests: moving profiles between our reader/writer and lcms2
// (the reference) through memory, and small byte editors for hand-made ICC data.
#pragma once

#include <cstdint>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <lcms2.h>

#include "cmm/Profile.h"

namespace Nemro::CMM::Test {

inline QByteArray SaveLcms(cmsHPROFILE h)
{
    cmsUInt32Number length = 0;
    if (!cmsSaveProfileToMem(h, nullptr, &length)) return {};
    QByteArray bytes(int(length), '\0');
    if (!cmsSaveProfileToMem(h, bytes.data(), &length)) return {};
    return bytes;
}

// Saves and closes an lcms2 profile.
inline QByteArray TakeLcms(cmsHPROFILE h)
{
    QByteArray bytes = SaveLcms(h);
    cmsCloseProfile(h);
    return bytes;
}

inline cProfile::ptr_t LoadOurs(const QByteArray& bytes)
{
    cProfile::ptr_t p(new cProfile());
    if (!p->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())))
        return {};
    return p;
}

inline QByteArray SaveOurs(const cProfile& p)
{
    QBuffer buffer;
    if (!p.Save(buffer)) return {};
    return buffer.data();
}

inline cmsHPROFILE OpenLcms(const QByteArray& bytes)
{
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

inline uint32_t GetU32(const QByteArray& b, int at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8)
           | uint32_t(uint8_t(b[at + 3]));
}

inline void PutU32(QByteArray& b, int at, uint32_t v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

inline void PutU16(QByteArray& b, int at, uint16_t v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

// Offset and size of a tag in the table of a serialised profile; false when absent.
inline bool FindTagEntry(const QByteArray& b, uint32_t sig, uint32_t& offset, uint32_t& size)
{
    const uint32_t n = GetU32(b, 128);
    for (uint32_t i = 0; i < n && 132 + 12 * (i + 1) <= uint32_t(b.size()); ++i) {
        if (GetU32(b, int(132 + 12 * i)) == sig) {
            offset = GetU32(b, int(136 + 12 * i));
            size = GetU32(b, int(140 + 12 * i));
            return true;
        }
    }
    return false;
}

// A minimal profile in ICC bytes: a header with the given version and the tags given as
// (signature, tag bytes) pairs, laid out in order and aligned to 4.
struct RawTag {
    uint32_t sig;
    QByteArray bytes;
};

inline QByteArray BuildProfile(const std::vector<RawTag>& tags, uint32_t version = 0x02100000,
                               uint32_t deviceClass = 0x6D6E7472, uint32_t colorSpace = 0x52474220,
                               uint32_t pcs = 0x58595A20)
{
    QByteArray b(128, '\0');
    PutU32(b, 8, version);
    PutU32(b, 12, deviceClass);
    PutU32(b, 16, colorSpace);
    PutU32(b, 20, pcs);
    PutU32(b, 36, 0x61637370);
    PutU32(b, 68, 0x0000F6D6);  // D50
    PutU32(b, 72, 0x00010000);
    PutU32(b, 76, 0x0000D32D);
    b.append(QByteArray(4 + 12 * int(tags.size()), '\0'));
    PutU32(b, 128, uint32_t(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) {
        while (b.size() % 4) b.append('\0');
        PutU32(b, int(132 + 12 * i), tags[i].sig);
        PutU32(b, int(136 + 12 * i), uint32_t(b.size()));
        PutU32(b, int(140 + 12 * i), uint32_t(tags[i].bytes.size()));
        b.append(tags[i].bytes);
    }
    PutU32(b, 0, uint32_t(b.size()));
    return b;
}

// Tag bytes from 32-bit words and then raw bytes.
inline QByteArray Words(std::initializer_list<uint32_t> words)
{
    QByteArray b;
    for (uint32_t w : words) {
        b.append(char(w >> 24));
        b.append(char(w >> 16));
        b.append(char(w >> 8));
        b.append(char(w));
    }
    return b;
}

inline QByteArray XYZTag(double x, double y, double z)
{
    return Words({0x58595A20, 0, uint32_t(int32_t(x * 65536.0 + 0.5)), uint32_t(int32_t(y * 65536.0 + 0.5)),
                  uint32_t(int32_t(z * 65536.0 + 0.5))});
}

inline QByteArray TextTag(const char* text)
{
    QByteArray b = Words({0x74657874, 0});
    b.append(text);
    b.append('\0');
    return b;
}

// A lut16 ('mft2') tag: i inputs, o outputs, g grid points, identity matrix, two-entry
// linear curves; grid node k of output j holds `fill(k, j)`.
template <typename Fill>
QByteArray Lut16Tag(int i, int o, int g, Fill fill)
{
    QByteArray b = Words({0x6D667432, 0});
    b.append(char(i));
    b.append(char(o));
    b.append(char(g));
    b.append('\0');
    b.append(Words({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000}));
    auto u16 = [&b](uint32_t v) {
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
    };
    u16(2);
    u16(2);
    for (int k = 0; k < i; ++k) { u16(0); u16(65535); }
    int nodes = 1;
    for (int k = 0; k < i; ++k) nodes *= g;
    for (int k = 0; k < nodes; ++k)
        for (int j = 0; j < o; ++j) u16(fill(k, j));
    for (int k = 0; k < o; ++k) { u16(0); u16(65535); }
    return b;
}

inline QByteArray Lut16Tag(int i, int o, int g)
{
    return Lut16Tag(i, o, g, [](int, int) { return 0x8000u; });
}

}  // namespace Nemro::CMM::Test
