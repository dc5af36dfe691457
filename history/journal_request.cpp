/*
 * Turns a run request into the key and value pairs a journal header carries, and compares two such
 * lists. RecordedRequest passes each option through a Recorder, which wraps it as a JsonValue and
 * appends it to the caller's list under the "request-" prefix. SameRequest needs keys and values
 * to match exactly, so a key added, renamed or written in another form makes an earlier journal's
 * request count as different.
 */
#include "history/journal_request.h"

#include <algorithm>

#include "core/operation_codes.h"
#include "core/step_text.h"
#include "history/journal_records.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

class Recorder {
 public:
  Recorder(RequestFields& out, Codec& codec) : out_(out), codec_(codec) {}
  void Bool(std::string_view key, bool value) {
    JsonValue v;
    v.type = JsonValue::Type::Bool;
    v.boolean = value;
    Add(key, std::move(v));
  }
  void Number(std::string_view key, int64_t value) {
    JsonValue v;
    v.type = JsonValue::Type::Integer;
    v.negative = value < 0;
    // Subtracting as unsigned keeps the smallest int64_t defined: -5 gives magnitude 5, and that
    // smallest value gives 2^63, which no int64_t could hold.
    v.magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    Add(key, std::move(v));
  }
  // A text of the internal code page: as UTF-8, or its bytes when it has no UTF-8 form.
  void Text(std::string_view key, std::string_view internal) {
    JsonValue v;
    auto utf8 = codec_.InternalToUtf8(internal);
    v.text = utf8 ? std::move(*utf8) : std::string(internal);
    Add(key, std::move(v));
  }

 private:
  void Add(std::string_view key, JsonValue value) {
    out_.emplace_back(std::string(kRequestKeyPrefix) + std::string(key), std::move(value));
  }
  RequestFields& out_;
  Codec& codec_;
};

// The unticked entries, lower-cased and sorted, joined by "/", which no entry holds.
std::string LeftOut(const ExtensionList& list) {
  std::vector<std::string> texts;
  for (const ExtensionList::Entry& entry : list.entries()) {
    if (!entry.ticked) texts.push_back(AsciiLower(entry.text));
  }
  // Sorting makes the result independent of the list's order: unticked "TXT" and "doc" give
  // "doc/txt" either way round.
  std::sort(texts.begin(), texts.end());
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : "/") + text;
  return joined;
}

}  // namespace

RequestFields RecordedRequest(const RunRequest& request, Codec& codec) {
  RequestFields fields;
  Recorder r(fields, codec);
  const RenameOptions& o = request.options;
  r.Bool("CheckBox1", o.CheckBox1);
  r.Bool("CheckBox2", o.CheckBox2);
  r.Bool("CheckBox3", o.CheckBox3);
  r.Bool("RadioButton1", o.RadioButton1);
  r.Bool("RadioButton2", o.RadioButton2);
  r.Bool("RadioButton3", o.RadioButton3);
  r.Bool("RadioButton7", o.RadioButton7);
  r.Bool("RadioButton4", o.RadioButton4);
  r.Bool("RadioButton5", o.RadioButton5);
  r.Bool("RadioButton6", o.RadioButton6);
  r.Bool("RadioButton8", o.RadioButton8);
  r.Number("cb1", o.cb1);
  r.Text("Edit4", o.Edit4);
  r.Text("Edit5", o.Edit5);
  r.Text("Edit7", o.Edit7);
  r.Text("Edit8", o.Edit8);
  r.Text("Edit9", o.Edit9);
  r.Text("Edit10", o.Edit10);
  r.Number("se1", o.se1);
  r.Number("operation-code", request.state.OperationCode);
  r.Text("left-out", LeftOut(request.list));
  // Only a run that repairs names records the encoding it reads them in.
  if (RepairsNameEncoding(request)) r.Text("fix-encoding", o.sourceEncoding);
  // Only a run with steps records them: a run without keeps the keys it always had.
  if (request.steps) {
    const StepList& list = request.steps->list();
    std::string steps;
    for (const RenameStep& step : list.steps) steps += StepText(step) + "\n";
    r.Text("steps", steps);
    const Numbering& n = list.numbering;
    // Key and direction share one value, so a change of either makes the requests differ.
    r.Text("order", std::string(OrderKeyName(n.order)) + (n.descending ? " descending" : ""));
    r.Number("number-start", n.start);
    r.Number("number-step", n.step);
    r.Bool("number-per-folder", n.perFolder);
  }
  return fields;
}

bool SameRequest(RequestFields a, RequestFields b) {
  // Comparing keys alone settles the order because none occurs twice: RecordedRequest writes each
  // once, and the JSON reader refuses a repeated key. The lists come by value, so sorting leaves
  // the callers' own order alone.
  const auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
  std::sort(a.begin(), a.end(), byKey);
  std::sort(b.begin(), b.end(), byKey);
  return a == b;
}

}  // namespace flarnom
