#pragma once
// The master-data list: the rows of one class, or of a multi-word search over all classes,
// shown in a grid whose columns are a stored grid layout. Products, customers and suppliers,
// the pickers, contacts and the auxiliary lists are members of it; each gives its table,
// layout, filter, orders and search columns as a TMasterListSetup.
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include <QString>
#include <QStringList>

namespace norix {

// A piece of SQL with the values of its "?" marks.
struct TSqlText {
    QString sql;
    SqlArgs args;
    bool IsEmpty() const { return sql.isEmpty(); }
};

// The multi-word search: the text is split at blanks (runs of blanks count as one); each
// word w gives one group "(c1 like '%w%' or c2 like '%w%' ...)" over the columns in their
// order, and the groups are joined with "and"; the condition starts with a blank. A row is
// found when every word occurs in at least one of the columns. Words go into the patterns
// as typed (bound, never joined into the statement). Empty for a text of blanks only.
TSqlText WordSearchCondition(const QString &text, const QStringList &columns);

// A column of a list that has no stored layout: field, caption, width (0 hides it).
struct TListColumn {
    QString field;
    QString caption;
    int width = 0;
};

struct TMasterListSetup {
    QString table;               // "cqproduct"
    QString layout;              // grid layout name (ftablename) of the list
    QList<TListColumn> columns;  // a list without a layout: its own columns (layout empty)
    QString filter;              // rows the list ever shows: "fhide=0", "FParentID<>0 and fhide=0" ...
    SqlArgs filterArgs;          // values of the filter's "?" marks
    QString classField;          // the column naming a row's class: FClassID, FParentID; empty:
                                 // the list has no classes (every row of the table is listed)
    QString classOrder;          // order of a class's rows: "findex,FModelID asc"
    QString searchOrder;         // order of search results: "fxinghao asc,fguige asc"
    QStringList searchColumns;   // the columns every word is looked for in, in order
    QString keyField;            // the row's key: FModelID, FItemID
};

// The select list of the list: the field names of the layout's visible rows (or of the
// setup's own columns), in order, joined by ",". A name that is not a plain identifier throws DbError.
QString MasterListColumns(const TMasterListSetup &setup);

// "select <columns> from <table> where <filter> and <classField>=? order by <classOrder>"
// (without the class condition when the setup has no class field)
TSqlText MasterClassQuery(const TMasterListSetup &setup, int classId);
// "select <columns> from <table> where <filter> and <WordSearchCondition> order by
// <searchOrder>" over all classes; empty when the text holds no word.
TSqlText MasterSearchQuery(const TMasterListSetup &setup, const QString &text);

// The list's columns without rows (what the list shows before a class is chosen).
TSqlText MasterEmptyQuery(const TMasterListSetup &setup);

// Runs a list query and shows it in the grid under the setup's layout (FillGridFromQuery),
// or under its own columns (captions, widths, row numbers, at least one data row);
// each column then carries its field name, so callers find cells by field name
// (TStringGridPlus::CellByField). Database errors propagate; the grid stays as it was.
void FillMasterGrid(TStringGridPlus &grid, const TMasterListSetup &setup, const TSqlText &query);

// The multi-word search of a list shown in the grid: the rows, order and texts of
// FillMasterGrid over MasterSearchQuery, served from the list's rows kept in memory (every
// row the filter shows, in the search order, with its key and search columns; a row's shown
// texts read when a search first shows it) while the table is unchanged (its change count,
// or DataChangeStamp for a table without one); they are read again after a write of the
// table, of this or another running program. Each word is looked for as the statement's "like" looks for it
// (ASCII letters without case, any other character as it is). A word holding "%" or "_",
// a list without a layout, and a search inside a transaction run the statement itself.
// False (the grid untouched) when the text holds no word.
bool FillMasterSearch(TStringGridPlus &grid, const TMasterListSetup &setup, const QString &text);

} // namespace norix
