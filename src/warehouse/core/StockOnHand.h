#pragma once
// The stock on hand: never stored, always the sum of the signed quantities (fqty and the
// segment quantities FCQTY1..10) of the rows of cqstockbill that are not void, over the
// bills of all four stock kinds, grouped by the columns the caller keeps (product texts,
// batch, warehouse, place), the rows of one product under one name (StockNames.h). Every
// window that shows stock reads it here.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QList>
#include <utility>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <QByteArray>
#include <QByteArrayView>

struct sqlite3;

namespace norix {

class RowReader;
class TStockNames;

// One group of the stock on hand: its group columns, then its sums, valued as the row reader
// gives them (see TStockOnHandRows).
class TStockGroup {
public:
    bool IsNull(int i) const;
    QString Text(int i) const;
    double Number(int i) const;
    // A group column's text as stored (UTF-8); a null view where the value is NULL or no text.
    QByteArrayView Utf8View(int i) const;

private:
    friend class TStockOnHandRows;
    friend class TStockOnHandFeed;
    // A group column: a text as stored, NULL, or another value by its text.
    enum class Kind : char { Text, Null, Other };
    struct Key {
        Kind kind = Kind::Null;
        std::string bytes;        // the stored text (its room kept from group to group)
        mutable QString text;     // made when asked for
        mutable bool made = false;
        Key() = default;
        Key(const Key &) = default;
        // The text goes along only where it was made (else it is never read).
        Key &operator=(const Key &o)
        {
            kind = o.kind;
            bytes = o.bytes;
            made = o.made;
            if (made)
                text = o.text;
            return *this;
        }
    };
    std::vector<Key> keys;
    std::vector<double> sums;
    std::vector<char> summed; // a sum has a value that is not NULL
    bool opened = false;          // rows dated before the opening day were met
    std::vector<double> opening;  // their sums (with an opening day only)
};

// A value's text as UTF-8 bytes, for the stock readers that compare texts without making a
// QString of each: a stored text as it is (valid while the row's view is), another value by
// its text (kept in `spare`), NULL as a null view. For a row of the reader (RowReader) or a
// group (TStockGroup, TStockOnHandRows): anything that gives Utf8View, IsNull and Text.
template <class Row>
QByteArrayView ValueUtf8(const Row &row, int i, QByteArray &spare)
{
    const QByteArrayView v = row.Utf8View(i);
    if (!v.isNull() || row.IsNull(i))
        return v;
    spare = row.Text(i).toUtf8();
    return QByteArrayView(spare);
}

// What the rows must match, each as a part of its column ("" matches every row); the model
// may be asked for whole instead (then "" matches only an empty model).
struct TStockMatch {
    QString warehouse; // fstock
    QString model;     // fxinghao
    QString spec;      // fguige
    QDate before{};    // only the rows dated before this day (the stock on its morning); null: all
    bool modelWhole = false;
};

// The stock on hand, one row per group: the groupBy columns, then fqty, FCQTY1..FCQTY10 and
// famount, or those of them asked for (sums, NULL where every row of the group holds NULL),
// ordered by model and specification (by the first group column when the two are not both
// kept). The groups and their texts are those a "group by" of the columns gives: the
// columns compare with their collation (ASCII letter case aside), NULL only with NULL, and a
// group shows the texts of its first row along the stock-on-hand index. The rows are read
// once, in group order along that index, and summed as they come: no grouping statement
// runs. Where the group columns keep the name, model, specification and unit, a row counts
// under the name TStockNames gives it, and the groups that then agree are one group, in its
// place of the order. The group columns must be plain column names of cqstockbill (DbError
// otherwise); database errors propagate.
class TStockOnHandRows {
public:
    // With an opening day, each group also sums its rows dated before that day apart (the
    // stock on that morning), read in the same pass. sumOnly names the sums a caller needs
    // (of fqty, FCQTY1..FCQTY10, famount; empty: all), so that no other is read.
    explicit TStockOnHandRows(const QStringList &groupBy, const TStockMatch &match = {}, const QDate &openingDay = {},
                              const QStringList &sumOnly = {});
    ~TStockOnHandRows();
    TStockOnHandRows(const TStockOnHandRows &) = delete;
    TStockOnHandRows &operator=(const TStockOnHandRows &) = delete;

    // The next group; false after the last.
    bool Next();
    // The column of that name (a group column, fqty, FCQTY1..FCQTY10, famount), letter case
    // ignored; -1 when there is none.
    int FieldIndex(const QString &name) const;
    // The values of the current group, as the row reader gives them.
    bool IsNull(int i) const { return shown->IsNull(i); }
    QString Text(int i) const { return shown->Text(i); }
    double Number(int i) const { return shown->Number(i); }
    // A group column's text as stored (UTF-8), valid until the next group; a null view
    // where the value is NULL or no text (then Text reads it).
    QByteArrayView Utf8View(int i) const { return shown->Utf8View(i); }
    // The current group as it stands (a copy outlives the next group).
    const TStockGroup &Group() const { return *shown; }
    // The group's rows dated before the opening day: whether it has any, and a sum of them
    // (fqty ... famount, by the index FieldIndex gives; 0 where NULL).
    bool HasOpening() const { return shown->opened; }
    double Opening(int i) const;
    // The names the product rows count under, knowing every row read so far (for figures
    // read apart from these rows); null where the group columns keep no product line.
    const TStockNames *Names() const { return productNames.get(); }

