/*
 * Builds the master tables through chains of SchemaTable calls, each ending in Create, and gives
 * the larger tables their indexes. The first rows are then written with plain inserts through
 * Data(), so the tables have to exist before the seeding runs. Partners and contacts share a
 * pattern: class rows and the entries under them live in one table, told apart by FParentID, which
 * is 0 for a class. Products differ in keeping their classes in a table of their own and pointing
 * to them by FClassID.
 */
#include "masterdata/core/schemaMasterdata.h"
#include "core/uniData.h"
#include "core/uniSchemaTable.h"

namespace norix {

// A column string holds several names parted by spaces, and a numbered run is written in short:
// FMemo1..20 gives FMemo1 to FMemo20, the columns the product dialog builds its box names for. A
// changed name or range here has to be followed there.
void CreateMasterdataTables()
{
    // One row per product (one specification of one model). Prices and the weight are
    // texts holding a decimal number or nothing; -1 stock limits mean "no limit".
    SchemaTable(QStringLiteral("cqproduct"))
        .Key(QStringLiteral("FModelID"))
        .Int(QStringLiteral("FClassID FIndex"))
        .Int(QStringLiteral("FHide"), 0)
        .Text(QStringLiteral("FBianma ftiaoma FXinghao FGuige FName FUnit FUnit2"))
        .Real(QStringLiteral("FMinStock FMaxStock"), -1)
        .Text(QStringLiteral("FWeight"))
        .Real(QStringLiteral("FJIANQTY"))
        .Text(QStringLiteral("FTCL FFactoryPrice FSalePrice1..5 FCBPrice FProcurePrice FStockPrice "
                             "FLinkProperty1..5 FMemo1..20"))
        .Blob(QStringLiteral("FPhoto"))
        .Text(QStringLiteral("FAveragePrice"))
        .Create();
    // With the class first and the position second, the products of one class can be read in their
    // order without a sort.
    CreateSchemaIndex(QStringLiteral("ix_cqproduct_class"), QStringLiteral("cqproduct"), QStringLiteral("FClassID, FIndex"));
    // Serves the search for a model with its specification, as the imports do it, and for a model
    // alone. It is no help for a specification alone, hence the next index.
    CreateSchemaIndex(QStringLiteral("ix_cqproduct_model"), QStringLiteral("cqproduct"), QStringLiteral("FXinghao, FGuige"));
    // the specification list of the stock alarm
    CreateSchemaIndex(QStringLiteral("ix_cqproduct_fguige"), QStringLiteral("cqproduct"), QStringLiteral("FGuige"));
    // The two codes get an index apiece, since a joint one would not help a search by ftiaoma
    // alone.
    CreateSchemaIndex(QStringLiteral("ix_cqproduct_bianma"), QStringLiteral("cqproduct"), QStringLiteral("FBianma"));
    CreateSchemaIndex(QStringLiteral("ix_cqproduct_tiaoma"), QStringLiteral("cqproduct"), QStringLiteral("ftiaoma"));

    // Two-level product class tree (FParentID 0 at the top).
    SchemaTable(QStringLiteral("cqproductclass"))
        .Key(QStringLiteral("FClassID"))
        .Int(QStringLiteral("FParentID FHide"), 0)
        .Text(QStringLiteral("FName"))
        .Int(QStringLiteral("FIndex"))
        .Create();

    // Customers and suppliers under their classes (class rows have FParentID 0). Class ids
    // are written explicitly, partner ids are given by the database.
    SchemaTable(QStringLiteral("picuslink"))
        .Key(QStringLiteral("FItemID"))
        .Int(QStringLiteral("FParentID FHide"), 0)
        .Text(QStringLiteral("FName"))
        .Int(QStringLiteral("FIndex"))
        .Text(QStringLiteral("fgroup FBianma faddress fpostcode fphone ffax fcity fprovince fcountry flinker "
                             "flinkerphone ffaren fyingyezhizhao fkaihuhang fzhanghao fshuihao femail fhttp "
                             "femployees fregamount fannualsale fhangye ffirstdate fiso fmemo fadddate"))
        .Real(QStringLiteral("FZHEKOU"))
        .Text(QStringLiteral("FYEWUYUAN FTYPE"))
        .Create();
    // FParentID 0 finds the classes in order, and a class id finds the partners under it in order.
    CreateSchemaIndex(QStringLiteral("ix_picuslink_parent"), QStringLiteral("picuslink"), QStringLiteral("FParentID, FIndex"));
    // The customer import compares names with the whole table, whatever the class, so the name
    // needs an index without FParentID.
    CreateSchemaIndex(QStringLiteral("ix_picuslink_name"), QStringLiteral("picuslink"), QStringLiteral("FName"));

    // Contacts (staff) under their classes, as picuslink.
    SchemaTable(QStringLiteral("piperlink"))
        .Key(QStringLiteral("FItemID"))
        .Int(QStringLiteral("FParentID FHide"), 0)
        .Text(QStringLiteral("FName"))
        .Int(QStringLiteral("FIndex"))
        .Text(QStringLiteral("fgroup fsex fchenghu fnickname fmobile fxiaolingtong ffamilyphone fprovince fcity "
                             "faddress fpostcode fblog fperhttp fcompany fdepartment fduty fofficephone fofficefax "
                             "fcompanyaddress fhttp fpeiou fchengyuan fbirthday fmemory ffirstdate femail fqq fmsn "
                             "faihao ftechang fmemo fadddate"))
        .Blob(QStringLiteral("FPhoto"))
        .Create();
    CreateSchemaIndex(QStringLiteral("ix_piperlink_parent"), QStringLiteral("piperlink"), QStringLiteral("FParentID, FIndex"));

    // Short name lists. Names are unique by the editor's own test (letter case counts), so
    // the tables carry no unique index on them.
    SchemaTable(QStringLiteral("cqUnit"))
        .Key(QStringLiteral("FItemID"))
        .Text(QStringLiteral("FName"))
        .Int(QStringLiteral("FDefault"), 0)
        .Create();
    // These three lists have the same shape, a key and a name, so one loop makes them.
    for (const char *name : {"cqColor", "cqPack", "cqdepartment"})
        SchemaTable(QString::fromLatin1(name)).Key(QStringLiteral("FItemID")).Text(QStringLiteral("FName")).Create();
    SchemaTable(QStringLiteral("cqstock")).Key(QStringLiteral("FItemID")).Text(QStringLiteral("FName FType")).Create();
    // FStock is a text, not a number like FItemID of cqstock.
    SchemaTable(QStringLiteral("cqstockplace")).Key(QStringLiteral("FItemID")).Text(QStringLiteral("FName FStock")).Create();
    SchemaTable(QStringLiteral("cqstandard"))
        .Key(QStringLiteral("FItemID"))
        .Text(QStringLiteral("FName"))
        .Int(QStringLiteral("fhide FDefault"), 0)
        .Create();
}

// Meant for empty tables: the ids are fixed numbers, so a second run would bring the same keys
// again.
void SeedMasterdataRows()
{
    TfrmData &d = Data();
    const QString stock = QStringLiteral("insert into cqstock (FItemID, FName, FType) values (?, ?, ?)");
    d.Exec(stock, {1, QStringLiteral("成品仓库"), QStringLiteral("产品类型")});
    d.Exec(stock, {2, QStringLiteral("原材仓库"), QStringLiteral("材料类型")});

    const QStringList units = {QStringLiteral("米"), QStringLiteral("M"),    QStringLiteral("KM"),
                               QStringLiteral("公里"), QStringLiteral("千米"), QStringLiteral("扎")};
    // Ids count from 1 and the first unit is the default: 米 gets id 1 and FDefault 1, 扎 gets id 6
    // and FDefault 0.
    for (int i = 0; i < units.size(); ++i)
        d.Exec(QStringLiteral("insert into cqUnit (FItemID, FName, FDefault) values (?, ?, ?)"),
               {i + 1, units[i], i == 0 ? 1 : 0});

    d.Exec(QStringLiteral("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (1, 0, ?, 0, 1)"),
           {QStringLiteral("默认分类")});

    // The parent and the hide flag are fixed at 0 in the statement; id, name and position are
    // bound in that order.
    const QString partnerClass =
        QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FHide, FIndex) values (?, 0, ?, 0, ?)");
    d.Exec(partnerClass, {1, QStringLiteral("客户"), 1});
    d.Exec(partnerClass, {2, QStringLiteral("供应商"), 2});

    // Contacts start with a single class, at the top level and in first position.
    d.Exec(QStringLiteral("insert into piperlink (FItemID, FParentID, FName, FHide, FIndex) values (1, 0, ?, 0, 1)"),
           {QStringLiteral("职员")});
}

} // namespace norix
