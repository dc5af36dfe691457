/*
 * Builds roff text for the command lines and the option paragraphs from kCommandTable and
 * kOptionTable, then puts both parts into a template page. Table text is plain: it passes through
 * Roff once, and font codes and macros are added around the result, since escaping them too would
 * print them as text. FillManPage puts the synopsis in first and the options second. Each helper
 * returns a string or appends to the one it is given, so there is no shared state.
 */
#include "cli/man_page_text.h"

#include <cctype>

#include "cli/option_text.h"

namespace flarnom::cli {
namespace {

// Plain text as roff shows it: minus signs, backslashes and paired quotes
// escaped, and no line taken for a request.
std::string Roff(std::string_view text) {
  std::string out;
  // Pairing starts afresh with each call, so both quotes of a pair must be in the same text:
  // "json" in quotes gives \(lqjson\(rq.
  bool quoteOpens = true;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '"') {
      out += quoteOpens ? "\\(lq" : "\\(rq";
      quoteOpens = !quoteOpens;
    } else {
      out += c;
    }
  }
  // \& prints nothing but keeps the dot or apostrophe off the line's first column: ".jpg" becomes
  // "\&.jpg".
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

std::string Capitalized(std::string text) {
  // Changes ASCII letters only; a text starting with "{n}" or a Chinese character stays as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

std::string Bold(std::string_view text) { return "\\fB" + Roff(text) + "\\fR"; }

// The option's paragraph: its doc, or else its help in one line, followed by
// its default; a sentence of its own unless it follows the commands' names.
std::string Paragraph(const OptionSpec& spec, Codec& codec) {
  std::string text = WithRange(spec.doc.empty() ? spec.help : spec.doc, spec);
  if (spec.group != OptionGroup::Own) text = Capitalized(std::move(text));
  // The hand-made breaks go before the sentence breaks below are put in, so that only those
  // remain.
  for (char& c : text) c = c == '\n' ? ' ' : c;
  text += DefaultNote(spec, codec);
  if (spec.value == ValueKind::Index) {
    for (const std::string& entry : FormatEntries(codec)) text += " " + entry + ",";
    // Drops the last entry's comma, because the closing "." follows.
    text.pop_back();
  }
  text += ".";
  if (spec.repeatable) text += " Repeatable.";
  // Each sentence on a line of its own, as roff wants to space sentences.
  for (std::size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at)) {
    // The capital tells a sentence's end from an abbreviation such as "e.g. ". The cast is needed
    // because isupper must not get a negative char, which a UTF-8 byte can be.
    if (at + 2 < text.size() && std::isupper(static_cast<unsigned char>(text[at + 2]))) {
      text[at + 1] = '\n';
    }
    at += 2;
  }
  return Roff(text);
}

void AppendOption(std::string& out, const OptionSpec& spec, Codec& codec) {
  // .TP takes the next output line as the tag, so names and value must stay on one line, with the
  // paragraph after it.
  out += ".TP\n";
  if (spec.shortName != 0) out += Bold(std::string("-") + spec.shortName) + ", ";
  out += Bold(spec.longName);
  if (spec.value == ValueKind::OptionalText) {
    out += "[=\\fI" + Roff(ValueName(spec)) + "\\fR]";
  } else if (spec.value != ValueKind::None) {
    out += " \\fI" + Roff(ValueName(spec)) + "\\fR";
  }
  out += "\n";
  if (spec.group == OptionGroup::Own) {
    std::string names;
    for (const CommandSpec& command : kCommandTable) {
      // For --quiet this gives "survey, run and undo:"; a single name has no comma to replace.
      if (!Takes(command.command, spec)) continue;
      if (!names.empty()) names += ", ";
      names += Bold(command.name);
    }
    // "a, b, c" reads "a, b and c".
    const std::size_t lastComma = names.rfind(", ");
    if (lastComma != std::string::npos) names.replace(lastComma, 2, " and ");
    out += names + ":\n";
  }
  out += Paragraph(spec, codec) + "\n";
}

std::string Options(Codec& codec) {
  std::string out =
      ".SH RENAME OPTIONS\n" + Roff(Capitalized(std::string(kRenameOptionsNote))) + ".\n";
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.group == OptionGroup::Rename) AppendOption(out, spec, codec);
  }
  out += ".SH OTHER OPTIONS\n";
  for (const OptionGroup group : {OptionGroup::Own, OptionGroup::Common, OptionGroup::Program}) {
    for (const OptionSpec& spec : kOptionTable) {
      if (spec.group == group) AppendOption(out, spec, codec);
    }
  }
  return out;
}

// ".RI [ JOURNAL ]", ".IR NAME ...", ".I SOURCE".
std::string Operand(std::string_view word) {
  // .RI and its kin alternate two fonts and join their arguments without blanks, so "[JOURNAL]"
  // prints in one piece with only the word in italics.
  if (word.starts_with('[') && word.ends_with(']')) {
    return ".RI [ " + Roff(word.substr(1, word.size() - 2)) + " ]\n";
  }
  if (word.ends_with("...")) return ".IR " + Roff(word.substr(0, word.size() - 3)) + " ...\n";
  return ".I " + Roff(word) + "\n";
}

std::string Synopsis() {
  std::string out;
  for (const CommandSpec& command : kCommandTable) {
    out += ".B flarnom\\-cli " + Roff(command.name) + "\n";
    if (Renames(command.command)) out += ".RI [ options ]\n";
    for (const UsageItem& item : UsageItems(command.command)) {
      const std::string more = item.repeatable ? "..." : "";
      if (item.value.empty()) {
        out += ".RB [ " + Roff(item.option) + " ]" + more + "\n";
      } else {
        out += ".RB [ " + Roff(item.option) + "\n.IR " + Roff(item.value) + " ]" + more + "\n";
      }
    }
    std::string_view operands = command.operands;
    while (!operands.empty()) {
      // The last word has no blank after it, so both minimums stop at the end: "SOURCE TARGET" is
      // cut at 6, then "TARGET" at its size, 6, which leaves nothing.
      const std::size_t space = std::min(operands.find(' '), operands.size());
      out += Operand(operands.substr(0, space));
      operands.remove_prefix(std::min(space + 1, operands.size()));
    }
    out += ".br\n";
  }
  return out;
}

// Fills the first occurrence only; without one, the text is left unchanged.
bool Replace(std::string& text, std::string_view mark, const std::string& with) {
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return false;
  text.replace(at, mark.size(), with);
  return true;
}

}  // namespace

std::optional<std::string> FillManPage(std::string_view templateText, Codec& codec) {
  std::string page(templateText);
  if (!Replace(page, kSynopsisMark, Synopsis()) || !Replace(page, kOptionsMark, Options(codec))) {
    return std::nullopt;
  }
  return page;
}

}  // namespace flarnom::cli
