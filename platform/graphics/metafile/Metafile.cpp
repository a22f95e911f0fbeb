/*
 * Loads metafile bytes into a shared MetafileData. An enhanced file, known by its first record
 * type and header signature, is copied as it is once its header passes the size checks; anything
 * else must be a placeable metafile, which is converted to enhanced records. Each load stores the
 * picture's size in hundredths of a millimetre. pixelSize scales that size to a screen resolution,
 * and play hands a painter and destination to a Player.
 */
#include "metafile/Metafile.h"
#include "metafile/ByteReader.h"
#include "metafile/Player.h"
#include "metafile/WmfConverter.h"
#include "metafile/EmfRecords.h"

namespace kelpora::mf {

MetafileData::MetafileData(std::vector<uint8_t> emf, const EmfHeaderInfo& header, bool fromWmf, int wmfInch,
                           int mmWidth, int mmHeight)
    : m_emf(std::move(emf)), m_header(header), m_fromWmf(fromWmf), m_wmfInch(wmfInch), m_mmWidth(mmWidth),
      m_mmHeight(mmHeight)
{
}

// Returns a*b/c rounded to the nearest integer, with halves going away from zero, and clamps the
// result to the int64 range. A zero divisor gives 0. For example, 7*1/2 gives q=3 with remainder
// 1; since 2*1 >= 2 the result becomes 4, and -7*1/2 gives -4.
int64_t mulDivRound(int64_t a, int64_t b, int64_t c)
{
    // The product of two 64-bit values needs 128 bits, a type both of our
    // compilers have as an extension.
    __extension__ typedef __int128 Wide;
    if (c == 0)
        return 0;
    Wide prod = Wide(a) * b;
    // The quotient is worked out on magnitudes, and this sign is applied afterwards.
    bool negative = (prod < 0) != (c < 0);
    Wide n = prod < 0 ? -prod : prod;
    Wide d = c < 0 ? -Wide(c) : Wide(c);
    // Halves round away from zero: compare twice the remainder with the divisor.
    Wide q = n / d;
    if (2 * (n - q * d) >= d)
        ++q;
    Wide result = negative ? -q : q;
    if (result > INT64_MAX)
        return INT64_MAX;
    if (result < INT64_MIN)
        return INT64_MIN;
    return int64_t(result);
}

namespace {

bool isEmf(const uint8_t* data, size_t size)
{
    ByteReader r(data, size);
    // Files of 100 bytes or fewer are never taken as enhanced, so they fall through to the
    // placeable reader.
    return size > 100 && r.u32(0) == emr::Header && r.u32(emr::header::Signature) == emr::header::ENHMETA_SIGNATURE;
}

std::shared_ptr<const MetafileData> loadEmf(const uint8_t* data, size_t size, LoadRefusal& why)
{
    ByteReader r(data, size);
    uint32_t headerSize = r.u32(4);
    // The fields read below reach offset 84, so a header shorter than 88 bytes cannot hold them.
    // The header must also fit inside the data and stay 4-byte aligned.
    if (headerSize < 88 || headerSize > size || headerSize % 4 != 0) {
        why = LoadRefusal::EmfHeaderSize;
        return nullptr;
    }
    EmfHeaderInfo h;
    h.bounds = QRect(QPoint(r.i32(8), r.i32(12)), QPoint(r.i32(16), r.i32(20)));
    h.frameLeft = r.i32(24);
    h.frameTop = r.i32(28);
    h.frameRight = r.i32(32);
    h.frameBottom = r.i32(36);
    h.deviceCx = r.i32(72);
    h.deviceCy = r.i32(76);
    h.millimetersCx = r.i32(80);
    h.millimetersCy = r.i32(84);
    // The difference of two int32 values can overflow int32, so it is taken in 64 bits and refused
    // if it falls outside the int range.
    int64_t w = int64_t(h.frameRight) - h.frameLeft, ht = int64_t(h.frameBottom) - h.frameTop;
    if (w > INT32_MAX || w < INT32_MIN || ht > INT32_MAX || ht < INT32_MIN) {
        why = LoadRefusal::EmfFrameTooLarge;
        return nullptr;
    }
    std::vector<uint8_t> bytes(data, data + size);
    return std::make_shared<const MetafileData>(std::move(bytes), h, false, 0, int(w), int(ht));
}

std::shared_ptr<const MetafileData> loadWmf(const uint8_t* data, size_t size, LoadRefusal& why)
{
    PlaceableHeader ph;
    why = readPlaceableHeader(data, size, ph);
    if (why != LoadRefusal::None)
        return nullptr;
    std::vector<uint8_t> emf;
    EmfHeaderInfo h;
    why = convertWmfToEmf(data, size, emf, h);
    if (why != LoadRefusal::None)
        return nullptr;
    // A zero inch count is read as 96 for the size only; wmfInch keeps the 0. For example, a width
    // of 1440 units at 1440 per inch gives 1440*2540/1440 = 2540 hundredths of a millimetre.
    int inch = ph.inch == 0 ? 96 : ph.inch;
    int w = int(mulDivRound(int64_t(ph.right) - ph.left, 2540, inch));
    int ht = int(mulDivRound(int64_t(ph.bottom) - ph.top, 2540, inch));
    return std::make_shared<const MetafileData>(std::move(emf), h, true, ph.inch, w, ht);
}

int clampInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

std::shared_ptr<const MetafileData> loadMetafile(const uint8_t* data, size_t size, LoadRefusal* why)
{
    LoadRefusal refusal = LoadRefusal::None;
    std::shared_ptr<const MetafileData> m;
    if (!data || size == 0)
        refusal = LoadRefusal::NoData;
    else if (isEmf(data, size))
        m = loadEmf(data, size, refusal);
    else
        m = loadWmf(data, size, refusal);
    // why is optional; a null pointer just drops the reason.
    if (why)
        *why = refusal;
    return m;
}

const char* describeRefusal(LoadRefusal why)
{
    switch (why) {
    case LoadRefusal::None: return "loaded";
    case LoadRefusal::NoData: return "no data";
    case LoadRefusal::EmfHeaderSize: return "enhanced header size out of range";
    case LoadRefusal::EmfFrameTooLarge: return "enhanced frame too large";
    case LoadRefusal::NoPlaceableHeader: return "neither enhanced nor placeable";
    case LoadRefusal::PlaceableChecksum: return "placeable header checksum wrong";
    case LoadRefusal::WmfHeaderMissing: return "file ends inside the metafile header";
    case LoadRefusal::WmfHeaderInvalid: return "metafile header of unknown type or size";
    }
    return "?";
}

QSize pixelSize(const MetafileData& m, int screenDpi)
{
    // For a placeable file with an inch count, 2540 hundredths of a millimetre at 96 dpi gives 96
    // pixels. Otherwise the header's device pixels per millimetre are used, and a zero millimetre
    // field gives a zero size.
    if (m.fromWmf() && m.wmfInch() != 0)
        return QSize(clampInt(mulDivRound(m.mmWidth(), screenDpi, 2540)),
                     clampInt(mulDivRound(m.mmHeight(), screenDpi, 2540)));
    const EmfHeaderInfo& h = m.header();
    return QSize(clampInt(mulDivRound(m.mmWidth(), h.deviceCx, int64_t(h.millimetersCx) * 100)),
                 clampInt(mulDivRound(m.mmHeight(), h.deviceCy, int64_t(h.millimetersCy) * 100)));
}

void play(QPainter& p, const MetafileData& m, const QRect& dest)
{
    // An inactive painter cannot draw, so no Player is made.
    if (!p.isActive())
        return;
    Player player(p, m, dest);
    player.run();
}

} // namespace kelpora::mf
