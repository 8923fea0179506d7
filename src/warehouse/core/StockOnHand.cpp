#include "warehouse/core/StockOnHand.h"
#include "warehouse/core/StockNames.h"
#include "core/Nocase.h"
#include "core/RowReader.h"
#include "core/uniData.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "platform/Clock.h"
#include "core/uniType.h"

namespace norix {

namespace {

// The columns of the stock-on-hand index in its order: groups of these come along it.
const QStringList &indexColumns()
{
    static const QStringList columns = QString::fromLatin1("fxinghao fguige fname funit fbatchno fstock fstockplace fcolor fpack")
                                           .split(QLatin1Char(' '));
    return columns;
}

bool keeps(const QStringList &columns, const QString &c) { return columns.contains(c, Qt::CaseInsensitive); }

// The order the groups come in, as the grouping statement gave it: model and specification
// (else the first group column), then, where every group column lies on a start of the
// index, the index's order, else the caller's.
QStringList groupOrder(const QStringList &groupBy)
{
    QStringList order;
    const auto add = [&order](const QString &c) {
        if (!keeps(order, c))
            order << c;
    };
    if (keeps(groupBy, QStringLiteral("fxinghao")) && keeps(groupBy, QStringLiteral("fguige"))) {
        add(QStringLiteral("fxinghao"));
        add(QStringLiteral("fguige"));
    } else if (!groupBy.isEmpty()) {
        add(groupBy.first());
    }
    int start = 0;
    while (start < indexColumns().size() && keeps(groupBy, indexColumns().at(start)))
        ++start;
    bool alongIndex = true;
    for (const QString &c : groupBy)
        alongIndex &= indexColumns().mid(0, start).contains(c, Qt::CaseInsensitive);
    for (const QString &c : alongIndex ? indexColumns().mid(0, start) : groupBy)
        add(c);
    return order;
}

// A kept text the very bytes of a stored one.
bool sameStored(const std::string &kept, QByteArrayView stored)
{
    return qsizetype(kept.size()) == stored.size() && std::memcmp(kept.data(), stored.data(), kept.size()) == 0;
}

const QStringList &allSumColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("fqty")};
        for (int i = 1; i <= 10; ++i)
            c << QStringLiteral("FCQTY%1").arg(i);
        c << QStringLiteral("famount");
        return c;
    }();
    return columns;
}

// The columns of a group: the group columns, then the sums in their fixed order, those asked
// for only. DbError for a name that is none of them.
QStringList groupColumns(const QStringList &groupBy, const QStringList &sumOnly)
{
    for (const QString &c : groupBy)
        if (!IsPlainIdentifier(c))
            throw DbError(QStringLiteral("列名无效：") + c);
    for (const QString &c : sumOnly)
        if (!keeps(allSumColumns(), c))
            throw DbError(QStringLiteral("列名无效：") + c);
    QStringList names = groupBy;
    for (const QString &c : allSumColumns())
        if (sumOnly.isEmpty() || keeps(sumOnly, c))
            names << c;
    return names;
}

int indexOf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TStockOnHandRows::TStockOnHandRows(const QStringList &groupBy, const TStockMatch &m, const QDate &openingDay,
                                   const QStringList &sumOnly)
{
    start(nullptr, groupBy, m, openingDay, sumOnly);
}

TStockOnHandRows::TStockOnHandRows(sqlite3 *connection, const QStringList &groupBy, const TStockMatch &m,
                                   const QStringList &sumOnly)
{
    start(connection, groupBy, m, {}, sumOnly);
}

