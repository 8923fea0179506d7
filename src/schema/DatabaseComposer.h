#pragma once
// Making the shipped database. Each subsystem contributes a schema part (its tables,
// indexes, views and base seed rows); creation runs them in order inside one transaction.
// This folder stands above every subsystem: it is the one place that knows them all. The
// mechanisms it composes (the data module, SchemaTable, the core tables and the schema
// upgrade) stay in core/.
#include <QString>
#include <functional>
#include <vector>

namespace norix {

struct SchemaPart {
    QString name;
    std::function<void()> create; // tables, indexes, views (on Data())
    std::function<void()> seed;   // base seed rows
};

// The parts in creation order.
const std::vector<SchemaPart> &SchemaParts();

// Steps that run after every part is created and seeded (the schema upgrade, the default
// layouts), in order, inside the same transaction.
const std::vector<std::function<void()>> &PostCreateSteps();

// Makes a new database file at path (refused when the file exists). Written to a
// temporary file first and renamed when complete, so a failure leaves nothing behind.
// Leaves the data module closed.
bool CreateDatabase(const QString &path, QString *error = nullptr);

// Runs every part and post-creation step on the open data module (no transaction of its
// own); used by CreateDatabase.
void BuildSchemaOnOpenDatabase();

} // namespace norix
