#include "convert/jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace convert {
namespace {

// libjpeg reports fatal errors through a callback that must not return; it jumps back out instead.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

// Everything libjpeg touches, owned outside the function that calls setjmp: a local variable of that function
// changed before the jump back has an indeterminate value afterwards, so the output buffer (which libjpeg
// allocates and grows) would be lost on an error. The destructor frees what was made on every path.
struct Compression {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;

  Compression() {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
  }
  ~Compression() {
    jpeg_destroy_compress(&info);  // harmless on a structure that was never created
    std::free(buffer);
  }
  Compression(const Compression&) = delete;
  Compression& operator=(const Compression&) = delete;
};

// False when libjpeg reports an error.
bool Compress(Compression& c, const platform::Pixels& picture, int quality) {
  if (setjmp(c.errors.jump) != 0) return false;
  jpeg_create_compress(&c.info);
  jpeg_mem_dest(&c.info, &c.buffer, &c.size);
  c.info.image_width = static_cast<JDIMENSION>(picture.width);
  c.info.image_height = static_cast<JDIMENSION>(picture.height);
  c.info.input_components = 3;
  c.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, quality, TRUE);
  jpeg_start_compress(&c.info, TRUE);
  while (c.info.next_scanline < c.info.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(picture.rgb.data() + picture.Offset(0, static_cast<int>(c.info.next_scanline)));
    jpeg_write_scanlines(&c.info, &row, 1);
  }
  jpeg_finish_compress(&c.info);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const platform::Pixels& picture, int quality) {
  if (picture.Empty()) return std::nullopt;
  Compression compression;
  if (!Compress(compression, picture, quality) || compression.buffer == nullptr) return std::nullopt;
  return std::vector<std::uint8_t>(compression.buffer, compression.buffer + compression.size);
}

}  // namespace convert
