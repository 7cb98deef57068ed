// The stored-layout reader: classes by registered name, properties, resources
// in their order, events bound to published handlers ignoring letter case,
// fields by name, notebook pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Embedded.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Loads JSON layouts into a test form and checks what the reader builds, binds and rejects. The
// classes and the table of layout and picture files are registered once for the suite. A test then
// makes a TLayoutForm, calls PublishMembers so that fields and handlers can be found by name, and
// passes the layout text to LoadLayoutInto. The form's handlers append to its calls list and
// TRecorder keeps the resources it is given, so the order of events and resources can be compared
// afterwards.
EmbeddedFile File(const char* name, const std::string& text) {
  // The reader keeps pointers to the table: the texts live for the program.
  auto* keep = new std::string(text);
  return EmbeddedFile{name, reinterpret_cast<const unsigned char*>(keep->c_str()), keep->size()};
}

// A control that records the resources handed to it.
class TRecorder : public TControl {
 public:
  explicit TRecorder(TComponent* owner) : TControl(owner) {}
  std::vector<std::string> got;
  // The data come with a length, which bounds the copy, so no closing zero is needed. The control
  // records first and then lets the base class decide the result.
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override {
    got.push_back(name + "=" + std::string(static_cast<const char*>(data), length));
    return TControl::ReadFormResource(name, data, length);
  }
  // Rec has no properties in the layout, so the height of 42 found after loading can only come
  // from here.
  void SetupDefaults() override { SetWidth(30); SetHeight(42); }
};

class TLayoutForm : public TForm {
 public:
  TLabel* vInfo = nullptr;
  TComboBox* Combo = nullptr;
  TTabbedNotebook* Notebook = nullptr;
  TRecorder* Rec = nullptr;
  TCheckBox* OnPage = nullptr;
  std::vector<std::string> calls;
  // Publishing hands over the address of a field together with the name it is filled under, so it
  // has to happen before LoadLayoutInto. Item handlers have their own call because they take an
  // index as well.
  void PublishMembers() override {
    Publish("VINFO", &vInfo);  // letter case does not matter
    Publish("Combo", &Combo);
    Publish("Notebook", &Notebook);
    Publish("Rec", &Rec);
    Publish("OnPage", &OnPage);
    PublishHandler("TStartStopScan", [this](TObject*) { calls.push_back("scan"); });
    PublishHandler("TWriteIni", [this](TObject*) { calls.push_back("ini"); });
    PublishItemHandler("TPrinterListOnItemSelect", [this](TObject*, LONG i) { calls.push_back("item " + std::to_string(i)); });
  }
};

// Two handler names differ in case from the published ones, SomeSibylThing is not a known
// property, the third page has no caption, and PageIndex 2 is stored ahead of the pages it refers
// to.
const char* kLayout = R"({
  "class": "TLayoutForm", "name": "LayoutForm",
  "properties": { "Caption": "Quorbelin", "Left": 33, "Bottom": 53, "Width": 792, "Height": 295,
                  "Color": "0x008B9CAD", "BorderStyle": "bsDialog", "SomeSibylThing": 4 },
  "events": { "OnDestroy": "twriteini" },
  "children": [
    { "class": "TLabel", "name": "vInfo",
      "properties": { "Caption": "PDF scanner stopped", "Left": 225, "Bottom": 65, "Width": 481, "Height": 19,
                      "PenColor": "clRed", "Font": "9.WarpSans Bold", "Cursor": "crUpArrow" },
      "events": { "OnClick": "TSTARTSTOPSCAN" } },
    { "class": "TComboBox", "name": "Combo",
      "properties": { "Items": ["bj10e", "ljet4"], "Text": "", "Left": 450, "Bottom": 140, "Width": 121, "Height": 22 },
      "events": { "OnItemSelect": "TPrinterListOnItemSelect" } },
    { "class": "TRecorder", "name": "Rec",
      "resources": [ { "name": "rnFont", "text": "9.WarpSans" }, { "name": "rnGlyph", "file": "pictures/a.bmp" },
                     { "name": "rnGlyphOn", "file": "pictures/b.bmp" } ] },
    { "class": "TTabbedNotebook", "name": "Notebook",
      "properties": { "Left": 10, "Bottom": 10, "Width": 774, "Height": 276, "PageIndex": 2 },
      "events": { "OnPageChanged": "TWriteIni" },
      "children": [
        { "class": "TPage", "properties": { "Caption": "Print", "Width": 744, "Height": 191 } },
        { "class": "TPage", "properties": { "Caption": "Setup", "Width": 744, "Height": 191 },
          "children": [ { "class": "TCheckBox", "name": "OnPage",
                          "properties": { "Caption": "auto print", "Checked": true, "Left": 20, "Bottom": 140, "Width": 356, "Height": 20 } } ] },
        { "class": "TPage", "properties": { "Caption": "", "Width": 744, "Height": 191 } }
      ] }
  ]
})";

