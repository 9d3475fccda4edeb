// The live-link sink's reading of instance lists and scene texts, and its choice of an instance.
#include "fake_query.h"
#include "repeatlinkfactory.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <random>

namespace {

// Checks how qel::RepeatLinkFactory reads an instance list and scene texts and which instance it
// then picks. FakeQuery stands in for the query interface: tests fill in its list, scenes and
// refusals, and it records the calls made to it. Table rows cover the order of preference and the
// parsing of lists, and smaller tests look at the XML search functions directly. A last test feeds
// random text to the sink and checks only rules that must hold for whatever was chosen.
const std::string kWant = named_scene("want");
const std::string kOther = named_scene("other");
const std::string kEmpty = empty_scene();

// One running instance as the fake query presents it. The first three fields go into the instance
// list, while scene and refused are looked up by process_id, which must therefore be unique within
// a row.
struct Candidate {
  int major;
  std::int64_t process_id;
  int port;
  std::optional<std::string> scene;  // nothing: scene_xml gives null
  // Selecting the instance fails, so its scene is never asked for.
  bool refused = false;
};

// Both ends of the major range are included: {11, 11} still lists major 11.
struct Settings {
  int min_major;
  int max_major;
  std::string scene_name;
  bool use_any;
};

struct ChoiceCase {
  const char* name;
  Settings settings;
  std::vector<Candidate> candidates;
  std::int64_t chosen;  // 0: none
  bool matched;
};

// Parameters print as their row names.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, ChoosesThePreferredInstance) {
  const ChoiceCase& c = GetParam();
  FakeQuery query;
  std::vector<std::string> entries;
  for (const Candidate& candidate : c.candidates) {
    entries.push_back(instance_entry(candidate.major, candidate.process_id, candidate.port));
    query.scenes[candidate.process_id] = candidate.scene;
    if (candidate.refused) query.refused.insert(candidate.process_id);
  }
  query.list = instance_list(entries);

  qel::RepeatLinkFactory sink;
  sink.set_version_range(c.settings.min_major, c.settings.max_major);
  sink.set_scene_name(c.settings.scene_name);
  sink.set_use_any_instance(c.settings.use_any);
  const qel::InstanceInfo chosen = sink.choose_instance(query);

  EXPECT_EQ(chosen.process_id, c.chosen);
  // Having no choice must show in both fields at once, with process_id 0 and version_major 0.
  EXPECT_EQ(chosen.version_major == 0, c.chosen == 0);
  EXPECT_EQ(sink.matched_by_name(), c.matched);
}

// The three settings share the range and differ only in the fallbacks they leave open: an empty
// scene alone, any scene that answers, or no name to look for.
const Settings kWantOnly{7, 20, "want", false};
const Settings kWantOrAny{7, 20, "want", true};
const Settings kNoName{7, 20, "", false};

