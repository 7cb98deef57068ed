// The application object: its settings profile, form creation, Run's paths
// (a close during OnSetupShow, exceptions before and inside the loop) and the
// end (section "Program" written, forms freed with OnDestroy).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/os/NameSpace.h"
#include "platform/profile/IniFiles.h"
#include "platform/rtl/Embedded.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/StdCtrls.h"
#include "support/ScriptedUser.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {

// The handlers TAppForm publishes take no state from a test, so each test puts its own code here.
// An empty function makes the event do nothing. The lambdas stored here mostly capture locals of
// the test by reference, so they must not outlive it; the fixture clears them before and after
// every test.
std::function<void()> g_setup, g_press, g_bye;

class TAppForm : public TForm {
 public:
  TButton* Button1 = nullptr;
  // Ties the names used in the kMain layout to this object: the child called Button1 lands in the
  // member, and the event names find these handlers. The layout spells one of them "tpress" while
  // it is published as "TPress", so the tests that click the button also rely on the lookup
  // ignoring case.
  void PublishMembers() override {
    Publish("Button1", &Button1);
    PublishHandler("TSetup", [](TObject*) { if (g_setup) g_setup(); });
    PublishHandler("TPress", [](TObject*) { if (g_press) g_press(); });
    PublishHandler("TBye", [](TObject*) { if (g_bye) g_bye(); });
  }
};
class TSecondForm : public TForm {};
class TBrokenForm : public TForm {};

// Refers to the text without copying it, so the text must live as long as the table; the string
// literals used here do. The length leaves out the terminating zero.
EmbeddedFile File(const char* name, const char* text) {
  return EmbeddedFile{name, reinterpret_cast<const unsigned char*>(text), std::strlen(text)};
}

const char* kMain = R"({"class":"TAppForm","name":"AppForm",
  "properties":{"Caption":"App main","Left":40,"Bottom":600,"Width":300,"Height":120,"BorderStyle":"bsDialog"},
  "events":{"OnSetupShow":"TSetup","OnDestroy":"TBye"},
  "children":[{"class":"TButton","name":"Button1",
    "properties":{"Caption":"Go","Left":10,"Bottom":10,"Width":100,"Height":30},"events":{"OnClick":"tpress"}}]})";
// Visible is true here on purpose: the tests expect the form to be hidden after CreateForm all the
// same.
const char* kSecond = R"({"class":"TSecondForm","name":"Second","properties":{"Caption":"Second","Visible":true}})";
// The child's class is missing from the list in RegisterOnce, which is what makes creating this
// form fail.
const char* kBroken = R"({"class":"TBrokenForm","children":[{"class":"TUnregisteredThing","name":"X"}]})";

// SetUp calls this for every test, but the class and resource tables belong to the whole process,
// so only the first call registers. The resource table is static for the same reason: it stays
// valid for later tests.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({RegisterClass<TAppForm>("TAppForm"), RegisterClass<TSecondForm>("TSecondForm"),
                   RegisterClass<TBrokenForm>("TBrokenForm"), RegisterClass<TButton>("TButton")});
  static const std::vector<EmbeddedFile> table = {File("forms/main.json", kMain), File("forms/second.json", kSecond),
                                                  File("forms/broken.json", kBroken)};
  RegisterScuResource(table);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    g_setup = g_press = g_bye = nullptr;
    // The list refers to form variables that are locals of a test. An entry left behind would have
    // a later Run write to a variable that no longer exists.
    detail::ClearAutoCreateForms();
    // No file is created at this path. It only places the application in the test's own temporary
    // folder, so that profile and help files of one test do not reach another.
    exe = dir.path() + "/quorbelin";
  }
  void TearDown() override {
    g_setup = g_press = g_bye = nullptr;
    detail::ClearAutoCreateForms();
  }
  // Runs the application's loop with a watchdog that ends it after 15 s.
  void RunGuarded(TApplication& app) {
    std::atomic<bool> over{false};
    std::thread dog([&] {
      // 1500 steps of 10 ms make the 15 s. Sleeping in short steps lets the thread notice the flag
      // soon, so a normal run waits only about 10 ms in join.
      for (int i = 0; i < 1500 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!over) {
        ADD_FAILURE() << "Run did not end";
        app.Terminate();
      }
    });
    try {
      app.Run();
    } catch (...) {
      // The thread has to be joined before the exception goes on: destroying a std::thread that is
      // still joinable ends the whole process. OtherKindsOfExceptionLeaveRun takes this path.
      over = true;
      dog.join();
      throw;
    }
    over = true;
    dog.join();
  }
  TempDir dir;
  std::string exe;
};

