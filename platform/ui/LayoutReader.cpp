/*
 * Turns stored JSON layouts into live component trees and keeps the lists this needs: component
 * classes, layouts by root class name, embedded file tables, auto-create forms and warnings.
 * RegisterScuResource indexes the layouts, FindLayoutOf hands out the text, and LoadLayoutInto
 * parses it and lets Reader::Apply walk the tree, creating children through
 * CreateRegisteredComponent. Classes must be registered before a layout that uses them is loaded.
 * One mutex guards the lists and is released before component or form code runs.
 */
#include "platform/ui/LayoutReader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <mutex>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiPrivate.h"

using json = nlohmann::ordered_json;

namespace {
// Not recursive: code that holds it must not call Warn, FindFile or another function here that
// locks it.
std::mutex g_m;
// Built on first use, so a registration made during static initialization of another unit finds a
// ready list.
std::vector<TClassRef>& Classes() {
  static std::vector<TClassRef> c;
  return c;
}
// Points into the table given to RegisterScuResource, which is not copied, so that vector must
// stay in place unchanged while it is registered.
struct LayoutEntry {
  std::string className;
  const EmbeddedFile* file = nullptr;
  const std::vector<EmbeddedFile>* table = nullptr;
};
std::vector<LayoutEntry>& Layouts() {
  static std::vector<LayoutEntry> l;
  return l;
}
std::vector<const std::vector<EmbeddedFile>*>& Tables() {
  static std::vector<const std::vector<EmbeddedFile>*> t;
  return t;
}
std::vector<std::string>& Warnings() {
  static std::vector<std::string> w;
  return w;
}
struct AutoCreate {
  std::function<void()> create;
  std::function<bool()> isMain;
};
std::vector<AutoCreate>& AutoCreates() {
  static std::vector<AutoCreate> a;
  return a;
}

void Warn(std::string w) {
  std::lock_guard l(g_m);
  Warnings().push_back(std::move(w));
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && detail::SameText(s.substr(s.size() - suffix.size()), suffix);
}

// Fractions are rounded, halves away from zero (2.5 becomes 3, -2.5 becomes -3). List elements
// that are not strings keep their JSON text, so 5 becomes "5". Null and objects give a default
// TLayoutValue.
TLayoutValue ToValue(const json& v) {
  if (v.is_boolean()) return TLayoutValue::FromBool(v.get<bool>());
  if (v.is_number_integer()) return TLayoutValue::FromInt(v.get<long long>());
  if (v.is_number_unsigned()) return TLayoutValue::FromInt(static_cast<long long>(v.get<unsigned long long>()));
  if (v.is_number_float()) return TLayoutValue::FromInt(std::llround(v.get<double>()));
  if (v.is_string()) return TLayoutValue::FromText(v.get<std::string>());
  if (v.is_array()) {
    std::vector<std::string> l;
    for (const json& e : v) {
      if (e.is_string()) l.push_back(e.get<std::string>());
      else l.push_back(e.dump());
    }
    return TLayoutValue::FromList(std::move(l));
  }
  return TLayoutValue();
}

// Searches the newest table first, so a later table can replace a picture, and goes through all
// tables, not just the one that holds the layout.
const EmbeddedFile* FindFile(std::string_view path) {
  std::lock_guard l(g_m);
  auto& tables = Tables();
  for (auto it = tables.rbegin(); it != tables.rend(); ++it)
    if (const EmbeddedFile* f = FindEmbedded(**it, path)) return f;
  return nullptr;
}

std::string Where(const TComponent* c) {
  std::string n = c->Name();
  return c->ClassName() + (n.empty() ? std::string() : " " + n);
}

struct Reader {
  TForm* form;
  // In creation order, a parent before its children; LoadLayoutInto uses it to end the loading
  // state of each.
  std::vector<TComponent*> created;

