// The stored layouts as stored: every control of both windows with its class,
// page and place; the event bindings; the exact texts that are easy to get
// wrong (leading and trailing blanks, double quotes); the help texts.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Layouts.h"

namespace {

using nlohmann::json;

// Parses one embedded layout. An unknown name throws with that name in the message, so no caller
// handles a null file, and malformed JSON throws from the parser. The document comes back by
// value: keep it in a named variable, because the maps built from it hold pointers into it.
json Layout(const char* name) {
  const EmbeddedFile* f = FindEmbedded(QuorbelinLayouts(), name);
  if (f == nullptr) throw std::runtime_error(std::string("not embedded: ") + name);
  return json::parse(f->text());
}

// Splits at the pair CR LF only; a lone CR or LF stays inside its line. The result has one line
// more than there are separators: "a\r\n\r\nb" gives "a", an empty line and "b", and a text that
// ends in CR LF gives an empty last line. The line counts in the tests below depend on this.
std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = text.find("\r\n", start);
    // The rest after the last separator is added even when it is empty, so the result holds at
    // least one line.
    if (p == std::string_view::npos) { lines.emplace_back(text.substr(start)); return lines; }
    lines.emplace_back(text.substr(start, p - start));
    start = p + 2;
  }
}

// Where a control stands in a parsed layout. The node is borrowed from the JSON document and is
// valid only while that document lives unchanged.
struct Found {
  const json* node = nullptr;
  int page = -1;  // notebook page, -1 outside the notebook
};

// Walks the tree depth first and enters the controls in out by name. A page gets no entry of its
// own; it takes the next number, and whatever lies below it carries that number. The counter is
// passed by reference so that numbering runs on through the whole walk: the notebook's six pages
// become 0 to 5, and pages 2 and 3 are the two without a caption.
void Collect(const json& n, int page, std::map<std::string, Found>& out, int& pageCounter) {
  if (!n.contains("children")) return;
  for (const auto& c : n["children"]) {
    if (c["class"] == "TPage") {
      // The callee gets the old counter value as its page while the shared counter has already
      // moved on, so the first page is 0.
      Collect(c, pageCounter++, out, pageCounter);
      continue;
    }
    // Assignment lets a later control of the same name replace an earlier one. Two controls with
    // one name would thus leave the map one entry short, which shows in the count checks.
    out[c["name"].get<std::string>()] = {&c, page};
    // A control's children inherit its page: the notebook itself has -1, and so would anything
    // nested in a control outside the pages.
    Collect(c, page, out, pageCounter);
  }
}

// Maps control names to their nodes. The window itself is not entered, because the walk starts
// with its children. The pointers lead into form, so the argument must outlive the map; do not
// pass a temporary such as the direct result of Layout.
std::map<std::string, Found> Controls(const json& form) {
  std::map<std::string, Found> out;
  int pages = 0;
  Collect(form, -1, out, pages);
  return out;
}

// A layout with its controls by name (pointing into root).
struct Doc {
  // Must stay declared before c: members are initialised in the order of declaration, and c is
  // built from pointers into root. A copied Doc would still point into the root of the one it was
  // copied from, so the helpers and tables pass it by pointer or use it in place.
  json root;
  std::map<std::string, Found> c;
  explicit Doc(const char* name) : root(Layout(name)), c(Controls(root)) {}
};

// Needs an entry with a node, and a node that has "properties": on a const JSON object, operator[]
// does not add a missing key and must not be asked for one. For a property that a layout may leave
// out, use contains, value or at on the result.
const json& Props(const Found& f) { return (*f.node)["properties"]; }

// A missing property, or one that is not a string, throws and fails the test instead of comparing
// as an empty text.
std::string Text(const Found& f, const char* prop) { return Props(f).at(prop).get<std::string>(); }

// One expected control. Pages count from 0 in stored order, with -1 for outside the notebook.
// Bottom is the distance from the lower edge, as OS/2 counts it. A negative left means that the
// control has no place to compare.
struct Row {
  const char* name;
  const char* cls;
  int page;
  int left, bottom, width, height;
};