TEST_F(AppTest, ProfileBesideTheProgramNamedAfterItsFile) {
  {
    // The inner block destroys the application before the profile is read back, because section
    // "Program" is written at its end. The expected file name is the program's in upper case with
    // the extension replaced: MyProg.exe gives MYPROG.INI.
    std::string other = dir.path() + "/MyProg.exe";
    TApplication app(other);
    ASSERT_NE(app.ProgramIniFile(), nullptr);
    EXPECT_EQ(app.GetExeName(), HostToOs2(other));
    app.SetApplicationName("Quorbelin");
    app.ProgramIniFile()->WriteString("Program", "HelpFile", "");
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/MYPROG.INI"));
  TIniFile ini(HostToOs2(dir.path() + "/MYPROG.INI"));
  EXPECT_EQ(ini.ReadString("Program", "Name", "?"), "Quorbelin");
  for (const char* key : {"Language", "Help", "Font", "Printer"}) EXPECT_TRUE(ini.ValueExists("Program", key)) << key;

  // A profile that cannot be opened leaves ProgramIniFile nil, without an exception.
  TApplication none(dir.path() + "/no/such/folder/quorbelin");
  EXPECT_EQ(none.ProgramIniFile(), nullptr);
}

TEST_F(AppTest, CreateFormFailureIsReportedAndLeavesTheVariableNil) {
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  // Starts as a non-null value that is never dereferenced, so the check for nullptr proves that
  // CreateForm wrote the variable.
  TBrokenForm* broken = reinterpret_cast<TBrokenForm*>(0x1);
  app->CreateForm(broken);
  EXPECT_EQ(broken, nullptr);
  // A form that failed does not take the place of the main form; the next one created successfully
  // does, and later ones leave it alone.
  EXPECT_EQ(app->MainForm(), nullptr);
  ASSERT_EQ(user.Count(), 1u);
  EXPECT_NE(user.Records()[0].text.find("TUnregisteredThing"), std::string::npos);

  TAppForm* main = nullptr;
  app->CreateForm(main);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(app->MainForm(), main);
  ASSERT_NE(main->Button1, nullptr);
  EXPECT_EQ(main->Button1->Caption(), "Go");
  TSecondForm* second = nullptr;
  app->CreateForm(second);
  EXPECT_EQ(app->MainForm(), main);
  EXPECT_FALSE(second->Visible());
  // Ends the application while the scripted user still exists. Left to the end of the scope,
  // locals go in reverse order and the user would be destroyed first.
  app.reset();
}

TEST_F(AppTest, CloseDuringSetupShowShowsTheWindowAndEndsAfterOnePass) {
  UI_NEED_DISPLAY();
  auto app = std::make_unique<TApplication>(exe);
  app->SetApplicationName("Quorbelin");
  ScriptedUser user;
  TAppForm* main = nullptr;
  TSecondForm* second = nullptr;
  // The main form is registered and also created directly below, so Run must skip it and make only
  // the second one. That is why two forms are expected, not three.
  RegisterAutoCreateForm(main);
  RegisterAutoCreateForm(second);
  app->CreateForm(main);
  ASSERT_NE(main, nullptr);
  // The help file named after the application, beside the program, is
  // attached once the main window exists.
  { std::ofstream(dir.path() + "/QUORBELIN.HLP") << "help"; }
  // Both this flag and the help text start with values the checks reject, so they pass only if the
  // handler really stored something.
  bool setupRan = false, visibleDuringSetup = true;
  std::string helpDuringSetup = "?";
  g_setup = [&] {
    helpDuringSetup = app->HelpFile();
    setupRan = true;
    visibleDuringSetup = main->Visible();
    main->Close();
  };
  RunGuarded(*app);
  EXPECT_TRUE(setupRan);
  EXPECT_FALSE(visibleDuringSetup);  // OnSetupShow runs before the first showing
  EXPECT_TRUE(main->Visible());
  EXPECT_NE(FindWindow("App main"), nullptr);
  // The other registered form exists, hidden; the main form was not made twice.
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(app->Forms().size(), 2u);
  EXPECT_EQ(user.Count(), 0u);
  EXPECT_EQ(helpDuringSetup, "");
  EXPECT_EQ(app->HelpFile(), HostToOs2(dir.path()) + "\\Quorbelin.HLP");

  int byes = 0;
  bool profileOpen = false;
  // Set only after Run, so the count covers just the destruction below. It also shows that
  // OnDestroy can still use the global Application and its profile.
  g_bye = [&] {
    ++byes;
    profileOpen = Application != nullptr && Application->ProgramIniFile() != nullptr;
  };
  app.reset();
  EXPECT_EQ(byes, 1);
  EXPECT_TRUE(profileOpen);
}

TEST_F(AppTest, ExceptionLeavingSetupShowIsReportedAndEndsRun) {
  UI_NEED_DISPLAY();
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  TAppForm* main = nullptr;
  app->CreateForm(main);
  g_setup = [] { throw EConvertError("'abc' is not a valid integer value"); };
  RunGuarded(*app);
  ASSERT_EQ(user.Count(), 1u);
  EXPECT_EQ(user.Records()[0].what, "error");
  EXPECT_EQ(user.Records()[0].text, "'abc' is not a valid integer value");
  EXPECT_FALSE(main->Visible());
  EXPECT_EQ(FindWindow("App main"), nullptr);
  int byes = 0;
  g_bye = [&] { ++byes; };
  app.reset();
  EXPECT_EQ(byes, 1);
}

TEST_F(AppTest, ExceptionLeavingAHandlerIsReportedAndTheLoopGoesOn) {
  UI_NEED_DISPLAY();
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  TAppForm* main = nullptr;
  app->CreateForm(main);
  int presses = 0;
  g_press = [&] {
    ++presses;
    throw Exception("press failed");
  };
  // Run blocks this thread, so the clicks come from another one, started first. A failed ASSERT in
  // here leaves only the lambda; the watchdog then ends the loop.
  std::thread driver([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("App main") != nullptr; }));
    UiRunOnMain([&] { ClickWidget(main->Button1->Widget()); });
    UiRunOnMain([&] { ClickWidget(main->Button1->Widget()); });
    // A worker has no queue: ProcessMessages returns at once.
    auto t0 = std::chrono::steady_clock::now();
    app->ProcessMessages();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    main->Close();  // from this worker: the loop ends
  });
  RunGuarded(*app);
  driver.join();
  EXPECT_EQ(presses, 2);
  ASSERT_EQ(user.Count(), 2u);
  EXPECT_EQ(user.Records()[0].text, "press failed");
  EXPECT_TRUE(app->Terminated());
  app.reset();
}

