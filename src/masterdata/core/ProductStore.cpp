/*
 * Checks, writes and reads the rows of cqproduct. ProductBoxFields is the shared column list:
 * CheckProduct trims those texts in place, and SaveProduct builds its statement and its bound
 * values from the same list, so names and values stay in step. CheckProduct has to pass before
 * SaveProduct is called, because the save converts numbers without testing them. The picture has
 * its own functions, which write at once and apart from that save.
 */
#include "masterdata/core/ProductStore.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norix {

namespace {

const QString kTable = QStringLiteral("cqproduct");

// The number boxes in the order they are checked, with their captions.
struct NumberBox {
    const char *field;
    const char *caption;
};
// The order decides which message appears when several boxes are wrong. FTCL is not listed, since
// CheckProduct gives it its own message and upper limit.
const NumberBox kNumberBoxes[] = {
    {"FWeight", "重量"},
    {"FJIANQTY", "件数"},
    {"FFactoryPrice", "厂价"},
    {"FSalePrice1", "销售价1"},
    {"FSalePrice2", "销售价2"},
    {"FSalePrice3", "销售价3"},
    {"FSalePrice4", "销售价4"},
    {"FSalePrice5", "销售价5"},
    {"FProcurePrice", "采购进货价"},
    {"FStockPrice", "存货价格"},
    {"FCBPrice", "销售成本价"},
    {"FMinStock", "最小库存"},
    {"FMaxStock", "最大库存"},
};

// The stored number of a stock limit: empty or "0" mean no limit (-1).
double stockLimit(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("0") ? -1.0 : text.toDouble();
}

// True for the three fields that are bound as numbers; weight and prices pass the number check too
// but are bound through SqlText.
bool isNumberField(const QString &f)
{
    return f.compare(QLatin1String("FMinStock"), Qt::CaseInsensitive) == 0 ||
           f.compare(QLatin1String("FMaxStock"), Qt::CaseInsensitive) == 0 ||
           f.compare(QLatin1String("FJIANQTY"), Qt::CaseInsensitive) == 0;
}

// The value a box's text is written as.
QVariant boundValue(const QString &field, const QString &text)
{
    // Pieces must be handled before the isNumberField branch, which also covers them: there an
    // empty text would become -1, the mark for no stock limit, instead of 0.
    if (field.compare(QLatin1String("FJIANQTY"), Qt::CaseInsensitive) == 0)
        return text.isEmpty() ? 0.0 : text.toDouble();
    if (isNumberField(field))
        return stockLimit(text);
    return SqlText(text);
}

// An in-use test: the other product (not `modelId` when editing) whose column holds the value.
QString firstOther(const QString &expr, const QString &value, bool isNew, int modelId)
{
    // The expression goes into the statement as it stands, once as the result and once as the
    // condition, so it must be a column expression written in code; the value is bound. The result
    // is the text as stored, which may differ from the value in letter case.
    QString sql = QStringLiteral("select ") + expr + QStringLiteral(" from cqproduct where ") + expr + QStringLiteral("=?");
    SqlArgs args{value};
    if (!isNew) {
        sql += QStringLiteral(" and FModelID<>?");
        args << modelId;
    }
    return QueryFirstValue(sql + QStringLiteral(" limit 1"), args);
}

} // namespace

const QStringList &ProductBoxFields()
{
    // A name such as FSalePrice1..5 stands for the five columns FSalePrice1 to FSalePrice5. A
    // column added here is trimmed by the check and written by insert and update without further
    // change.
    static const QStringList fields = ExpandColumnNames(QStringLiteral(
        "FBianma ftiaoma FXinghao FGuige FName FUnit FUnit2 FMinStock FMaxStock FWeight FJIANQTY FTCL FFactoryPrice "
        "FSalePrice1..5 FCBPrice FProcurePrice FStockPrice FLinkProperty1..5 FMemo1..20"));
    return fields;
}