void TStockOnHandRows::start(sqlite3 *connection, const QStringList &groupBy, const TStockMatch &m,
                             const QDate &openingDay, const QStringList &sumOnly)
{
    names = groupColumns(groupBy, sumOnly);
    keys = int(groupBy.size());
    // Only the filters given: an empty one matches every row, so it costs the scan nothing.
    QString where = QStringLiteral(" where FBillStatus<>'已作废'");
    SqlArgs args;
    const auto part = [&](const char *column, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        where += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" like ?");
        args << QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    };
    part("fstock", m.warehouse);
    if (m.modelWhole) {
        where += QStringLiteral(" and fxinghao=?");
        args << StoredText(m.model.trimmed());
    } else {
        part("fxinghao", m.model);
    }
    part("fguige", m.spec);
    if (m.before.isValid()) {
        where += QStringLiteral(" and FDate<?");
        args << DateText(m.before);
    }
    const QStringList order = groupOrder(groupBy);
    if (openingDay.isValid()) {
        this->openingDay = DateText(openingDay);
        openingBytes = this->openingDay.toUtf8();
    }
    const QString sql = QStringLiteral("select ") + names.join(QLatin1Char(',')) +
                        (openingDay.isValid() ? QStringLiteral(",FDate") : QString()) + QStringLiteral(" from cqstockbill") +
                        where +
                        (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order.join(QLatin1Char(',')));
    lines = connection ? std::make_unique<RowReader>(sql, args, connection) : std::make_unique<RowReader>(sql, args);
    group.resize(size_t(keys));
    seen.resize(size_t(keys));
    equal.resize(size_t(keys));
    sums.resize(size_t(names.size() - keys));
    summed.resize(sums.size());
    if (openingDay.isValid())
        current.opening.resize(sums.size());
    // The product lines: kept whole by the group columns, they count under one name.
    const auto keyOf = [&groupBy](const char *c) { return indexOf(groupBy, QLatin1String(c)); };
    nameKey = keyOf("fname");
    modelKey = keyOf("fxinghao");
    specKey = keyOf("fguige");
    unitKey = keyOf("funit");
    if (nameKey >= 0 && modelKey >= 0 && specKey >= 0 && unitKey >= 0) {
        productNames = std::make_unique<TStockNames>(m, connection);
        // The names are those of all the rows of a model and specification: noted as the
        // groups come where every row of theirs is read, else read apart first.
        notesInPass = m.warehouse.trimmed().isEmpty() && !m.before.isValid();
        if (!notesInPass)
            productNames->NoteStockRows(m, connection);
        for (const QString &c : order)
            orderKeys.push_back(indexOf(groupBy, c));
    }
}

TStockOnHandRows::~TStockOnHandRows() = default;

// The group columns of the line standing become the group's: the first `read` of them as
// sameKeys read them, the others read here.
void TStockOnHandRows::takeKeys(int read)
{
    for (int i = 0; i < keys; ++i) {
        Key &k = group[size_t(i)];
        // Read by sameKeys and found to be the group's very bytes: the text is kept.
        if (i < read && equal[size_t(i)])
            continue;
        const QByteArrayView stored = i < read ? seen[size_t(i)] : lines->Utf8View(i);
        if (!stored.isNull()) {
            // Neighbouring groups mostly share a name, unit or warehouse: the same bytes keep
            // the text made for the group before (one string for all of them).
            if (k.kind == Kind::Text && sameStored(k.bytes, stored))
                continue;
            k.kind = Kind::Text;
            k.bytes.assign(stored.data(), size_t(stored.size()));
            k.made = false;
        } else if (lines->IsNull(i)) {
            k.kind = Kind::Null;
            k.made = false;
        } else {
            k.kind = Kind::Other;
            k.text = lines->Text(i);
            k.made = true;
        }
    }
}

// Whether the line standing belongs to the current group: texts compare as stored, without
// a QString a line; other values by their text. When it does not, `known` tells how many of
// its group columns were read (their views kept in `seen` for the next group).
bool TStockOnHandRows::sameKeys()
{
    for (int i = 0; i < keys; ++i) {
        const Key &k = group[size_t(i)];
        const QByteArrayView stored = lines->Utf8View(i);
        seen[size_t(i)] = stored;
        equal[size_t(i)] = false;
        if (!stored.isNull() && k.kind == Kind::Text) {
            if (sameStored(k.bytes, stored)) { // mostly so, along the groups
                equal[size_t(i)] = true;
                continue;
            }
            if (!NocaseEqual(stored, QByteArrayView(k.bytes.data(), qsizetype(k.bytes.size())))) {
                known = i + 1;
                return false;
            }
            continue;
        }
        const bool null = lines->IsNull(i);
        if (null != (k.kind == Kind::Null) || (!null && !NocaseEqual(lines->Text(i), Text(i)))) {
            known = i + 1;
            return false;
        }
    }
    return true;
}