TEST_F(AppTest, OtherKindsOfExceptionLeaveRun) {
  UI_NEED_DISPLAY();
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  TAppForm* main = nullptr;
  app->CreateForm(main);
  g_press = [] { throw std::runtime_error("processor fault"); };
  std::thread driver([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("App main") != nullptr; }));
    // Queuing the click is enough, as the throw ends the loop. A std::runtime_error is not shown
    // to the user like the Exception of the test before, but comes out of Run.
    UiPost([&] { ClickWidget(main->Button1->Widget()); });
  });
  EXPECT_THROW(RunGuarded(*app), std::runtime_error);
  driver.join();
  EXPECT_EQ(user.Count(), 0u);
  app.reset();
}

// The viewing step waits in a loop on the main thread and keeps the window
// alive with ProcessMessages: what waits for the main thread runs there.
TEST_F(AppTest, ProcessMessagesOnTheMainThreadDispatchesWhatWaits) {
  UI_NEED_DISPLAY();
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  TAppForm* main = nullptr;
  app->CreateForm(main);
  std::atomic<bool> posted{false};
  bool seenInside = false, onMain = false;
  g_press = [&] {
    onMain = UiIsMainThread();
    std::thread worker([&] { UiPost([&] { posted = true; }); });
    worker.join();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The main thread is busy in this handler, so the posted function can run only through
    // ProcessMessages. The 5 s limit stays below the watchdog's 15 s.
    while (!posted && std::chrono::steady_clock::now() < until) {
      app->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Taken before the handler returns, since the outer loop could run the posted function later
    // and hide a failure.
    seenInside = posted;
    main->Close();
  };
  std::thread driver([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("App main") != nullptr; }));
    UiPost([&] { ClickWidget(main->Button1->Widget()); });
  });
  RunGuarded(*app);
  driver.join();
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(seenInside);
  EXPECT_EQ(user.Count(), 0u);
  app.reset();
}

