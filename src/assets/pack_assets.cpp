// Build step: packs every file of the built page into one blob of Brotli streams and writes the
// table's index, so the program serves the page from inside itself.
//
//   pack_assets DIST BLOB INDEX CACHE [host:NAME=FILE ...]
//
// INDEX is a C++ fragment of AssetEntry initialisers, sorted by path. CACHE is a folder of
// compressed files by content, so a page build that rewrites unchanged files costs nothing.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/asset_table.h"

namespace fs = std::filesystem;

namespace {

struct Input {
  std::string key;
  fs::path file;
  std::vector<std::uint8_t> raw;
  std::vector<std::uint8_t> packed;
};

std::vector<std::uint8_t> readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a over the contents: names a cached compression.
std::string contentKey(const std::vector<std::uint8_t>& bytes, const std::string& key) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "v1-%016llx-%zu.br", static_cast<unsigned long long>(hash),
                bytes.size());
  return name;
}

std::vector<std::uint8_t> compressCached(const fs::path& cache, const Input& input) {
  // The key's extension picks the settings, so it is part of the name.
  fs::path cached = cache / contentKey(input.raw, fs::path(input.key).extension().string());
  std::error_code error;
  if (fs::is_regular_file(cached, error)) return readAll(cached);
  std::vector<std::uint8_t> packed = brenvo::compressAsset(input.raw, input.key);
  fs::path partial = cached;
  partial += ".part" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
  }
  fs::rename(partial, cached, error);
  return packed;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: pack_assets DIST BLOB INDEX CACHE [host:NAME=FILE ...] [layer:DIR ...]\n";
    return 2;
  }
  try {
    fs::path dist = argv[1];
    fs::path cache = argv[4];
    fs::create_directories(cache);
    std::vector<Input> inputs;
    if (fs::is_directory(dist)) {
      for (const auto& item : fs::recursive_directory_iterator(dist)) {
        if (!item.is_regular_file()) continue;
        std::string key = "/" + fs::relative(item.path(), dist).generic_string();
        inputs.push_back({key, item.path(), {}, {}});
      }
    } else {
      std::cerr << "pack_assets: " << dist << " does not exist; the page is not built "
                << "(run `npx vite build` first). The program will have no page.\n";
    }
    // Extra folders (the test build's harness pages) add the files dist/ does not have.
    std::set<std::string> keys;
    for (const Input& input : inputs) keys.insert(input.key);
    for (int i = 5; i < argc; ++i) {
      std::string arg = argv[i];
      if (!arg.starts_with("layer:")) continue;
      fs::path layer = arg.substr(6);
      if (!fs::is_directory(layer)) throw std::runtime_error("no folder " + layer.string());
      for (const auto& item : fs::recursive_directory_iterator(layer)) {
        if (!item.is_regular_file()) continue;
        std::string key = "/" + fs::relative(item.path(), layer).generic_string();
        if (keys.insert(key).second) inputs.push_back({key, item.path(), {}, {}});
      }
    }
    for (int i = 5; i < argc; ++i) {
      std::string arg = argv[i];
      if (arg.starts_with("layer:")) continue;
      size_t eq = arg.find('=');
      if (!arg.starts_with("host:") || eq == std::string::npos) {
        throw std::runtime_error("bad host entry " + arg);
      }
      fs::path file = arg.substr(eq + 1);
      if (fs::is_regular_file(file)) inputs.push_back({arg.substr(0, eq), file, {}, {}});
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const Input& a, const Input& b) { return a.key < b.key; });

    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    std::string failure;
    auto work = [&] {
      for (size_t i; (i = next++) < inputs.size() && !failed;) {
        try {
          inputs[i].raw = readAll(inputs[i].file);
          inputs[i].packed = compressCached(cache, inputs[i]);
        } catch (const std::exception& e) {
          if (!failed.exchange(true)) failure = e.what();
        }
      }
    };
    std::vector<std::thread> threads;
    unsigned count = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    if (failed) throw std::runtime_error(failure);

    std::ofstream blob(argv[2], std::ios::binary | std::ios::trunc);
    std::ofstream index(argv[3], std::ios::trunc);
    if (!blob || !index) throw std::runtime_error("cannot write the outputs");
    index << "// Generated by pack_assets from " << dist.generic_string() << "; do not edit.\n";
    size_t offset = 0;
    size_t rawTotal = 0;
    for (const Input& input : inputs) {
      blob.write(reinterpret_cast<const char*>(input.packed.data()),
                 static_cast<std::streamsize>(input.packed.size()));
      index << "{" << quoted(input.key) << ", " << offset << "u, " << input.packed.size() << "u, "
            << input.raw.size() << "u},\n";
      offset += input.packed.size();
      rawTotal += input.raw.size();
    }
    // The assembler needs at least one byte to give the blob an address.
    if (offset == 0) blob.put('\0');
    blob.close();
    index.close();
    if (!blob || !index) throw std::runtime_error("writing the outputs failed");
    std::cout << "pack_assets: " << inputs.size() << " entries, " << rawTotal << " bytes -> "
              << offset << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "pack_assets: " << e.what() << "\n";
    return 1;
  }
}
