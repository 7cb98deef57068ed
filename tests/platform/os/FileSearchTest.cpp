/*
 * Checks mask searches and the file routines against real files in a temporary drive C:.
 * MakeDesktop lays out a folder whose entries differ in letter case, attributes and type, and
 * Names runs a complete search, from FindFirst through FindNext to FindClose, and returns the
 * names in the order found. Tests compare those lists, then look at the raw result codes and at
 * deleting, renaming, reading and writing by OS/2 name.
 */
#include "platform/os/FileSearch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempPrefix.h"
#include "platform/os/FileUtils.h"
#include "platform/os/Os2Errors.h"

namespace fs = std::filesystem;

namespace {

class FileSearch : public TempPrefixTest {
 protected:
  // Collects names until a call returns something other than 0. A search that could not start
  // therefore looks like one without matches, which is why the result codes have a test of their
  // own. The record is closed in either case.
  std::vector<std::string> Names(const std::string& mask, int attr) {
    std::vector<std::string> names;
    TSearchRec rec;
    for (int rc = FindFirst(mask, attr, rec); rc == 0; rc = FindNext(rec)) names.push_back(rec.Name.str());
    FindClose(rec);
    return names;
  }
  void MakeDesktop() {
    d_ = prefix_ + "/DESKTOP";
    Touch(d_ + "/b.pdf", 2000);
    Touch(d_ + "/A.PDF", 1500);
    Touch(d_ + "/c.Pdf", 10);
    Touch(d_ + "/readonly.pdf", 3000, 0444);
    Touch(d_ + "/.hidden.pdf", 5);
    Touch(d_ + "/notes.txt", 5);
    Touch(d_ + "/noext", 5);
    // The folder's name matches "*.pdf", so its type alone decides whether a search reports it.
    fs::create_directories(d_ + "/folder.pdf");
  }
  std::string d_;
};

TEST_F(FileSearch, OrdinaryFilesOnlyInAscendingOrderIgnoringCase) {
  MakeDesktop();
  EXPECT_EQ(Names("C:\\DESKTOP\\*.pdf", 0), (std::vector<std::string>{"A.PDF", "b.pdf", "c.Pdf", "readonly.pdf"}));
  EXPECT_EQ(Names("c:\\desktop\\*.PDF", 0), Names("C:\\DESKTOP\\*.pdf", 0));
  // "*.*" also matches "noext", which has no dot; the hidden file and the folder stay out because
  // attribute 0 does not ask for them.
  EXPECT_EQ(Names("C:\\DESKTOP\\*.*", 0),
            (std::vector<std::string>{"A.PDF", "b.pdf", "c.Pdf", "noext", "notes.txt", "readonly.pdf"}));
  EXPECT_EQ(Names("C:\\DESKTOP\\?.pdf", 0), (std::vector<std::string>{"A.PDF", "b.pdf", "c.Pdf"}));
  EXPECT_EQ(Names("C:\\DESKTOP\\*o*", 0), (std::vector<std::string>{"noext", "notes.txt", "readonly.pdf"}));
}

TEST_F(FileSearch, AttributesAddFoldersHiddenAndSystemEntries) {
  MakeDesktop();
  // A socket counts as a system entry.
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock = d_ + "/sock.pdf";
  // Strictly less, because the strcpy below also needs room for the terminating NUL.
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The attribute widens the search: ordinary files are still returned, with entries of the
  // requested kind sorted in among them.
  EXPECT_EQ(Names("C:\\DESKTOP\\*.pdf", faDirectory),
            (std::vector<std::string>{"A.PDF", "b.pdf", "c.Pdf", "folder.pdf", "readonly.pdf"}));
  EXPECT_EQ(Names("C:\\DESKTOP\\*.pdf", faHidden),
            (std::vector<std::string>{".hidden.pdf", "A.PDF", "b.pdf", "c.Pdf", "readonly.pdf"}));
  EXPECT_EQ(Names("C:\\DESKTOP\\*.pdf", faSysFile),
            (std::vector<std::string>{"A.PDF", "b.pdf", "c.Pdf", "readonly.pdf", "sock.pdf"}));
  // Four ordinary files plus the folder, the hidden file and the socket make seven.
  EXPECT_EQ(Names("C:\\DESKTOP\\*.pdf", faAnyFile).size(), 7u);
  close(s);

  TSearchRec rec;
  ASSERT_EQ(FindFirst("C:\\DESKTOP\\readonly.pdf", 0, rec), 0);
  EXPECT_EQ(rec.Size, 3000);
  EXPECT_TRUE(rec.Attr & faReadOnly);  // no write bit: read-only even for root
  EXPECT_FALSE(rec.Attr & faDirectory);
  ASSERT_EQ(FindFirst("C:\\DESKTOP\\folder.pdf", faDirectory, rec), 0);
  EXPECT_TRUE(rec.Attr & faDirectory);
  FindClose(rec);
}

TEST_F(FileSearch, ResultCodes) {
  MakeDesktop();
  TSearchRec rec;
  // Failures are OS/2 error numbers made negative, leaving 0 for success. No match and no such
  // folder are told apart.
  EXPECT_EQ(FindFirst("C:\\DESKTOP\\*.doc", 0, rec), -static_cast<int>(ERROR_NO_MORE_FILES));
  FindClose(rec);  // harmless after a failed start
  EXPECT_EQ(FindFirst("C:\\NOFOLDER\\*.pdf", 0, rec), -static_cast<int>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FindFirst("Q:\\*.pdf", 0, rec), -static_cast<int>(ERROR_PATH_NOT_FOUND));
  // The failed start left no search to continue, hence the invalid handle.
  EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_INVALID_HANDLE));
  ASSERT_EQ(FindFirst("C:\\DESKTOP\\A.PDF", 0, rec), 0);
  EXPECT_EQ(rec.Name, "A.PDF");
  EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_NO_MORE_FILES));
  // An exhausted search keeps giving the same answer however often it is asked; after FindClose
  // the handle itself is invalid.
  EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_NO_MORE_FILES));
  FindClose(rec);
  EXPECT_EQ(FindNext(rec), -static_cast<int>(ERROR_INVALID_HANDLE));
  FindClose(rec);
}

