// kvrtool records FILE: a records file (kvr2.rec, kvr2-user.rec) with the
// mines hit of its mines file beside it, or a profile record (profile.dat),
// as JSON. Reads only; a damaged file is
// reported, not moved.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/profiles.h"
#include "library/record_mines_file.h"
#include "library/records.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/library_json.h"

namespace {

// Compares just the last part of the path, exactly and with case: "save/profile.dat" matches,
// "old-profile.dat" is read as a records file.
bool IsProfileFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return name == "profile.dat";
}

int RunRecords(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: kvrtool records FILE\n");
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kvrtool: cannot open '%s'\n", args[0].c_str());
    return 1;
  }
  // The stream iterators copy raw bytes without skipping white space. The parentheses around the
  // first one keep the line from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  kvrtool::Json json;
  json.BeginObject();
  json.Value("file", args[0]);
  if (IsProfileFile(args[0])) {
    json.Value("kind", "profile");
    // The fixed-size span below takes kProfileSize bytes unchecked, so a shorter file must stop
    // here. It is reported as not readable and the exit code stays 0; bytes past that size are
    // ignored.
    const bool readable = bytes.size() >= kv::kProfileSize;
    json.Value("readable", readable);
    if (readable) {
      json.BeginArray("profile");
      kvrtool::WriteProfile(json, kv::DecodeProfile(std::span<const std::uint8_t, kv::kProfileSize>(bytes.data(), kv::kProfileSize)));
      json.End();
    }
  } else {
    json.Value("kind", "records");
    kv::RecordsSet set;
    const bool readable = kv::DecodeRecordsFile(bytes, set.entries);
    json.Value("readable", readable);
    // Runs before the entries are written, since it works on the same set they are printed from.
    json.Value("mines file", kv::ReadRecordMines(set, args[0]) ? "read" : "missing or not readable");
    json.Value("entries count", set.Count());
    json.BeginArray("entries");
    for (const auto& entry : set.entries) kvrtool::WriteRecordEntry(json, entry);
    json.End();
  }
  json.End();
  json.Print();
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(records, "records FILE", RunRecords);
