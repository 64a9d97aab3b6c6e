// Saves through the quillet program that must end complete or not at all,
// whatever the save path is: a long name, a descriptor of the process, a file
// named twice, an empty folder name, a file with attributes, an overlay.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "program_shell.h"
#include "overlay_mount.h"
#include "temp_dir.h"

namespace quillet::testing {
namespace {

const std::string SOURCE = "one\r\ntwo\r\n";
const std::string EDITED = ">one\r\n>two\r\n";  // --add-head ">"

// A save name of `bytes` bytes: 3-byte characters (中), then ASCII to fill.
std::string LongName(size_t bytes) {
  std::string name;
  while (name.size() + 3 <= bytes) name += "\xE4\xB8\xAD";
  return name + std::string(bytes - name.size(), 'x');
}

// A save whose temporary file would not fit beside it, or could not be made
// there, was written directly: the old file changed in place, partly written
// on a cancel. Now the old file (kept here by a hard link, which a
// replacement leaves alone) is never written.
TEST(ProgramSaves, LongNamesGetATemporaryFileAndNoFileIsWrittenDirectly) {
  struct Case {
    const char* what;
    std::string save;
    std::string script;  // runs the program; "S" is the save name
    int exitCode;
    std::string saved;  // the save file afterwards
  };
  const std::string name250 = LongName(250);
  const std::string name255 = LongName(255);
  const Case cases[] = {
      {"a save file of 250 bytes", name250, "$Q -q --add-head \">\" src.txt \"$S\"", 0, EDITED},
      {"a save file of 255 bytes", name255, "$Q -q --add-head \">\" src.txt \"$S\"", 0, EDITED},
      {"in place, 255 bytes", name255, "$Q -q --add-head \">\" --in-place \"$S\"", 0, EDITED},
      {"in place with a backup of 255 bytes", name250, "$Q -q --add-head \">\" --in-place=.bak \"$S\"",
       0, EDITED},
      {"a writable save file in a folder the user cannot write", "locked/save.txt",
       "$AS_USER $Q -q --add-head \">\" src.txt \"$S\"", 1, SOURCE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    OpenToAll(dir);
    WriteBytes(dir.File("src.txt"), SOURCE);
    ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0755), 0);
    WriteBytes(dir.File(c.save), SOURCE);
    ASSERT_EQ(::chmod(dir.File(c.save).c_str(), 0666), 0);
    ASSERT_EQ(::link(dir.File(c.save).c_str(), dir.File("old").c_str()), 0);
    if (::geteuid() != 0 && c.script.find("AS_USER") != std::string::npos) {
      ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0555), 0);
    }
    const ShellOutcome run = Shell(dir, "S=\"" + c.save + "\"; " + c.script);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(ReadBytes(dir.File(c.save)), c.saved);
    EXPECT_EQ(ReadBytes(dir.File("old")), SOURCE) << "the old file was written directly";
    EXPECT_FALSE(HoldsTemporaryFile(dir.path()));
    ::chmod(dir.File("locked").c_str(), 0755);
  }
}

// A save path that names a descriptor the program was given is written
// there, where the descriptor stands: appended to a log opened to append,
// into a pipe; never by replacing the file behind it.
TEST(ProgramSaves, DescriptorsOfTheProcessAreWrittenWhereTheyStand) {
  struct Case {
    const char* what;
    std::string script;
    std::string expected;  // what the script prints
  };
  const Case cases[] = {
      {"/dev/stdout appended to a log", "$Q -q src.txt /dev/stdout >> log.txt; cat log.txt",
       "log\n" + SOURCE},
      {"/dev/stderr appended to a log", "$Q -q src.txt /dev/stderr 2>> log.txt; cat log.txt",
       "log\n" + SOURCE},
      {"/proc/self/fd/3 appended to a log",
       "$Q -q src.txt /proc/self/fd/3 3>> log.txt; cat log.txt", "log\n" + SOURCE},
      {"/dev/fd/1 into a file", "$Q -q src.txt /dev/fd/1 > out.txt; cat log.txt out.txt",
       "log\n" + SOURCE},
      {"/dev/stdout into a pipe", "$Q -q src.txt /dev/stdout | cat", SOURCE},
      {"the source itself behind /dev/stdout", "$Q -q log.txt /dev/stdout >> log.txt; cat log.txt",
       "log\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBytes(dir.File("src.txt"), SOURCE);
    WriteBytes(dir.File("log.txt"), "log\n");
    const ShellOutcome run = Shell(dir, c.script);
    EXPECT_EQ(run.out, c.expected) << run.err;
    EXPECT_FALSE(HoldsTemporaryFile(dir.path()));
  }
}

// A file named twice for --in-place (two spellings, a link, a folder and a
// file in it, a backup name that already is a link of the file) is edited
// once, and its backup holds the file as it was.
TEST(ProgramSaves, AFileNamedTwiceInPlaceIsEditedOnce) {
  struct Case {
    const char* what;
    std::string arguments;
  };
  const Case cases[] = {
      {"the same name twice", "d/f.txt d/f.txt"},
      {"./ before the name", "d/f.txt ./d/f.txt"},
      {"a symbolic link", "d/f.txt d/link.txt"},
      {"a hard link", "d/f.txt d/hard.txt"},
      {"a folder and a file in it", "-R d d/f.txt"},
      {"a backup name that is a hard link of the file", "d/f.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("d").c_str(), 0755), 0);
    WriteBytes(dir.File("d/f.txt"), SOURCE);
    ASSERT_EQ(::symlink("f.txt", dir.File("d/link.txt").c_str()), 0);
    ASSERT_EQ(::link(dir.File("d/f.txt").c_str(), dir.File("d/hard.txt").c_str()), 0);
    ASSERT_EQ(::link(dir.File("d/f.txt").c_str(), dir.File("d/f.txt.bak").c_str()), 0);
    const ShellOutcome run = Shell(dir, "$Q -q --add-head \">\" --in-place=.bak " + c.arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("d/f.txt")), EDITED);
    EXPECT_EQ(ReadBytes(dir.File("d/f.txt.bak")), SOURCE);
    EXPECT_FALSE(HoldsTemporaryFile(dir.path()));
  }
}

TEST(ProgramSaves, AnEmptyOutputFolderIsRefused) {
  for (const std::string arguments : {"--out-dir \"\"", "-o \"\"", "--out-dir="}) {
    SCOPED_TRACE(arguments);
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("in").c_str(), 0755), 0);
    WriteBytes(dir.File("in/f.txt"), SOURCE);
    WriteBytes(dir.File("f.txt"), "keep\n");
    const ShellOutcome run = Shell(dir, "$Q -q --add-head \">\" " + arguments + " in/f.txt");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("--out-dir"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("f.txt")), "keep\n");
  }
}

