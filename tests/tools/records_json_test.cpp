// kvrtool records: a sub-record's JSON gives the mines hit only for a best
// play whose chart had mines.
#include <gtest/gtest.h>

#include <string>

#include "library/records.h"
#include "tools/kvrtool/library_json.h"

namespace kvrtool {
namespace {

TEST(KvrtoolRecordsJson, MinesHitOnlyWhenKnown) {
  struct Case {
    int minesHit;
    const char* shown;  // nullptr: no "mines hit" at all
  };
  const Case cases[] = {{3, "\"mines hit\": 3"}, {0, "\"mines hit\": 0"}, {-1, nullptr}};
  for (const Case& c : cases) {
    kv::RecordEntry entry;
    entry.key = "Pack\\Song";
    kv::RecordSub sub;
    sub.style = 4;
    sub.bestGrade = 2;
    sub.minesHit = c.minesHit;
    entry.subs.push_back(sub);
    Json json;
    json.BeginObject();
    json.BeginArray("entries");
    WriteRecordEntry(json, entry);
    json.End();
    json.End();
    const std::string& text = json.Text();
    if (c.shown) {
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("mines hit"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace kvrtool
