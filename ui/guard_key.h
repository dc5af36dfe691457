#pragma once
// Where running copies of the program meet. A running copy is known by the
// pair of guard class and guard title; the key turns that pair, together
// with the user, into the paths of a lock file and a local socket, so copies
// of another version (another title) or of another user never meet.

#include <QString>

namespace flarnom {

struct GuardKey {
  QString lockPath;    // held by the running copy for its whole life
  QString serverPath;  // where the running copy answers later copies
};

// `folder` should be private to the user: the lock and the socket live there.
// An empty folder gives empty paths: copies cannot meet.
GuardKey GuardKeyFor(const QString& guardClass, const QString& guardTitle, const QString& folder);

// The session's runtime folder, or else a private folder of the user's own in
// the temporary folder; empty when neither can be had.
QString GuardFolder();

}  // namespace flarnom
