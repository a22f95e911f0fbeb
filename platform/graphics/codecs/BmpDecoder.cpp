#include "codecs/BmpDecoder.h"
#include "codecs/DibDecoder.h"
#include "codecs/LittleEndian.h"

namespace kelpora::codec {

using namespace detail;

Result<DecodedBitmap> decodeBmp(ByteSource& src)
{
    const uint64_t fileSize = src.size();
    if (fileSize == 0)
        return DecodedBitmap{};
    uint8_t fh[14];
    if (fileSize < sizeof fh)
        return DecodeError::Truncated;
    if (!src.readAt(0, fh, sizeof fh))
        return DecodeError::ReadError;
    if (fh[0] == 'B' && fh[1] == 'A')
        return DecodeError::Unsupported; // OS/2 bitmap array
    if (fh[0] != 'B' || fh[1] != 'M')
        return DecodeError::Malformed;
    const uint32_t dataOffset = le32(fh + 10);

    const DibOptions options; // a file's rules
    auto info = readDibInfo(src, sizeof fh, dataOffset, options);
    if (auto* e = std::get_if<DecodeError>(&info))
        return *e;
    const DibInfo& dib = std::get<DibInfo>(info);
    const uint64_t pixelOffset = dataOffset != 0 ? dataOffset : sizeof fh + dib.infoBytes;
    return decodeDibPixels(dib, src, pixelOffset, options);
}

} // namespace kelpora::codec
