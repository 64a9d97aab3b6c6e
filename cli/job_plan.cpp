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
  return !name.empty() && name[0] == '.' && name.find(TEMPORARY_SAVE_MARK) != std::string::npos;
}

bool MatchesAny(const std::vector<std::string>& globs, const std::string& name) {
  for (const std::string& glob : globs) {
    if (NameMatches(glob, name)) return true;
  }
  return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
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
  if (name.empty()) name = folder.lexically_normal().parent_path().filename();
  return name;
}

void Walk(const std::string& folder, const std::optional<std::string>& outDir,
          const FileRules& rules, JobPlan& plan) {
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, error);
  if (error) {
    plan.skipped.push_back({folder, error});
    return;
  }
  std::vector<fs::path> files;
  for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
    if (error) {
      plan.skipped.push_back({walk->path().string(), error});
      break;
    }
    std::error_code typeError;
    if (walk->is_directory(typeError) && !walk->is_symlink(typeError)) {
      const std::string name = walk->path().filename().string();
      if ((!rules.hidden && IsHidden(name)) || MatchesAny(rules.excludeDirs, name)) {
        walk.disable_recursion_pending();
      }
      continue;
    }
    if (walk->is_regular_file(typeError) && !walk->is_symlink(typeError) &&
        WalkTakes(rules, walk->path())) {
      files.push_back(walk->path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (LooksBinary(file.string())) {
      plan.skipped.push_back({file.string(), {}});
      continue;
    }
    std::string save;
    if (outDir) save = (fs::path(*outDir) / FolderName(folder) / file.lexically_relative(folder)).string();
    plan.jobs.push_back({file.string(), save});
  }
}

}  // namespace

bool LooksBinary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char probe[BINARY_PROBE_BYTES];
  in.read(probe, sizeof probe);
  return std::memchr(probe, '\0', static_cast<size_t>(in.gcount())) != nullptr;
}

JobPlan PlanJobs(const std::vector<std::string>& sources, const std::optional<std::string>& outDir,
                 bool recursive, const FileRules& rules) {
  JobPlan plan;
  for (const std::string& source : sources) {
    std::error_code error;
    if (recursive && fs::is_directory(source, error)) {
      Walk(source, outDir, rules, plan);
      continue;
    }
    if (EndsWith(source, rules.backupSuffix)) {
      plan.skipped.push_back({source, {}, SkipReason::Backup});
      continue;
    }
    if (rules.inPlace && IsTemporarySave(fs::path(source))) {
      plan.skipped.push_back({source, {}, SkipReason::Temporary});
      continue;
    }
    std::string save;
    if (outDir) save = (fs::path(*outDir) / fs::path(source).filename()).string();
    plan.jobs.push_back({source, save});
  }
  return plan;
}

}  // namespace quillet::cli