  // Applies one node in a fixed order: properties, events, resources, then children by recursion.
  // A missing section is skipped; one of the wrong JSON type raises EReadError.
  void Apply(TComponent* comp, const json& node) {
    if (!node.is_object()) throw EReadError("A stored component is not an object");
    if (auto p = node.find("properties"); p != node.end()) {
      if (!p->is_object()) throw EReadError("properties of " + Where(comp) + " is not an object");
      for (auto it = p->begin(); it != p->end(); ++it) {
        bool known;
        try {
          known = comp->ReadProperty(it.key(), ToValue(it.value()));
        } catch (const EConvertError& e) {
          throw EReadError("Property " + it.key() + " of " + Where(comp) + ": " + e.Message());
        }
        if (!known) Warn("Unknown property " + it.key() + " of " + Where(comp));
      }
    }
    if (auto e = node.find("events"); e != node.end()) {
      if (!e->is_object()) throw EReadError("events of " + Where(comp) + " is not an object");
      for (auto it = e->begin(); it != e->end(); ++it) {
        if (!it.value().is_string()) throw EReadError("Event " + it.key() + " of " + Where(comp) + " names no handler");
        std::string handler = it.value().get<std::string>();
        // Handlers are looked up on the root form, however deep the component sits.
        TEventBinding b = form->FindHandler(handler);
        if (!b.notify && !b.item)
          throw Exception("Handler " + handler + " for " + it.key() + " of " + Where(comp) + " is not published");
        if (!comp->BindEvent(it.key(), b)) Warn("Unknown event " + it.key() + " of " + Where(comp));
      }
    }
    if (auto r = node.find("resources"); r != node.end()) {
      if (!r->is_array()) throw EReadError("resources of " + Where(comp) + " is not a list");
      for (const json& res : *r) {
        if (!res.is_object() || !res.contains("name")) throw EReadError("A resource of " + Where(comp) + " has no name");
        std::string name = res["name"].get<std::string>();
        if (res.contains("file")) {
          std::string path = res["file"].get<std::string>();
          const EmbeddedFile* f = FindFile(path);
          if (!f) throw EReadError("Resource file " + path + " of " + Where(comp) + " is not linked");
          comp->ReadFormResource(name, f->data, f->size);
        } else if (res.contains("text")) {
          std::string t = res["text"].get<std::string>();
          // The bytes live in a local string and are valid only during this call, unlike those of
          // a linked file.
          comp->ReadFormResource(name, t.data(), t.size());
        } else {
          comp->ReadFormResource(name, nullptr, 0);
        }
      }
    }
    if (auto ch = node.find("children"); ch != node.end()) {
      if (!ch->is_array()) throw EReadError("children of " + Where(comp) + " is not a list");
      // Null when this component is not a control; its children are then created without a parent.
      auto* parent = dynamic_cast<TControl*>(comp);
      for (const json& child : *ch) {
        if (!child.is_object() || !child.contains("class") || !child["class"].is_string())
          throw EReadError("A child of " + Where(comp) + " names no class");
        std::string cls = child["class"].get<std::string>();
        TComponent* c = CreateRegisteredComponent(cls, form);
        // Recorded before anything below can throw, so a failed load can still clear csLoading on
        // it.
        created.push_back(c);
        c->IncludeState(csLoading);
        std::string name = child.contains("name") && child["name"].is_string() ? child["name"].get<std::string>() : std::string();
        // Named before Apply so that error texts from Where can tell which component failed.
        c->SetName(name);
        if (auto* ctl = dynamic_cast<TControl*>(c); ctl && parent) ctl->SetParent(parent);
        Apply(c, child);
        if (!name.empty()) form->SetPublishedField(name, c);
      }
    }
  }
};
}  // namespace

namespace detail {
// A known name gets its creator and key replaced in place, so names stay unique and keep their
// order.
void RegisterClassRef(const TClassRef& ref) {
  std::lock_guard l(g_m);
  for (TClassRef& c : Classes())
    if (SameText(c.name, ref.name)) {
      c.create = ref.create;
      c.key = ref.key;
      return;
    }
  Classes().push_back(ref);
}

void AddAutoCreateForm(std::function<void()> create, std::function<bool()> isMainForm) {
  std::lock_guard l(g_m);
  AutoCreates().push_back({std::move(create), std::move(isMainForm)});
}

// Works on a copy with the lock released, because creating a form may load a layout and so take
// the same mutex.
void CreateAutoCreateForms() {
  std::vector<AutoCreate> list;
  {
    std::lock_guard l(g_m);
    list = AutoCreates();
  }
  for (const AutoCreate& a : list)
    if (!a.isMain()) a.create();
}

void ClearAutoCreateForms() {
  std::lock_guard l(g_m);
  AutoCreates().clear();
}
}  // namespace detail

