#include "app/ProgramIcon.h"

#include <string_view>
#include <vector>

#include "app/Layouts.h"
#include "platform/ui/Resources.h"

void RegisterProgramIcon() {
  // The table has to stay in place for the rest of the run.
  static const std::vector<unsigned char> table = [] {
    std::vector<std::pair<std::string, std::string_view>> entries;
    if (const EmbeddedFile* f = FindEmbedded(QuorbelinLayouts(), "pictures/icon40.bmp"))
      entries.emplace_back("1", f->text());
    return BuildLinkedResourceTable(entries);
  }();
  RegisterLinkedResources(table.data());
}
