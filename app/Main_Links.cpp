// Desktop integration and links: the startup shadow, the readme export, the
// device-list window, web pages and the contact mail.
#include <string>

#include "app/Form2_Info.h"
#include "app/Globals.h"
#include "app/Links.h"
#include "app/Main.h"
#include "app/OpenObject.h"
#include "platform/desktop/WinObjects.h"
#include "platform/os/DosCalls.h"
#include "platform/os/Environment.h"
#include "platform/os/Exec.h"
#include "platform/os/FileUtils.h"
#include "platform/profile/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace {

constexpr char kCR = '\r';

// The user's default browser shows the page; the program goes on at once and
// does not look whether it started.
void OpenWebPage(const char* address) {
  tcExec exec(address);
  exec.ResolveURL(true);
  exec.Execute();
}

}  // namespace

void TForm1::TInstUnivPrint(TObject* Sender) {
  const std::string question = std::string("Do you want to install the FireFox addon \"Universal Print\"?") + kCR +
                               kCR + "Suggested settings: \"Always hide\" and \"Show print progress: enabled\"." + kCR +
                               "See also \"readme\" for additional hints." + kCR + kCR;
  if (MessageBox2(question, mtConfirmation, mbYesNo) == mrYes) OpenWebPage(kUniversalPrintPage);
}

// Runs after the click has changed the box.
void TForm1::TShadow_CreateRemove(TObject* Sender) {
  if (CheckBox_Shadow_CreateRemove->Checked()) {
    // The program's own object serves only to make the shadow.
    const std::string exe = Application->GetExeName();
    const HOBJECT program = WinQueryObject(exe.c_str());
    const HOBJECT folder = WinQueryObject("<WP_START>");
    mHandleOfShadow = (program != 0 && folder != 0) ? WinCreateShadow(program, folder, 0) : 0;
  } else {
    if (!WinDestroyObject(mHandleOfShadow)) ErrorBox("Could not remove Quorbelin shadow from startup folder.");
    // A shadow the user removed by hand is forgotten all the same.
    mHandleOfShadow = 0;
  }
}

void TForm1::TeCenter_FilterOnOff(TObject* Sender) {
  CheckBox_eCenter_FilterOnOff->SetChecked(false);
  ShowInfoBox(
      "Sorry, function not yet implemented ... (Please use the eCenter built in function [right mouse click] to "
      "hide the Quorbelin widget.)");
}

void TForm1::TViewReadme(TObject* Sender) {
  const std::string name = std::string(mTempPath.view()) + "Quorbelin_tmp.txt";
  // A file that cannot be created raises; the message loop reports it.
  Memo_Readme->Lines()->SaveToFile(name);
  OpenObject(ShortString(name));
  // Gives the editor time to read the file before it goes.
  DosSleep(1000);
  DeleteFile(name);
}

// Not modal: the main window stays usable; a click while the window is shown
// only shows it again.
void TForm1::TForm2_Info(TObject* Sender) {
  if (Form2 != nullptr) Form2->Show();
}

void TForm1::TQuorbelin_Updates(TObject* Sender) { OpenWebPage(kQuorbelinUpdatesPage); }

void TForm1::TWDSibyl_Homepage(TObject* Sender) { OpenWebPage(kWDSibylHomePage); }

void TForm1::TVarelEMail_OnClick(TObject* Sender) {
  std::string program, workingDir, parameters;
  {
    // A profile that cannot be opened raises; the message loop reports it.
    const TIniFile profile(GetEnv("USER_INI"));
    program = profile.ReadString("WPURLDEFAULTSETTINGS", "DefaultMailExe", "");
    workingDir = profile.ReadString("WPURLDEFAULTSETTINGS", "DefaultMailWorkingDir", "");
    parameters = profile.ReadString("WPURLDEFAULTSETTINGS", "DefaultMailParameters", "");
  }
  const std::string address = Edit_About_EMail->Text();

  if (program.empty() || !PathExists(program)) {
    Edit_About_EMail->SelectAllText();
    Edit_About_EMail->CopySelectionToClipboard();
    ErrorBox(std::string("A problem occurs opening the email client. (Maybe no default mail program defined or "
                         "program not found.)") +
             kCR + kCR + "\"" + address + "\"" + "-adress was copied to clipboard instead." + kCR + kCR);
    return;
  }

  const std::string programUpper = UpperCase(program);
  const bool pmmail = Pos("PMMAIL", programUpper) != 0;
  const bool thunderbird = Pos("THUNDERBIRD", programUpper) != 0;
  if (!pmmail && !thunderbird) {
    OpenObject(ShortString(program));
    return;
  }

  const std::string parametersUpper = UpperCase(parameters);
  tcExec exec(program);
  // The standing parameters are split as a command line; everything after
  // them goes as whole arguments, so that nothing in the profile's texts (a
  // blank or a quote in the working folder, an unclosed quote in the
  // parameters) can change the arguments that follow.
  exec.AddParam(parameters);
  if (pmmail) {
    if (Pos("-CWD", parametersUpper) == 0) {
      exec.AddArgument("-cwd");
      if (!workingDir.empty()) exec.AddArgument(workingDir);
    }
    exec.AddArgument("mailto:" + address + "&subject=Quorbelin");
  }
  if (thunderbird) {
    if (Pos("-COMPOSE", parametersUpper) == 0) exec.AddArgument("-compose");
    // On the command line this argument stands in double quotes, which the
    // program's start-up removes; it reaches the program without them.
    exec.AddArgument("to=" + address + ",subject=Quorbelin");
  }
  exec.Execute();
}
