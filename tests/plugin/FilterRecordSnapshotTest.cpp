/*
 * Checks that the part of a FilterRecord shared by host and editor survives the trip in both
 * directions and that bad values are refused as a whole. On the way out encodeFilterRecord fills a
 * 592-byte message and decodeFilterRecord unpacks it into the editor's record; on the way back
 * encodeFilterRecordChanges fills a 392-byte message and applyFilterRecordChanges writes it into
 * the host's record. The round trips pass through a raw byte buffer, so the layout is tested along
 * with the values. Their records hold seeded noise, which makes a swapped or forgotten field show
 * up as a mismatch.
 */
#include "RPC/FilterRecordSnapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace FilterRecordSnapshotTestLocal {

using namespace Nemro::Platform;
using namespace Nemro::RPC;

namespace {

// A record whose every byte is random, with the procedure pointers that the encoder looks at
// made null or valid; reserved and unused fields keep their noise on purpose.
struct NoisyRecord {
    FilterRecord record{};
    PIDescriptorParameters descriptor{};
    ReadImageDocumentDesc document{};
    Str255 error{};

    // The pointers are set after the noise, which would otherwise overwrite them. They point into
    // this same object, so a copied or moved NoisyRecord would still refer to the members of the
    // first one.
    explicit NoisyRecord(unsigned seed)
    {
        std::mt19937 rng(seed);
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (std::size_t i = 0; i < sizeof record; ++i)
            bytes[i] = static_cast<unsigned char>(rng());
        auto* dbytes = reinterpret_cast<unsigned char*>(&descriptor);
        for (std::size_t i = 0; i < sizeof descriptor; ++i)
            dbytes[i] = static_cast<unsigned char>(rng());
        record.descriptorParameters = &descriptor;
        record.documentInfo = &document;
        record.errorString = &error;
        // A Str255 starts with its length byte, followed by the characters and no terminator, so
        // the text takes up bytes 1 to 5.
        error[0] = 5;
        std::memcpy(error + 1, "oops!", 5);
    }
};

// Expands to four separate statements and evaluates each argument four times, so it needs braces
// under an if or a loop, and arguments without side effects.
#define EXPECT_SAME_RECT(a, b)                                                                 \
    EXPECT_EQ((a).top, (b).top);                                                               \
    EXPECT_EQ((a).left, (b).left);                                                             \
    EXPECT_EQ((a).bottom, (b).bottom);                                                         \
    EXPECT_EQ((a).right, (b).right)

} // namespace

