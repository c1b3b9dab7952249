// The ICC byte format: header and tag-table records, number conversions, and the per-signature
// dispatch that reads, writes and destroys tag objects.
#pragma once

#include <cstdint>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>

#include "cmm/ColorMath.h"
#include "cmm/TagIO.h"

namespace Nemro::CMM {

struct icDateTimeNumber {
    uint16_t year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
};

struct icXYZNumber {
    int32_t X = 0, Y = 0, Z = 0;
};

// The 128-byte profile header, field by field in file order.
struct icHeader {
    uint32_t size = 0;
    uint32_t cmmId = 0;
    uint32_t version = 0;
    uint32_t deviceClass = 0;
    uint32_t colorSpace = 0;
    uint32_t pcs = 0;
    icDateTimeNumber date;
    uint32_t magic = 0;
    uint32_t platform = 0;
    uint32_t flags = 0;
    uint32_t manufacturer = 0;
    uint32_t model = 0;
    uint32_t attributes[2] = {0, 0};
    uint32_t renderingIntent = 0;
    icXYZNumber illuminant;
    uint32_t creator = 0;
    uint8_t profileID[16] = {};
    uint8_t reserved[28] = {};
};

// One entry of the tag table.
struct icTag {
    uint32_t sig = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

inline constexpr uint32_t icMagicNumber = 0x61637370;  // 'acsp'

// Many tag table entries can point at one block of tag data, and every entry read reads its
// block on its own (of entries with one signature only the last is read). The entries read may
// charge at most kTagBytesFactor times the bytes the profile's device holds plus
// kTagBytesAllowance together; each charges its size cut to those bytes, and at least
// kTagEntryCharge for the tables a small tag expands into (a one-number tone curve becomes 4096
// samples). A profile past that is refused as corrupt before any tag is read.
inline constexpr uint64_t kTagBytesFactor = 4;
inline constexpr uint64_t kTagBytesAllowance = uint64_t(16) << 20;
inline constexpr uint64_t kTagEntryCharge = 4096;

QDataStream& operator>>(QDataStream& s, icDateTimeNumber& v);
QDataStream& operator<<(QDataStream& s, icDateTimeNumber const& v);
QDataStream& operator>>(QDataStream& s, icXYZNumber& v);
QDataStream& operator<<(QDataStream& s, icXYZNumber const& v);
QDataStream& operator>>(QDataStream& s, icHeader& h);
QDataStream& operator<<(QDataStream& s, icHeader const& h);
QDataStream& operator>>(QDataStream& s, icTag& t);
QDataStream& operator<<(QDataStream& s, icTag const& t);

// s15Fixed16 conversions.
float FixedToFloat(int32_t v);
int32_t FloatToFixed(float v);

void Set(QDateTime& out, icDateTimeNumber const& in);
void Set(icDateTimeNumber& out, QDateTime const& in);
// Values on a 0..100 scale (all three above 2.0) are brought to the 0..1 scale.
void Set(sCIEXYZ& out, icXYZNumber const& in);
void Set(icXYZNumber& out, sCIEXYZ const& in);

enum eTagAction { TagCopy = 0, TagDestroy = 1, TagRead = 2, TagWrite = 3 };

// Destroy: `arg` is the object (null does nothing), gives null. Read: `arg` is the sTagIO and
// `size` the tag size; gives the new object or null. Write: `arg` is the sTagIO with the
// object; gives the object on success or null.
void* Tag2ClassAction(icTagSignature sig, eTagAction action, void* arg, unsigned long size);

// Writes zero bytes up to the next multiple of 4 of the device position.
bool WriteAlignment(QDataStream& stream);

// Reads the 8-byte tag base and checks the type: a type of 0 logs "Bad icTagBase\n", a type
// that `accepts` refuses logs "Bad tag signature %x found\n"; both set the stream to corrupt.
// Gives the type, or 0 on failure.
uint32_t ReadTagBase(QDataStream& stream, bool (*accepts)(uint32_t type));
// Sets the stream status to ReadCorruptData unless it already holds an error.
void MarkCorrupt(QDataStream& stream);

// The MD5 message digest (RFC 1321) of the profile ID: MD5Init starts a digest, MD5Update adds
// bytes, MD5Final writes the 16 bytes of the digest and starts the context afresh.
struct MD5_CTX {
    QCryptographicHash hash{QCryptographicHash::Md5};
};
void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, unsigned char* input, unsigned int length);
void MD5Final(unsigned char digest[16], MD5_CTX* context);

}  // namespace Nemro::CMM
