#pragma once
// Tables of the base schema written as lists of columns. Text columns compare without
// regard to letter case and start as the empty text; number columns of bills and work
// tables start at 0 unless a table says otherwise.
#include <QString>
#include <QStringList>
#include <vector>

namespace norix {

// "FCQty1..10 fname" -> FCQty1, FCQty2, ..., FCQty10, fname (names separated by blanks).
QStringList ExpandColumnNames(const QString &names);

class SchemaTable {
public:
    explicit SchemaTable(const QString &name);

    // Integer primary key (takes explicit ids; with autoIncrement an id is never reused).
    SchemaTable &Key(const QString &name, bool autoIncrement = false);
    // text collate nocase default ''
    SchemaTable &Text(const QString &names);
    // integer without a default, or with one
    SchemaTable &Int(const QString &names);
    SchemaTable &Int(const QString &names, int defaultValue);
    // real with a default (0 unless given)
    SchemaTable &Real(const QString &names, double defaultValue = 0);
    // real without a default: stays empty until written
    SchemaTable &RealNoDefault(const QString &names);
    SchemaTable &Blob(const QString &names);
    // The declarations behind Text() and Real(), for columns added to a standing table.
    static QString TextDeclaration();
    static QString RealDeclaration(double defaultValue = 0);

    // Runs of columns that the product lines of the bills share (delivery notes and sales
    // returns, customer orders, stock bills, purchase bills), declared here once. A line
    // table adds the runs it has, in its own order, with its own columns between them; a
    // table whose names are spelled otherwise writes that run out itself.
    // fbianma fname fxinghao fguige fcolor fpack funit (text): the product of the line
    SchemaTable &LineProductColumns();
    // fguige1..5 FLinkProperty1..5 (text): further sizes and related properties of the product
    SchemaTable &LinePropertyColumns();
    // fqty fprice famount (real, 0)
    SchemaTable &LineQuantityColumns();
    // FCQty1..10 FJIANQTY (real, 0): the segment quantities and the pieces
    SchemaTable &LineSegmentColumns();

    QString Name() const { return tableName; }
    QStringList ColumnNames() const;
    // "create table <name> (...)": the table itself, or a sibling with the same columns.
    QString CreateSql() const { return CreateSql(tableName); }
    QString CreateSql(const QString &otherName) const;
    // Runs CreateSql on the data module.
    void Create() const;

private:
    struct Column {
        QString name;
        QString definition;
    };
    SchemaTable &add(const QString &names, const QString &definition);
    QString tableName;
    std::vector<Column> columns;
};

// create [unique] index <name> on <table>(<columns>) [where <where>]
void CreateSchemaIndex(const QString &indexName, const QString &table, const QString &columns,
                       bool unique = false, const QString &where = {});

} // namespace norix