TCheckResult CheckProduct(TFieldTexts &values, bool isNew, int modelId)
{
    // The trimmed texts are written back, so a box of blanks counts as empty in the tests below
    // and the caller sees the trimmed form.
    for (const QString &f : ProductBoxFields())
        values.Set(f, values.Value(f).trimmed());
    const QString model = values.Value(QStringLiteral("FXinghao"));
    const QString guige = values.Value(QStringLiteral("FGuige"));
    auto refuse = [](const QString &message, const QString &field) {
        MessageInfo(message);
        return TCheckResult::Fail(field);
    };
    if (model.isEmpty() && guige.isEmpty())
        return refuse(QStringLiteral("【物料型号】和 【规格】必须录入一个！"), QStringLiteral("FXinghao"));
    if (values.Value(QStringLiteral("FUnit")).isEmpty())
        return refuse(QStringLiteral("必须输入【单位】！"), QStringLiteral("FUnit"));

    // Set before the loop so that the caller's texts hold the "0" even if a later check fails.
    if (values.Value(QStringLiteral("FJIANQTY")).isEmpty())
        values.Set(QStringLiteral("FJIANQTY"), QStringLiteral("0"));
    for (const NumberBox &b : kNumberBoxes) {
        const QString field = QString::fromLatin1(b.field);
        const QString text = values.Value(field);
        if (text.isEmpty())
            continue;
        const QString caption = QStringLiteral("【") + QString::fromUtf8(b.caption) + QStringLiteral("】");
        if (!IsDecimalText(text))
            return refuse(caption + QStringLiteral("输入错误！"), field);
        if (const QString big = StoredNumberRefusal(caption, text.toDouble()); !big.isEmpty())
            return refuse(big, field);
    }

    // The commission rate is a fraction of the amount (0.03 is 3 %): a rate above 1 would
    // pay more commission than the goods brought in.
    const QString rate = values.Value(QStringLiteral("FTCL"));
    if (!rate.isEmpty() && !IsDecimalText(rate))
        return refuse(QStringLiteral("【提成率】输入错误！提成率是小数，0.03 表示 3%。"), QStringLiteral("FTCL"));
    // Catches a percentage typed as a whole number: 3 is refused, 0.03 and 1 pass.
    if (!rate.isEmpty() && rate.toDouble() > 1)
        return refuse(QStringLiteral("【提成率】%1 大于 1！提成率是小数，0.03 表示 3%，请重新输入。").arg(rate),
                      QStringLiteral("FTCL"));

    // Model and specification are tested joined, as one text.
    const QString joined = model + guige;
    // Because the texts are joined, model "AB" with specification "12" collides with model "A" and
    // specification "B12". ifnull lets a NULL column count as empty; without it the joined text
    // would be NULL and match nothing.
    const QString found =
        firstOther(QStringLiteral("(ifnull(FXinghao,'')||ifnull(FGuige,'') collate nocase)"), joined, isNew, modelId);
    if (!found.isEmpty() && found.toUpper() == joined.toUpper()) {
        if (SysParas.cprepeathint == QLatin1String("1"))
            return refuse(QStringLiteral("【物料型号+规格】已经使用，系统不允许有重复的物料型号+规格存在，请重新输入！"),
                          QStringLiteral("FXinghao"));
        // A No ends the check without a further message, since the question has already told the
        // user.
        if (SysParas.cprepeathint == QLatin1String("2") &&
            !AskYesNo(QStringLiteral("【物料型号+规格】已经使用，是否继续保存？")))
            return TCheckResult::Fail(QStringLiteral("FXinghao"));
    }

    const QString barcode = values.Value(QStringLiteral("ftiaoma"));
    // An empty barcode is not tested, so any number of products may go without one.
    if (!barcode.isEmpty()) {
        const QString other = firstOther(QStringLiteral("ftiaoma"), barcode, isNew, modelId);
        if (!other.isEmpty() && other.toUpper() == barcode.toUpper())
            return refuse(QStringLiteral("【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"),
                          QStringLiteral("ftiaoma"));
    }

    // The code is compared with its letter case: another product's "ab" does not hold "AB".
    const QString code = values.Value(QStringLiteral("FBianma"));
    if (!code.isEmpty()) {
        QString sql = QStringLiteral("select FBianma from cqproduct where FBianma=? and FBianma=? collate binary");
        SqlArgs args{code, code};
        if (!isNew) {
            sql += QStringLiteral(" and FModelID<>?");
            args << modelId;
        }
        if (!QueryFirstValue(sql + QStringLiteral(" limit 1"), args).isEmpty())
            return refuse(QStringLiteral("【物料编码】已经使用，请重新输入！"), QStringLiteral("FBianma"));
    }
    return TCheckResult::Pass();
}