TEST(FilterRecordSnapshot, EveryCarriedFieldSurvivesTheRoundTrip)
{
    // Fixed seeds keep every failure repeatable, and twenty of them make it unlikely that two
    // different fields agree by chance.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        NoisyRecord host(seed);
        FilterRecord& h = host.record;
        // Keep the values the decoder must accept inside their sane ranges.
        h.planes = static_cast<int16>(std::abs(h.planes) % 32);
        // std::abs works on the value widened to int, so even -32768 is handled: it becomes 32768,
        // and % 30000 gives 2768, which fits in 16 bits again.
        h.imageSize.h = static_cast<int16>(std::abs(h.imageSize.h) % 30000);
        h.imageSize.v = static_cast<int16>(std::abs(h.imageSize.v) % 30000);
        h.wholeSize.h = static_cast<int16>(std::abs(h.wholeSize.h) % 30000);
        h.wholeSize.v = static_cast<int16>(std::abs(h.wholeSize.v) % 30000);
        h.depth = 16;
        h.iCCprofileSize = 1234;

        Msg_FilterRecord msg;
        // The data value does not fit in 32 bits, so it arrives whole only if the message carries
        // all 64.
        encodeFilterRecord(h, -77777777777LL, -128, msg);
        EXPECT_EQ(msg.size(), 592u);
        EXPECT_EQ(msg.data, -77777777777LL);
        EXPECT_EQ(msg.result, -128);
        EXPECT_EQ(msg.hasDescriptorParameters, 1);
        EXPECT_EQ(msg.descriptor, handleToToken(host.descriptor.descriptor));

        // Through the pad: the receiver loads the raw bytes.
        unsigned char wire[592];
        // Sending is imitated by a plain byte copy. The fixed buffer length relies on the size
        // checked above: a message that grew would be cut off here.
        std::memcpy(wire, &msg, sizeof wire);
        Msg_FilterRecord received;
        SimpleMsgBase::load(received, wire, sizeof wire);

        FilterRecord e{};
        // The editor's record needs a descriptor block of its own for the decoder to fill; the
        // host's pointer is not carried over.
        PIDescriptorParameters edesc{};
        e.descriptorParameters = &edesc;
        std::string error;
        ASSERT_TRUE(decodeFilterRecord(received, e, &error)) << error;

        EXPECT_EQ(e.parameters, h.parameters);
        EXPECT_EQ(e.imageSize.h, h.imageSize.h);
        EXPECT_EQ(e.imageSize.v, h.imageSize.v);
        EXPECT_EQ(e.planes, h.planes);
        EXPECT_SAME_RECT(e.filterRect, h.filterRect);
        EXPECT_SAME_RECT(e.inRect, h.inRect);
        EXPECT_SAME_RECT(e.outRect, h.outRect);
        EXPECT_SAME_RECT(e.maskRect, h.maskRect);
        EXPECT_EQ(0, std::memcmp(&e.background, &h.background, sizeof h.background));
        EXPECT_EQ(0, std::memcmp(&e.foreground, &h.foreground, sizeof h.foreground));
        EXPECT_EQ(e.inLoPlane, h.inLoPlane);
        EXPECT_EQ(e.inHiPlane, h.inHiPlane);
        EXPECT_EQ(e.outLoPlane, h.outLoPlane);
        EXPECT_EQ(e.outHiPlane, h.outHiPlane);
        EXPECT_EQ(e.isFloating, h.isFloating);
        EXPECT_EQ(e.haveMask, h.haveMask);
        EXPECT_EQ(e.autoMask, h.autoMask);
        EXPECT_EQ(0, std::memcmp(e.backColor, h.backColor, 4));
        EXPECT_EQ(0, std::memcmp(e.foreColor, h.foreColor, 4));
        EXPECT_EQ(e.hostSig, h.hostSig);
        EXPECT_EQ(e.imageMode, h.imageMode);
        EXPECT_EQ(e.imageHRes, h.imageHRes);
        EXPECT_EQ(e.imageVRes, h.imageVRes);
        EXPECT_EQ(e.floatCoord.h, h.floatCoord.h);
        EXPECT_EQ(e.floatCoord.v, h.floatCoord.v);
        EXPECT_EQ(e.wholeSize.h, h.wholeSize.h);
        EXPECT_EQ(e.wholeSize.v, h.wholeSize.v);
        EXPECT_EQ(0, std::memcmp(&e.monitor, &h.monitor, sizeof h.monitor));
        EXPECT_EQ(e.wantLayout, h.wantLayout);
        EXPECT_EQ(e.filterCase, h.filterCase);
        EXPECT_EQ(e.dummyPlaneValue, h.dummyPlaneValue);
        EXPECT_EQ(e.wantsAbsolute, h.wantsAbsolute);
        EXPECT_EQ(e.inputPadding, h.inputPadding);
        EXPECT_EQ(e.outputPadding, h.outputPadding);
        EXPECT_EQ(e.maskPadding, h.maskPadding);
        EXPECT_EQ(e.inputRate, h.inputRate);
        EXPECT_EQ(e.maskRate, h.maskRate);
        // The layer-plane counts are one contiguous run of 19 fields in both records.
        EXPECT_EQ(0, std::memcmp(&e.inLayerPlanes, &h.inLayerPlanes, 19 * sizeof(int16)));
        EXPECT_EQ(edesc.descriptorParametersVersion, host.descriptor.descriptorParametersVersion);
        EXPECT_EQ(edesc.playInfo, host.descriptor.playInfo);
        EXPECT_EQ(edesc.recordInfo, host.descriptor.recordInfo);
        EXPECT_EQ(e.plugInRef, h.plugInRef);
        EXPECT_EQ(e.depth, h.depth);
        EXPECT_EQ(e.iCCprofileData, h.iCCprofileData);
        EXPECT_EQ(e.iCCprofileSize, h.iCCprofileSize);
        // Only the low byte is expected to arrive, hence the mask on the host's value.
        EXPECT_EQ(e.canUseICCProfiles, h.canUseICCProfiles & 0xFF);
        // What the editor always clears.
        EXPECT_EQ(e.supportsDummyChannels, 0);
        // The host's fields hold noise here, so a zero shows that its values were not passed on.
        EXPECT_EQ(e.supportsAlternateLayouts, 0);
        EXPECT_EQ(e.supportsAbsolute, 0);
        EXPECT_EQ(e.supportsPadding, 0);
        EXPECT_EQ(e.samplingSupport, 0);
        // Nothing else travels: no procedures, no data pointers.
        EXPECT_EQ(e.advanceState, nullptr);
        EXPECT_EQ(e.inData, nullptr);
        EXPECT_EQ(e.maxSpace, 0);
    }
}