// clang-format off
const Row kForm1[] = {
  {"TabbedNotebook1", "TTabbedNotebook", -1, 10, 10, 774, 276},
  {"Image_printer", "TImage", 0, 30, 50, 100, 100},
  {"Label_1", "TLabel", 0, 175, 68, 41, 16},
  {"vInfo", "TLabel", 0, 225, 65, 481, 19},
  {"vComboBox_PrinterSelect", "TComboBox", 0, 175, 140, 266, 22},
  {"vComboBox_DeviceSelect", "TComboBox", 0, 450, 140, 121, 22},
  {"BitBtn_Info", "TBitBtn", 0, 580, 139, 25, 25},
  {"Button_printoptions", "TButton", 0, 450, 139, 186, 25},
  {"TrackBar_Quality", "TTrackBar", 0, 645, 140, 61, 25},
  {"Label_Quality", "TLabel", 0, 655, 130, 44, 16},
  {"CheckBox_BitmapOrDevice", "TCheckBox", 0, 175, 115, 146, 20},
  {"Button_ViewPDF", "TButton", 0, 175, 25, 181, 30},
  {"Button_print", "TButton", 0, 360, 25, 181, 30},
  {"Button_cancel", "TButton", 0, 545, 25, 161, 30},
  {"Button_Abort", "TButton", 0, 175, 25, 221, 30},
  {"CheckBox_AutoPrint", "TCheckBox", 1, 20, 140, 356, 20},
  {"CheckBox_AutoView", "TCheckBox", 1, 20, 120, 356, 20},
  {"CheckBox_DelPDF", "TCheckBox", 1, 20, 85, 407, 20},
  {"CheckBox_ViewPDFbehavior", "TCheckBox", 1, 20, 65, 426, 20},
  {"CheckBox_FitPage", "TCheckBox", 1, 20, 30, 301, 20},
  {"GlyphButton_StartStopScan", "TGlyphButton", 1, 455, 120, 211, 40},
  {"CheckBox_AutoStart", "TCheckBox", 1, 455, 85, 221, 20},
  {"CheckBox_HideScan", "TCheckBox", 1, 455, 65, 209, 20},
  {"CheckBox_RestartScan", "TCheckBox", 1, 455, 45, 240, 20},
  {"OpenDialog_gsos2exePath", "TOpenDialog", 1, -1, -1, -1, -1},
  {"Label_Setup2_1", "TLabel", 2, 25, 135, 156, 36},
  {"Edit_SearchPattern", "TEdit", 2, 195, 145, 501, 22},
  {"Label_Setup2_2", "TLabel", 2, 25, 115, 156, 21},
  {"Label_Setup2_SearchPattern", "TLabel", 2, 195, 115, 500, 21},
  {"CheckBox_Beep", "TCheckBox", 2, 195, 95, 206, 20},
  {"CheckBox_Shadow_CreateRemove", "TCheckBox", 2, 195, 65, 191, 20},
  {"CheckBox_eCenter_FilterOnOff", "TCheckBox", 2, 195, 45, 176, 20},
  {"Label_Setup2_3", "TLabel", 2, 25, 15, 166, 21},
  {"Button_InstUnivPrint", "TButton", 2, 195, 15, 266, 24},
  {"Label_Setup3_1", "TLabel", 3, 25, 150, 156, 21},
  {"Label_Setup3_gsos2exePath", "TLabel", 3, 195, 150, 500, 21},
  {"Button_ChangeGSPath", "TButton", 3, 195, 125, 226, 24},
  {"Label_Setup3_5", "TLabel", 3, 25, 80, 156, 36},
  {"Edit_UserFontPath", "TEdit", 3, 195, 90, 501, 22},
  {"Label_Setup3_4", "TLabel", 3, 25, 60, 156, 21},
  {"Label_Setup3_FontPath", "TLabel", 3, 195, 60, 500, 21},
  {"Label_Setup3_2", "TLabel", 3, 25, 30, 156, 21},
  {"Label_Setup3_DesktopPath", "TLabel", 3, 195, 30, 500, 21},
  {"Label_Setup3_3", "TLabel", 3, 25, 10, 111, 21},
  {"Label_Setup3_TempPath", "TLabel", 3, 195, 10, 500, 21},
  {"Memo_Readme", "TMemo", 4, 10, 40, 721, 138},
  {"Button_ViewReadme", "TButton", 4, 10, 10, 206, 21},
  {"Label_Quorbelin", "TLabel", 5, 25, 50, 206, 51},
  {"Image_QuorbelinIco", "TImage", 5, 160, 110, 40, 40},
  {"Label_Version", "TLabel", 5, 255, 145, 446, 16},
  {"Label_VersionChk", "TLabel", 5, 300, 160, 36, 20},
  {"Button_Quorbelin_Updates", "TButton", 5, 255, 110, 196, 26},
  {"Label_AboutThanks", "TLabel", 5, 255, 55, 476, 35},
  {"Label_AboutContact", "TLabel", 5, 255, 15, 51, 20},
  {"Label_About_VarelEMail", "TLabel", 5, 305, 15, 86, 20},
  {"Edit_About_EMail", "TEdit", 5, 150, 15, 100, 22},
  {"Label_AboutWDSibyl", "TLabel", 5, 420, 15, 196, 20},
  {"Label_WDSibyl_HomepageOnClick", "TLabel", 5, 620, 10, 61, 26},
};

// One expected event binding. The control "Form1" stands for the window itself, which has no entry
// in the map that Controls returns.
struct Binding { const char* control; const char* event; const char* handler; };
// The complete set for the main window: the test compares it in both directions, so a binding
// added to the layout needs a row here as well.
const Binding kBindings[] = {
  {"Form1", "OnSetupShow", "TStartup"},
  {"Form1", "OnDestroy", "TWriteIni"},
  {"TabbedNotebook1", "OnPageChanged", "TWriteIni"},
  {"Image_printer", "OnClick", "TStartStopScan_vInfo_OnClick"},
  {"vInfo", "OnClick", "TStartStopScan_vInfo_OnClick"},
  {"GlyphButton_StartStopScan", "OnClick", "TStartStopScan"},
  {"Button_print", "OnClick", "TPrint"},
  {"Button_cancel", "OnClick", "TCancel"},
  {"Button_Abort", "OnClick", "TAbort"},
  {"Button_ViewPDF", "OnClick", "TViewPDF"},
  {"vComboBox_PrinterSelect", "OnItemSelect", "TPrinterListOnItemSelect"},
  {"CheckBox_BitmapOrDevice", "OnClick", "TBitmapOrDevice"},
  {"Button_printoptions", "OnClick", "TPrintOptions"},
  {"TrackBar_Quality", "OnChange", "TQuality"},
  {"CheckBox_AutoPrint", "OnClick", "TAutoPrintOnOff"},
  {"CheckBox_DelPDF", "OnClick", "TAutoPrintOnOff"},
  {"CheckBox_AutoView", "OnClick", "TAutoViewOnOff"},
  {"Edit_SearchPattern", "OnChange", "TSearchPattern"},
  {"Edit_SearchPattern", "OnClick", "TSearchPattern"},
  {"Edit_UserFontPath", "OnChange", "TUserFontPath"},
  {"Edit_UserFontPath", "OnClick", "TUserFontPath"},
  {"Button_ChangeGSPath", "OnClick", "TChangeGSPath"},
  {"BitBtn_Info", "OnClick", "TForm2_Info"},
  {"Button_InstUnivPrint", "OnClick", "TInstUnivPrint"},
  {"CheckBox_Shadow_CreateRemove", "OnClick", "TShadow_CreateRemove"},
  {"CheckBox_eCenter_FilterOnOff", "OnClick", "TeCenter_FilterOnOff"},
  {"Button_ViewReadme", "OnClick", "TViewReadme"},
  {"Button_Quorbelin_Updates", "OnClick", "TQuorbelin_Updates"},
  {"Label_WDSibyl_HomepageOnClick", "OnClick", "TWDSibyl_Homepage"},
  {"Label_About_VarelEMail", "OnClick", "TVarelEMail_OnClick"},
};
// clang-format on