// Adds the line standing to the group's sums.
void TStockOnHandRows::count()
{
    const int dateColumn = int(names.size());
    // Dated before the opening day as the column compares its texts: a NULL date never is.
    bool before = false;
    if (!openingDay.isEmpty()) {
        const QByteArrayView stored = lines->Utf8View(dateColumn);
        if (!stored.isNull()) // beside the day's ASCII the bytes order as the code units do
            before = NocaseCompare(stored, openingBytes) < 0;
        else
            before = !lines->IsNull(dateColumn) && NocaseCompare(lines->Text(dateColumn), openingDay) < 0;
    }
    current.opened |= before;
    for (size_t i = 0; i < sums.size(); ++i)
        if (const std::optional<double> v = lines->NumberOrNull(keys + int(i))) {
            sums[i] += *v;
            summed[i] = true;
            if (before)
                current.opening[i] += *v;
        }
}

// The next group as the rows give it, into `current`.
bool TStockOnHandRows::step()
{
    if (done)
        return false;
    if (!onLine) {
        if (!lines->Next()) {
            done = true;
            // Without group columns there is one row, over no line too.
            if (keys == 0 && !started) {
                started = true;
                std::fill(sums.begin(), sums.end(), 0.0);
                std::fill(summed.begin(), summed.end(), false);
                return true;
            }
            return false;
        }
        known = 0;
    }
    // The new group's keys come from the line standing (which may have ended the group before).
    takeKeys(known);
    started = true;
    onLine = false;
    std::fill(sums.begin(), sums.end(), 0.0);
    std::fill(summed.begin(), summed.end(), false);
    std::fill(current.opening.begin(), current.opening.end(), 0.0);
    current.opened = false;
    count();
    while (lines->Next()) {
        if (!sameKeys()) {
            onLine = true;
            return true;
        }
        count();
    }
    done = true;
    return true;
}

bool TStockOnHandRows::Next()
{
    if (!productNames)
        return step();
    if (++at < heldCount) {
        shown = &held[at];
        return true;
    }
    if (!nextBlock())
        return false;
    at = 0;
    shown = &held[0];
    return true;
}

namespace {

// Two groups' column compared as "order by" compares it: NULL first, texts letter case aside.
int compareKey(const TStockGroup &a, const TStockGroup &b, int i)
{
    if (a.IsNull(i) || b.IsNull(i))
        return int(!a.IsNull(i)) - int(!b.IsNull(i));
    QByteArray spareA, spareB;
    return NocaseCompare(ValueUtf8(a, i, spareA), ValueUtf8(b, i, spareB));
}

} // namespace

// The groups of the next model and specification into `held`, each under the name its rows
// count under, those that then agree merged (the first one's texts kept); false after the last.
bool TStockOnHandRows::nextBlock()
{
    heldCount = 0;
    if (!pending && !step())
        return false;
    pending = false;
    const auto keep = [this] {
        if (heldCount < held.size())
            held[heldCount] = current;
        else
            held.push_back(current);
        ++heldCount;
    };
    keep();
    while (step()) {
        if (compareKey(current, held[0], modelKey) != 0 || compareKey(current, held[0], specKey) != 0) {
            pending = true;
            break;
        }
        keep();
    }
    QByteArray spare[4];
    const auto product = [&](const TStockGroup &g, auto &&use) {
        return use(ValueUtf8(g, nameKey, spare[0]), ValueUtf8(g, modelKey, spare[1]), ValueUtf8(g, specKey, spare[2]),
                   ValueUtf8(g, unitKey, spare[3]));
    };
    if (notesInPass)
        for (size_t i = 0; i < heldCount; ++i)
            product(held[i], [this](auto... texts) { productNames->Note(texts...); });
    bool renamed = false;
    for (size_t i = 0; i < heldCount; ++i) {
        const std::optional<QByteArrayView> name =
            product(held[i], [this](auto... texts) { return productNames->Resolved(texts...); });
        Key &k = held[i].keys[size_t(nameKey)];
        if (!name || (k.kind == Kind::Text && sameStored(k.bytes, *name)))
            continue;
        k.kind = Kind::Text;
        k.bytes.assign(name->data(), size_t(name->size()));
        k.made = false;
        renamed = true;
    }
    if (!renamed || heldCount < 2)
        return true;
    const auto compare = [this](const TStockGroup &a, const TStockGroup &b) {
        for (int i : orderKeys)
            if (const int c = compareKey(a, b, i))
                return c;
        return 0;
    };
    std::stable_sort(held.begin(), held.begin() + qsizetype(heldCount),
                     [&](const TStockGroup &a, const TStockGroup &b) { return compare(a, b) < 0; });
    size_t w = 0;
    for (size_t i = 1; i < heldCount; ++i) {
        TStockGroup &into = held[w];
        const TStockGroup &g = held[i];
        if (compare(into, g) != 0) {
            if (++w != i)
                std::swap(held[w], held[i]);
            continue;
        }
        for (size_t s = 0; s < into.sums.size(); ++s)
            if (g.summed[s]) {
                into.sums[s] += g.sums[s];
                into.summed[s] = true;
            }
        into.opened |= g.opened;
        for (size_t s = 0; s < into.opening.size(); ++s)
            into.opening[s] += g.opening[s];
    }
    heldCount = w + 1;
    return true;
}

