// Randomized inputs for the scene file reader, with a fixed seed so that every run tries the same
// inputs; the fuzz target explores further where clang's fuzzer is at hand. Every input is read or
// refused with a message naming the file, and nothing crashes.
#include "byte_mutator.h"
#include "scene_file_checks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace {

// Pieces that steer mutations into the schema's corners.
const std::vector<std::string> kTokens = {"{",
                                          "}",
                                          "[",
                                          "]",
                                          ",",
                                          ":",
                                          "\"",
                                          "null",
                                          "true",
                                          "-1",
                                          "0",
                                          "1.5",
                                          "1e39",
                                          "4294967296",
                                          "-2147483649",
                                          "\"keys\": []",
                                          "\"time\": 1.5",
                                          "\"children\": [{\"name\": \"x\"}]",
                                          "\\u0000",
                                          "\"type\": \"light\"",
                                          "\"type\": \"mesh\"",
                                          "\"kind\": \"sky\"",
                                          "\"subMaterials\": [\"Both\"]",
                                          "\xff",
                                          "\xc3",
                                          "[[[[[[[[",
                                          "\"layer\": \"Props\""};

// Values put in place of a value of a valid document, so that the schema, not only the syntax,
// is tried.
const std::vector<nlohmann::json> kValues = {nullptr,
                                             true,
                                             -1,
                                             0,
                                             3,
                                             65536,
                                             4294967296.0,
                                             1.5,
                                             -0.25,
                                             1e39,
                                             "",
                                             "0",
                                             "Props",
                                             "Both",
                                             "teapot",
                                             nlohmann::json::array(),
                                             nlohmann::json::array({1, 2}),
                                             nlohmann::json::array({0, 0, 0}),
                                             nlohmann::json::object(),
                                             nlohmann::json::object({{"keys", nlohmann::json::array()}}),
                                             nlohmann::json::object({{"time", 0}})};

// Every value of the document with its place, depth first.
void Collect(nlohmann::json& value, std::vector<nlohmann::json*>& places) {
  places.push_back(&value);
  if (value.is_structured()) {
    for (auto& child : value) Collect(child, places);
  }
}

std::string MutateValues(const std::string& text, std::mt19937& random) {
  nlohmann::json document = nlohmann::json::parse(text);
  const int steps = 1 + static_cast<int>(random() % 3);
  for (int step = 0; step < steps; ++step) {
    std::vector<nlohmann::json*> places;
    Collect(document, places);
    nlohmann::json& place = *places[random() % places.size()];
    if (place.is_object() && random() % 2 == 0) {
      place["extra"] = 1;  // an unknown member
    } else if (place.is_array() && !place.empty() && random() % 2 == 0) {
      place.push_back(place[random() % place.size()]);  // a repeated element
    } else {
      place = kValues[random() % kValues.size()];
    }
  }
  return document.dump();
}

TEST(SceneFileRandom, MutatedFilesAreReadOrRefusedWithAMessage) {
  const std::vector<std::string> documents = qeltest::ReadSeeds({QEL_EXAMPLE_SCENES, QEL_SCENE_CORPUS}, ".json");
  ASSERT_GE(documents.size(), 4u);
  qeltest::ByteMutator mutator(kTokens, qeltest::ByteMutator::LongRun::kNone, 20261226u);
  std::mt19937& random = mutator.random();
  int loaded_count = 0;
  for (int i = 0; i < 6000; ++i) {
    const std::string& seed = documents[static_cast<std::size_t>(i) % documents.size()];
    const std::string input = i % 2 == 0 ? mutator.Mutate(seed) : MutateValues(seed, random);
    bool loaded = false;
    const std::string problem = maxscene::check_scene_text(input, loaded);
    ASSERT_EQ(problem, "") << "input " << i << ": " << input;
    loaded_count += loaded ? 1 : 0;
  }
  // Some mutations must leave valid files, or the schema's deeper checks go untried.
  EXPECT_GT(loaded_count, 100);
}

}  // namespace
