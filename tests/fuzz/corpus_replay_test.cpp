// Replays one fuzz target's corpus (seeds and kept crash reproducers) as
// ordinary tests, one test per file, so the target's properties are checked in
// every build, with or without the fuzzer runtime. A violated property aborts
// the test that fed the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(QUILLET_FUZZ_CORPUS_DIR)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string TestName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.filename().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return std::string(QUILLET_FUZZ_TARGET_NAME) + "_" + name + "_" + std::to_string(info.index);
}

class CorpusReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(CorpusReplay, PropertiesHold) {
  std::ifstream in(GetParam(), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusReplay, ::testing::ValuesIn(CorpusFiles()), TestName);

TEST(CorpusReplaySetup, CorpusIsNotEmpty) { EXPECT_FALSE(CorpusFiles().empty()) << QUILLET_FUZZ_CORPUS_DIR; }

}  // namespace