TEST(FilterRecordSnapshot, PresenceBytesFollowTheHostPointers)
{
    FilterRecord r{};
    Msg_FilterRecord msg;
    encodeFilterRecord(r, 0, 0, msg);
    // This pointer looks straight into msg, so the checks after the second encode see the new
    // contents without fetching it again.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&msg);
    // A zeroed record has no procedures and no descriptor, so all nine presence bytes, 18 to 26,
    // must be 0.
    for (int offset = 18; offset <= 26; ++offset)
        EXPECT_EQ(bytes[offset], 0) << offset;

    HandleProcs handles{};
    r.handleProcs = &handles;
    r.advanceState = [] { return OSErr(0); };
    encodeFilterRecord(r, 0, 0, msg);
    EXPECT_EQ(bytes[19], 1);
    EXPECT_EQ(bytes[20], 1);
    // The first and last presence bytes stay 0, showing that setting two pointers does not mark
    // others as present.
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[26], 0);
    EXPECT_EQ(msg.descriptor, 0u);
}

TEST(FilterRecordSnapshot, WithoutDocumentInfoWholeSizeIsTheImageSize)
{
    FilterRecord r{};
    r.imageSize = Point{-2, 300}; // v, h: negative values widen with their sign
    // floatCoord and wholeSize get values of their own so that the checks can tell they are
    // ignored while documentInfo is null: the message must hold 0 and 0 for the first, and 300 and
    // -2 from imageSize for the second, not 8 and 7.
    r.floatCoord = Point{5, 6};
    r.wholeSize = Point{7, 8};
    r.filterRect = Rect{-1, -2, 100, 200};
    Msg_FilterRecord msg;
    encodeFilterRecord(r, 0, 0, msg);
    EXPECT_EQ(msg.floatCoordH, 0);
    EXPECT_EQ(msg.floatCoordV, 0);
    EXPECT_EQ(msg.wholeSizeH, 300);
    EXPECT_EQ(msg.wholeSizeV, -2);
    EXPECT_EQ(msg.filterRect[0], -1);
    EXPECT_EQ(msg.filterRect[1], -2);
    EXPECT_EQ(msg.filterRect[2], 100);
    EXPECT_EQ(msg.filterRect[3], 200);
}