TEST(MainWindowLayout, EveryControlHasItsClassPageAndPlace) {
  json form = Layout("layouts/Form1.json");
  auto controls = Controls(form);
  // The count catches a control that the table lacks, while the loop below catches a row that the
  // layout lacks. Together they hold the two sets of names equal as long as no name stands twice
  // in the table.
  EXPECT_EQ(controls.size(), std::size(kForm1));
  for (const Row& r : kForm1) {
    SCOPED_TRACE(r.name);
    auto it = controls.find(r.name);
    // Stops the test here, because the lines below read through the iterator.
    ASSERT_NE(it, controls.end());
    EXPECT_EQ((*it->second.node)["class"], r.cls);
    EXPECT_EQ(it->second.page, r.page);
    // Class and page are already checked at this point; only the place is skipped. This concerns
    // the file dialog, whose row has -1 in all four places.
    if (r.left < 0) continue;
    const json& p = Props(it->second);
    // A property that is missing reads as -1. No row that gets this far holds -1, so a missing
    // number fails like a wrong one.
    EXPECT_EQ(p.value("Left", -1), r.left);
    EXPECT_EQ(p.value("Bottom", -1), r.bottom);
    EXPECT_EQ(p.value("Width", -1), r.width);
    EXPECT_EQ(p.value("Height", -1), r.height);
  }
}

TEST(MainWindowLayout, WindowNotebookAndPages) {
  json form = Layout("layouts/Form1.json");
  const json& p = form["properties"];
  EXPECT_EQ(form["class"], "TForm1");
  EXPECT_EQ(p["Caption"], "Quorbelin");
  EXPECT_EQ(p["Width"], 792);
  EXPECT_EQ(p["Height"], 295);
  EXPECT_EQ(p["Left"], 33);
  EXPECT_EQ(p["Bottom"], 53);
  EXPECT_EQ(p["BorderStyle"], "bsDialog");
  // Colours are stored as text, so the comparison includes the prefix and the case of the hex
  // digits.
  EXPECT_EQ(p["Color"], "0x8B9CAD");
  // Read without a default, unlike the controls' ShowHint further down: the window has to store
  // its false.
  EXPECT_EQ(p["ShowHint"], false);

  // The notebook must be the window's first child; the page checks below work on this node.
  const json& nb = form["children"][0];
  ASSERT_EQ(nb["name"], "TabbedNotebook1");
  std::vector<std::string> captions;
  for (const auto& page : nb["children"]) {
    EXPECT_EQ(page["class"], "TPage");
    EXPECT_EQ(page["properties"]["Width"], 744);
    EXPECT_EQ(page["properties"]["Height"], 191);
    captions.push_back(page["properties"]["Caption"]);
  }
  // Two pages without a caption join the "Setup" tab.
  EXPECT_EQ(captions, (std::vector<std::string>{"Print", "Setup", "", "", "Readme", "About"}));
}

TEST(MainWindowLayout, EveryEventIsBoundToItsHandler) {
  json form = Layout("layouts/Form1.json");
  auto controls = Controls(form);
  // The key is control and event together, because one control can have several events:
  // Edit_SearchPattern has OnChange and OnClick, both leading to the same handler.
  std::map<std::pair<std::string, std::string>, std::string> stored;
  // The window's own events are added by hand under the name that the table uses, since controls
  // holds only what lies inside the window.
  for (auto& [k, v] : form["events"].items()) stored[{"Form1", k}] = v;
  for (auto& [name, f] : controls) {
    // Controls without events are normal. The check has to come first, as the node is const and
    // the key is read without a default.
    if (!f.node->contains("events")) continue;
    for (auto& [k, v] : (*f.node)["events"].items()) stored[{name, k}] = v;
  }
  std::map<std::pair<std::string, std::string>, std::string> expected;
  for (const Binding& b : kBindings) expected[{b.control, b.event}] = b.handler;
  // Comparing whole maps makes an unlisted binding fail just as a missing or changed one does.
  EXPECT_EQ(stored, expected);
}

TEST(MainWindowLayout, ExactTextsWithBlanksAndQuotes) {
  Doc doc("layouts/Form1.json");
  auto& c = doc.c;
  // The same wording is kept as kStoppedText in the job-control tests, where it is expected after
  // a stop. A change of the text has to be made in both places, and in kLooks.
  EXPECT_EQ(Text(c["vInfo"], "Caption"), "PDF scanner stopped (click line or printer-icon to start).");
  EXPECT_EQ(Text(c["CheckBox_AutoPrint"], "Caption"),
            "\"auto print\" (print in background without user intervention)");
  EXPECT_EQ(Text(c["CheckBox_ViewPDFbehavior"], "Caption"),
            "after \"View PDF\" perform settings of \"delete PDF\" and \"restart scan\" ");
  // The switch has two captions in place of one, so its row in kLooks gives no text. The two
  // leading blanks are part of both.
  EXPECT_EQ(Text(c["GlyphButton_StartStopScan"], "CaptionOff"), "  start scanning ...");
  EXPECT_EQ(Text(c["GlyphButton_StartStopScan"], "CaptionOn"), "  stop scanning ...");
  // The two blanks before "tab" belong to the stored text.
  EXPECT_EQ(Text(c["GlyphButton_StartStopScan"], "Hint"),
            "... same functionality as clicking the info bar or the printer-icon on the print  tab.");
  EXPECT_EQ(Text(c["TrackBar_Quality"], "Hint"),
            "Select print quality ... (Some printers do not support \"Fine\", see readme)");
  EXPECT_EQ(Text(c["CheckBox_FitPage"], "Hint"),
            "Some printers do not support \"resizing\" (see readme). Also use this option in case of format errors.");
  EXPECT_EQ(Text(c["CheckBox_eCenter_FilterOnOff"], "Hint"), "Hide/show Quorbelin on eCenter ");
  EXPECT_EQ(Text(c["Button_InstUnivPrint"], "Caption"), "Install FireFox addon \"Universal Print\"");
  EXPECT_EQ(Text(c["Button_InstUnivPrint"], "Hint"),
            "This will install addon no. 2513. Please see the mozilla-website for the features of "
            "\"UniversalPrint\". See also readme-file.");
  EXPECT_EQ(Text(c["Button_ViewReadme"], "Caption"), " Open \"Readme\" with editor");
  EXPECT_EQ(Text(c["Label_Setup3_gsos2exePath"], "Caption"), "gsos2.exe not selected!");
  // The version also stands in the caption of Label_Version and in the first line of the readme,
  // which other tests check. A new version has to change them together.
  EXPECT_EQ(Text(c["Label_VersionChk"], "Caption"), "1.85T");
  EXPECT_EQ(Text(c["Label_AboutWDSibyl"], "Caption"), "Visual Developement Environment:");
  EXPECT_EQ(Text(c["OpenDialog_gsos2exePath"], "Filter"), "gos2exe|gsos2.exe");
  EXPECT_EQ(Text(c["OpenDialog_gsos2exePath"], "Title"), "OpenDialog_gsos2exePath");
  // The contact address is the same in the link and in the hidden entry field.
  EXPECT_EQ(Text(c["Label_About_VarelEMail"], "Caption"), Text(c["Edit_About_EMail"], "Text"));
}