class LayoutTest : public ::testing::Test {
 protected:
  // Runs once for the suite; the table is static so that it outlives this function.
  static void SetUpTestSuite() {
    RegisterClasses({RegisterClass<TLayoutForm>("TLayoutForm"), RegisterClass<TLabel>("TLabel"),
                     RegisterClass<TComboBox>("TComboBox"), RegisterClass<TTabbedNotebook>("TTabbedNotebook"),
                     RegisterClass<TCheckBox>("TCheckBox"), RegisterClass<TRecorder>("TRecorder")});
    static const std::vector<EmbeddedFile> table = {
        File("layouts/TLayoutForm.json", kLayout),
        File("pictures/a.bmp", "AAA"),
        File("pictures/b.bmp", "BB"),
    };
    RegisterScuResource(table);
  }
};

TEST_F(LayoutTest, BuildsTheFormBindsByNameIgnoringCase) {
  // Warnings may be left from an earlier load, and the count of 1 checked below needs an empty
  // list to start from.
  ClearLayoutReaderWarnings();
  TLayoutForm form;
  form.PublishMembers();
  LoadLayoutInto(&form, FindLayoutOf("tlayoutform"));

  EXPECT_EQ(form.Name(), "LayoutForm");
  EXPECT_EQ(form.Caption(), "Quorbelin");
  EXPECT_EQ(form.Color(), 0x8B9CAD);
  EXPECT_EQ(form.BorderStyle(), bsDialog);
  ASSERT_NE(form.vInfo, nullptr);
  EXPECT_EQ(form.vInfo->Caption(), "PDF scanner stopped");
  EXPECT_EQ(form.vInfo->PenColor(), 0xFF0000);
  EXPECT_EQ(form.vInfo->Font().Style, unsigned(fsBold));
  EXPECT_EQ(form.vInfo->Cursor(), crUpArrow);
  EXPECT_EQ(form.vInfo->Parent(), &form);
  EXPECT_EQ(form.vInfo->Owner(), &form);

  form.vInfo->Click();
  ASSERT_NE(form.Combo, nullptr);
  ASSERT_TRUE(form.Combo->OnItemSelect);
  form.Combo->OnItemSelect(form.Combo, 1);
  ASSERT_TRUE(form.OnDestroy);
  form.OnDestroy(&form);
  EXPECT_EQ(form.calls, (std::vector<std::string>{"scan", "item 1", "ini"}));

  // Resources reach the component in their stored order, after its defaults.
  ASSERT_NE(form.Rec, nullptr);
  EXPECT_EQ(form.Rec->got, (std::vector<std::string>{"rnFont=9.WarpSans", "rnGlyph=AAA", "rnGlyphOn=BB"}));
  EXPECT_EQ(form.Rec->Height(), 42);

  // Pages are the notebook's children; the stored page index is no change.
  ASSERT_NE(form.Notebook, nullptr);
  EXPECT_EQ(form.Notebook->PageCount(), 3);
  EXPECT_EQ(form.Notebook->TabCount(), 2);
  EXPECT_EQ(form.Notebook->PageIndex(), 2);
  // OnPageChanged is bound to TWriteIni, yet the stored PageIndex of 2 has added no entry to the
  // three made above.
  EXPECT_EQ(form.calls.size(), 3u);
  ASSERT_NE(form.OnPage, nullptr);
  EXPECT_EQ(form.OnPage->Parent(), form.Notebook->Pages(1));
  EXPECT_TRUE(form.OnPage->Checked());
  form.Notebook->SetActivePage("setup");
  EXPECT_EQ(form.calls.back(), "ini");

  auto warnings = LayoutReaderWarnings();
  // An unknown property is passed over with a warning, while the unknown class and handler names
  // in the next test throw.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("SomeSibylThing"), std::string::npos);
  // The members of TLayoutForm are destroyed before the TForm destructor runs, so a handler run
  // from there would write into a vector that is gone.
  form.BeforeDestruction();  // while `calls` still exists
  EXPECT_EQ(form.calls.back(), "ini");
}