// classId is used for a new product only; an edit leaves the class alone. The box values are bound
// in field order, with the four leading columns put before them for the insert and the id put
// after them for the update's condition.
int SaveProduct(const TFieldTexts &values, bool isNew, int modelId, int classId)
{
    const QStringList &fields = ProductBoxFields();
    SqlArgs args;
    for (const QString &f : fields)
        args << boundValue(f, values.Value(f).trimmed());
    // Opened before the next numbers are read, so reading them and inserting the row belong to one
    // transaction.
    DbTransaction t;
    if (isNew) {
        modelId = NextId(kTable, QStringLiteral("FModelID")).toInt();
        // Counted within the class, while FModelID above is counted over the whole table.
        const int index = NextId(kTable, QStringLiteral("FIndex"), QStringLiteral("where FClassID=?"), {classId}).toInt();
        // Four marks for FModelID, FClassID, FIndex and FHide; the loop adds one for each box
        // field.
        QString marks = QStringLiteral("?,?,?,?");
        for (int i = 0; i < fields.size(); ++i)
            marks += QStringLiteral(",?");
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID,FClassID,FIndex,FHide,") + fields.join(QLatin1Char(',')) +
                        QStringLiteral(") values (") + marks + QLatin1Char(')'),
                    SqlArgs{modelId, classId, index, 0} + args);
    } else {
        QStringList sets;
        for (const QString &f : fields)
            sets << f + QStringLiteral("=?");
        args << modelId;
        // SQLite counts a matched row even when its values stay the same, so saving without a
        // change passes and 0 means that the product is gone. The exception leaves before the
        // commit.
        if (Data().Exec(QStringLiteral("update cqproduct set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where FModelID=?"),
                        args).numRowsAffected() != 1)
            throw DbError(QStringLiteral("此物料已不存在（可能已被删除），没有保存。"));
    }
    t.commit();
    return modelId;
}

void DeleteProduct(int modelId)
{
    // An id that no longer exists matches no row and is not reported.
    Data().Exec(QStringLiteral("delete from cqproduct where FModelID=?"), {modelId});
}

int SetClassProductsUnit(int classId, const QString &unit)
{
    return Data().Exec(QStringLiteral("update cqproduct set FUnit=? where FClassID=?"), {SqlText(unit), classId}).numRowsAffected();
}

int SetClassProductsName(int classId, const QString &name)
{
    return Data().Exec(QStringLiteral("update cqproduct set FName=? where FClassID=?"), {SqlText(name), classId}).numRowsAffected();
}

TFieldTexts ReadProductRecord(int modelId) { return ReadRecordTexts(kTable, QStringLiteral("FModelID"), modelId); }

int ProductIdByBarcode(const QString &barcode)
{
    // No match gives a text that toInt turns into 0.
    return LookupField(kTable, QStringLiteral("FModelID"), QStringLiteral("where ftiaoma=?"), {barcode}).toInt();
}

QString ProductLogName(int modelId)
{
    // Joining with NULL gives NULL in SQL, so ifnull keeps one missing part from wiping out the
    // whole name. The blanks stay: name "A" and specification "20" without a model give "A", two
    // blanks and "20".
    return LookupField(kTable, QStringLiteral("ifnull(FName,'')||' '||ifnull(FXinghao,'')||' '||ifnull(FGuige,'')"),
                       QStringLiteral("where FModelID=?"), {modelId});
}

// One fixed name serves all products, so extracting another picture to it replaces the last one.
QString ProductPhotoCacheFile() { return ProgramFolder() + QStringLiteral("gif/tmp_chanpin.jpg"); }

bool ExtractProductPhoto(int modelId, const QString &cacheFile)
{
    return ExtractPicture(kTable, QStringLiteral("FModelID"), modelId, cacheFile);
}

bool StoreProductPhoto(int modelId, const QString &file) { return StorePicture(kTable, QStringLiteral("FModelID"), modelId, file); }

void ClearProductPhoto(int modelId) { ClearPicture(kTable, QStringLiteral("FModelID"), modelId); }

} // namespace norix
