#include "run/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace cotconv;

namespace fs = std::filesystem;

namespace {

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Files dropped on the program from two folders: each output lands beside
// its input, none in the current folder, and the run has one count.
TEST(RunDroppedFiles, WritesEachOutputBesideItsInput) {
  const fs::path root = fs::temp_directory_path() / "cotconv-drop-test";
  fs::remove_all(root);
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  fs::create_directories(root / "current");
  std::ofstream(root / "a" / "20100611.txt", std::ios::binary)
      << "1;A;1;2;3;4;5\n";
  std::ofstream(root / "b" / "20100614.txt", std::ios::binary)
      << "2;B;1,5;2;3;4;5\n";
  const fs::path before = fs::current_path();
  fs::current_path(root / "current");
  const std::string first = (root / "a" / "20100611.txt").string();
  const std::string second = (root / "b" / "20100614.txt").string();
  const char* files[] = {first.c_str(), second.c_str()};
  testing::internal::CaptureStdout();
  const BatchEnd end = run_dropped_files(ConversionOptions{}, 2, files);
  std::string out = testing::internal::GetCapturedStdout();
  std::erase(out, '\r');  // a text stream's line ends on Windows
  fs::current_path(before);
  EXPECT_EQ(end, BatchEnd::AllConverted);
  const std::string header =
      "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
      "<O/I>\r\n";
  EXPECT_EQ(read_whole(root / "a" / "20100611.prn"),
            header + "1,D,100611,0,1,2,3,4,5,0\r\n");
  EXPECT_EQ(read_whole(root / "b" / "20100614.prn"),
            header + "2,D,100614,0,1.5,2,3,4,5,0\r\n");
  EXPECT_TRUE(fs::is_empty(root / "current"));
  EXPECT_EQ(out, "Traitement fichier '" + first + "' en cours\n" +
                     "Traitement fichier '" + second + "' en cours\n" +
                     "\n2 fichiers traites.");
  fs::remove_all(root);
}

// A drop runs only from Explorer's own window, out of the end-to-end cases'
// reach. A dropped file that is gone by the time its turn comes is not
// converted: a run that counts it as a match of nothing ends with success.
TEST(RunDroppedFiles, AFileGoneSinceTheDropIsNotConverted) {
  const fs::path root = fs::temp_directory_path() / "cotconv-drop-gone-test";
  fs::remove_all(root);
  fs::create_directories(root);
  std::ofstream(root / "20100611.txt", std::ios::binary) << "1;A;1;2;3;4;5\n";
  const std::string kept = (root / "20100611.txt").string();
  const std::string gone = (root / "20100614.txt").string();
  const char* files[] = {kept.c_str(), gone.c_str()};
  const fs::path before = fs::current_path();
  fs::current_path(root);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const BatchEnd end = run_dropped_files(ConversionOptions{}, 2, files);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  std::erase(out, '\r');
  std::erase(err, '\r');
  fs::current_path(before);
  EXPECT_EQ(end, BatchEnd::SomeSkipped);
  EXPECT_EQ(err,
            "  Aucun nom ne correspond a '20100614.txt' dans le dossier '" +
                root.string() + "'.\n");
  EXPECT_TRUE(fs::exists(root / "20100611.prn"));
  EXPECT_EQ(out, "Traitement fichier '" + kept + "' en cours\n" +
                     "Il n'y a aucun fichier a traiter!!!\n" +
                     "\n1 fichiers traites.");
  fs::remove_all(root);
}

}  // namespace
