/*
 * Closes a journal once and keeps its first error for later calls.
 */
#include "history/journal_writer.h"

namespace flarnom {

int JournalWriter::Close() {
  if (closed_) return error_;
  closed_ = true;
  const int closeError = file_.Close();
  if (!error_) error_ = closeError;
  return error_;
}

}  // namespace flarnom
