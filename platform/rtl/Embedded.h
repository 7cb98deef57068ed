// Files compiled into the program (stored layouts, pictures, texts).
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

struct EmbeddedFile {
  const char* name;           // path relative to the folder it was embedded from, '/' separated
  const unsigned char* data;  // followed by one extra 0 byte
  std::size_t size;
  std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

// Finds a file by name in a table; nullptr when absent.
inline const EmbeddedFile* FindEmbedded(const std::vector<EmbeddedFile>& files, std::string_view name) {
  for (const auto& f : files)
    if (name == f.name) return &f;
  return nullptr;
}
