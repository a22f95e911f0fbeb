#pragma once
// The shared picture corpus beside the project (../shared/corpus): its index,
// its files and their reference renderings. Tests, benchmarks and tools walk
// it through these helpers only; every caller copes with it being absent.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fstream>
#include <string>
#include <vector>

namespace kelpora::corpus {

inline QString defaultRoot() { return QStringLiteral(KELPORA_CORPUS_DIR); }

inline bool present(const QString& root = defaultRoot()) { return QFile::exists(root + QStringLiteral("/INDEX.tsv")); }

// Paths relative to the corpus root, in index order, of the files whose
// extension (compared without regard to case, with its dot) is one of `exts`.
inline QStringList files(const QStringList& exts, const QString& root = defaultRoot())
{
    QStringList out;
    std::ifstream index((root + QStringLiteral("/INDEX.tsv")).toStdString());
    std::string line;
    while (std::getline(index, line)) {
        const QString path = QString::fromStdString(line.substr(0, line.find('\t')));
        for (const QString& ext : exts) {
            if (path.endsWith(ext, Qt::CaseInsensitive)) {
                out << path;
                break;
            }
        }
    }
    return out;
}

inline QByteArray read(const QString& rel, const QString& root = defaultRoot())
{
    QFile f(root + u'/' + rel);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first reference rendering present among `sources` (folders under
// reference/, best first), or an empty string. `suffix` follows the corpus
// path: ".png", or ".<entry>.png" for icon entries.
inline QString reference(const QString& rel, const QStringList& sources, const QString& suffix = QStringLiteral(".png"),
                         const QString& root = defaultRoot())
{
    for (const QString& source : sources) {
        const QString candidate = root + QStringLiteral("/reference/") + source + u'/' + rel + suffix;
        if (QFile::exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace kelpora::corpus