void RegisterClasses(const std::vector<TClassRef>& classes) {
  for (const TClassRef& c : classes) detail::RegisterClassRef(c);
}

std::vector<std::string> RegisteredClassNames() {
  std::lock_guard l(g_m);
  std::vector<std::string> r;
  for (const TClassRef& c : Classes()) r.push_back(c.name);
  return r;
}

std::string RegisteredNameOf(const void* classKey) {
  std::lock_guard l(g_m);
  for (const TClassRef& c : Classes())
    if (c.key == classKey) return c.name;
  return std::string();
}

// The creator is copied out and run without the lock, since a constructor may use the registry
// itself. A registered TPage wins over the built-in one.
TComponent* CreateRegisteredComponent(std::string_view className, TComponent* owner) {
  std::function<TComponent*(TComponent*)> make;
  {
    std::lock_guard l(g_m);
    for (const TClassRef& c : Classes())
      if (detail::SameText(c.name, className)) make = c.create;
  }
  if (!make && detail::SameText(className, "TPage")) {
    // The notebook's pages are the class library's own.
    TPage* p = new TPage(owner);
    p->SetupDefaults();
    return p;
  }
  if (!make) throw EClassNotFound("Class " + std::string(className) + " not found");
  return make(owner);
}

// Parses every layout before taking the lock, so one bad file raises EReadError and leaves nothing
// of the table registered.
void RegisterScuResource(const std::vector<EmbeddedFile>& files) {
  std::vector<LayoutEntry> found;
  for (const EmbeddedFile& f : files) {
    if (!EndsWith(f.name, ".json")) continue;
    json doc;
    try {
      doc = json::parse(f.text());
    } catch (const json::exception& e) {
      throw EReadError(std::string("Stored layout ") + f.name + " cannot be read: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("class") || !doc["class"].is_string())
      throw EReadError(std::string("Stored layout ") + f.name + " names no class");
    found.push_back({doc["class"].get<std::string>(), &f, &files});
  }
  std::lock_guard l(g_m);
  Tables().push_back(&files);
  for (LayoutEntry& e : found) {
    bool replaced = false;
    // The last layout for a class wins, within one table as well as across tables.
    for (LayoutEntry& old : Layouts())
      if (detail::SameText(old.className, e.className)) { old = e; replaced = true; }
    if (!replaced) Layouts().push_back(e);
  }
}

std::string FindLayoutOf(std::string_view className) {
  std::lock_guard l(g_m);
  for (const LayoutEntry& e : Layouts())
    if (detail::SameText(e.className, className)) return std::string(e.file->text());
  return std::string();
}

void LoadLayoutInto(TForm* form, std::string_view jsonText) {
  json doc;
  try {
    doc = json::parse(jsonText);
  } catch (const json::exception& e) {
    throw EReadError(std::string("Stored layout cannot be read: ") + e.what());
  }
  Reader r{form, {}};
  form->IncludeState(csLoading);
  try {
    // contains is false for a document that is not an object, so such a document reaches Apply,
    // which raises EReadError.
    if (doc.contains("name") && doc["name"].is_string()) form->SetName(doc["name"].get<std::string>());
    r.Apply(form, doc);
  } catch (...) {
    // Components made so far are not deleted here; they leave the loading state without a call of
    // Loaded.
    form->ExcludeState(csLoading);
    for (TComponent* c : r.created) c->ExcludeState(csLoading);
    throw;
  }
  // Loaded runs only once the whole tree exists: each component in creation order, the form last.
  for (TComponent* c : r.created) {
    c->ExcludeState(csLoading);
    c->Loaded();
  }
  form->ExcludeState(csLoading);
  form->Loaded();
}

std::vector<std::string> LayoutReaderWarnings() {
  std::lock_guard l(g_m);
  return Warnings();
}

void ClearLayoutReaderWarnings() {
  std::lock_guard l(g_m);
  Warnings().clear();
}
