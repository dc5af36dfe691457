#pragma once
// Trees of files for the window's tests: made from a table, read back as one.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <map>

using Tree = std::map<QString, QByteArray>;

// Files and their contents below `folder`; a folder as "name/".
inline Tree TreeOf(const QString& folder) {
  Tree tree;
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString below = QDir(folder).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      tree[below + u'/'] = {};
    } else {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) tree[below] = file.readAll();
    }
  }
  return tree;
}

inline void MakeTree(const QString& folder, const Tree& files) {
  for (const auto& [path, content] : files) {
    const QString whole = folder + u'/' + path;
    QVERIFY(QDir().mkpath(QFileInfo(whole).path()));
    QFile file(whole);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
}
