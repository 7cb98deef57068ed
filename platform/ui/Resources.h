// Resources linked into the program and found by name: pictures that a unit
// carries with it (the on/off switch's pictures, for one).
//
// A linked table is a sequence of entries, each a 32-bit little-endian length
// of the data, the name as a length-prefixed string in upper case, and the
// data; a 32-bit zero ends the table. A registered table must stay in place
// for the rest of the run (it is static data of the unit that registers it).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Adds a linked table to the list that picture loading searches by name.
// The table registered last is searched first.
void RegisterLinkedResources(const void* table);

struct LinkedResource {
  const unsigned char* data = nullptr;
  std::size_t length = 0;
};

// Looks Name up, without regard to letter case, in the registered tables, the
// last registered first; within a table the first entry of that name wins.
// False when no table holds the name.
bool FindLinkedResource(std::string_view name, LinkedResource& found);

// Builds a table in the linked format from (name, data) pairs, for a unit
// whose pictures are compiled in as separate files. Names are stored in upper
// case (at most 255 characters).
std::vector<unsigned char> BuildLinkedResourceTable(
    const std::vector<std::pair<std::string, std::string_view>>& entries);

// Forgets every registered table (for tests).
void ClearLinkedResources();