TEST(MainWindowLayout, HintsOnlyWhereGivenAndInitialStates) {
  Doc doc("layouts/Form1.json");
  auto& c = doc.c;
  // The controls that show a hint. Their wording is in kLooks, so a new hint needs an entry in
  // both lists.
  const std::vector<std::string> withHint = {
      "Image_printer", "vComboBox_PrinterSelect", "vComboBox_DeviceSelect", "TrackBar_Quality",
      "CheckBox_AutoPrint", "CheckBox_AutoView", "CheckBox_ViewPDFbehavior", "CheckBox_FitPage",
      "GlyphButton_StartStopScan", "CheckBox_AutoStart", "CheckBox_HideScan", "Edit_SearchPattern",
      "CheckBox_Shadow_CreateRemove", "CheckBox_eCenter_FilterOnOff", "Button_InstUnivPrint",
      "Button_ChangeGSPath", "Edit_UserFontPath"};
  for (auto& [name, f] : c) {
    bool expected = std::find(withHint.begin(), withHint.end(), name) != withHint.end();
    // A missing ShowHint counts as false. Flag and text are required together: a hint text that is
    // not switched on fails, and so does a flag without a text.
    EXPECT_EQ(Props(f).value("ShowHint", false), expected) << name;
    EXPECT_EQ(Props(f).contains("Hint"), expected) << name;
  }
  // The value is JSON so that one table can hold truth values, numbers and texts. The comparison
  // keeps the types apart: a position stored as the text "2" does not equal the number 2.
  struct State { const char* name; const char* prop; json value; };
  const State states[] = {
      {"CheckBox_BitmapOrDevice", "Checked", true}, {"CheckBox_AutoPrint", "Checked", false},
      {"CheckBox_AutoView", "Checked", false},      {"CheckBox_DelPDF", "Checked", true},
      {"CheckBox_ViewPDFbehavior", "Checked", false}, {"CheckBox_FitPage", "Checked", false},
      {"CheckBox_AutoStart", "Checked", true},      {"CheckBox_HideScan", "Checked", true},
      {"CheckBox_RestartScan", "Checked", true},    {"CheckBox_Beep", "Checked", false},
      {"Button_ViewPDF", "Enabled", false},         {"Button_print", "Enabled", false},
      {"Button_cancel", "Enabled", false},          {"Button_Abort", "Visible", false},
      {"Label_VersionChk", "Visible", false},       {"Edit_About_EMail", "Visible", false},
      {"Memo_Readme", "ReadOnly", true},            {"TrackBar_Quality", "Position", 2},
      {"vInfo", "PenColor", "0xFF0000"},            {"vInfo", "Font", "9.WarpSans Bold"},
      {"Button_Abort", "PenColor", "0xFF0000"},     {"Label_Quorbelin", "Font", "26.Tms Rmn Bold Italic"},
      {"Label_Quality", "Alignment", "taCenter"},   {"Image_printer", "TransparentColor", "0xC6D2D2"},
  };
  // Read with at, so a state that the layout leaves out throws. These values must be written in
  // the layout even where they might equal a control's default.
  for (const State& s : states) EXPECT_EQ(Props(c[s.name]).at(s.prop), s.value) << s.name << "." << s.prop;
}

// What a control's text, hint, colours, font and tab order are; nullptr (or
// -1) where the stored layout gives none, kAnyText where the wording is ours.
struct Look {
  const char* name;
  const char* text;  // Caption, or Text of an entry field
  const char* hint;
  const char* color;
  const char* penColor;
  const char* font;  // nullptr: the window's "9.WarpSans"
  // Counts from 0 again on each page: the controls of the Print tab run from 0 to 9, those of the
  // first Setup page from 0 to 8.
  int tabOrder;
};
// A marker recognised by its address, not by its content. Rows must use this constant; a literal
// with the same character need not be the same object.
constexpr const char* kAnyText = "\x01";
// The background of the pages; labels, check boxes and the track bar have to carry it too.
constexpr const char* kPage = "0xC6D2D2";
// A lighter shade than the page, given to both drop-down lists, the readme memo and buttons such
// as Print and Cancel.
constexpr const char* kFace = "0xDAE6E6";
constexpr const char* kBold = "9.WarpSans Bold";
// The look of the two labels that act as links; their rows also give them a blue pen.
constexpr const char* kLink = "9.WarpSans Underscore";

