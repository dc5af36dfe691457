#pragma once
// What `flarnom-cli run --output json` says of each file, checked against the
// run's journal and the target folder: the three must tell one story, file by
// file, and the summary must count what the lines say.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "history/journal_decode.h"
#include "history/json_reader.h"
#include "temp_tree.h"

namespace flarnom::test {

struct JsonFile {
  std::string source, target, state;
  bool hasReason = false;
};

struct JsonRun {
  std::vector<JsonFile> files;
  int64_t handled = -1, failures = -1;
};

inline JsonRun ReadJsonRun(const std::string& out) {
  JsonRun run;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::string error;
    const auto object = ParseJsonLine(line, error);
    if (!object) {
      // The summary nests its numbers: read them by their text.
      const auto number = [&](const std::string& key) {
        const std::size_t at = line.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 3));
      };
      run.handled = number("files_handled");
      run.failures = number("failures");
      continue;
    }
    const auto text = [&](const char* key) {
      const JsonValue* value = object->Find(key);
      return value ? value->text : std::string();
    };
    run.files.push_back(
        {text("source"), text("target"), text("state"), object->Find("reason") != nullptr});
  }
  return run;
}

inline std::string Below(const std::string& top, const std::string& path) {
  return path.starts_with(top + "/") ? path.substr(top.size() + 1) : "<not below " + top + ">";
}

inline std::string JoinPathForTest(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

inline std::string OwnName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

inline std::string FolderOf(const std::string& below) {
  const std::size_t slash = below.rfind('/');
  return slash == std::string::npos ? std::string() : below.substr(0, slash);
}

// The text of the newest journal in `folder`.
inline std::string NewestJournalText(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  return names.empty() ? std::string()
                       : ReadFile(folder + "/" + *std::max_element(names.begin(), names.end()));
}

// `out` and `journalText` of one run from `source` into `target`, whose
// contents were `before`; the exit code `exitCode` (none: a run stopped by a signal).
inline void ExpectRunAgrees(const std::string& out, std::optional<int> exitCode,
                            const std::string& journalText, const std::string& source,
                            const std::string& target,
                            const std::map<std::string, std::string>& before) {
  const JsonRun run = ReadJsonRun(out);
  Journal journal;
  ASSERT_FALSE(DecodeJournal(journalText, journal));
  const std::map<std::string, std::string> sources = TreeContents(source);

  // The summary counts the lines.
  int handled = 0, failed = 0;
  std::map<std::string, const JsonFile*> bySource;  // below the source
  for (const JsonFile& file : run.files) {
    SCOPED_TRACE(file.source);
    bySource[Below(source, file.source)] = &file;
    handled += file.state != "left_out";
    failed += file.hasReason;
    if (file.state == "renamed" || file.state == "counter_added" || file.state == "left_out") {
      EXPECT_FALSE(file.hasReason) << file.state;
    } else {
      // A file of the target renamed in the copy's place is the copy's failure.
      EXPECT_TRUE(file.state == "failed" || file.state == "existing_renamed") << file.state;
      EXPECT_TRUE(file.hasReason) << file.state;
    }
    EXPECT_EQ(file.target.empty(), file.state == "failed" || file.state == "left_out")
        << file.state;
  }
  EXPECT_EQ(run.handled, handled);
  EXPECT_EQ(run.failures, failed);
  if (exitCode) {
    EXPECT_EQ(*exitCode, failed > 0 ? 1 : 0);
  }
  ASSERT_TRUE(journal.end);
  EXPECT_EQ(journal.end->files, handled);

  // Each journal record is a line's, and the target is what they made of it.
  std::map<std::string, std::string> expected = before;
  std::set<std::string> recorded;    // sources below the top
  std::set<std::string> copiesInto;  // folders announced before their first copy
  for (const JournalRecord& record : journal.records) {
    SCOPED_TRACE(record.path + " " + record.to);
    if (record.type == RecordType::Folder) {
      expected[record.path + "/"] = "<folder>";
      continue;
    }
    if (record.type == RecordType::CopiesInto) {
      EXPECT_TRUE(copiesInto.insert(record.path).second);
      continue;
    }
    ASSERT_TRUE(bySource.count(record.source)) << record.source;
    const JsonFile& file = *bySource[record.source];
    EXPECT_TRUE(recorded.insert(record.source).second);
    if (record.type == RecordType::Failed) {
      EXPECT_EQ(file.state, "failed");
      continue;
    }
    if (record.type == RecordType::Copy) {
      // Under its new name, or (a format operation whose name was taken) under its own.
      if (file.state == "failed") {
        EXPECT_EQ(OwnName(record.path), OwnName(record.source));
      } else {
        EXPECT_TRUE(file.state == "renamed" || file.state == "counter_added") << file.state;
        EXPECT_EQ(Below(target, file.target), record.path);
      }
      EXPECT_EQ(FolderOf(record.path), FolderOf(record.source));
      EXPECT_TRUE(copiesInto.count(FolderOf(record.path)));
      expected[record.path] = sources.at(record.source);
    } else {
      ASSERT_EQ(record.type, RecordType::Rename);
      EXPECT_EQ(file.state, "existing_renamed");
      EXPECT_EQ(record.path, FolderOf(record.source));
      EXPECT_EQ(record.from, OwnName(record.source));
      EXPECT_EQ(Below(target, file.target), JoinPathForTest(record.path, record.to));
      const std::string from = JoinPathForTest(record.path, record.from);
      expected[JoinPathForTest(record.path, record.to)] = before.at(from);
      expected.erase(from);
    }
  }
  // Every file handled has its record, a failed one too (going on from a stopped run counts them).
  for (const JsonFile& file : run.files) {
    if (file.state != "left_out") {
      EXPECT_TRUE(recorded.count(Below(source, file.source))) << file.source;
    }
  }
  EXPECT_EQ(TreeContents(target), expected);
}

}  // namespace flarnom::test