INSTANTIATE_TEST_SUITE_P(
    Preferences, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"only_the_range_is_listed",
                   {11, 11, "want", false},
                   {{11, 101, 5000, kWant}, {12, 102, 5001, kEmpty}},
                   101,
                   true},
        ChoiceCase{"highest_major_among_named", kWantOnly, {{11, 101, 5000, kWant}, {12, 102, 5001, kWant}}, 102, true},
        ChoiceCase{"equal_majors_first_listed", kWantOnly, {{12, 101, 5000, kWant}, {12, 102, 5001, kWant}}, 101, true},
        ChoiceCase{"named_beats_any_and_empty_of_higher_majors",
                   kWantOrAny,
                   {{13, 101, 5000, kOther}, {11, 102, 5001, kWant}, {14, 103, 5002, kEmpty}},
                   102,
                   true},
        ChoiceCase{"any_off_other_scene_only", kWantOnly, {{11, 101, 5000, kOther}}, 0, false},
        ChoiceCase{"any_on_highest_major_that_answered",
                   kWantOrAny,
                   {{11, 101, 5000, kOther},
                    {14, 102, 5001, std::nullopt},
                    {13, 103, 5002, kOther, true},
                    {12, 104, 5003, kOther}},
                   104,
                   false},
        ChoiceCase{
            "any_beats_empty", {7, 20, "", true}, {{14, 101, 5000, kEmpty}, {11, 102, 5001, kOther}}, 101, false},
        ChoiceCase{"empty_when_any_is_off", kNoName, {{12, 101, 5000, kOther}, {11, 102, 5001, kEmpty}}, 102, false},
        ChoiceCase{"empty_name_matches_nothing",
                   kNoName,
                   {{12, 101, 5000, "<s name=\"\"><objects><o><mesh/></o></objects></s>"}},
                   0,
                   false},
        ChoiceCase{"modelset_other_than_active_hides_the_name",
                   kWantOnly,
                   {{12, 101, 5000, "<s><objects modelset=\"off\"><o name=\"want\"/></objects></s>"},
                    {11, 102, 5001, "<s modelset=\"active\"><objects><o name=\"want\"/></objects></s>"}},
                   102,
                   true},
        ChoiceCase{"name_three_levels_down_is_seen_from_major_7",
                   kWantOnly,
                   {{7, 101, 5000, "<a><b><c><d name=\"want\"/></c></b></a>"}},
                   101,
                   true},
        ChoiceCase{"name_four_levels_down_is_not",
                   kWantOnly,
                   {{11, 101, 5000, "<a><b><c><d><e name=\"want\"/></d></c></b></a>"}},
                   0,
                   false},
        ChoiceCase{"below_major_7_only_two_levels_down",
                   {5, 20, "want", false},
                   {{6, 101, 5000, "<a><b><c><d name=\"want\"/></c></b></a>"},
                    {6, 102, 5001, "<a><b><c name=\"want\"/></b></a>"}},
                   102,
                   true},
        ChoiceCase{"negative_port_is_passed_over_port_0_is_kept",
                   kWantOnly,
                   {{12, 101, -1, kWant}, {11, 102, 0, kWant}},
                   102,
                   true},
        ChoiceCase{"scene_without_first_child_is_not_empty", kNoName, {{12, 101, 5000, "<scene/>"}}, 0, false},
        ChoiceCase{"unparsable_scene_counts_only_as_any",
                   kWantOrAny,
                   {{12, 101, 5000, "<scene name=\"want\"><objects>"}, {11, 102, 5001, kEmpty}},
                   101,
                   false},
        ChoiceCase{"unparsable_scene_is_not_empty",
                   kWantOnly,
                   {{12, 101, 5000, "<scene><objects/>"}, {11, 102, 5001, kEmpty}},
                   102,
                   false},
        ChoiceCase{"inverted_range_lists_nothing",
                   {12, 11, "want", true},
                   {{11, 101, 5000, kWant}, {12, 102, 5001, kWant}},
                   0,
                   false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(ChoiceCalls, SelectsEachUsableInstanceAndReleasesWhatItSelected) {
  FakeQuery query;
  query.list = instance_list({instance_entry(11, 101, -1), instance_entry(11, 102, 5000), instance_entry(11, 103, 5001),
                              instance_entry(11, 104, 5002)});
  query.refused = {102};
  query.scenes[103] = std::nullopt;
  query.scenes[104] = kEmpty;
  qel::RepeatLinkFactory sink;
  EXPECT_EQ(sink.choose_instance(query).process_id, 104);
  const std::vector<std::string> expected = {"instances", "select 102", "select 103", "scene",
                                             "release",   "select 104", "scene",      "release"};
  EXPECT_EQ(query.calls, expected);
}

// Each row: an instance list text and the records that the sink reads from it (range 7 to 20).
struct ListCase {
  const char* name;
  // Nothing here means that the query returns null for the list, which differs from an empty text.
  std::optional<std::string> list;
  // The values stand in the order major, minor, process id, port, unlike the arguments of
  // instance_entry, which take the minor last.
  std::vector<qel::InstanceInfo> expected;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTest, ReadsTheEntriesThatCarryTheFourNumbers) {
  FakeQuery query;
  query.list = GetParam().list;
  qel::RepeatLinkFactory sink;
  const std::vector<qel::InstanceInfo> listed = sink.list_instances(query);
  // Fatal, because the loop below indexes the expected records by the listed ones.
  ASSERT_EQ(listed.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const qel::InstanceInfo& want = GetParam().expected[i];
    EXPECT_EQ(listed[i].version_major, want.version_major) << i;
    EXPECT_EQ(listed[i].version_minor, want.version_minor) << i;
    EXPECT_EQ(listed[i].process_id, want.process_id) << i;
    EXPECT_EQ(listed[i].live_link_port, want.live_link_port) << i;
  }
}

// One entry of the four elements with the texts as given.
std::string raw_entry(const std::string& major, const std::string& process_id, const std::string& port,
                      const std::string& minor) {
  return "<i><version_major>" + major + "</version_major><process_id>" + process_id + "</process_id><livelink_port>" +
         port + "</livelink_port><version_minor>" + minor + "</version_minor></i>";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListTest,
    ::testing::Values(ListCase{"null_list", std::nullopt, {}}, ListCase{"not_xml", std::string("version_major 11"), {}},
                      ListCase{"unclosed_root", "<instances>" + instance_entry(11, 1, 5000), {}},
                      ListCase{"no_root_element", std::string("<!-- nothing -->"), {}},
                      ListCase{"empty_text", std::string(""), {}},
                      ListCase{"in_order_out_of_range_passed_over",
                               instance_list({instance_entry(11, 1, 5000, 3), instance_entry(21, 2, 5001),
                                              instance_entry(6, 3, 5002), instance_entry(20, 4, 5003, 0)}),
                               {{11, 3, 1, 5000}, {20, 0, 4, 5003}}},
                      ListCase{"numbers_at_any_depth",
                               std::string("<l><i><about><v><version_major>12</version_major></v></about>"
                                           "<process_id>9</process_id>"
                                           "<net><livelink_port>5000</livelink_port></net>"
                                           "<version_minor>1</version_minor></i></l>"),
                               {{12, 1, 9, 5000}}},
                      ListCase{"missing_element_passes_the_entry_over",
                               std::string("<l><i><version_major>12</version_major><process_id>9</process_id>"
                                           "<version_minor>1</version_minor></i>") +
                                   instance_entry(11, 4, 5000) + "</l>",
                               {{11, 2, 4, 5000}}},
                      ListCase{"element_without_text_passes_the_entry_over",
                               "<l>" + raw_entry("<x>12</x>", "9", "5000", "1") + raw_entry("12", "", "5000", "1") +
                                   raw_entry("12", "<!--9-->", "5000", "1") + "</l>",
                               {}},
                      ListCase{"decimal_prefixes_signs_and_limits",
                               "<l>" + raw_entry(" 12abc", "-7", "+5000x", "z") +
                                   raw_entry("11", "99999999999", "-99999999999", "1") +
                                   raw_entry("abc", "1", "1", "1") + "</l>",
                               {{12, 0, -7, 5000}, {11, 1, 2147483647, -2147483647 - 1}}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The document puts a deep match before a shallow one, so a search by levels would give a
// different answer from the expected depth-first one.
TEST(XmlSearch, FindsTheFirstElementDepthFirstInDocumentOrder) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse("<r><a><b><k id=\"1\"/></b></a><k id=\"2\"/>"
                           "<c name=\"n\"><d name=\"m\"/></c><e name=\"m\"/></r>"),
            tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* root = document.RootElement();
  ASSERT_NE(qel::find_element_by_value(root, "k"), nullptr);
  // The k with id 1 lies deeper than the one with id 2 but comes first in the document, so it is
  // the one found.
  EXPECT_STREQ(qel::find_element_by_value(root, "k")->Attribute("id"), "1");
  // The starting element itself is a candidate, not only what lies below it.
  EXPECT_EQ(qel::find_element_by_value(root, "r"), root);
  EXPECT_EQ(qel::find_element_by_value(root, "none"), nullptr);
  EXPECT_EQ(qel::find_element_by_value(nullptr, "k"), nullptr);
  // The search stays below the element it starts from: the sibling after it is not looked at.
  EXPECT_EQ(qel::find_element_by_value(root->FirstChildElement("a"), "c"), nullptr);
  ASSERT_NE(qel::find_model_set(root, "m", 4), nullptr);
  // The limit counts the starting element as level 1. With 4 levels the search enters c and finds
  // d on level 3; with 2 it cannot reach d and goes on to e on level 2.
  EXPECT_STREQ(qel::find_model_set(root, "m", 4)->Name(), "d");
  EXPECT_STREQ(qel::find_model_set(root, "m", 2)->Name(), "e");
}

// Covers the edges of the level limit and the modelset attribute, which lets the search into an
// element only when absent or exactly "active".
TEST(XmlSearch, ModelSetDepthAndLimits) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse("<r name=\"x\"><a modelset=\"active\" name=\"y\"/>"
                           "<b modelset=\"Active\"><c name=\"z\"/></b></r>"),
            tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* root = document.RootElement();
  EXPECT_EQ(qel::find_model_set(root, "x", 1), root);
  // A limit of 0 rules out even the starting element, although its name matches.
  EXPECT_EQ(qel::find_model_set(root, "x", 0), nullptr);
  EXPECT_EQ(qel::find_model_set(root, "y", 1), nullptr);
  EXPECT_NE(qel::find_model_set(root, "y", 2), nullptr);
  // The element c is on level 3 and so within the limit of 4; what hides it is the attribute on
  // its parent b.
  EXPECT_EQ(qel::find_model_set(root, "z", 4), nullptr) << "\"Active\" is not exactly \"active\"";
  // From major 7 on, one more level is searched. For <a><b><c><d name="want"/></c></b></a>, d is
  // on level 4, so it is found for major 7 and missed for major 6.
  EXPECT_EQ(qel::model_set_depth(6), 3);
  EXPECT_EQ(qel::model_set_depth(7), 4);
}

// Arbitrary texts in place of the instance list and the scene texts: the sink never fails and
// only ever chooses a listed instance within its range.
TEST(ChoiceFuzz, ArbitraryXmlTextsLeaveTheSinkWorking) {
  const std::vector<std::string> pieces = {"<instances>",
                                           "</instances>",
                                           "<instance>",
                                           "</instance>",
                                           "<version_major>",
                                           "</version_major>",
                                           "<version_minor>",
                                           "</version_minor>",
                                           "<process_id>",
                                           "</process_id>",
                                           "<livelink_port>",
                                           "</livelink_port>",
                                           "<scene name=\"want\">",
                                           "</scene>",
                                           "<objects>",
                                           "</objects>",
                                           "<o modelset=\"x\">",
                                           "<o modelset=\"active\" name=\"want\">",
                                           "</o>",
                                           "<e/>",
                                           "11",
                                           "12",
                                           "-1",
                                           "0",
                                           "99999999999",
                                           " ",
                                           "&amp;",
                                           "&bogus;",
                                           "<",
                                           ">",
                                           "\"",
                                           "<!--",
                                           "-->",
                                           "<![CDATA[",
                                           "]]>",
                                           "<?xml version=\"1.0\"?>",
                                           "\x01",
                                           "\xff",
                                           "name",
                                           "=",
                                           "/"};
  std::mt19937 random(20240611u);
  auto text = [&](int max_pieces) {
    std::string out;
    const int count = std::uniform_int_distribution<int>(0, max_pieces)(random);
    for (int i = 0; i < count; ++i) {
      out += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return out;
  };
  for (int round = 0; round < 3000; ++round) {
    // Every other round a valid list with arbitrary scene texts, so the choice itself is reached.
    FakeQuery query;
    std::vector<std::string> entries;
    const int count = std::uniform_int_distribution<int>(0, 4)(random);
    for (int i = 0; i < count; ++i) {
      const int port = i % 3 == 2 ? -1 : 5000 + i;
      entries.push_back(round % 2 == 0 ? instance_entry(11 + i % 2, 100 + i, port)
                                       : "<instance>" + text(12) + "</instance>");
      query.scenes[100 + i] = text(16);
    }
    query.list = round % 5 == 4 ? text(40) : instance_list(entries);
    qel::RepeatLinkFactory sink;
    sink.set_version_range(11, 12);
    sink.set_scene_name(round % 3 == 0 ? "" : "want");
    sink.set_use_any_instance(round % 4 == 0);
    const qel::InstanceInfo chosen = sink.choose_instance(query);
    if (chosen.version_major != 0) {
      EXPECT_GE(chosen.version_major, 11);
      EXPECT_LE(chosen.version_major, 12);
      EXPECT_GE(chosen.live_link_port, 0);
    }
    if (sink.matched_by_name()) {
      EXPECT_NE(chosen.version_major, 0);
    }
  }
}

}  // namespace
