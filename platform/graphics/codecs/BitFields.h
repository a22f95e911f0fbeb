#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelpora::codec::detail {

// Turns a pixel with arbitrary channel masks into bytes B, G, R, A.
// A channel's bits need not be contiguous or 8 wide: the masked value is
// scaled from [0, mask >> shift] to [0, 255]. A zero colour mask reads as 0,
// a zero alpha mask as opaque. Masks are cut to the pixel's width first;
// overlapping masks simply read the same bits twice.
class BitFieldConverter {
public:
    BitFieldConverter() = default;
    BitFieldConverter(const uint32_t masks[4], bool useAlpha, unsigned bitsPerPixel);

    bool hasAlpha() const { return channels_[3].max != 0; }

    // The pixel as 0xAARRGGBB, which little-endian memory holds as B, G, R, A.
    uint32_t bgra(uint32_t pixel) const
    {
        const uint32_t a = channels_[3].max ? channel(3, pixel) : 0xFF;
        return a << 24 | uint32_t(channel(0, pixel)) << 16 | uint32_t(channel(1, pixel)) << 8 | channel(2, pixel);
    }
    void write(uint32_t pixel, uint8_t* bgraBytes) const
    {
        const uint32_t v = bgra(pixel);
        std::memcpy(bgraBytes, &v, 4);
    }

    // n little-endian pixels of `bytes` (2 or 4) each to B, G, R, A. The
    // masks, shifts and tables are taken into locals first: stores through
    // a byte pointer would otherwise make the compiler load them again for
    // every pixel.
    template<unsigned bytes>
    void convertRow(const uint8_t* in, uint8_t* out, size_t n) const
    {
        bool allTables = true;
        for (int i = 0; i < 4; ++i)
            allTables = allTables && (channels_[i].max == 0 || !tables_[i].empty());
        if (!allTables) {
            for (size_t x = 0; x < n; ++x)
                write(load<bytes>(in + bytes * x), out + 4 * x);
            return;
        }
        static constexpr uint8_t kZero[1] = {0};
        const uint32_t m0 = channels_[0].mask, m1 = channels_[1].mask, m2 = channels_[2].mask;
        const unsigned s0 = channels_[0].shift, s1 = channels_[1].shift, s2 = channels_[2].shift;
        // An empty colour channel reads 0 through a one-entry table of 0.
        const uint8_t* t0 = channels_[0].max ? tables_[0].data() : kZero;
        const uint8_t* t1 = channels_[1].max ? tables_[1].data() : kZero;
        const uint8_t* t2 = channels_[2].max ? tables_[2].data() : kZero;
        if (channels_[3].max == 0) {
            for (size_t x = 0; x < n; ++x) {
                const uint32_t p = load<bytes>(in + bytes * x);
                const uint32_t v = 0xFF000000u | uint32_t(t0[(p & m0) >> s0]) << 16
                    | uint32_t(t1[(p & m1) >> s1]) << 8 | t2[(p & m2) >> s2];
                std::memcpy(out + 4 * x, &v, 4);
            }
            return;
        }
        const uint32_t m3 = channels_[3].mask;
        const unsigned s3 = channels_[3].shift;
        const uint8_t* t3 = tables_[3].data();
        for (size_t x = 0; x < n; ++x) {
            const uint32_t p = load<bytes>(in + bytes * x);
            const uint32_t v = uint32_t(t3[(p & m3) >> s3]) << 24 | uint32_t(t0[(p & m0) >> s0]) << 16
                | uint32_t(t1[(p & m1) >> s1]) << 8 | t2[(p & m2) >> s2];
            std::memcpy(out + 4 * x, &v, 4);
        }
    }

private:
    struct Channel {
        uint32_t mask = 0;
        unsigned shift = 0;
        uint32_t max = 0;
    };
    uint8_t channel(int i, uint32_t pixel) const
    {
        const Channel& c = channels_[i];
        if (c.max == 0)
            return 0;
        const uint32_t v = (pixel & c.mask) >> c.shift;
        if (!tables_[i].empty())
            return tables_[i][v];
        return scale(v, c.max);
    }
    template<unsigned bytes>
    static uint32_t load(const uint8_t* p)
    {
        if constexpr (bytes == 2)
            return uint32_t(p[0]) | uint32_t(p[1]) << 8;
        else
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static uint8_t scale(uint64_t v, uint32_t max) { return static_cast<uint8_t>((v * 255 + max / 2) / max); }
    Channel channels_[4];
    // The scaled value of every channel value, for channels of up to 16
    // bits (all the usual ones): a look-up instead of a division per pixel.
    std::vector<uint8_t> tables_[4];
};

inline BitFieldConverter::BitFieldConverter(const uint32_t masks[4], bool useAlpha, unsigned bitsPerPixel)
{
    const uint32_t pixelMask = bitsPerPixel >= 32 ? 0xFFFFFFFFu : ((uint32_t(1) << bitsPerPixel) - 1);
    for (int i = 0; i < 4; ++i) {
        const uint32_t m = (i == 3 && !useAlpha) ? 0 : (masks[i] & pixelMask);
        if (m == 0)
            continue;
        unsigned shift = 0;
        while (((m >> shift) & 1u) == 0)
            ++shift;
        channels_[i] = {m, shift, m >> shift};
        if (channels_[i].max <= 0xFFFF) {
            tables_[i].resize(channels_[i].max + 1);
            for (uint32_t v = 0; v <= channels_[i].max; ++v)
                tables_[i][v] = scale(v, channels_[i].max);
        }
    }
}

} // namespace kelpora::codec::detail
