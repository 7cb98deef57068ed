// Every place where the program asks the user something goes through one
// interface: message boxes, the file dialog and the job-properties dialog.
// The class library installs the windowed implementation; tests install a
// scripted user that records each request and answers as the test chose.
#pragma once
#include <optional>
#include <string>
#include <vector>

enum class BoxKind { Error, Information, Warning, Question };
enum class BoxAnswer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
  std::string title;
  std::string initialDir;   // OS/2 form, e.g. "C:\bin\"
  std::string filterName;   // exact file name to offer, e.g. "gsos2.exe" (matched ignoring case)
  int width = 0, height = 0;
};

// One CUPS-style option of a job-properties block, as the dialog edits it.
struct JobOption {
  std::string key;                   // e.g. "media"
  std::string label;                 // shown to the user
  std::vector<std::string> choices;  // allowed values
  std::string value;                 // current value (edited in place)
};

class UserInteraction {
 public:
  virtual ~UserInteraction() = default;
  // title is the box's caption; text uses CR ("\r") line breaks.
  virtual BoxAnswer MessageBox(BoxKind kind, const std::string& title, const std::string& text) = 0;
  // Returns the chosen file in OS/2 form, or nothing when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  // Edits options in place; true when the user confirmed.
  virtual bool JobProperties(const std::string& queueName, std::vector<JobOption>& options) = 0;
};

// The user now in charge. Before the class library installs its windows this is
// a console fallback that answers OK / No / cancel and writes the text to stderr.
UserInteraction& User();
// Installs a user (nullptr: back to the fallback). Returns the previous one.
UserInteraction* SetUser(UserInteraction* user);
