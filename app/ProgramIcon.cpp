#include "app/ProgramIcon.h"

#include <string_view>
#include <vector>

#include "app/Layouts.h"
#include "platform/ui/Resources.h"

void RegisterProgramIcon() {
  // The table has to stay in place for the rest of the run.
  static const std::vector<unsigned char> table = [] {
    // Both sizes of the icon, each with its mask, under the names the
    // application looks for: "1" is the 40 x 40 picture.
    static constexpr std::pair<const char*, const char*> kParts[] = {
        {"1", "pictures/icon40.bmp"},
        {"1.MASK", "pictures/icon40mask.bmp"},
        {"1.32", "pictures/icon32.bmp"},
        {"1.32.MASK", "pictures/icon32mask.bmp"},
    };
    std::vector<std::pair<std::string, std::string_view>> entries;
    for (const auto& [name, file] : kParts)
      if (const EmbeddedFile* f = FindEmbedded(QuorbelinLayouts(), file)) entries.emplace_back(name, f->text());
    return BuildLinkedResourceTable(entries);
  }();
  RegisterLinkedResources(table.data());
}
