// A BMP file from the screenshot folder, whatever its header claims: the reader either refuses it or gives
// a picture whose pixels all exist; small pictures go on through the JPEG encoder.
#include "convert/bmp_reader.h"
#include "convert/jpeg_encoder.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto picture = convert::ReadBmp(bytes);
  if (!picture) return 0;
  FUZZ_EXPECT(picture->width > 0 && picture->height > 0);
  FUZZ_EXPECT(picture->rgb.size() == static_cast<std::size_t>(picture->width) * picture->height * 3);
  if (static_cast<long long>(picture->width) * picture->height <= 64 * 64) {
    const auto jpeg = convert::EncodeJpeg(*picture, 90);
    FUZZ_EXPECT(jpeg && jpeg->size() > 4);
  }
  return 0;
}