// clang-format off
const Look kLooks[] = {
  {"TabbedNotebook1", nullptr, nullptr, kPage, nullptr, "9.WarpSans", -1},
  // Print
  {"Image_printer", nullptr, "Double click to start/stop scanning ...", nullptr, nullptr, nullptr, -1},
  {"Label_1", "Status:", nullptr, kPage, nullptr, nullptr, -1},
  {"vInfo", "PDF scanner stopped (click line or printer-icon to start).", nullptr, kPage, "0xFF0000", kBold, -1},
  {"vComboBox_PrinterSelect", "", "Select a printer ...", kFace, nullptr, nullptr, 8},
  {"vComboBox_DeviceSelect", "", "Select device description for Ghostscript ...", kFace, nullptr, nullptr, 9},
  {"BitBtn_Info", "", nullptr, nullptr, nullptr, nullptr, 6},
  {"Button_printoptions", "printing options", nullptr, kFace, nullptr, nullptr, 2},
  {"TrackBar_Quality", nullptr, "Select print quality ... (Some printers do not support \"Fine\", see readme)", kPage, nullptr, nullptr, 0},
  {"Label_Quality", "Normal", nullptr, kPage, "0x696969", nullptr, -1},
  {"CheckBox_BitmapOrDevice", "print as image", nullptr, kPage, nullptr, nullptr, 5},
  {"Button_ViewPDF", "View PDF", nullptr, kFace, nullptr, kBold, 3},
  {"Button_print", "Print", nullptr, kFace, nullptr, kBold, 1},
  {"Button_cancel", "Cancel", nullptr, kFace, nullptr, kBold, 4},
  {"Button_Abort", "Abort printing", nullptr, kFace, "0xFF0000", kBold, 7},
  // Setup, page 1 of 3
  {"CheckBox_AutoPrint", "\"auto print\" (print in background without user intervention)",
   "Print automatically. Also do some useful settings (autostart, start scanner, restart scanner)", kPage, "0x00008B", nullptr, 0},
  {"CheckBox_AutoView", "\"auto view\" (open PDF with standard PDF-viewer)",
   "Open PDF automatically. Also do some useful settings (autostart, start scanner, restart scanner, exit viewer)", kPage, "0x00008B", nullptr, 8},
  {"CheckBox_DelPDF", "delete PDF after printing or cancel (otherwise move it to temp folder)", nullptr, kPage, nullptr, nullptr, 4},
  {"CheckBox_ViewPDFbehavior", "after \"View PDF\" perform settings of \"delete PDF\" and \"restart scan\" ",
   "After closing the viewer restart Quorbelin or delete a PDF according to the current settings", kPage, nullptr, nullptr, 7},
  {"CheckBox_FitPage", "fit print-out to papersize",
   "Some printers do not support \"resizing\" (see readme). Also use this option in case of format errors.", kPage, nullptr, nullptr, 5},
  {"GlyphButton_StartStopScan", nullptr,
   "... same functionality as clicking the info bar or the printer-icon on the print  tab.", kFace, nullptr, nullptr, 6},
  {"CheckBox_AutoStart", "autostart scanning on programstart", "Starting Quorbelin immediately starts scanning for PDF files.", kPage, "0x00008B", nullptr, 1},
  {"CheckBox_HideScan", "hide Quorbelin on scanner start",
   "While scanning, Quorbelin is hidden. When a PDF is found the window it will pop up.", kPage, nullptr, nullptr, 2},
  {"CheckBox_RestartScan", "restart scanning after printing or cancel", nullptr, kPage, nullptr, nullptr, 3},
  {"OpenDialog_gsos2exePath", nullptr, nullptr, nullptr, nullptr, nullptr, -1},
  // Setup, page 2 of 3
  {"Label_Setup2_1", "Additional search pattern: (comma separated)", nullptr, kPage, nullptr, nullptr, -1},
  {"Edit_SearchPattern", "", "Files beginning with these names will be supplementary found by Quorbelin ...", nullptr, nullptr, nullptr, 2},
  {"Label_Setup2_2", "Current PDF search pattern:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_Setup2_SearchPattern", "", nullptr, kPage, "0x4682B4", nullptr, -1},
  {"CheckBox_Beep", "signal when a PDF file was found", nullptr, kPage, nullptr, nullptr, 1},
  {"CheckBox_Shadow_CreateRemove", "shadow within startup folder",
   "Create or remove a shadow of Quorbelin within the startup folder of your system.", kPage, nullptr, nullptr, 3},
  {"CheckBox_eCenter_FilterOnOff", "filter Quorbelin on eCenter", "Hide/show Quorbelin on eCenter ", kPage, nullptr, nullptr, 4},
  {"Label_Setup2_3", "Control of FF printing dialog:", nullptr, kPage, nullptr, nullptr, -1},
  {"Button_InstUnivPrint", "Install FireFox addon \"Universal Print\"",
   "This will install addon no. 2513. Please see the mozilla-website for the features of \"UniversalPrint\". See also readme-file.",
   nullptr, nullptr, nullptr, 0},
  // Setup, page 3 of 3
  {"Label_Setup3_1", "Current path to Ghostscript:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_Setup3_gsos2exePath", "gsos2.exe not selected!", nullptr, kPage, "0x4682B4", nullptr, -1},
  {"Button_ChangeGSPath", "Change Ghostscript path ...", "Possibility to choose GS if more than one GS versions installed.", kFace, nullptr, nullptr, 0},
  {"Label_Setup3_5", "User defined fonts path: (comma separated)", nullptr, kPage, nullptr, nullptr, -1},
  {"Edit_UserFontPath", "", "If path or syntax is invalid, GS will crash!", nullptr, nullptr, nullptr, 1},
  {"Label_Setup3_4", "Additional fonts path:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_Setup3_FontPath", "", nullptr, kPage, "0x4682B4", nullptr, -1},
  {"Label_Setup3_2", "Desktop path:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_Setup3_DesktopPath", "-", nullptr, kPage, "0x4682B4", nullptr, -1},
  {"Label_Setup3_3", "Temp path:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_Setup3_TempPath", "-", nullptr, kPage, "0x4682B4", nullptr, -1},
  // Readme
  {"Memo_Readme", nullptr, nullptr, kFace, nullptr, nullptr, 0},
  {"Button_ViewReadme", " Open \"Readme\" with editor", nullptr, kFace, nullptr, nullptr, 1},
  // About
  {"Label_Quorbelin", "Quorbelin", nullptr, kPage, "0x696969", "26.Tms Rmn Bold Italic", -1},
  {"Image_QuorbelinIco", nullptr, nullptr, nullptr, nullptr, nullptr, -1},
  {"Label_Version", kAnyText, nullptr, kPage, nullptr, nullptr, -1},
  {"Label_VersionChk", "1.85T", nullptr, kPage, nullptr, nullptr, -1},
  {"Button_Quorbelin_Updates", "Search for latest version ...", nullptr, nullptr, nullptr, nullptr, 0},
  {"Label_AboutThanks", kAnyText, nullptr, kPage, "0x4682B4", nullptr, -1},
  {"Label_AboutContact", "Contact:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_About_VarelEMail", kAnyText, nullptr, kPage, "0x0000FF", kLink, -1},
  {"Edit_About_EMail", kAnyText, nullptr, nullptr, nullptr, nullptr, 1},
  {"Label_AboutWDSibyl", "Visual Developement Environment:", nullptr, kPage, nullptr, nullptr, -1},
  {"Label_WDSibyl_HomepageOnClick", "WDSibyl", nullptr, kPage, "0x0000FF", kLink, -1},
};
// clang-format on

// A stored text property: its value, or nothing when the layout gives none.
std::optional<std::string> Stored(const json& props, const char* key) {
  // Keeps an absent key apart from a stored empty text: the first gives nullopt, the second an
  // empty string, and the two do not compare equal. A value that is not a string throws.
  if (!props.contains(key)) return std::nullopt;
  return props[key].get<std::string>();
}
// Brings a table entry into the same form as Stored, with nullptr as nullopt. The test for null is
// needed because a std::string must not be built from a null pointer.
std::optional<std::string> Expected(const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; }