TEST(FilterRecordSnapshot, HostileSnapshotsAreRefusedWithoutChange)
{
    // Each case pairs a label for failure messages with a function that changes a single field of
    // an otherwise ordinary message. The lambdas capture nothing, which is what lets them convert
    // to a plain function pointer.
    struct Case {
        const char* name;
        void (*spoil)(Msg_FilterRecord&);
    };
    // Several values lie just outside 16 bits, where a plain cast would turn them into believable
    // ones: 32768 would become -32768, and -32769 would become 32767.
    const Case cases[] = {
        {"image width", [](Msg_FilterRecord& m) { m.imageSizeH = 40000; }},
        {"image height", [](Msg_FilterRecord& m) { m.imageSizeV = -1; }},
        {"planes", [](Msg_FilterRecord& m) { m.planes = 1 << 20; }},
        {"negative planes", [](Msg_FilterRecord& m) { m.planes = -3; }},
        {"filter rect", [](Msg_FilterRecord& m) { m.filterRect[3] = 32768; }},
        {"in rect", [](Msg_FilterRecord& m) { m.inRect[0] = -32769; }},
        {"out rect", [](Msg_FilterRecord& m) { m.outRect[2] = 0x7FFFFFFF; }},
        {"mask rect", [](Msg_FilterRecord& m) { m.maskRect[1] = INT32_MIN; }},
        {"whole size", [](Msg_FilterRecord& m) { m.wholeSizeH = 65536; }},
        {"float coord", [](Msg_FilterRecord& m) { m.floatCoordV = 99999; }},
        {"depth", [](Msg_FilterRecord& m) { m.depth = 64; }},
        {"profile size", [](Msg_FilterRecord& m) { m.iCCprofileSize = -5; }},
        {"size word", [](Msg_FilterRecord& m) { m.size_ = 591; }},
    };
    for (const Case& c : cases) {
        Msg_FilterRecord msg;
        msg.imageSizeH = 10;
        msg.imageSizeV = 10;
        msg.planes = 3;
        msg.depth = 8;
        c.spoil(msg);
        FilterRecord r{};
        // A marker that differs from the message's 3 planes. Finding 42 afterwards shows that the
        // refusal came before this field was written.
        r.planes = 42;
        std::string error;
        EXPECT_FALSE(decodeFilterRecord(msg, r, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(r.planes, 42) << c.name;
    }
}

TEST(FilterRecordSnapshot, ChangesRoundTripIntoTheHostRecord)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        NoisyRecord editor(seed);
        FilterRecord& e = editor.record;
        Msg_FilterRecordChanges msg;
        encodeFilterRecordChanges(e, 0x1122334455667788ULL, msg);
        // Set after encoding because encodeFilterRecordChanges takes neither value as an argument.
        msg.data = 99;
        msg.result = -128;
        EXPECT_EQ(msg.size(), 392u);
        EXPECT_EQ(msg.descriptor, 0x1122334455667788ULL);

        unsigned char wire[392];
        std::memcpy(wire, &msg, sizeof wire);
        Msg_FilterRecordChanges received;
        SimpleMsgBase::load(received, wire, sizeof wire);

        FilterRecord h{};
        PIDescriptorParameters hdesc{};
        // A marker that differs from what the editor sends: the version travels from host to
        // editor, but must not be changed on the way back.
        hdesc.descriptorParametersVersion = 7;
        h.descriptorParameters = &hdesc;
        // Room for a length byte and 255 characters. It is left uninitialised, so whatever the
        // checks below find in it was written by the apply call.
        unsigned char errorBuffer[256];
        std::string error;
        ASSERT_TRUE(applyFilterRecordChanges(received, h, errorBuffer, &error)) << error;
        EXPECT_EQ(h.parameters, e.parameters);
        EXPECT_SAME_RECT(h.inRect, e.inRect);
        EXPECT_SAME_RECT(h.outRect, e.outRect);
        EXPECT_SAME_RECT(h.maskRect, e.maskRect);
        EXPECT_EQ(h.inLoPlane, e.inLoPlane);
        EXPECT_EQ(h.inHiPlane, e.inHiPlane);
        EXPECT_EQ(h.outLoPlane, e.outLoPlane);
        EXPECT_EQ(h.outHiPlane, e.outHiPlane);
        EXPECT_EQ(h.autoMask, e.autoMask);
        EXPECT_EQ(h.wantLayout, e.wantLayout);
        EXPECT_EQ(h.dummyPlaneValue, e.dummyPlaneValue);
        EXPECT_EQ(h.wantsAbsolute, e.wantsAbsolute);
        EXPECT_EQ(h.inputPadding, e.inputPadding);
        EXPECT_EQ(h.outputPadding, e.outputPadding);
        EXPECT_EQ(h.maskPadding, e.maskPadding);
        EXPECT_EQ(h.inputRate, e.inputRate);
        EXPECT_EQ(h.maskRate, e.maskRate);
        EXPECT_EQ(h.inPreDummyPlanes, e.inPreDummyPlanes);
        EXPECT_EQ(h.inPostDummyPlanes, e.inPostDummyPlanes);
        EXPECT_EQ(h.outPreDummyPlanes, e.outPreDummyPlanes);
        EXPECT_EQ(h.outPostDummyPlanes, e.outPostDummyPlanes);
        EXPECT_EQ(hdesc.playInfo, editor.descriptor.playInfo);
        EXPECT_EQ(hdesc.recordInfo, editor.descriptor.recordInfo);
        EXPECT_EQ(hdesc.descriptorParametersVersion, 7); // not applied
        // The host's record is pointed at the caller's buffer, so that buffer has to live for as
        // long as the record's errorString is in use.
        ASSERT_EQ(h.errorString, reinterpret_cast<Str255*>(errorBuffer));
        EXPECT_EQ(errorBuffer[0], 5);
        EXPECT_EQ(0, std::memcmp(errorBuffer + 1, "oops!", 5));
        // The byte after the text must be zero too, which lets the characters from byte 1 on be
        // read as a C string.
        EXPECT_EQ(errorBuffer[6], 0);
    }
}

