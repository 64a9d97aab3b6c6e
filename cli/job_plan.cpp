#include "job_plan.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "quillet/file_system.h"

namespace quillet::cli {
namespace {

namespace fs = std::filesystem;

constexpr size_t BINARY_PROBE_BYTES = 8 * 1024;

bool IsTemporarySave(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.' && name.find(TEMPORARY_SAVE_MARK) != std::string::npos;
}

// The folder's name as the last element, also for "logs/" and "logs/.".
fs::path FolderName(const fs::path& folder) {
  fs::path name = folder.lexically_normal().filename();
  if (name.empty()) name = folder.lexically_normal().parent_path().filename();
  return name;
}

// Every regular file under `folder` (links left out). Each folder is read
// whole before the next is opened, so that a deep tree holds one descriptor at
// a time; a folder or entry that cannot be read is a failure of its own, and
// the walk goes on with the rest.
void Walk(const std::string& folder, const std::optional<std::string>& outDir, JobPlan& plan) {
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
      const fs::file_status status = entries->symlink_status(typeError);
      if (typeError) {
        plan.skipped.push_back({entries->path().string(), typeError});
      } else if (fs::is_directory(status)) {
        folders.push_back(entries->path());
      } else if (fs::is_regular_file(status)) {
        files.push_back(entries->path());
      }
    }
    if (error) plan.skipped.push_back({current.string(), error});
    std::sort(folders.rbegin(), folders.rend());
    for (fs::path& sub : folders) pending.push_back(std::move(sub));
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (IsTemporarySave(file)) continue;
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
                 bool recursive) {
  JobPlan plan;
  for (const std::string& source : sources) {
    std::error_code error;
    if (recursive && fs::is_directory(source, error)) {
      Walk(source, outDir, plan);
      continue;
    }
    std::string save;
    if (outDir) save = (fs::path(*outDir) / fs::path(source).filename()).string();
    plan.jobs.push_back({source, save});
  }
  return plan;
}

}  // namespace quillet::cli
