#pragma once
// The name a stock row counts under in every stock figure, so that the rows of one product
// come on one row whatever name they were typed with: a line typed by model and
// specification stores no name (the saves store it as one blank), a purchase of the same
// product carries the material's.
//  - Where the product table holds exactly one product with a name of the row's model,
//    specification and unit, the row counts under that product's name, whatever name it
//    carries or lacks.
//  - Otherwise a row that names none counts under the one name the stock rows of its model,
//    specification and unit carry (void ones aside, whatever their warehouse or date), when
//    they carry exactly one (noted with Note or NoteStockRows).
//  - Otherwise under its own name.
// Texts compare as the text columns do (ASCII letter case aside). A name blank after
// trimming (as QString trims) is no name, as NULL is, in the rows and in the products: a
// product without a name (a delivery note's save records one for a line typed without a
// name) is no product here. The stored bills keep what was typed: only the counting goes by
// this.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

struct sqlite3;

namespace norix {

struct TStockMatch;

class TStockNames {
public:
    // Reads the products of the models and specifications the match asks for (the whole
    // table where it asks for none), on the given connection (null: the program's).
    // Database errors propagate.
    explicit TStockNames(const TStockMatch &match, sqlite3 *connection = nullptr);

    // A row of the figure: its name (null view: NULL) counts for the rows of its model,
    // specification and unit that name none.
    void Note(QByteArrayView name, QByteArrayView model, QByteArrayView spec, QByteArrayView unit);
    void Note(const QString &name, const QString &model, const QString &spec, const QString &unit);
    // Notes the names of every stock row of the models and specifications the match asks
    // for (its warehouse and date aside), for a figure that reads only some of those rows.
    void NoteStockRows(const TStockMatch &match, sqlite3 *connection = nullptr);

    // The name a row counts under where it is not its own (UTF-8, valid while this lives);
    // nothing where the row keeps its own name.
    std::optional<QByteArrayView> Resolved(QByteArrayView name, QByteArrayView model, QByteArrayView spec,
                                           QByteArrayView unit) const;
    // The same for texts: the name the row counts under (its own where it keeps it).
    QString Name(const QString &name, const QString &model, const QString &spec, const QString &unit) const;

private:
    struct Names {
        int count = 0;   // products (or distinct row names) met, counted up to 2
        QByteArray name; // the first one's
    };
    static void add(QHash<QByteArray, Names> &to, const QByteArray &key, QByteArrayView name);
    const QByteArray &keyOf(QByteArrayView model, QByteArrayView spec, QByteArrayView unit) const;
    QHash<QByteArray, Names> products; // by model, specification and unit
    QHash<QByteArray, Names> rowNames; // the names the noted rows carry
    mutable QByteArray key;            // kept room for the key of a lookup
};

} // namespace norix
