/*
 * Turns the SOURCE arguments into a list of file jobs and a list of skipped files. Sources given
 * as files are checked only by name: backup suffix and temporary save. With recursion, a folder is
 * walked with an explicit stack rather than by recursion. Its files are filtered by the name
 * rules, sorted, probed for a NUL byte and mapped under the output folder. A failure while walking
 * is recorded in plan.skipped with its error_code, and the walk goes on.
 */
#include "job_plan.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "name_glob.h"
#include "quillet/file_system.h"

namespace quillet::cli {
namespace {

namespace fs = std::filesystem;

constexpr size_t BINARY_PROBE_BYTES = 8 * 1024;

bool IsTemporarySave(const fs::path& path) {
  const std::string name = path.filename().string();
  // Only a name that starts with a dot and also holds TEMPORARY_SAVE_MARK counts. Other dot names
  // are left to the hidden rule.
  return !name.empty() && name[0] == '.' && name.find(TEMPORARY_SAVE_MARK) != std::string::npos;
}

bool MatchesAny(const std::vector<std::string>& globs, const std::string& name) {
  for (const std::string& glob : globs) {
    if (NameMatches(glob, name)) return true;
  }
  return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // An empty suffix never matches, so a run without a backup suffix leaves every name alone.
  return !end.empty() && text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Whether a walk takes the file of this name.
bool WalkTakes(const FileRules& rules, const fs::path& file) {
  const std::string name = file.filename().string();
  if ((!rules.hidden && IsHidden(name)) || IsTemporarySave(file)) return false;
  if (EndsWith(name, rules.backupSuffix)) return false;
  if (!rules.includes.empty() && !MatchesAny(rules.includes, name)) return false;
  return !MatchesAny(rules.excludes, name);
}

// The folder's name as the last element, also for "logs/" and "logs/.".
fs::path FolderName(const fs::path& folder) {
  fs::path name = folder.lexically_normal().filename();
  // For "logs/" the normalized path ends in an empty file name, so the name is taken from its
  // parent instead: "logs/" gives "logs".
  if (name.empty()) name = folder.lexically_normal().parent_path().filename();
  return name;
}

// Every regular file under `folder` that the rules take (links left out). Each
// folder is read whole before the next is opened, so that a deep tree holds one
// descriptor at a time; a folder or entry that cannot be read is a failure of its
// own, and the walk goes on with the rest.
void Walk(const std::string& folder, const std::optional<std::string>& outDir,
          const FileRules& rules, JobPlan& plan) {
  std::vector<fs::path> files;
  std::vector<fs::path> pending{fs::path(folder)};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    std::vector<fs::path> folders;
    std::error_code error;
    fs::directory_iterator entries(current, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
      std::error_code typeError;
      // symlink_status does not follow links. A link is therefore neither a folder nor a regular
      // file here, and it is passed over without being listed.
      const fs::file_status status = entries->symlink_status(typeError);
      if (typeError) {
        plan.skipped.push_back({entries->path().string(), typeError});
      } else if (fs::is_directory(status)) {
        const std::string name = entries->path().filename().string();
        if ((rules.hidden || !IsHidden(name)) && !MatchesAny(rules.excludeDirs, name)) {
          folders.push_back(entries->path());
        }
      } else if (fs::is_regular_file(status) && WalkTakes(rules, entries->path())) {
        files.push_back(entries->path());
      }
    }
    if (error) plan.skipped.push_back({current.string(), error});
    // Pushing the subfolders in reverse name order onto the stack makes them pop in name order.
    std::sort(folders.rbegin(), folders.rend());
    for (fs::path& sub : folders) pending.push_back(std::move(sub));
  }
  // The sort over whole paths fixes the job order, whatever order the stack visited the folders
  // in.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (LooksBinary(file.string())) {
      plan.skipped.push_back({file.string(), {}});
      continue;
    }
    std::string save;
    // Example: folder "logs/", outDir "out" and file "logs/a/b.txt" give "out/logs/a/b.txt".
    if (outDir) save = (fs::path(*outDir) / FolderName(folder) / file.lexically_relative(folder)).string();
    plan.jobs.push_back({file.string(), save});
  }
}

}  // namespace

bool LooksBinary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char probe[BINARY_PROBE_BYTES];
  in.read(probe, sizeof probe);
  // A file that cannot be opened reads nothing, so gcount is 0 and the file does not count as
  // binary.
  return std::memchr(probe, '\0', static_cast<size_t>(in.gcount())) != nullptr;
}

JobPlan PlanJobs(const std::vector<std::string>& sources, const std::optional<std::string>& outDir,
                 bool recursive, const FileRules& rules) {
  JobPlan plan;
  for (const std::string& source : sources) {
    std::error_code error;
    // is_directory with an error_code returns false on failure. A missing or unreadable folder
    // given with -R therefore goes on as an ordinary source.
    if (recursive && fs::is_directory(source, error)) {
      Walk(source, outDir, rules, plan);
      continue;
    }
    if (EndsWith(source, rules.backupSuffix)) {
      // The backup test comes before the temporary test, so a name that fits both is reported as a
      // backup.
      plan.skipped.push_back({source, {}, SkipReason::Backup});
      continue;
    }
    if (rules.inPlace && IsTemporarySave(fs::path(source))) {
      plan.skipped.push_back({source, {}, SkipReason::Temporary});
      continue;
    }
    std::string save;
    // Only the file name is kept: "a/b/c.txt" with outDir "out" gives "out/c.txt". Two sources
    // with the same name in different folders therefore get the same save path.
    if (outDir) save = (fs::path(*outDir) / fs::path(source).filename()).string();
    plan.jobs.push_back({source, save});
  }
  return plan;
}

}  // namespace quillet::cli