// The extended attributes of `path` (its ACL among them), name to value.
std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  char names[4096];
  const ssize_t length = ::listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < length;) {
    const std::string name(names + at);
    at += static_cast<ssize_t>(name.size()) + 1;
    char value[4096];
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
    if (size >= 0) attributes[name] = std::string(value, static_cast<size_t>(size));
  }
  return attributes;
}

bool CommandExists(const char* command) {
  return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// As a user without privileges (the system clears the set-ID bits when such
// a user writes), the save file and the file edited in place keep their
// set-user-ID and set-group-ID bits, their ACL and their other attributes.
TEST(ProgramSaves, AttributesAreKeptForAUserWithoutPrivileges) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root, to make a file of another user";
  if (!CommandExists("setfacl") || !CommandExists("setfattr") || !CommandExists("setpriv")) {
    GTEST_SKIP() << "setfacl (package acl), setfattr (package attr) and setpriv are needed";
  }
  struct Case {
    const char* what;
    const char* mode;
    std::string attributes;  // the commands that give the file its attributes; "F" is the file
  };
  const Case cases[] = {
      {"set-user-ID", "4755", ""},
      {"set-group-ID", "2750", ""},
      {"an ACL", "0640", "setfacl -m u:root:r $F"},
      {"an attribute of the user", "0644", "setfattr -n user.note -v kept $F"},
  };
  for (const Case& c : cases) {
    for (const std::string run : {"$Q -q --add-head \">\" src.txt \"$F\"",
                                  "$Q -q --add-head \">\" --in-place \"$F\""}) {
      SCOPED_TRACE(std::string(c.what) + ": " + run);
      TempDir dir;
      OpenToAll(dir);
      WriteBytes(dir.File("src.txt"), SOURCE);
      const std::string make = "F=file.txt; $AS_USER cp src.txt $F && $AS_USER chmod " +
                               std::string(c.mode) + " $F" +
                               (c.attributes.empty() ? "" : " && $AS_USER " + c.attributes);
      const ShellOutcome made = Shell(dir, make);
      ASSERT_EQ(made.exitCode, 0) << made.err;
      struct stat before;
      ASSERT_EQ(::stat(dir.File("file.txt").c_str(), &before), 0);
      const std::map<std::string, std::string> attributes = AttributesOf(dir.File("file.txt"));
      if (!c.attributes.empty()) {
        ASSERT_FALSE(attributes.empty()) << "no attribute was set";
      }
      const ShellOutcome done = Shell(dir, "F=file.txt; $AS_USER " + run);
      EXPECT_EQ(done.exitCode, 0) << done.err;
      EXPECT_EQ(ReadBytes(dir.File("file.txt")), EDITED);
      struct stat after;
      ASSERT_EQ(::stat(dir.File("file.txt").c_str(), &after), 0);
      EXPECT_NE(after.st_ino, before.st_ino) << "the file was written directly";
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(AttributesOf(dir.File("file.txt")), attributes);
    }
  }
}

// Once a file of an overlay was written through the merged view, it lives in
// the upper folder under another inode number: the two names are still one
// file, refused as source and save file in both directions (and the lower
// file, before the copy, too).
TEST(ProgramSaves, AnOverlayFileAndItsLayersAreOneFile) {
  TempDir dir;
  OverlayMount overlay(dir);
  if (!overlay.mounted()) {
    GTEST_SKIP() << "an overlay cannot be mounted here (" << overlay.error()
                 << "); run the tests as root to check this";
  }
  WriteBytes(dir.File("lower/f.txt"), "precious, forty-two bytes long in all\r\n");
  const struct {
    const char* what;
    std::string arguments;
    std::string written;  // the file the check reads, holding the text
  } cases[] = {
      {"merged view against the lower file", "merged/f.txt lower/f.txt", "lower/f.txt"},
      {"merged view against the upper file after the copy", "merged/f.txt upper/f.txt", "upper/f.txt"},
      {"upper file against the merged view", "upper/f.txt merged/f.txt", "upper/f.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.written == "upper/f.txt" && !Exists(dir.File("upper/f.txt"))) {
      const ShellOutcome copyUp = Shell(dir, "touch merged/f.txt");  // copies the file up
      ASSERT_EQ(copyUp.exitCode, 0) << copyUp.err;
      ASSERT_TRUE(Exists(dir.File("upper/f.txt")));
    }
    const std::string text = ReadBytes(dir.File(c.written));
    const ShellOutcome run = Shell(dir, "$Q --keep-head 2 " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("must not be the same"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir.File(c.written)), text);
    EXPECT_EQ(ReadBytes(dir.File("merged/f.txt")), text);
  }
}

}  // namespace
}  // namespace quillet::testing
