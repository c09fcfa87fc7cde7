#include <brotli/encode.h>

#include <stdexcept>

#include "assets/asset_paths.h"
#include "assets/asset_table.h"

namespace brenvo {

std::vector<std::uint8_t> compressAsset(std::span<const std::uint8_t> bytes,
                                        std::string_view path) {
  // Pictures and sounds that are already compressed gain little from the slow settings.
  std::span<const std::uint8_t> head(bytes.data(), std::min<size_t>(bytes.size(), 16));
  std::string_view type = contentTypeFor(path, head);
  // Large fonts and tables would take minutes at the slow settings for a few percent.
  bool packed = type == "image/png" || type == "image/jpeg";
  int quality = packed ? 4 : bytes.size() > (1u << 20) ? 5 : 9;
  int window = 22;
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  size_t written = out.size();
  if (!BrotliEncoderCompress(quality, window, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(),
                             &written, out.data())) {
    throw std::runtime_error("brotli compression failed for " + std::string(path));
  }
  out.resize(written);
  return out;
}

}  // namespace brenvo