    // The same groups read on the caller's own connection (for a reader on a thread).
    TStockOnHandRows(sqlite3 *connection, const QStringList &groupBy, const TStockMatch &match = {},
                     const QStringList &sumOnly = {});

private:
    using Kind = TStockGroup::Kind;
    using Key = TStockGroup::Key;
    void start(sqlite3 *connection, const QStringList &groupBy, const TStockMatch &match, const QDate &openingDay,
               const QStringList &sumOnly);
    void takeKeys(int read);
    bool sameKeys();
    void count();
    bool step();
    bool nextBlock();

    std::unique_ptr<RowReader> lines;
    QStringList names;
    int keys = 0;
    bool onLine = false; // the reader stands on a line not yet counted
    bool done = false;
    bool started = false; // a group was given
    TStockGroup current;
    std::vector<Key> &group = current.keys;
    std::vector<QByteArrayView> seen; // the texts of the line standing, as far as compared
    std::vector<char> equal;          // ... and whether each was the group's very bytes
    int known = 0;                    // how many of them
    std::vector<double> &sums = current.sums;
    std::vector<char> &summed = current.summed;
    QString openingDay;  // "" : none
    QByteArray openingBytes;
    // The product lines under one name: the groups of one model and specification are
    // read whole (`held`), renamed, and merged where they then agree.
    std::unique_ptr<TStockNames> productNames;
    int nameKey = -1, modelKey = -1, specKey = -1, unitKey = -1;
    std::vector<int> orderKeys;       // the group columns in the order the groups come
    std::vector<TStockGroup> held;    // the groups of the block (their room kept)
    size_t heldCount = 0, at = 0;
    bool pending = false;             // `current` holds the first group of the next block
    bool notesInPass = true;          // the block's groups are all the rows of its product lines
    const TStockGroup *shown = &current;
};

// The groups of TStockOnHandRows for a caller that works on each group as it comes (a grid
// fill): over a large stock table they are read on a thread and a read-only connection of
// their own while the caller works on those already read; otherwise, and where another
// connection would not see what the program's sees (a transaction open on it, no database
// file) or cannot read it, on the program's connection as TStockOnHandRows reads them.
// The same groups either way; database errors propagate from Next.
class TStockOnHandFeed {
public:
    explicit TStockOnHandFeed(const QStringList &groupBy, const TStockMatch &match = {}, const QStringList &sumOnly = {});
    ~TStockOnHandFeed();
    TStockOnHandFeed(const TStockOnHandFeed &) = delete;
    TStockOnHandFeed &operator=(const TStockOnHandFeed &) = delete;

    bool Next();
    int FieldIndex(const QString &name) const;
    bool IsNull(int i) const { return group().IsNull(i); }
    QString Text(int i) const;
    double Number(int i) const { return i < int(groupBy.size()) ? Text(i).toDouble() : group().Number(i); }
    QByteArrayView Utf8View(int i) const { return group().Utf8View(i); }
    // Whether the groups are read on a thread.
    bool OnThread() const;

private:
    struct Shared;
    const TStockGroup &group() const;
    bool startThread();
    std::unique_ptr<TStockOnHandRows> here; // read on the program's connection
    std::shared_ptr<Shared> shared;         // read on a thread
    QStringList groupBy, sumOnly;
    TStockMatch match;
    QStringList names;
    mutable std::vector<TStockGroup::Key> lastTexts; // the text made last, per group column
    std::vector<TStockGroup> block; // the groups taken from the thread, the current one at `at`
    size_t at = 0;
    bool taken = false; // a block was taken from the thread
};

// The stock table's size (its largest row id) from which TStockOnHandFeed reads on a thread
// (0: always where it can).
void SetStockFeedRule(qint64 fromRows);

// The cost price of a model and specification (both matched whole) as the system parameter
// STOCKPRICEFROM says: "0" the stock price kept with the product, "1" the average price of
// the purchase bills (cqcgbill kind 1), "2" that of the finished-goods stock-in rows
// (cqstockbill kind 1), the averages over every bill, void ones included. No value for
// another parameter value, a product without a price, or an average over a quantity
// summing to 0. Database errors propagate.
std::optional<double> StockCostPrice(const QString &model, const QString &spec);

// The cost prices of many models and specifications at once, in one statement: the same
// values StockCostPrice gives each, as a lookup by model and specification (matched as
// StockCostPrice matches them, ASCII letter case aside).
class TStockCostPrices {
public:
    // Reads the prices of the pairs (model, specification) asked for.
    explicit TStockCostPrices(const QList<std::pair<QString, QString>> &wanted);
    // Reads the price of every pair the source holds (for lines not known beforehand).
    TStockCostPrices();
    std::optional<double> Price(const QString &model, const QString &spec) const;
    // The same lookup by a pair's key (for many lines: the key made in one kept buffer).
    std::optional<double> Price(const QByteArray &key) const;
    // The key of a pair given as UTF-8 texts: ASCII letters folded, a 0 byte between.
    static void PairKey(QByteArrayView model, QByteArrayView spec, QByteArray &key);

private:
    void read(const QSet<QByteArray> *asked);
    QHash<QByteArray, std::optional<double>> prices;
};

} // namespace norix