TEST(FilterRecordSnapshot, ChangesWithoutErrorStringOrDescriptorAreZero)
{
    FilterRecord e{};
    Msg_FilterRecordChanges msg;
    // Fills the field with a visible pattern first, so that the zeros found later prove that
    // encoding clears it.
    std::memset(msg.errorString, 0xAB, sizeof msg.errorString);
    encodeFilterRecordChanges(e, 0x55, msg);
    for (unsigned char c : msg.errorString)
        ASSERT_EQ(c, 0);
    // The token 0x55 was passed in, yet 0 is expected: without a descriptor block in the record
    // the token is not sent.
    EXPECT_EQ(msg.descriptor, 0u);
    EXPECT_EQ(msg.playInfo, 0);
}

TEST(FilterRecordSnapshot, ChangesBeyondSixteenBitsAreRefusedNotTruncated)
{
    // Pairs of rectangle index and value, where index 0 is top, 1 left, 2 bottom and 3 right. Cut
    // to 16 bits, 70000 would turn into 4464 and 65535 into -1, both of which look like ordinary
    // coordinates.
    const int spoilt[][2] = {{0, 32768}, {1, -32769}, {2, 70000}, {3, 65535}};
    for (int which = 0; which < 3; ++which) {
        for (const auto& s : spoilt) {
            Msg_FilterRecordChanges msg;
            std::int32_t* rect = which == 0 ? msg.inRect : which == 1 ? msg.outRect : msg.maskRect;
            rect[s[0]] = s[1];
            // A valid change sent along with the bad rectangle. The host's 9 must survive, so the
            // call either applies everything or nothing, and it must not attach the error buffer
            // either.
            msg.inLoPlane = 3;
            FilterRecord h{};
            h.inRect = Rect{1, 2, 3, 4};
            h.inLoPlane = 9;
            unsigned char buffer[256];
            std::string error;
            EXPECT_FALSE(applyFilterRecordChanges(msg, h, buffer, &error));
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(h.inRect.right, 4);
            EXPECT_EQ(h.inLoPlane, 9);
            EXPECT_EQ(h.errorString, nullptr);
        }
    }
    // The extremes themselves still fit.
    Msg_FilterRecordChanges msg;
    msg.outRect[0] = -32768;
    msg.outRect[3] = 32767;
    FilterRecord h{};
    // Also shows that the call succeeds with a null error buffer and without the optional error
    // argument.
    EXPECT_TRUE(applyFilterRecordChanges(msg, h, nullptr));
    EXPECT_EQ(h.outRect.top, -32768);
    EXPECT_EQ(h.outRect.right, 32767);
}

TEST(FilterRecordSnapshot, ImageModeTables)
{
    // Each row holds a mode, its bytes per channel and its number of colour channels. Mode 16, for
    // instance, gives 4 and 3, so 12 bytes for a pixel's colours. Modes 2 and 8 must give 0 for
    // both, so a caller has to check for 0 before using the result as a size or divisor.
    const int modes[][3] = {{1, 1, 1},  {3, 1, 3},  {4, 1, 4},  {9, 1, 3},  {10, 2, 1}, {11, 2, 3},
                            {12, 2, 3}, {13, 2, 4}, {16, 4, 3}, {17, 4, 1}, {2, 0, 0},  {8, 0, 0}};
    for (const auto& m : modes) {
        EXPECT_EQ(bytesPerChannelOfMode(m[0]), m[1]) << m[0];
        EXPECT_EQ(colorChannelsOfMode(m[0]), m[2]) << m[0];
    }
}

}  // namespace FilterRecordSnapshotTestLocal
#undef EXPECT_SAME_RECT
