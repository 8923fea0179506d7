/*
 * Makes a trading firm of a chosen number of sale lines in a database file and connects the data
 * module to it for the benchmarks. OpenFirmDatabase looks for a ready file in the cache; when
 * there is none, GenerateFirm creates one under a temporary name, Generator::run fills it, and the
 * file is then renamed. The steps of run share one random generator and the lists of partners and
 * products, so those two lists must be filled before the bills that draw on them. The seed depends
 * on the size alone, so the same size repeats the same draws.
 */
#include "FirmGenerator.h"
#include "core/uniData.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "core/uniUpgrade.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "schema/DatabaseComposer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace norix::bench {

namespace {

// Raise when the generated rows (or the file's journal mode) change: cached files of an older
// generator are not used.
constexpr int kGeneratorVersion = 2;
// Read in two places: sales() writes the large note with this many lines, and FirmLargeNote()
// finds it again by its last line number. It must stay above 9, the most lines an ordinary note
// gets.
constexpr int kLargeNoteLines = 500;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "firm generator: %s\n", qPrintable(what));
    std::exit(1);
}

// The C++ standard fixes the sequence of mt19937_64, but not the results of its distributions,
// which may differ between libraries. The ranges are therefore worked out here, and a seed gives
// the same draws on each platform. One more draw anywhere moves all the later ones.
class Rng {
public:
    explicit Rng(quint64 seed) : g(seed) {}
    int below(int n) { return n <= 1 ? 0 : int(g() % quint64(n)); }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53: the
    // result is at least 0 and always less than 1, which Skewed::pick relies on.
    double unit() { return double(g() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    std::mt19937_64 g;
};

// Picks 0 .. n-1 with weight 1 / (i + offset): a few customers and products take much of
// the trade, as in any firm.
class Skewed {
public:
    // Keeps running sums of the weights, so that pick() needs one draw and a binary search. With n
    // = 3 and offset 8 the weights 1/8, 1/9 and 1/10 give the sums 0.125, 0.236 and 0.336. A
    // larger offset makes the choice more even. n must be at least 1, since pick() reads the last
    // sum.
    Skewed(int n, double offset)
    {
        cumulative.reserve(size_t(n));
        double sum = 0;
        for (int i = 0; i < n; ++i)
            cumulative.push_back(sum += 1.0 / (i + offset));
    }
    int pick(Rng &r) const
    {
        // The draw is below 1, so x stays under the last sum and upper_bound finds an entry, never
        // the end. With sums of 0.125, 0.236 and 0.336, a draw of 0.5 gives x = 0.168, and the
        // first sum greater than that is at index 1.
        const double x = r.unit() * cumulative.back();
        return int(std::upper_bound(cumulative.begin(), cumulative.end(), x) - cumulative.begin());
    }

private:
    std::vector<double> cumulative;
};

double cents(double v) { return std::round(v * 100) / 100; }

// A prepared insert of some columns of a table; values are set by position, then added.
class Insert {
public:
    Insert(const QString &table, const QStringList &columns) : q(Data().Db()), values(size_t(columns.size()))
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        if (!q.prepare(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                       QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
            fail(q.lastError().text());
    }
    // The index is the column's place in the list given to the constructor and is not checked. A
    // value stays after add(), so a row that leaves a column unset repeats the one of the row
    // before.
    QVariant &operator[](int i) { return values[size_t(i)]; }
    // Empty texts go in as '' (a null text would bind NULL), as the forms write them.
    void add()
    {
        static const QVariant empty(QStringLiteral(""));
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            const bool nullText = v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull();
            q.bindValue(int(i), nullText ? empty : v);
        }
        if (!q.exec())
            fail(q.lastError().text());
    }

private:
    QSqlQuery q;
    std::vector<QVariant> values;
};

// Bill numbers as the numbering style "prefix + yyyyMMdd + counter" gives them, the
// counter starting again every day.
class BillNumbers {
public:
    // digits is the least width of the counter, not a limit: with 3 digits the first bill of 6 May
    // 2024 gets 20240506001 after its prefix, and the thousandth 202405061000.
    BillNumbers(const char *prefix, int digits) : p(QLatin1String(prefix)), width(digits) {}
    QString next(const QDate &d)
    {
        // Only the current day is remembered, so dates have to come in ascending order. Going back
        // to an earlier day would start at 1 again and repeat numbers already given.
        if (d != day) {
            day = d;
            counter = 0;
        }
        return p + d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(++counter, width, 10, QLatin1Char('0'));
    }

private:
    QString p;
    int width;
    QDate day;
    int counter = 0;
};

struct Partner {
    QString name, code, address, phone, linker, salesperson, contract;
};

// price is the list price from which the sale, cost, stock and purchase prices are worked out by a
// factor. material splits the list: false for the cables at its front, true for the raw materials
// after them.
struct Product {
    QString code, name, model, spec, unit;
    double price = 0;
    bool material = false;
};

const char *const kModels[] = {"YJV",   "YJV22", "VV",   "VV22",  "YJLV", "BV",    "BVR", "BVV",  "RVV",  "RVVP",
                               "KVV",   "KVVP",  "KVVR", "ZR-YJV", "NH-YJV", "BYJ", "RVS", "RYJS", "SYV",  "DJYVP",
                               "JKLYJ", "YC",    "YZ",   "BLV",   "YJY",  "ZC-BV", "WDZ-YJY", "MYJV", "YJV32", "VLV"};
const char *const kNames[] = {"电力电缆", "铠装电力电缆", "塑铜线", "护套线", "软电线", "屏蔽线", "控制电缆",
                              "阻燃电缆", "耐火电缆", "架空绝缘线", "橡套电缆", "同轴电缆", "计算机电缆", "铝芯电缆"};
const char *const kCores[] = {"1", "2", "3", "4", "5", "3+1", "3+2", "4+1", "2*2", "7", "10", "12", "19", "24"};
const char *const kSections[] = {"0.5", "0.75", "1", "1.5", "2.5", "4", "6", "10", "16", "25", "35", "50",
                                 "70", "95", "120", "150", "185", "240", "300", "400"};
const char *const kMaterials[] = {"铜杆", "铝杆", "PVC绝缘料", "PVC护套料", "XLPE绝缘料", "低烟无卤料", "镀锌钢带",
                                  "铜带", "包带", "填充绳", "色母", "线盘"};
// partnerName() has the lengths of these lists written as numbers: 20 cities, 20 words, 10
// customer kinds and 8 supplier kinds. A list made shorter without changing it there would be read
// past its end.
const char *const kCities[] = {"广州", "深圳", "东莞", "佛山", "中山", "珠海", "惠州", "江门", "肇庆", "清远",
                               "长沙", "南宁", "厦门", "福州", "杭州", "宁波", "苏州", "南京", "武汉", "成都"};
const char *const kFirmWords[] = {"宏达", "永盛", "华通", "联创", "信达", "金源", "恒丰", "瑞祥", "东方", "建业",
                                  "安泰", "鑫源", "嘉禾", "长城", "中联", "兴业", "天成", "海特", "德润", "百川"};
const char *const kFirmKinds[] = {"电气有限公司", "机电设备有限公司", "建筑工程有限公司", "五金电料行", "电力工程公司",
                                  "照明电器厂", "房地产开发有限公司", "机械制造有限公司", "电线电缆经营部", "物业管理有限公司"};
const char *const kSupplierKinds[] = {"电缆材料有限公司", "铜业有限公司", "塑胶化工有限公司", "电线电缆厂",
                                      "金属制品有限公司", "包装材料厂", "物流有限公司", "贸易有限公司"};
const char *const kStaff[] = {"张伟", "王芳", "李强", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴娜", "徐亮", "孙丽"};
const char *const kDrivers[] = {"老王", "小李", "阿强", "陈师傅", "刘师傅", "黄师傅"};
const char *const kPlates[] = {"粤A12345", "粤A56789", "粤S88888", "粤B23456", "粤E66666", "粤A9K321"};
const char *const kColors[] = {"黑", "红", "黄", "绿", "蓝", "白", "黄绿", ""};
const char *const kPacks[] = {"100米/卷", "200米/卷", "盘装", "木盘", "散装"};
const char *const kPayStyles[] = {"现金", "转账", "承兑汇票", "支票"};

template <size_t N>
QString pick(Rng &r, const char *const (&list)[N])
{
    return QString::fromUtf8(list[r.below(int(N))]);
}

// Counts through the lists like the digits of a number: the city changes fastest, then the word,
// then the kind. Number 425 takes city 5 (425 % 20), word 1 (425 / 20 = 21, % 20) and kind 1 (425
// / 400). It takes no random draw, so FirmCustomer() can give a name without the database.
QString partnerName(int i, bool supplier)
{
    QString name = QString::fromUtf8(kCities[i % 20]) + QString::fromUtf8(kFirmWords[(i / 20) % 20]);
    name += supplier ? QString::fromUtf8(kSupplierKinds[(i / 400) % 8]) : QString::fromUtf8(kFirmKinds[(i / 400) % 10]);
    // The 20 * 20 * 10 customer names are used up at 4000; from there a branch number keeps them
    // apart, 2 for numbers 4000 to 7999.
    if (i >= 4000)
        name += QString::number(i / 4000 + 1) + QStringLiteral("分公司");
    return name;
}

struct Accounts {
    QStringList numbers = {QStringLiteral("1001"), QStringLiteral("62220200001"), QStringLiteral("62170000002"),
                           QStringLiteral("62284800003")};
};

// A bill of lines: its header and the sum of its amounts.
struct NoteHead {
    int id = 0;
    QString billNo;
    QDate date;
    int customer = 0;
    double total = 0;
    QString status;
    QString contract, invoice;
};

// One receipt or payment, collected while the bills are written and inserted later by money().
// partner is an index into the vector handed to money(), and forBill is empty when the money names
// no single bill. contract reaches the table for receipts only.
struct MoneyRow {
    QDate date;
    int partner;
    double amount;
    QString forBill, contract, invoice;
    int ftype;
};

class Generator {
public:
    Generator(const FirmSize &s) : size(s), rng(20240101u + quint64(s.saleLines)) {}
    void run();

private:
    FirmSize size;
    Rng rng;
    QDate first, last;
    // Filled by run() before the first row, so a date's text is made once and not for each row.
    // dayText() finds it by its distance from first without a check, so a date must lie from first
    // to the day after last.
    std::vector<QString> dayTexts; // index: days from first
    std::vector<Partner> customers, suppliers;
    std::vector<Product> products;  // cables first, then materials
    int cableCount = 0;
    Accounts accounts;

    const QString &dayText(const QDate &d) { return dayTexts[size_t(first.daysTo(d))]; }
    QString moment(const QDate &d) { return dayText(d) + QStringLiteral(" %1:%2:%3").arg(rng.between(8, 18), 2, 10, QLatin1Char('0')).arg(rng.below(60), 2, 10, QLatin1Char('0')).arg(rng.below(60), 2, 10, QLatin1Char('0')); }
    QString status(const QDate &d, bool signBack);
    void partners();
    void productRows();
    void sales();
    void stock();
    void purchases();
    void finance();
    void money(const char *table, const char *prefix, const char *billColumn, std::vector<MoneyRow> &rows,
               const std::vector<Partner> &partners);
};

// The cases are tried in order and the first that hits wins. Of the older sales 2% are voided, and
// half of the rest are signed back, which leaves 49% signed back and 49% audited. In the last 30
// days, 40% of those not voided stay unaudited before signing back is tried.
QString Generator::status(const QDate &d, bool signBack)
{
    if (rng.chance(0.02))
        return QStringLiteral("已作废");
    if (d.daysTo(last) < 30 && rng.chance(0.4))
        return QStringLiteral("未审核");
    if (signBack && rng.chance(0.5))
        return QStringLiteral("已签回");
    return QStringLiteral("已审核");
}

void Generator::partners()
{
    Insert ins(QStringLiteral("picuslink"),
               {"FParentID", "FName", "FIndex", "FBianma", "faddress", "fphone", "ffax", "fcity", "flinker",
                "FYEWUYUAN", "FZHEKOU", "fadddate"});
    // Serves customers (parent 1) and suppliers (parent 2). The vector and the table are filled in
    // one pass, so element i is the row with FIndex i + 1; customer 0 has the code C00001.
    auto make = [&](int n, int parent, const char *codePrefix, std::vector<Partner> &out) {
        for (int i = 0; i < n; ++i) {
            Partner p;
            const QString city = QString::fromUtf8(kCities[i % 20]);
            p.name = partnerName(i, parent == 2);
            p.code = QStringLiteral("%1%2").arg(QLatin1String(codePrefix)).arg(i + 1, 5, 10, QLatin1Char('0'));
            p.address = city + QStringLiteral("市%1路%2号").arg(QString::fromUtf8(kFirmWords[rng.below(20)])).arg(rng.between(1, 300));
            p.phone = QStringLiteral("0%1-%2").arg(rng.between(20, 799)).arg(rng.between(20000000, 89999999));
            p.linker = pick(rng, kStaff);
            p.salesperson = pick(rng, kStaff);
            out.push_back(p);
            ins[0] = parent;
            ins[1] = p.name;
            ins[2] = i + 1;
            ins[3] = p.code;
            ins[4] = p.address;
            ins[5] = p.phone;
            ins[6] = p.phone;
            ins[7] = city;
            ins[8] = p.linker;
            ins[9] = p.salesperson;
            ins[10] = 1.0;
            ins[11] = dayText(first);
            ins.add();
        }
    };
    make(size.customers, 1, "C", customers);
    make(size.suppliers, 2, "S", suppliers);
}

void Generator::productRows()
{
    Data().Exec(QStringLiteral("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values"
                               " (2, 0, '电线电缆', 0, 2), (3, 0, '原材料', 0, 3)"));
    Insert ins(QStringLiteral("cqproduct"),
               {"FModelID", "FClassID", "FIndex", "FBianma", "FXinghao", "FGuige", "FName", "FUnit", "FSalePrice1",
                "FCBPrice", "FProcurePrice", "FStockPrice", "FWeight"});
    // One in fifty products is a material, but at least 12, so that each entry of kMaterials
    // occurs. 10000 products give 200 materials and 9800 cables; a firm of 100 products gives 12
    // and 88. With 12 products or fewer no cable would be left for sales() to pick.
    const int materials = std::max(12, size.products / 50);
    cableCount = size.products - materials;
    const int models = int(std::size(kModels));
    for (int i = 0; i < size.products; ++i) {
        Product p;
        if (i < cableCount) {
            // model i % models, its specifications one after another
            const int m = i % models;
            // Product i = 1000 is model 10 with k = 33: core entry 5 (33 % 14) and section entry 2
            // (33 / 14), which reads 3+1*1. Each model has 14 * 20 = 280 such pairs, so the first
            // 8400 cables differ; from there the suffix -1 is added, then -2.
            const int k = i / models;
            p.model = QString::fromUtf8(kModels[m]);
            const int cores = k % int(std::size(kCores));
            const int section = (k / int(std::size(kCores))) % int(std::size(kSections));
            p.spec = QString::fromUtf8(kCores[cores]) + QLatin1Char('*') + QString::fromUtf8(kSections[section]);
            if (k >= int(std::size(kCores)) * int(std::size(kSections)))
                p.spec += QStringLiteral("-%1").arg(k / (int(std::size(kCores)) * int(std::size(kSections))));
            p.name = QString::fromUtf8(kNames[m % int(std::size(kNames))]);
            p.unit = QStringLiteral("米");
            // Grows with the places of section and cores in their lists, not with the sizes they
            // name. For section 2 and cores 5 it is 0.8 + 1.35^2 * 6 * 0.3 = 4.0805, rounded to
            // 4.08.
            p.price = cents(0.8 + std::pow(1.35, section) * (1 + cores) * 0.3);
        } else {
            const int j = i - cableCount;
            p.model = QString::fromUtf8(kMaterials[j % int(std::size(kMaterials))]);
            p.spec = QStringLiteral("%1#").arg(j / int(std::size(kMaterials)) + 1);
            p.name = p.model;
            p.unit = QStringLiteral("KG");
            p.price = cents(5 + rng.unit() * 60);
            p.material = true;
        }
        p.code = QStringLiteral("P%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        products.push_back(p);
        ins[0] = i + 1;
        ins[1] = p.material ? 3 : 2;
        ins[2] = i + 1;
        ins[3] = p.code;
        ins[4] = p.model;
        ins[5] = p.spec;
        ins[6] = p.name;
        ins[7] = p.unit;
        // Prices go in as texts. QString::number keeps six significant digits, which holds two
        // decimals below 10000; a cable costs at most about 1258.5.
        ins[8] = QString::number(p.price);
        ins[9] = QString::number(cents(p.price * 0.82));
        ins[10] = QString::number(cents(p.price * 0.8));
        ins[11] = QString::number(cents(p.price * 0.8));
        ins[12] = QString::number(cents(p.price * 0.05));
        ins.add();
    }
}

void Generator::sales()
{
    const QStringList lineColumns = {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "fcsbianma", "faddress",
                                     "fcsphone", "fcslinker", "fzhidan", "fzhidantime", "fyewuyuan", "fmemo", "forderno",
                                     "fcontractno", "finvoiceno", "fpaystyle", "fsiji", "fchepai", "fstock", "fdayin",
                                     "FBillStatus", "fbianma", "fname", "fxinghao", "fguige", "fcolor", "fpack", "funit",
                                     "FBatchNo", "fqty", "fprice", "famount", "FWeight", "FGRCB", "FAmountBefore",
                                     "FQuoteInterID", "FQuoteEntryID", "FOutQty"};
    Insert sale(QStringLiteral("cqsalebill"), lineColumns);
    Insert order(QStringLiteral("cqorderbill"),
                 {"FInterID", "FEntryID", "fbillno", "FDate", "fcs", "fcontractno", "faddress", "fcsphone", "fcslinker",
                  "fzhidan", "fyewuyuan", "FBillStatus", "fbianma", "fname", "fxinghao", "fguige", "fcolor", "fpack",
                  "funit", "fjhdate", "fqty", "fprice", "famount", "FOutQty", "FNoOutQty"});
    Insert stockIn(QStringLiteral("cqstockbill"),
                   {"finterid", "fentryid", "ftype", "fbillno", "fdate", "FStyle", "fbianma", "fname", "fxinghao", "fguige",
                    "fqty", "funit", "fcolor", "fpack", "fstock", "fprice", "famount", "fzhidan", "FSaleInterID",
                    "FSaleEntryID", "fautoid", "fautotypeid", "FBillStatus", "fmemo"});

    const Skewed pickCustomer(size.customers, 8);
    const Skewed pickProduct(cableCount, 30);
    const int days = int(first.daysTo(last)) + 1;
    // An ordinary note has 1 to 9 lines, 5 on average, so this estimates the number of notes. It
    // sets the width of the counters and the place of the large note; the loop itself ends on the
    // lines, not on this number.
    const int notes = std::max(1, size.saleLines / 5);
    const int perDay = notes / days + 1;
    BillNumbers noteNo("XS-", perDay > 999 ? 4 : 3), returnNo("TH-", 3), orderNo("DD-", perDay > 999 ? 4 : 3),
        stockNo("JC-", 3);

    std::vector<MoneyRow> receipts;
    receipts.reserve(size_t(notes));
    // Stock bills of returns count from 1000001, apart from the ids stock() gives in the same
    // table from 1 upwards.
    int lines = 0, bill = 0, orderId = 0, stockId = 1000000;
    // lines is less than size.saleLines inside the loop, so the day offset is at most days - 1 and
    // no note falls after last. The product is taken in 64 bits: a million lines by 2200 days
    // would pass the range of a 32-bit int. The days never go back, as BillNumbers needs.
    for (int k = 0; lines < size.saleLines; ++k) {
        // Days follow the lines written, so the notes fill the years whatever their sizes.
        const QDate d = first.addDays(qint64(lines) * days / size.saleLines);
        // Halfway, one project takes a note of 500 lines (the print benchmark prints it).
        const bool large = k == notes / 2 && size.saleLines >= 5000;
        const bool isReturn = !large && rng.chance(0.03);
        NoteHead h;
        h.id = ++bill;
        h.date = d;
        h.customer = pickCustomer.pick(rng);
        const Partner &c = customers[size_t(h.customer)];
        h.billNo = isReturn ? returnNo.next(d) : noteNo.next(d);
        h.status = status(d, !isReturn);
        if (h.customer < size.customers / 10 && rng.chance(0.6))
            h.contract = QStringLiteral("HT-%1-%2").arg(d.year()).arg(c.code);
        if (!isReturn && rng.chance(0.4))
            h.invoice = QStringLiteral("FP%1%2").arg(d.toString(QStringLiteral("yyyyMM")), c.code);
        if (large)
            h.status = QStringLiteral("已审核");
        // Cut to the lines still missing, so the table ends with exactly size.saleLines lines; the
        // last note may be shorter than drawn.
        const int n = std::min(large ? kLargeNoteLines : isReturn ? rng.between(1, 3) : rng.between(1, 9),
                               size.saleLines - lines);
        // An order comes before some notes: its lines are the note's, delivered in full.
        const bool fromOrder = !isReturn && rng.chance(0.15);
        QString orderBillNo;
        if (fromOrder) {
            ++orderId;
            orderBillNo = orderNo.next(d);
        }
        const QString made = moment(d);
        const QString clerk = pick(rng, kStaff);
        const QString driver = pick(rng, kDrivers), plate = pick(rng, kPlates), pay = pick(rng, kPayStyles);
        const QString memo = rng.chance(0.1) ? QStringLiteral("急单，请尽快安排送货") : QString();
        const int sign = isReturn ? -1 : 1;
        for (int e = 1; e <= n; ++e) {
            const Product &p = products[size_t(pickProduct.pick(rng))];
            const double qty = double(rng.between(1, 40) * (p.price > 50 ? 5 : 50));
            const double price = cents(p.price * (0.9 + 0.2 * rng.unit()));
            const double amount = cents(qty * price);
            const QString color = pick(rng, kColors), pack = pick(rng, kPacks);
            h.total += sign * amount;
            if (fromOrder) {
                order[0] = orderId;
                order[1] = e;
                order[2] = orderBillNo;
                order[3] = dayText(d);
                order[4] = c.name;
                order[5] = h.contract;
                order[6] = c.address;
                order[7] = c.phone;
                order[8] = c.linker;
                order[9] = clerk;
                order[10] = c.salesperson;
                order[11] = h.status == QLatin1String("已作废") ? h.status : QStringLiteral("已审核");
                order[12] = p.code;
                order[13] = p.name;
                order[14] = p.model;
                order[15] = p.spec;
                order[16] = color;
                order[17] = pack;
                order[18] = p.unit;
                order[19] = dayText(d);
                order[20] = qty;
                order[21] = price;
                order[22] = amount;
                order[23] = qty;
                order[24] = 0.0;
                order.add();
            }
            sale[0] = h.id;
            sale[1] = e;
            sale[2] = isReturn ? 2 : 1;
            sale[3] = h.billNo;
            sale[4] = dayText(d);
            sale[5] = c.name;
            sale[6] = c.code;
            sale[7] = c.address;
            sale[8] = c.phone;
            sale[9] = c.linker;
            sale[10] = clerk;
            sale[11] = made;
            sale[12] = c.salesperson;
            sale[13] = memo;
            sale[14] = orderBillNo;
            sale[15] = h.contract;
            sale[16] = h.invoice;
            sale[17] = pay;
            sale[18] = isReturn ? QString() : driver;
            sale[19] = isReturn ? QString() : plate;
            sale[20] = QStringLiteral("成品仓库");
            sale[21] = h.status == QLatin1String("未审核") ? QString() : clerk;
            sale[22] = h.status;
            sale[23] = p.code;
            sale[24] = p.name;
            sale[25] = p.model;
            sale[26] = p.spec;
            sale[27] = color;
            sale[28] = pack;
            sale[29] = p.unit;
            sale[30] = rng.chance(0.3) ? QStringLiteral("B%1").arg(rng.between(10000, 99999)) : QString();
            sale[31] = sign * qty;
            sale[32] = price;
            sale[33] = sign * amount;
            sale[34] = sign * cents(qty * p.price * 0.05);
            sale[35] = cents(p.price * 0.82);
            sale[36] = sign * amount;
            sale[37] = fromOrder ? orderId : 0;
            sale[38] = fromOrder ? e : 0;
            sale[39] = isReturn ? -qty : 0.0;
            sale.add();
            // A return writes its stock-in bill, audited, one line a line.
            if (isReturn) {
                if (e == 1)
                    ++stockId;
                stockIn[0] = stockId;
                stockIn[1] = e;
                stockIn[2] = 1;
                stockIn[3] = stockNo.next(d);
                stockIn[4] = dayText(d);
                stockIn[5] = QStringLiteral("销售退货");
                stockIn[6] = p.code;
                stockIn[7] = p.name;
                stockIn[8] = p.model;
                stockIn[9] = p.spec;
                // Positive, as the goods come back in, while the sale line of the same return
                // holds -qty.
                stockIn[10] = qty;
                stockIn[11] = p.unit;
                stockIn[12] = color;
                stockIn[13] = pack;
                stockIn[14] = QStringLiteral("成品仓库");
                stockIn[15] = price;
                stockIn[16] = amount;
                stockIn[17] = clerk;
                stockIn[18] = h.id;
                stockIn[19] = e;
                stockIn[20] = h.id;
                stockIn[21] = 105;
                stockIn[22] = h.status == QLatin1String("已作废") ? h.status : QStringLiteral("已审核");
                stockIn[23] = QString();
                stockIn.add();
            }
        }
        lines += n;
        // Most notes are paid within two months, some in part; receipts after the last
        // day are not there yet.
        if (!isReturn && h.status != QLatin1String("已作废") && rng.chance(0.92)) {
            // A receipt after last is dropped, so the newest notes stay open more often. The
            // braces below evaluate their items from left to right, which fixes the order of the
            // draws.
            const QDate paid = d.addDays(rng.between(0, 60));
            if (paid <= last)
                receipts.push_back({paid, h.customer, cents(h.total * (rng.chance(0.8) ? 1.0 : 0.5 + 0.5 * rng.unit())),
                                    rng.chance(0.5) ? h.billNo : QString(), h.contract, h.invoice, 1});
        }
    }
    // Opening receivables of the customers the firm had before its first day (stored negated,
    // without a status).
    for (int i = 0; i < size.customers; ++i)
        if (rng.chance(0.3))
            receipts.push_back({first, i, -cents(1000 + rng.unit() * 50000), QString(), QString(), QString(), 2});
    money("cqsaleshoukuan", "SK-", "foutstockno", receipts, customers);
}

// Receipts or payments by date: ftype 1 bills with a status, opening rows (ftype 2) without.
void Generator::money(const char *table, const char *prefix, const char *billColumn, std::vector<MoneyRow> &rows,
                      const std::vector<Partner> &partners)
{
    // Sorted by date in the caller's vector, because the bill numbers need ascending days. A
    // stable sort keeps rows of one day in the order they were added, so the ids do not depend on
    // the library's sort.
    std::stable_sort(rows.begin(), rows.end(), [](const MoneyRow &a, const MoneyRow &b) { return a.date < b.date; });
    const bool sales = QLatin1String(table) == QLatin1String("cqsaleshoukuan");
    QStringList columns = {"FInterID", "fdate", "fbillno", "faccount", QLatin1String(billColumn), "fcs", "fcsbianma",
                           "FInvoiceNo", "fzhidan", "fyewuyuan", "fmemo", "ftype", "fstyle", "FBillStatus", "famount"};
    if (sales)
        columns << QStringLiteral("fcontractno");
    Insert ins(QLatin1String(table), columns);
    BillNumbers numbers(prefix, 3);
    int id = 0;
    for (const MoneyRow &r : rows) {
        const Partner &p = partners[size_t(r.partner)];
        // Opening rows take no number, account, style or status, and so they leave the day's
        // counter alone.
        const bool opening = r.ftype == 2;
        ins[0] = ++id;
        ins[1] = dayText(r.date);
        ins[2] = opening ? QString() : numbers.next(r.date);
        ins[3] = opening ? QString() : accounts.numbers.at(rng.below(int(accounts.numbers.size())));
        ins[4] = r.forBill;
        ins[5] = p.name;
        ins[6] = p.code;
        ins[7] = r.invoice;
        ins[8] = pick(rng, kStaff);
        ins[9] = p.salesperson;
        ins[10] = opening ? QStringLiteral("期初") : (r.forBill.isEmpty() ? QString() : QStringLiteral("由送货单生成"));
        ins[11] = r.ftype;
        ins[12] = opening ? QString() : pick(rng, kPayStyles);
        ins[13] = opening ? QString() : status(r.date, false);
        ins[14] = r.amount;
        if (sales)
            ins[15] = r.contract;
        ins.add();
    }
}

void Generator::stock()
{
    // Production into the finished-goods store, a few goods out by hand, and the materials
    // in and out of the material store: about a tenth of the sale lines.
    Insert ins(QStringLiteral("cqstockbill"),
               {"finterid", "fentryid", "ftype", "fbillno", "fdate", "FStyle", "fbianma", "fname", "fxinghao", "fguige",
                "fqty", "funit", "fcolor", "fpack", "fstock", "fprice", "famount", "fzhidan", "FBillStatus", "fdepartment",
                "fbatchno", "fstockplace"});
    const Skewed pickProduct(cableCount, 30);
    const int lines = size.saleLines / 10;
    const int days = int(first.daysTo(last)) + 1;
    BillNumbers in("JC-", 3), out("CC-", 3), mIn("JK-", 3), mOut("CK-", 3);
    int id = 0;
    for (int done = 0; done < lines;) {
        const QDate d = first.addDays(qint64(done) * days / lines);
        const int kindPick = rng.below(10);
        // Out of ten: six production bills in (1), one other bill out (2), two issues of material
        // (12) and one purchase of material in (11).
        const int ftype = kindPick < 6 ? 1 : (kindPick < 7 ? 2 : (kindPick < 9 ? 12 : 11));
        const bool material = ftype >= 11;
        const QString no = ftype == 1 ? in.next(d) : ftype == 2 ? out.next(d) : ftype == 11 ? mIn.next(d) : mOut.next(d);
        const QString st = status(d, false);
        const QString clerk = pick(rng, kStaff);
        const int n = std::min(rng.between(1, 8), lines - done);
        ++id;
        for (int e = 1; e <= n; ++e) {
            // Materials lie behind the cables in products, so cableCount plus a draw below their
            // number reaches just them. They are picked evenly, the cables by weight.
            const Product &p = material ? products[size_t(cableCount + rng.below(size.products - cableCount))]
                                        : products[size_t(pickProduct.pick(rng))];
            // Goods going out are stored with negative quantity and amount, so a plain sum gives
            // the net movement.
            const int sign = (ftype == 2 || ftype == 12) ? -1 : 1;
            const double qty = double(rng.between(1, 40) * (material ? 25 : 100));
            const double price = cents(p.price * 0.8);
            ins[0] = id;
            ins[1] = e;
            ins[2] = ftype;
            ins[3] = no;
            ins[4] = dayText(d);
            ins[5] = ftype == 1 ? QStringLiteral("生产入库") : ftype == 2 ? QStringLiteral("其他出库")
                     : ftype == 11 ? QStringLiteral("采购入库") : QStringLiteral("生产领料");
            ins[6] = p.code;
            ins[7] = p.name;
            ins[8] = p.model;
            ins[9] = p.spec;
            ins[10] = sign * qty;
            ins[11] = p.unit;
            ins[12] = material ? QString() : pick(rng, kColors);
            ins[13] = material ? QString() : pick(rng, kPacks);
            ins[14] = material ? QStringLiteral("原材仓库") : QStringLiteral("成品仓库");
            ins[15] = price;
            ins[16] = sign * cents(qty * price);
            ins[17] = clerk;
            ins[18] = st;
            ins[19] = material ? QStringLiteral("生产部") : QStringLiteral("仓库");
            ins[20] = material ? QString() : QStringLiteral("B%1").arg(rng.between(10000, 99999));
            ins[21] = QStringLiteral("%1区%2架").arg(QChar(u'A' + rng.below(6))).arg(rng.between(1, 20));
            ins.add();
        }
        done += n;
    }
}

void Generator::purchases()
{
    Insert ins(QStringLiteral("cqcgbill"),
               {"FInterID", "FEntryID", "FType", "FBillNo", "FInvoiceNo", "FDate", "FCS", "fstock", "fzhidan", "fyewuyuan",
                "FMemo", "FBillStatus", "FBianma", "FName", "FXinghao", "FGuige", "FUnit", "fbatchno", "FQty", "FPrice",
                "FAmount"});
    const Skewed pickSupplier(size.suppliers, 3);
    const int lines = size.saleLines / 20;
    const int days = int(first.daysTo(last)) + 1;
    BillNumbers buy("CG-", 3), back("CT-", 3);
    std::vector<MoneyRow> payments;
    int id = 0;
    for (int done = 0; done < lines;) {
        const QDate d = first.addDays(qint64(done) * days / lines);
        const bool isReturn = rng.chance(0.02);
        const int supplier = pickSupplier.pick(rng);
        const Partner &s = suppliers[size_t(supplier)];
        const QString no = isReturn ? back.next(d) : buy.next(d);
        const QString st = status(d, false);
        const QString invoice = rng.chance(0.7) ? QStringLiteral("JX%1%2").arg(d.toString(QStringLiteral("yyyyMM")), s.code)
                                                : QString();
        const QString clerk = pick(rng, kStaff);
        const int n = std::min(rng.between(1, 6), lines - done);
        const int sign = isReturn ? -1 : 1;
        double total = 0;
        ++id;
        for (int e = 1; e <= n; ++e) {
            // materials mostly, some cables bought in for resale
            const Product &p = rng.chance(0.8) ? products[size_t(cableCount + rng.below(size.products - cableCount))]
                                               : products[size_t(rng.below(cableCount))];
            const double qty = double(rng.between(1, 40) * (p.material ? 250 : 100));
            const double price = cents(p.price * 0.78);
            const double amount = cents(qty * price);
            total += sign * amount;
            ins[0] = id;
            ins[1] = e;
            ins[2] = isReturn ? 2 : 1;
            ins[3] = no;
            ins[4] = invoice;
            ins[5] = dayText(d);
            ins[6] = s.name;
            ins[7] = p.material ? QStringLiteral("原材仓库") : QStringLiteral("成品仓库");
            ins[8] = clerk;
            ins[9] = s.salesperson;
            ins[10] = QString();
            ins[11] = st;
            ins[12] = p.code;
            ins[13] = p.name;
            ins[14] = p.model;
            ins[15] = p.spec;
            ins[16] = p.unit;
            ins[17] = QString();
            ins[18] = sign * qty;
            ins[19] = price;
            ins[20] = sign * amount;
            ins.add();
        }
        done += n;
        if (!isReturn && st != QLatin1String("已作废") && rng.chance(0.9)) {
            // Purchases are paid in full, 5 to 45 days later; a payment that would fall after last
            // is left out.
            const QDate paid = d.addDays(rng.between(5, 45));
            if (paid <= last)
                payments.push_back({paid, supplier, cents(total), rng.chance(0.5) ? no : QString(), QString(), invoice, 1});
        }
    }
    for (int i = 0; i < size.suppliers; ++i)
        if (rng.chance(0.3))
            payments.push_back({first, i, -cents(5000 + rng.unit() * 200000), QString(), QString(), QString(), 2});
    money("cqcgfukuan", "FK-", "finstockno", payments, suppliers);
}

void Generator::finance()
{
    Insert account(QStringLiteral("cqcwaccount"), {"FItemID", "FNAME", "FBANK", "FACCOUNT", "FBALANCE"});
    const QStringList names = {QStringLiteral("现金"), QStringLiteral("基本户"), QStringLiteral("一般户"), QStringLiteral("备用户")};
    const QStringList banks = {QString(), QStringLiteral("工商银行"), QStringLiteral("建设银行"), QStringLiteral("农业银行")};
    for (int i = 0; i < 4; ++i) {
        account[0] = i + 1;
        account[1] = names.at(i);
        account[2] = banks.at(i);
        account[3] = accounts.numbers.at(i);
        account[4] = double(10000 * (i + 1));
        account.add();
    }
    Insert ins(QStringLiteral("piperfinance"),
               {"FItemID", "fdate", "fbillno", "faccount", "fzhidan", "fjingshou", "fmemo", "ftype", "fstyle", "FBillStatus",
                "famount"});
    const QStringList incomes = {QStringLiteral("废料收入"), QStringLiteral("利息收入"), QStringLiteral("其他收入")};
    const QStringList expenses = {QStringLiteral("运费"), QStringLiteral("水电费"), QStringLiteral("工资"), QStringLiteral("房租"),
                                  QStringLiteral("办公费"), QStringLiteral("差旅费")};
    const int rows = std::max(10, size.saleLines / 200);
    const int days = int(first.daysTo(last)) + 1;
    BillNumbers income("SR-", 3), expense("ZC-", 3);
    for (int i = 0; i < rows; ++i) {
        const QDate d = first.addDays(qint64(i) * days / rows);
        const bool in = rng.chance(0.2);
        ins[0] = i + 1;
        ins[1] = dayText(d);
        ins[2] = in ? income.next(d) : expense.next(d);
        ins[3] = accounts.numbers.at(rng.below(4));
        ins[4] = pick(rng, kStaff);
        ins[5] = pick(rng, kStaff);
        ins[6] = QString();
        ins[7] = in ? 1 : 2;
        ins[8] = in ? incomes.at(rng.below(3)) : expenses.at(rng.below(6));
        ins[9] = status(d, false);
        const double amount = cents(100 + rng.unit() * 20000);
        // Expenses are stored negative and income positive, so a sum over the column gives the
        // balance of both.
        ins[10] = in ? amount : -amount;
        ins.add();
    }
}

void Generator::run()
{
    last = FirmLastDay();
    // For two years up to 2024-12-31 this gives 2023-01-01: the same day two years back, plus one,
    // so that the span is whole years.
    first = last.addYears(-size.years).addDays(1);
    for (QDate d = first; d <= last.addDays(1); d = d.addDays(1))
        dayTexts.push_back(DateText(d));

    // The rows go in without the indexes of the bill tables; those are made after, as the
    // shipped schema declares them.
    const QString tables = QStringLiteral("'cqsalebill','cqorderbill','cqsaleshoukuan','cqstockbill','cqcgbill',"
                                          "'cqcgfukuan','piperfinance','picuslink','cqproduct'");
    QStringList indexSql, indexNames;
    {
        // Read from the database itself, so an index added to the schema on these tables is
        // handled too. Indexes without sql are those SQLite makes for keys and unique columns;
        // they cannot be dropped and stay. The table names are compared with case.
        QSqlQuery q = Data().Exec(QStringLiteral("select name, sql from sqlite_master where type='index' and sql is not null"
                                                 " and tbl_name in (") + tables + QLatin1Char(')'));
        // Both lists are filled and the query is gone before the first drop, since SQLite refuses
        // to drop an index while a select is still being read.
        while (q.next()) {
            indexNames << q.value(0).toString();
            indexSql << q.value(1).toString();
        }
    }
    // One transaction holds all the rows; otherwise SQLite would commit each insert by itself,
    // which is far slower.
    DbTransaction t;
    for (const QString &n : indexNames)
        Data().Exec(QStringLiteral("drop index ") + n);
    Data().Exec(QStringLiteral("update cqcompanyinfo set FCName=?, FCAddress=?, FCPhone=?, FCFax=? where FItemID=1"),
                {QStringLiteral("澄犀电线电缆有限公司"), QStringLiteral("广东省佛山市南海区电缆工业园8号"),
                 QStringLiteral("0757-88886666"), QStringLiteral("0757-88886667")});
    partners();
    productRows();
    sales();
    stock();
    purchases();
    finance();
    for (const QString &sql : indexSql)
        Data().Exec(sql);
    t.commit();
    // Comes after the indexes are back, as analyze gathers its figures for the query planner from
    // them and stores the result in the file.
    Data().Exec(QStringLiteral("analyze"));
}

// An empty variable counts as not set. Next comes the folder compiled in, and without one a folder
// under the system's temporary path.
QString cacheFolder()
{
    // A folder the caller names comes first (bench/run-window-table.sh names its own).
    if (const QString named = qEnvironmentVariable("NORIX_FIRM_CACHE"); !named.isEmpty())
        return named;
#ifdef NORIX_BENCH_CACHE_DIR
    return QStringLiteral(NORIX_BENCH_CACHE_DIR);
#else
    return QDir::tempPath() + QStringLiteral("/norix-bench-cache");
#endif
}

} // namespace

// Partners and products grow with the square root of the lines, up to a million lines; beyond that
// only the lines grow. 250000 lines give sqrt(0.25) = 0.5, so 1000 customers, 100 suppliers and
// 5000 products. The floors hold small firms at a size where the steps still have something to
// pick from.
FirmSize FirmOfLines(int saleLines)
{
    FirmSize s;
    s.saleLines = std::max(100, saleLines);
    const double f = std::min(1.0, double(s.saleLines) / 1000000.0);
    s.customers = std::max(20, int(2000 * std::sqrt(f)));
    s.suppliers = std::max(5, int(200 * std::sqrt(f)));
    s.products = std::max(100, int(10000 * std::sqrt(f)));
    return s;
}

QDate FirmLastDay() { return QDate(2024, 12, 31); }

// Counts from 0 and gives the name partners() writes for element i; i is not checked against the
// firm's size.
QString FirmCustomer(int i) { return partnerName(i, false); }

QString FirmLargeNote()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FInterID from cqsalebill where FEntryID=? and ftype=1 limit 1"),
                              {kLargeNoteLines});
    return q.next() ? q.value(0).toString() : QString();
}

void GenerateFirm(const QString &file, const FirmSize &size)
{
    QFile::remove(file);
    // This folder is deleted when the function returns, so a caller that goes on working must set
    // the program folder again, as OpenFirmDatabase() does.
    QTemporaryDir home;
    SetProgramFolder(home.path());
    QString err;
    if (!CreateDatabase(file, &err) || !Data().Open(file, &err))
        fail(QStringLiteral("cannot create %1: %2").arg(file, err));
    // Only the generator writes without a journal and without waiting for the disk: a
    // failed run leaves a file that is removed, never one that is used.
    Data().Exec(QStringLiteral("pragma synchronous=off"));
    Data().Exec(QStringLiteral("pragma journal_mode=off"));
    Generator(size).run();
    // Left on the log, as a database made on this computer's disk is (the journal mode stays
    // with the file).
    Data().Exec(QStringLiteral("pragma journal_mode=wal"));
    // Closed before the caller renames the file: when its last connection closes, SQLite folds the
    // log back into the database, so the one file holds everything.
    Data().Close();
}

QString OpenFirmDatabase(int saleLines)
{
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    // The name carries the generator version, the schema version and the size, so a change of any
    // of them leads to a new file, and older files are left where they are.
    const QString file = folder + QStringLiteral("/firm-g%1-s%2-%3.db").arg(kGeneratorVersion).arg(LatestSchemaVersion()).arg(saleLines);
    if (!QFileInfo::exists(file)) {
        // Written under another name first, so a file with the final name has been filled to the
        // end. An interrupted run leaves only the .making file, which the next run for this name
        // removes before it starts.
        const QString tmp = file + QStringLiteral(".making");
        QElapsedTimer timer;
        timer.start();
        std::fprintf(stderr, "generating the firm of %d lines into %s\n", saleLines, qPrintable(file));
        GenerateFirm(tmp, FirmOfLines(saleLines));
        if (!QFile::rename(tmp, file))
            fail(QStringLiteral("cannot write ") + file);
        std::fprintf(stderr, "generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    // Static, so the program folder lasts until the process ends and later calls share it. The
    // database itself is opened where it lies in the cache, so what a benchmark commits is still
    // in it for the next run.
    static QTemporaryDir home;
    SetProgramFolder(home.path());
    SysParas.ExePath = ProgramFolder();
    QString err;
    if (!ConnectProgramDatabase(file, &err))
        fail(QStringLiteral("cannot open %1: %2").arg(file, err));
    return file;
}

} // namespace norix::bench
