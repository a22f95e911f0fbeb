#include "fs/NameOrder.h"
#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>
#include <vector>

namespace vcl::fs {

namespace {

// In the C and POSIX locales the collator compares code units, case
// included; the order there is the case-folded code-unit order instead,
// which folding once per name gives cheaply.
bool localeHasCollation()
{
    static const bool has = QLocale().language() != QLocale::C;
    return has;
}

// One per thread: folders are read on worker threads too, and a collator
// sets itself up lazily on first use.
const QCollator& collator()
{
    thread_local const QCollator c = [] {
        QCollator k{QLocale()};
        k.setCaseSensitivity(Qt::CaseInsensitive);
        k.setNumericMode(false);
        k.setIgnorePunctuation(false);
        return k;
    }();
    return c;
}

inline char16_t foldUnit(char16_t u)
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    return QChar(u).toCaseFolded().unicode();
}

// Case-folded code-unit order, ASCII folded inline. Letters outside the
// basic plane compare unfolded.
int compareFoldedUnits(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t fa = foldUnit(pa[i]), fb = foldUnit(pb[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

template <typename Key>
std::vector<qsizetype> orderByKeys(const QStringList& names, const std::vector<Key>& keys,
                                   int (*cmp)(const Key&, const Key&))
{
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = cmp(keys[a], keys[b]);
        if (c != 0)
            return c < 0;
        return names[a] < names[b]; // names equal but for case: a fixed order
    });
    return order;
}

int compareCollationKeys(const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b); }

} // namespace

int compareNames(const QString& a, const QString& b)
{
    const int c = localeHasCollation() ? collator().compare(a, b) : compareFoldedUnits(a, b);
    if (c != 0)
        return sign(c);
    return sign(a.compare(b));
}

// One key per name, then plain key comparisons: the collator (or the
// folding) runs n times instead of n log n.
std::vector<qsizetype> sortedOrder(const QStringList& names)
{
    if (localeHasCollation()) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const QString& s : names)
            keys.push_back(collator().sortKey(s));
        return orderByKeys(names, keys, compareCollationKeys);
    }
    // Folding while comparing costs less than a folded copy of each name
    // (measured on 100,000 names).
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = compareFoldedUnits(names[a], names[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    return order;
}

void sortNames(QStringList& names)
{
    if (names.size() < 2)
        return;
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype i : sortedOrder(names))
        sorted.append(std::move(names[i]));
    names = std::move(sorted);
}

} // namespace vcl::fs