TEST_F(FileSearch, PageBitmapsComeInPageOrder) {
  std::string t = prefix_ + "/TEMP";
  // Created out of order on purpose. The %03d padding makes name order equal page order: 002 sorts
  // before 010, while a bare 10 would sort before 2.
  for (int page : {10, 2, 1, 100, 999, 3}) {
    char name[64];
    std::snprintf(name, sizeof name, "/tmp_Quorbelin%03d.bmp", page);
    Touch(t + name, 1);
  }
  EXPECT_EQ(Names("C:\\TEMP\\tmp_Quorbelin*.bmp", 0),
            (std::vector<std::string>{"tmp_Quorbelin001.bmp", "tmp_Quorbelin002.bmp", "tmp_Quorbelin003.bmp",
                                      "tmp_Quorbelin010.bmp", "tmp_Quorbelin100.bmp", "tmp_Quorbelin999.bmp"}));
  // Deleting by mask: only matching ordinary files; a missing folder is no error.
  Touch(t + "/keep.bmp", 1);
  Touch(t + "/tmp_Quorbelin_ro.bmp", 1, 0444);
  // Counts the files actually deleted: the six pages. The read-only bitmap matches the mask too,
  // but it is kept and not counted.
  EXPECT_EQ(DelPath("C:\\TEMP\\", "tmp_Quorbelin*.bmp"), 6);
  EXPECT_EQ(Names("C:\\TEMP\\*", 0), (std::vector<std::string>{"keep.bmp", "tmp_Quorbelin_ro.bmp"}));
  EXPECT_EQ(DelPath("C:\\NOFOLDER", "*"), 0);
}

TEST_F(FileSearch, FileRoutines) {
  MakeDesktop();
  EXPECT_EQ(FileGetSize("C:\\DESKTOP\\b.pdf"), 2000);
  // A missing file and a folder both give 0, so the size alone cannot tell them from an empty
  // file.
  EXPECT_EQ(FileGetSize("C:\\DESKTOP\\missing.pdf"), 0);
  EXPECT_EQ(FileGetSize("C:\\DESKTOP\\folder.pdf"), 0);
  EXPECT_TRUE(PathExists("C:\\DESKTOP\\folder.pdf"));
  EXPECT_TRUE(PathExists("C:\\DESKTOP\\b.pdf"));
  EXPECT_FALSE(PathExists("C:\\DESKTOP\\missing.pdf"));
  EXPECT_FALSE(FileExists("C:\\DESKTOP\\folder.pdf"));
  EXPECT_TRUE(DirectoryExists("C:\\DESKTOP"));
  EXPECT_TRUE(FileIsReadOnly("C:\\DESKTOP\\readonly.pdf"));
  EXPECT_FALSE(DeleteFile("C:\\DESKTOP\\readonly.pdf"));
  EXPECT_FALSE(DeleteFile("C:\\DESKTOP\\folder.pdf"));
  EXPECT_FALSE(DeleteFile("C:\\DESKTOP\\missing.pdf"));
  EXPECT_TRUE(DeleteFile("C:\\DESKTOP\\B.PDF"));
  EXPECT_FALSE(fs::exists(d_ + "/b.pdf"));
  // The source is found as "c.Pdf" although asked for as "c.pdf"; the target takes the spelling
  // given.
  EXPECT_TRUE(RenameFile("C:\\DESKTOP\\c.pdf", "C:\\TEMP\\c.pdf"));
  EXPECT_TRUE(fs::exists(prefix_ + "/TEMP/c.pdf"));
  EXPECT_FALSE(RenameFile("C:\\DESKTOP\\A.PDF", "C:\\TEMP\\c.pdf"));  // never over an existing file
  EXPECT_TRUE(fs::exists(d_ + "/A.PDF"));
  EXPECT_TRUE(ForceDirectories("C:\\x\\y\\z"));
  // The carriage return must survive both writing and reading, so neither may translate line ends.
  EXPECT_TRUE(WriteFileText("C:\\x\\y\\z\\t.txt", "line\r\n"));
  std::string text;
  EXPECT_TRUE(ReadFileText("C:\\X\\Y\\Z\\T.TXT", text));
  EXPECT_EQ(text, "line\r\n");
}

}  // namespace
