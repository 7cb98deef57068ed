// The stored-layout reader and the class registry (format: LAYOUT.md).
//
//   RegisterClasses({ RegisterClass<TLabel>("TLabel"), RegisterClass<TForm1>("TForm1") });
//   RegisterScuResource(QuorbelinLayouts());   // the embedded file table
//
// The reader creates each component of a layout by its registered class name
// (only registered classes are found), applies its properties, hands it its
// named resources in their stored order, binds its events to the handlers its
// form published (by name, ignoring letter case) and sets the form's published
// field of the same name.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "platform/rtl/Embedded.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Classes.h"

QUORBELIN_EXCEPTION(EClassNotFound, Exception);   // a stored class that nobody registered
QUORBELIN_EXCEPTION(EReadError, Exception);       // a stored layout that cannot be read

// A key that stands for a C++ class (no run-time type information needed).
template <class T>
const void* ClassKey() {
  static const char key = 0;
  return &key;
}

// A registrable class: its name and how to create one.
struct TClassRef {
  std::string name;
  std::function<TComponent*(TComponent* owner)> create;
  const void* key = nullptr;
};

// Registers T under name at once and returns the entry (so it can also be
// listed in RegisterClasses). Registering a name again keeps its first place.
template <class T>
TClassRef RegisterClass(std::string_view name);
// Registers the classes in the order given.
void RegisterClasses(const std::vector<TClassRef>& classes);
// Registered class names in registration order.
std::vector<std::string> RegisteredClassNames();
// The registered name of a C++ class; empty when not registered.
std::string RegisteredNameOf(const void* classKey);
// Creates a component of a registered class (with SetupDefaults); raises
// EClassNotFound.
TComponent* CreateRegisteredComponent(std::string_view className, TComponent* owner);

// Links a table of stored layouts and their pictures: every "*.json" entry is
// one form's layout; resource files are found in the same table by path.
void RegisterScuResource(const std::vector<EmbeddedFile>& files);
// The stored layout text for a root class name; empty when none.
std::string FindLayoutOf(std::string_view className);

// Loads a layout document (JSON text) into an existing form: the root's
// properties, resources and events go to the form, its children are created.
// Raises EReadError for a malformed document, EClassNotFound for a class that
// is not registered, Exception for an event bound to an unknown handler.
void LoadLayoutInto(TForm* form, std::string_view jsonText);
// Notes about stored values the reader skipped (unknown properties or events).
std::vector<std::string> LayoutReaderWarnings();
void ClearLayoutReaderWarnings();

namespace detail {
// new T(owner), or new T() for a class without an owner constructor.
template <class T>
T* Construct(TComponent* owner) {
  if constexpr (std::is_constructible_v<T, TComponent*>) return new T(owner);
  else return new T();
}
void RegisterClassRef(const TClassRef& ref);
void AddAutoCreateForm(std::function<void()> create, std::function<bool()> isMainForm);
// Runs every registered auto-create pair that does not hold the main form.
void CreateAutoCreateForms();
void ClearAutoCreateForms();
}  // namespace detail

template <class T>
TClassRef RegisterClass(std::string_view name) {
  TClassRef ref{std::string(name),
                [n = std::string(name)](TComponent* owner) -> TComponent* {
                  T* c = detail::Construct<T>(owner);
                  c->SetClassName(n);
                  c->SetupDefaults();
                  return c;
                },
                ClassKey<T>()};
  detail::RegisterClassRef(ref);
  return ref;
}
