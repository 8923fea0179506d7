#pragma once
// The letter case of the database's text columns ("nocase") and of "like": SQLite folds the
// ASCII capitals to small letters and leaves every other character as it is. Texts here are
// either QString code units or the stored UTF-8 bytes (the letters of other scripts are bytes
// of 128 and above, never folded).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>

namespace norix {

// One character or byte folded.
template <class C> constexpr C NocaseFold(C c)
{
    return c >= C('A') && c <= C('Z') ? C(c - C('A') + C('a')) : c;
}

// A text folded whole.
inline QString NocaseFolded(QString text)
{
    for (QChar &c : text)
        c = QChar(NocaseFold(c.unicode()));
    return text;
}
inline QByteArray NocaseFolded(QByteArrayView bytes)
{
    QByteArray out(bytes.data(), bytes.size());
    for (char &c : out)
        c = NocaseFold(c);
    return out;
}
inline QByteArray NocaseFolded(const QByteArray &bytes) { return NocaseFolded(QByteArrayView(bytes)); }

namespace nocase_detail {
inline char16_t unit(QStringView t, qsizetype i) { return t[i].unicode(); }
inline unsigned char unit(QByteArrayView t, qsizetype i) { return static_cast<unsigned char>(t[i]); }
template <class Text> int compare(Text a, Text b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = unit(a, i), y = unit(b, i);
        if (x == y) // mostly so: the fold only where they differ
            continue;
        const auto fx = NocaseFold(x), fy = NocaseFold(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
} // namespace nocase_detail

// Two texts ordered as the text columns order them: letters folded, then by code unit (bytes
// as unsigned, which is the order of the code points).
inline int NocaseCompare(QStringView a, QStringView b) { return nocase_detail::compare(a, b); }
inline int NocaseCompare(QByteArrayView a, QByteArrayView b) { return nocase_detail::compare(a, b); }

// Two texts equal as the text columns compare them.
inline bool NocaseEqual(QStringView a, QStringView b) { return a.size() == b.size() && NocaseCompare(a, b) == 0; }
inline bool NocaseEqual(QByteArrayView a, QByteArrayView b) { return a.size() == b.size() && NocaseCompare(a, b) == 0; }

} // namespace norix