// Closing another window hides it; closing the main window ends the loop.
// Escape reaches a window as a close request too, and closes nothing.
TEST_F(AppTest, CloseHidesAnotherWindowAndEndsTheLoopForTheMainOne) {
  UI_NEED_DISPLAY();
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  TAppForm* main = nullptr;
  TSecondForm* second = nullptr;
  app->CreateForm(main);
  app->CreateForm(second);
  main->Show();
  second->Show();
  // Run is not used in this test, so events are handled only while this waits: at most 250 turns
  // of 0.02 s, about 5 s.
  auto pump = [](const std::function<bool()>& cond) {
    for (int i = 0; i < 250 && !cond(); ++i) Fl::wait(0.02);
    return cond();
  };
  // (The second form holds no controls: showing it builds its window.)
  ASSERT_TRUE(pump([] { return FindWindow("Second") != nullptr && FindWindow("App main") != nullptr; }));

  KeyTo(FindWindow("Second"), FL_Escape);
  KeyTo(FindWindow("App main"), FL_Escape);
  EXPECT_TRUE(second->Visible());
  EXPECT_FALSE(app->Terminated());

  Fl::handle(FL_CLOSE, FindWindow("Second"));  // the frame's close control
  EXPECT_FALSE(second->Visible());
  EXPECT_TRUE(pump([] { return FindWindow("Second") == nullptr; }));
  EXPECT_FALSE(app->Terminated());
  second->Show();  // the same window again
  EXPECT_TRUE(pump([] { return FindWindow("Second") != nullptr; }));
  second->Close();
  EXPECT_FALSE(second->Visible());

  Fl::handle(FL_CLOSE, FindWindow("App main"));
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(user.Count(), 0u);
  app.reset();
}

// Information and question boxes carry the program's name as caption.
TEST_F(AppTest, BoxesAreCaptionedWithTheApplicationName) {
  auto app = std::make_unique<TApplication>(exe);
  ScriptedUser user;
  app->SetApplicationName("Quorbelin");
  ShowInfoBox("Initial setup");
  // The name changes between the two boxes to show that the caption is read when a box opens, not
  // once at the start.
  app->SetApplicationName("Other name");
  MessageBox2("Exit now?\r\r", mtWarning, mbYesNo);
  auto r = user.Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].what, "info");
  EXPECT_EQ(r[0].title, "Quorbelin");
  EXPECT_EQ(r[1].what, "warning");
  EXPECT_EQ(r[1].title, "Other name");
  EXPECT_EQ(r[1].text, "Exit now?\r\r");
  app.reset();
}

TEST_F(AppTest, RunWithoutMainFormReturnsAtOnce) {
  auto app = std::make_unique<TApplication>(exe);
  RunGuarded(*app);
  // Also shows that the watchdog did not step in, as it would have called Terminate.
  EXPECT_FALSE(app->Terminated());
}

}  // namespace