double TStockOnHandRows::Opening(int i) const
{
    return i >= keys && i < names.size() && !shown->opening.empty() ? shown->opening[size_t(i - keys)] : 0;
}

int TStockOnHandRows::FieldIndex(const QString &name) const { return indexOf(names, name); }

bool TStockGroup::IsNull(int i) const
{
    const int count = int(keys.size());
    if (i < 0 || i >= count + int(sums.size()))
        return true;
    return i < count ? keys[size_t(i)].kind == Kind::Null : !summed[size_t(i - count)];
}

QString TStockGroup::Text(int i) const
{
    if (IsNull(i))
        return {};
    const int count = int(keys.size());
    if (i >= count)
        return FloatToText(sums[size_t(i - count)]);
    const Key &k = keys[size_t(i)];
    if (!k.made) {
        // an empty text is not a NULL
        k.text = k.bytes.empty() ? QStringLiteral("") : QString::fromUtf8(k.bytes.data(), qsizetype(k.bytes.size()));
        k.made = true;
    }
    return k.text;
}

QByteArrayView TStockGroup::Utf8View(int i) const
{
    if (i < 0 || i >= int(keys.size()) || keys[size_t(i)].kind != Kind::Text)
        return {};
    const Key &k = keys[size_t(i)];
    // a view of an empty text that is not null
    return k.bytes.empty() ? QByteArrayView("", 0) : QByteArrayView(k.bytes.data(), qsizetype(k.bytes.size()));
}

double TStockGroup::Number(int i) const
{
    if (IsNull(i))
        return 0;
    const int count = int(keys.size());
    return i < count ? Text(i).toDouble() : sums[size_t(i - count)];
}

// ---- the groups read on a thread ----

namespace {

qint64 &feedRule()
{
    static qint64 fromRows = 20000;
    return fromRows;
}

// Groups handed over at a time, and the blocks the reader may be ahead of the caller (about
// 6 MB of groups: enough that the reader goes on while the caller reads its layout and
// prices before the first line).
constexpr size_t kFeedBlock = 512;
constexpr size_t kFeedAhead = 16;

} // namespace

void SetStockFeedRule(qint64 fromRows) { feedRule() = fromRows; }

struct TStockOnHandFeed::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<TStockGroup>> blocks;
    // Blocks the caller is done with, written over by the reader: their strings and vectors
    // keep their room, so that a group costs no allocation once the first blocks are made.
    std::vector<std::vector<TStockGroup>> spare;
    bool finished = false; // the reader is done: the last group read, stopped, or failed
    bool stop = false;     // the caller wants no more
    bool readerWaits = false, callerWaits = false; // woken only when waiting
    std::exception_ptr failure;
    std::thread reader;
};

TStockOnHandFeed::TStockOnHandFeed(const QStringList &groupBy, const TStockMatch &match, const QStringList &sumOnly)
    : groupBy(groupBy), sumOnly(sumOnly), match(match), names(groupColumns(groupBy, sumOnly)),
      lastTexts(size_t(groupBy.size()))
{
    if (!startThread())
        here = std::make_unique<TStockOnHandRows>(groupBy, match, QDate(), sumOnly);
}

TStockOnHandFeed::~TStockOnHandFeed()
{
    if (!shared)
        return;
    {
        const std::lock_guard<std::mutex> hold(shared->lock);
        shared->stop = true;
        shared->changed.notify_all();
    }
    if (shared->reader.joinable())
        shared->reader.join();
}