TEST_F(LayoutTest, ErrorsNameWhatIsWrong) {
  struct Case { const char* json; const char* expect; };
  // In order: a class not registered, a handler not published, a notify handler bound to an item
  // event, a resource file missing from the table, a colour that cannot be read, a check box for a
  // TLabel field, and broken JSON. The message must contain the offending name, or "cannot be
  // read" for the broken text.
  const Case cases[] = {
      {R"({"class":"TLayoutForm","children":[{"class":"TNoSuchClass","name":"X"}]})", "TNoSuchClass"},
      {R"({"class":"TLayoutForm","children":[{"class":"TLabel","name":"L","events":{"OnClick":"TMissing"}}]})", "TMissing"},
      {R"({"class":"TLayoutForm","children":[{"class":"TComboBox","name":"C","events":{"OnItemSelect":"TWriteIni"}}]})", "TWriteIni"},
      {R"({"class":"TLayoutForm","children":[{"class":"TLabel","name":"vInfo","resources":[{"name":"rnFont","file":"nowhere.bmp"}]}]})", "nowhere.bmp"},
      {R"({"class":"TLayoutForm","properties":{"Color":"reddish"}})", "reddish"},
      {R"({"class":"TLayoutForm","children":[{"class":"TCheckBox","name":"vInfo"}]})", "vInfo"},
      {R"({"class": )", "cannot be read"},
  };
  for (const Case& c : cases) {
    // A new form for each case, since a load that throws may leave a form half built.
    TLayoutForm form;
    form.PublishMembers();
    form.OnDestroy = nullptr;
    try {
      LoadLayoutInto(&form, c.json);
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.expect), std::string::npos) << e.Message();
    }
  }
  EXPECT_THROW(CreateRegisteredComponent("TNoSuchClass", nullptr), EClassNotFound);
}

TEST_F(LayoutTest, RegistrationKeepsTheFirstPlace) {
  RegisterClasses({RegisterClass<TLabel>("TLabel")});
  auto names = RegisteredClassNames();
  auto label = std::find(names.begin(), names.end(), "TLabel");
  auto form = std::find(names.begin(), names.end(), "TLayoutForm");
  ASSERT_NE(label, names.end());
  // find gives end() for a missing name, and end() is not before label, so this also checks that
  // TLayoutForm is listed.
  EXPECT_LT(form, label);
  // TLabel was registered in SetUpTestSuite and again above, yet is listed once.
  EXPECT_EQ(std::count(names.begin(), names.end(), "TLabel"), 1);
  EXPECT_EQ(RegisteredNameOf(ClassKey<TLayoutForm>()), "TLayoutForm");
}

}  // namespace