// Checks the stored look row by row, then proves that no control is without a row. Properties
// given to only a few controls, such as word wrap and pointer, are tested afterwards against short
// lists over all controls, so they are also known to be absent elsewhere.
TEST(MainWindowLayout, TextsHintsColoursFontsAndTabOrderOfEveryControl) {
  Doc doc("layouts/Form1.json");
  std::set<std::string> listed;
  for (const Look& l : kLooks) {
    SCOPED_TRACE(l.name);
    listed.insert(l.name);
    // Comes before the lookup by operator[], which would otherwise add an empty entry for an
    // unknown name, and Props would then follow its null node.
    ASSERT_TRUE(doc.c.count(l.name));
    const Found& f = doc.c[l.name];
    const json& p = Props(f);
    const std::string cls = (*f.node)["class"];
    // Entry fields and drop-down lists keep their words under "Text", the other classes under
    // "Caption".
    const char* textKey = cls == "TEdit" || cls == "TComboBox" ? "Text" : "Caption";
    // Compares pointers, and has to be the first case: passed on to Expected, the marker would be
    // taken for a wording of its own.
    if (l.text == kAnyText) {
      ASSERT_TRUE(p.contains(textKey));
      EXPECT_FALSE(p[textKey].get<std::string>().empty());
    } else {
      EXPECT_EQ(Stored(p, textKey), Expected(l.text));
      // The comparison above looks at one key only. Where no text is expected, the other key must
      // be absent too, so an image with a stray "Text" fails here.
      if (l.text == nullptr) {
        EXPECT_FALSE(p.contains("Caption") || p.contains("Text"));
      }
    }
    EXPECT_EQ(Stored(p, "Hint"), Expected(l.hint));
    EXPECT_EQ(Stored(p, "Color"), Expected(l.color));
    EXPECT_EQ(Stored(p, "PenColor"), Expected(l.penColor));
    // A row with nullptr demands that the control stores no font at all. The notebook does store
    // "9.WarpSans", although the window has the same font, so its row names it.
    EXPECT_EQ(Stored(p, "Font"), Expected(l.font));
    EXPECT_EQ(p.value("TabOrder", -1), l.tabOrder);
    // Every label, check box and track bar shows the pages' colour.
    if (cls == "TLabel" || cls == "TCheckBox" || cls == "TTrackBar") {
      // Independent of the table: if a row and the layout were both changed to another colour, the
      // comparison above would pass and this one would fail.
      EXPECT_EQ(Stored(p, "Color"), std::optional<std::string>(kPage));
    }
  }
  std::set<std::string> all;
  for (const auto& [name, f] : doc.c) all.insert(name);
  // Fails for a control that has no row in kLooks. The opposite case, a row without a control, has
  // already stopped the loop.
  EXPECT_EQ(listed, all);

  // Word wrap, the up-arrow pointer and the link labels' look, exactly where given.
  const std::set<std::string> wrapped = {"Label_Setup2_1", "Label_Setup3_5", "Label_AboutThanks",
                                         "Label_AboutContact", "Label_About_VarelEMail", "Memo_Readme"};
  const std::set<std::string> pointer = {"Image_printer", "Label_About_VarelEMail", "Label_WDSibyl_HomepageOnClick"};
  for (const auto& [name, f] : doc.c) {
    // A missing WordWrap counts as false, so a control outside the list may leave it out or store
    // false.
    EXPECT_EQ(Props(f).value("WordWrap", false), wrapped.count(name) == 1) << name;
    EXPECT_EQ(Props(f).value("Cursor", std::string()), pointer.count(name) ? "crUpArrow" : "") << name;
  }
  // The table leaves this caption's wording free, but the version has to be in it.
  EXPECT_NE(Text(doc.c["Label_Version"], "Caption").find("1.85T"), std::string::npos);
  EXPECT_EQ(Props(doc.c["Memo_Readme"]).value("ScrollBars", std::string()), "ssVertical");
  // The font that applies where a row gives none.
  EXPECT_EQ(doc.root["properties"].value("Font", std::string()), "9.WarpSans");
}

TEST(MainWindowLayout, DeviceListAndPictures) {
  Doc doc("layouts/Form1.json");
  auto& c = doc.c;
  // The JSON array is converted to a vector of strings. The comparison below is by position, so
  // the order of the devices counts as well as their names.
  std::vector<std::string> devices = Props(c["vComboBox_DeviceSelect"])["Items"];
  const std::vector<std::string> expected = {
      "bj10e", "bj200", "bjc600", "bjc800", "cdeskjet", "cdj550", "cdjcolor", "cdjmono", "cups",
      "declj250", "deskjet", "djet500", "djet500c", "epson", "epsonc", "ibmpro", "jetp3852",
      "laserjet", "lbp8", "lj250", "ljet2p", "ljet3", "ljet3d", "ljet4", "ljet4d", "ljetplus",
      "m8510", "necp6", "pj", "pjxl", "pjxl300", "psmono", "pswrite", "pxlcolor", "pxlmono",
      "r4081", "st800", "stcolor", "uniprint"};
  EXPECT_EQ(devices, expected);
  EXPECT_EQ(Props(c["vComboBox_DeviceSelect"])["Text"], "");
  EXPECT_TRUE(Props(c["vComboBox_PrinterSelect"])["Items"].empty());

  // Resources in their order; every file is in the embedded table.
  const json& glyph = (*c["GlyphButton_StartStopScan"].node)["resources"];
  // Stops the test if the number differs, since the next lines read entries 0 to 2.
  ASSERT_EQ(glyph.size(), 3u);
  EXPECT_EQ(glyph[0]["name"], "rnFont");
  EXPECT_EQ(glyph[1]["name"], "rnGlyph");
  EXPECT_EQ(glyph[2]["name"], "rnGlyphOn");
  for (auto& [name, f] : c) {
    // Not every control has resources, and not every resource names a file; both cases are passed
    // over. For the others it is enough here that the embedded table knows the file, while its
    // content is examined in the test of the pictures.
    if (!f.node->contains("resources")) continue;
    for (const auto& r : (*f.node)["resources"])
      if (r.contains("file")) {
        EXPECT_NE(FindEmbedded(QuorbelinLayouts(), r["file"].get<std::string>()), nullptr) << name;
      }
  }
}