bool TStockOnHandFeed::startThread()
{
    TfrmData &d = Data();
    if (RowReader::ThroughDriver() || !d.IsOpen() || d.TransactionDepth() > 0 || std::thread::hardware_concurrency() < 2)
        return false;
    const QString file = d.FileName();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    if (feedRule() > 0 && QueryFirstValue(QStringLiteral("select max(rowid) from cqstockbill")).toLongLong() < feedRule())
        return false;
    auto s = std::make_shared<Shared>();
    const auto read = [s, file, groupBy = groupBy, match = match, sumOnly = sumOnly] {
        sqlite3 *db = nullptr;
        try {
            if (OpenReadOnlySqlite(file, &db) != SQLITE_OK)
                throw DbError(QStringLiteral("无法打开数据库：") +
                              (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection")));
            sqlite3_busy_timeout(db, TfrmData::kBusyTimeoutMs);
            TStockOnHandRows rows(db, groupBy, match, sumOnly);
            std::vector<TStockGroup> out;
            size_t n = 0; // groups written into `out`
            const auto handOver = [&] {
                out.resize(n);
                std::unique_lock<std::mutex> hold(s->lock);
                while (!s->stop && s->blocks.size() >= kFeedAhead) {
                    s->readerWaits = true;
                    s->changed.wait(hold);
                    s->readerWaits = false;
                }
                if (s->stop)
                    return false;
                s->blocks.push_back(std::move(out));
                out = {};
                if (!s->spare.empty()) {
                    out = std::move(s->spare.back());
                    s->spare.pop_back();
                }
                if (s->callerWaits)
                    s->changed.notify_all();
                n = 0;
                return true;
            };
            while (rows.Next()) {
                if (n < out.size())
                    out[n] = rows.Group();
                else
                    out.push_back(rows.Group());
                if (++n == kFeedBlock && !handOver())
                    break;
            }
            if (n > 0)
                handOver();
        } catch (...) {
            const std::lock_guard<std::mutex> hold(s->lock);
            s->failure = std::current_exception();
        }
        if (db)
            sqlite3_close(db);
        const std::lock_guard<std::mutex> hold(s->lock);
        s->finished = true;
        s->changed.notify_all();
    };
    try {
        s->reader = std::thread(read);
    } catch (const std::system_error &) { // no thread to be had
        return false;
    }
    shared = std::move(s);
    return true;
}

bool TStockOnHandFeed::Next()
{
    if (here)
        return here->Next();
    if (at + 1 < block.size()) {
        ++at;
        return true;
    }
    const bool tookAny = !block.empty() || taken;
    at = 0;
    std::exception_ptr failed;
    {
        std::unique_lock<std::mutex> hold(shared->lock);
        if (!block.empty())
            shared->spare.push_back(std::move(block));
        block.clear();
        while (shared->blocks.empty() && !shared->finished) {
            shared->callerWaits = true;
            shared->changed.wait(hold);
            shared->callerWaits = false;
        }
        if (!shared->blocks.empty()) {
            block = std::move(shared->blocks.front());
            shared->blocks.pop_front();
            if (shared->readerWaits)
                shared->changed.notify_all();
            taken = true;
            return true;
        }
        failed = shared->failure;
    }
    if (!failed)
        return false;
    if (tookAny)
        std::rethrow_exception(failed);
    // Nothing read on the thread: the program's connection reads the groups.
    shared->reader.join();
    shared.reset();
    here = std::make_unique<TStockOnHandRows>(groupBy, match, QDate(), sumOnly);
    return here->Next();
}

QString TStockOnHandFeed::Text(int i) const
{
    if (here)
        return here->Text(i);
    const TStockGroup &g = group();
    if (i < 0 || i >= int(g.keys.size()) || g.keys[size_t(i)].kind != TStockGroup::Kind::Text)
        return g.Text(i);
    // Neighbouring groups mostly share a name, unit or warehouse: the same bytes give the
    // text made for the group before.
    TStockGroup::Key &last = lastTexts[size_t(i)];
    const std::string &bytes = g.keys[size_t(i)].bytes;
    if (!last.made || last.bytes != bytes) {
        last.bytes = bytes;
        last.text = g.Text(i);
        last.made = true;
    }
    return last.text;
}

const TStockGroup &TStockOnHandFeed::group() const
{
    static const TStockGroup none;
    if (here)
        return here->Group();
    return at < block.size() ? block[at] : none;
}

int TStockOnHandFeed::FieldIndex(const QString &name) const { return indexOf(names, name); }

bool TStockOnHandFeed::OnThread() const { return shared != nullptr; }

std::optional<double> StockCostPrice(const QString &model, const QString &spec)
{
    // The average leaves no value over a zero quantity instead of dividing by it.
    const QString average = QStringLiteral("case when sum(fqty)<>0 then sum(famount)/sum(fqty) end");
    const QString where = QStringLiteral("where ftype=1 and fxinghao=? and fguige=?");
    // An empty model or specification is the empty text, as the rows store it.
    const SqlArgs args = {StoredText(model), StoredText(spec)};
    QString text;
    if (SysParas.STOCKPRICEFROM == QLatin1String("0"))
        text = LookupField(QStringLiteral("cqproduct"), QStringLiteral("FStockPrice"),
                           QStringLiteral("where fxinghao=? and fguige=?"), args);
    else if (SysParas.STOCKPRICEFROM == QLatin1String("1"))
        text = LookupField(QStringLiteral("cqcgbill"), average, where, args);
    else if (SysParas.STOCKPRICEFROM == QLatin1String("2"))
        text = LookupField(QStringLiteral("cqstockbill"), average, where, args);
    if (text.isEmpty())
        return std::nullopt;
    return TryCellNumber(text);
}

} // namespace norix

namespace norix {

namespace {

QByteArray pairKey(const QString &model, const QString &spec)
{
    QByteArray key;
    TStockCostPrices::PairKey(model.toUtf8(), spec.toUtf8(), key);
    return key;
}

} // namespace

void TStockCostPrices::PairKey(QByteArrayView model, QByteArrayView spec, QByteArray &key)
{
    // Letters folded as the text columns compare them.
    key.resize(model.size() + 1 + spec.size());
    char *out = key.data();
    const auto put = [&out](QByteArrayView text) {
        for (const char c : text)
            *out++ = NocaseFold(c);
    };
    put(model);
    *out++ = '\0';
    put(spec);
}

TStockCostPrices::TStockCostPrices(const QList<std::pair<QString, QString>> &wanted)
{
    if (wanted.isEmpty())
        return;
    QSet<QByteArray> asked;
    for (const auto &[model, spec] : wanted)
        asked.insert(pairKey(model, spec));
    read(&asked);
}

TStockCostPrices::TStockCostPrices() { read(nullptr); }

void TStockCostPrices::read(const QSet<QByteArray> *asked)
{
    // Every price of the source in one pass, kept for the pairs asked for: the rows of a
    // pair are those its "=" would pick (a NULL model or specification matches nothing).
    QString sql;
    if (SysParas.STOCKPRICEFROM == QLatin1String("0"))
        // the first product of a pair, as the lookup of one pair takes it
        sql = QStringLiteral("select fxinghao, fguige, FStockPrice from cqproduct"
                             " where fxinghao is not null and fguige is not null order by rowid");
    else if (SysParas.STOCKPRICEFROM == QLatin1String("1") || SysParas.STOCKPRICEFROM == QLatin1String("2"))
        sql = QStringLiteral("select fxinghao, fguige, case when sum(fqty)<>0 then sum(famount)/sum(fqty) end from %1"
                             " where ftype=1 and fxinghao is not null and fguige is not null group by fxinghao, fguige")
                  .arg(SysParas.STOCKPRICEFROM == QLatin1String("1") ? QStringLiteral("cqcgbill")
                                                                     : QStringLiteral("cqstockbill"));
    else
        return;
    RowReader r(sql);
    QByteArray key;
    QByteArray spareModel, spareSpec;
    while (r.Next()) {
        PairKey(ValueUtf8(r, 0, spareModel), ValueUtf8(r, 1, spareSpec), key);
        if ((asked && !asked->contains(key)) || prices.contains(key))
            continue;
        const QString text = r.Text(2);
        prices.insert(key, text.isEmpty() ? std::nullopt : TryCellNumber(text));
    }
}

std::optional<double> TStockCostPrices::Price(const QString &model, const QString &spec) const
{
    return prices.value(pairKey(model, spec), std::nullopt);
}

std::optional<double> TStockCostPrices::Price(const QByteArray &key) const { return prices.value(key, std::nullopt); }

} // namespace norix
