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

struct SkippedFile {
  std::string path;
  std::error_code error;  // none for a file skipped as binary
};

struct JobPlan {
  std::vector<FileJob> jobs;
  std::vector<SkippedFile> skipped;
};

// With `outDir`, each source's result goes to outDir/NAME; without, the
// sources are edited in place. With `recursive`, a source folder stands for
// the files under it (in name order; links to folders not followed), saved
// under outDir/FOLDER/... with their relative paths; binary files (a NUL in
// their first 8 KiB) and temporary save files are skipped. Sources that are
// not folders are taken as they are (the run reports what is wrong with them).
JobPlan PlanJobs(const std::vector<std::string>& sources, const std::optional<std::string>& outDir,
                 bool recursive);

// True when the file's first 8 KiB hold a NUL byte.
bool LooksBinary(const std::string& path);

}  // namespace quillet::cli
