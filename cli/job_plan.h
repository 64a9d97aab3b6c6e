// The files of a run over many sources: each source and where its result goes.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quillet::cli {

struct FileJob {
  std::string source;
  std::string save;  // under the output folder; empty when the source is edited in place
};

// Why a file named as a SOURCE was left out; files that a walk leaves out
// by its rules are not listed.
enum class SkipReason {
  Binary,     // a NUL in its first 8 KiB
  Backup,     // it ends in the backup suffix of the run
  Temporary,  // a temporary save file of this program
};

struct SkippedFile {
  std::string path;
  std::error_code error;  // none for a file skipped by `reason`
  SkipReason reason = SkipReason::Binary;
};

// Which files a run takes.
struct FileRules {
  bool hidden = false;  // walks take names that start with a dot too
  std::vector<std::string> includes;     // a walk takes only names matching one of these
  std::vector<std::string> excludes;     // a walk skips names matching one of these
  std::vector<std::string> excludeDirs;  // a walk skips folders matching one of these
  std::string backupSuffix;              // files ending in it are not taken
  bool inPlace = false;                  // temporary save files named as sources are left out
};

struct JobPlan {
  std::vector<FileJob> jobs;
  std::vector<SkippedFile> skipped;
};

// With `outDir`, each source's result goes to outDir/NAME; without, the
// sources are edited in place. With `recursive`, a source folder stands for
// the files under it (in name order; links to folders not followed), saved
// under outDir/FOLDER/... with their relative paths; binary files (a NUL in
// their first 8 KiB) are skipped and listed, and the files and folders that
// `rules` leave out, and temporary save files, are passed over. Sources
// that are not folders are taken as they are (the run reports what is
// wrong with them), unless they end in the backup suffix.
JobPlan PlanJobs(const std::vector<std::string>& sources, const std::optional<std::string>& outDir,
                 bool recursive, const FileRules& rules = {});

// True when the file's first 8 KiB hold a NUL byte.
bool LooksBinary(const std::string& path);

}  // namespace quillet::cli
