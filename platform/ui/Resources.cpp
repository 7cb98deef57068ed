/*
 * Finds embedded data by name in registered byte tables and builds such tables.
 * RegisterLinkedResources only stores the pointer; FindLinkedResource walks the tables from the
 * newest back and hands out pointers into them. BuildLinkedResourceTable writes the layout that
 * this walk reads, so the two must change together. One mutex guards the list.
 */
#include "platform/ui/Resources.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

std::mutex& TablesLock() {
  static std::mutex m;
  return m;
}
std::vector<const unsigned char*>& Tables() {
  static std::vector<const unsigned char*> tables;
  return tables;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Reads byte by byte, as entries follow each other without padding and may start at an odd
// address.
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

void RegisterLinkedResources(const void* table) {
  if (!table) return;
  std::lock_guard l(TablesLock());
  auto& tables = Tables();
  const auto* t = static_cast<const unsigned char*>(table);
  // A table registered again moves to the front of the search.
  tables.erase(std::remove(tables.begin(), tables.end(), t), tables.end());
  tables.push_back(t);
}

bool FindLinkedResource(std::string_view name, LinkedResource& found) {
  std::lock_guard l(TablesLock());
  const auto& tables = Tables();
  for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
    const unsigned char* p = *t;
    for (;;) {
      std::uint32_t length = U32(p);
      if (length == 0) break;
      // Four length bytes, one name-length byte, the name, then the data: name AB with 3 data
      // bytes takes 4 + 1 + 2 + 3 = 10 bytes. Only a zero length ends the walk.
      std::string_view entry(reinterpret_cast<const char*>(p + 5), p[4]);
      const unsigned char* data = p + 5 + p[4];
      if (SameName(entry, name)) {
        found.data = data;
        found.length = length;
        return true;
      }
      p = data + length;
    }
  }
  return false;
}

std::vector<unsigned char> BuildLinkedResourceTable(
    const std::vector<std::pair<std::string, std::string_view>>& entries) {
  std::vector<unsigned char> table;
  auto put32 = [&](std::uint32_t v) {
    // Low byte first: 300 is written as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) table.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  for (const auto& [name, data] : entries) {
    // An entry without data cannot be told from the table's end: leave it out.
    if (data.empty()) continue;
    put32(static_cast<std::uint32_t>(data.size()));
    // The name's length must fit in one byte.
    std::string_view n = std::string_view(name).substr(0, 255);
    table.push_back(static_cast<unsigned char>(n.size()));
    for (char c : n) table.push_back(static_cast<unsigned char>(Upper(c)));
    table.insert(table.end(), data.begin(), data.end());
  }
  put32(0);
  return table;
}

void ClearLinkedResources() {
  std::lock_guard l(TablesLock());
  Tables().clear();
}