// The pictures by role: which control takes which file, and each file an
// OS/2 1.x bitmap of the size and colour depth of its role.
TEST(Layouts, PicturesByRoleSizeAndDepth) {
  Doc form1("layouts/Form1.json");
  Doc form2("layouts/Form2.json");
  const struct {
    // Points to one of the two documents above, which outlive the table. It is null in the same
    // rows as control.
    Doc* doc;
    const char* control;  // nullptr: the program's icon resource, not in a layout
    const char* resource;
    const char* file;
    int width, height, bits;
  } pictures[] = {
      {&form1, "Image_printer", "rnPicture", "pictures/printer.bmp", 100, 100, 24},
      {&form1, "BitBtn_Info", "rnGlyph", "pictures/info.bmp", 16, 16, 24},
      {&form1, "GlyphButton_StartStopScan", "rnGlyph", "pictures/magnifier.bmp", 20, 20, 24},
      {&form1, "GlyphButton_StartStopScan", "rnGlyphOn", "pictures/noentry.bmp", 18, 20, 8},
      {&form1, "Image_QuorbelinIco", "rnPicture", "pictures/icon.bmp", 40, 40, 8},
      {&form2, "BitBtn_Info_Close", "rnGlyph", "pictures/cross.bmp", 16, 16, 24},
      {nullptr, nullptr, nullptr, "pictures/icon40.bmp", 40, 40, 24},
      {nullptr, nullptr, nullptr, "pictures/icon40mask.bmp", 40, 40, 1},
      {nullptr, nullptr, nullptr, "pictures/icon32.bmp", 32, 32, 24},
      {nullptr, nullptr, nullptr, "pictures/icon32mask.bmp", 32, 32, 1},
  };
  // Reads two bytes with the low one first, whatever the byte order of the machine: 64 00 in hex
  // gives 100. The step through unsigned char matters because char may be signed, and a byte such
  // as E6 would then fill the upper bits with ones. The caller makes sure that at + 1 lies within
  // the data.
  const auto u16 = [](std::string_view b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
  };
  // Two 16-bit halves, the low one first: the bytes 1A 00 00 00 give 26.
  const auto u32 = [&](std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; };
  for (const auto& pic : pictures) {
    SCOPED_TRACE(pic.file);
    // The icon files are not bound to a control, so only their content is checked.
    if (pic.control != nullptr) {
      const json& node = *pic.doc->c[pic.control].node;
      bool bound = false;
      // Name and file have to match in the same entry. The scanning switch has two pictures, and
      // swapping the magnifier and the no-entry sign between rnGlyph and rnGlyphOn would fail
      // here. An entry without a file reads as an empty name and matches no row.
      for (const auto& r : node["resources"]) bound |= r["name"] == pic.resource && r.value("file", "") == pic.file;
      EXPECT_TRUE(bound) << pic.control << " " << pic.resource;
    }
    const EmbeddedFile* f = FindEmbedded(QuorbelinLayouts(), pic.file);
    ASSERT_NE(f, nullptr);
    const std::string_view b = f->text();
    // The file header takes 14 bytes and the information header 12. The checks below read fixed
    // places up to byte 25, and string_view does not check an index, so a shorter file must stop
    // the test here.
    ASSERT_GE(b.size(), 26u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    // The size field at 14 tells the header kinds apart. With 12, width and height are 16-bit
    // values at 18 and 20, followed by planes and depth at 22 and 24; the later 40-byte header has
    // them at other places.
    EXPECT_EQ(u32(b, 14), 12u);  // the 1.x information header
    EXPECT_EQ(static_cast<int>(u16(b, 18)), pic.width);
    EXPECT_EQ(static_cast<int>(u16(b, 20)), pic.height);
    // The number of colour planes, which is 1 in a bitmap file.
    EXPECT_EQ(u16(b, 22), 1u);
    EXPECT_EQ(static_cast<int>(u16(b, 24)), pic.bits);
    // Three bytes for each possible colour: 3 << 8 is 768 bytes at 8 bits, 3 << 1 is 6 bytes at 1
    // bit. At 24 bits the pixels hold their colours themselves and there is no palette.
    const std::size_t palette = pic.bits <= 8 ? 3u << pic.bits : 0;
    // Rows are padded to whole groups of 4 bytes, so the bits are rounded up to a multiple of 32.
    // For the no-entry sign, 18 pixels of 8 bits are 144 bits; (144 + 31) / 32 is 5, and 5 * 4
    // gives 20 bytes instead of 18.
    const std::size_t row = (static_cast<std::size_t>(pic.width) * pic.bits + 31) / 32 * 4;
    // The offset at byte 10 says where the pixels begin. They may start later but not inside the
    // headers or the palette: for an 8-bit picture not before 26 + 768 = 794.
    EXPECT_GE(u32(b, 10), 26u + palette);
    // The file has to hold all its rows. The no-entry sign needs 20 rows of 20 bytes, 400 bytes
    // from its offset on. Extra bytes at the end are allowed.
    EXPECT_GE(b.size(), u32(b, 10) + row * pic.height);
  }
}

TEST(MainWindowLayout, ReadmeMemoHoldsTheReadmeText) {
  Doc doc("layouts/Form1.json");
  auto& c = doc.c;
  std::vector<std::string> memo = Props(c["Memo_Readme"])["Lines"];
  const EmbeddedFile* readme = FindEmbedded(QuorbelinLayouts(), "texts/readme.txt");
  ASSERT_NE(readme, nullptr);
  // The readme is stored twice, in the layout and as a file of its own, and both must agree line
  // by line. Blank lines count too, including one that a final CR LF in the file would produce.
  EXPECT_EQ(memo, SplitCrLf(readme->text()));
  // Equality alone would also hold for two texts cut short in the same way.
  EXPECT_GT(memo.size(), 300u);
  // With 0 as the start, rfind can match only at the very beginning, so this is a test for a
  // prefix.
  EXPECT_EQ(memo[0].rfind("Quorbelin 1.85T", 0), 0u);
  // The nine sections, in the contents and as headings.
  const char* sections[] = {"Introduction", "Requirements", "Installation", "Usage", "Remarks and hints",
                            "Planned features", "Contact and thanks", "Disclaimer", "History"};
  // Index of the last heading found. Searching on from there makes the headings appear in their
  // order, not just somewhere in the text.
  std::size_t at = 0;
  for (int i = 0; i < 9; ++i) {
    std::string heading = std::to_string(i + 1) + ". " + sections[i];
    // Whole lines are compared, so the two leading blanks tell an entry of the contents from the
    // heading itself.
    auto toc = std::find(memo.begin(), memo.end(), "  " + heading);
    EXPECT_NE(toc, memo.end()) << heading;
    auto h = std::find(memo.begin() + at, memo.end(), heading);
    // The position is used on the next line, so a missing heading ends the test.
    ASSERT_NE(h, memo.end()) << heading;
    // Staying on the heading just found does no harm, because the next one has another number and
    // cannot match the same line.
    at = h - memo.begin();
  }
}

TEST(DeviceListLayout, WindowControlsAndAnchors) {
  json form = Layout("layouts/Form2.json");
  const json& p = form["properties"];
  EXPECT_EQ(form["class"], "TForm2");
  EXPECT_EQ(p["Caption"], "List of devices");
  EXPECT_EQ(p["Width"], 568);
  EXPECT_EQ(p["Height"], 415);
  EXPECT_EQ(p["Left"], 256);
  EXPECT_EQ(p["Bottom"], 348);
  EXPECT_EQ(p["Visible"], false);
  auto c = Controls(form);
  // Ends the test before the lookups by name, which rely on the entries being there.
  ASSERT_EQ(c.size(), 2u);
  const json& memo = Props(c["Memo_Info"]);
  EXPECT_EQ((*c["Memo_Info"].node)["class"], "TMemo");
  // Differs from the readme memo of the main window, which is stored as read-only.
  EXPECT_EQ(memo["ReadOnly"], false);
  // Arrays are compared in order, so the anchors must be stored in this sequence. Tied to all four
  // sides, the memo changes its size with the window, while the button below is tied to the right
  // and bottom only and keeps its size.
  EXPECT_EQ(memo["Anchors"], json({"akLeft", "akTop", "akRight", "akBottom"}));
  const json& close = Props(c["BitBtn_Info_Close"]);
  EXPECT_EQ((*c["BitBtn_Info_Close"].node)["class"], "TBitBtn");
  EXPECT_EQ(close["Caption"], " Close");
  EXPECT_EQ(close["Anchors"], json({"akRight", "akBottom"}));
  EXPECT_EQ((*c["BitBtn_Info_Close"].node)["events"]["OnClick"], "BitBtn_Info_CloseOnClick");
  // Distances to the window's edges: 10 left, 55 bottom, 12 right, 10 top;
  // the button 13 from the right and 10 from the bottom.
  EXPECT_EQ(568 - memo["Left"].get<int>() - memo["Width"].get<int>(), 12);
  // Bottom counts upwards, so what remains of the height above the memo is the distance to the
  // top: Bottom and Height have to add up to 405. The figures 415 and 568 repeat the window size
  // checked above and must change with it.
  EXPECT_EQ(415 - memo["Bottom"].get<int>() - memo["Height"].get<int>(), 10);
  EXPECT_EQ(568 - close["Left"].get<int>() - close["Width"].get<int>(), 13);
  EXPECT_EQ(close["Bottom"], 10);
}

// Checks the introduction line by line, then the shape of the device sections, and at last that
// the memo of the second window holds the same lines as the file.
TEST(DeviceListLayout, HelpTextStructure) {
  const EmbeddedFile* f = FindEmbedded(QuorbelinLayouts(), "texts/devices.txt");
  ASSERT_NE(f, nullptr);
  std::vector<std::string> lines = SplitCrLf(f->text());
  // Counts the blank lines as well, as SplitCrLf returns them.
  EXPECT_EQ(lines.size(), 199u);
  // The text ends without a line break; with one, the split would give an additional empty line at
  // the end.
  EXPECT_NE(f->text().substr(f->text().size() - 2), "\r\n");
  EXPECT_EQ(lines[0], "\"Printer\"-pulldown: Choose one of your system printers for output.");
  // The two blanks at the end are part of the line.
  EXPECT_EQ(lines[1], "\"Device\"-pulldown: Ghostscript does the PDF-to-raster conversion based on this option.  ");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "List of recomended devices for Ghostscript (based on GS 8.53, should be updated ;-)");
  EXPECT_EQ(lines[5], "");
  const std::vector<std::string> headings = {
      "*** bj10e", "*** bj200", "*** bjc600", "*** bjc800", "*** deskjet", "*** djet500", "*** cdj500",
      "*** cdj550", "*** cdj850", "*** cdeskjet (3bit/pixel colour)",
      "*** cdjcolor (24bit/pixel colour with Floyd-Steinberg dithering)", "*** cdjmono (printing black only)",
      "*** epsonc", "*** hl7x0", "*** laserjet", "*** lbp8", "*** lips3", "*** lj4dith", "*** ljet2",
      "*** ljet2p", "*** ljet3", "*** ljet4", "*** ljetplus", "*** pjxl300", "*** r4081", "*** stcolor",
      "*** uniprint"};
  // From line 6 on: heading, at least one model line, an empty line between sections.
  std::vector<std::string> found;
  for (std::size_t i = 6; i < lines.size(); ++i) {
    if (lines[i].rfind("*** ", 0) == 0) {
      found.push_back(lines[i]);
      if (found.size() > 1) {
        EXPECT_EQ(lines[i - 1], "") << lines[i];
      }
      // A heading on the last line would have nothing after it, so the test stops before reading
      // past the end.
      ASSERT_LT(i + 1, lines.size());
      EXPECT_FALSE(lines[i + 1].empty()) << lines[i];
    } else if (lines[i].empty()) {
      ASSERT_LT(i + 1, lines.size());
      // Also rules out two blank lines in a row, since the first of them would be followed by a
      // blank line and not by a heading.
      EXPECT_EQ(lines[i + 1].rfind("*** ", 0), 0u) << "empty line " << i << " not before a heading";
    }
  }
  // Compares names and order. The sections are not the same set as the device list of the main
  // window: cdj850 has a section but is not in that list, and cups is in the list without a
  // section.
  EXPECT_EQ(found, headings);
  EXPECT_EQ(lines[6], headings[0]);
  EXPECT_FALSE(lines.back().empty());

  Doc doc("layouts/Form2.json");
  auto& c = doc.c;
  std::vector<std::string> memo = Props(c["Memo_Info"])["Lines"];
  // The help text, too, is stored both in the layout and as a file, so an edit has to be made in
  // both.
  EXPECT_EQ(memo, lines);
}

}  // namespace
